// Test entry point: the widgets and the browser engine need one application
// object for the whole test binary.
#include "browser/EngineSetup.h"
#include "common/ApplicationName.h"

#include <QApplication>
#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

namespace {
int RunTests(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(ApplicationName);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
} // namespace

int main(int argc, char** argv) {
    PrepareBrowserEngine();
    const int result = RunTests(argc, argv);
    // The toolkit leaves the font configuration loaded until the process
    // ends; release it, so that the leak checker sees only the program's
    // own memory.
    FcFini();
    return result;
}
