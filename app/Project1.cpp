// Sayfoto: thumbnails of web pages in a batch.
#include "app/SandboxCheck.h"
#include "app/ToolkitTranslations.h"
#include "app/Unit1.h"
#include "browser/EngineSetup.h"
#include "common/ApplicationName.h"
#include "status/Unit2.h"

#include <QApplication>
#include <QLoggingCategory>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    // Under a Wayland desktop the program runs through XWayland: reading the
    // screen and the other windows' titles needs X11.
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
        setenv("QT_QPA_PLATFORM", "xcb", 1);
    }
    // The engine reports its GL set-up and start-up parameters at the info
    // level on every start; keep that off the terminal unless the user asks
    // for other logging. Its warnings and errors still show. (Setting the
    // variable here would come too late: Qt reads it before main.)
    if (std::getenv("QT_LOGGING_RULES") == nullptr) {
        QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext.info=false"));
    }
    if (const char* refusal = SandboxRefusal()) {
        std::fputs(refusal, stderr);
        return EXIT_FAILURE;
    }
    PrepareBrowserEngine();
    QApplication application(argc, argv);
    QApplication::setApplicationName(ApplicationName);
    LoadToolkitTranslations(application);

    TForm2 Form2;
    Form2.setAttribute(Qt::WA_QuitOnClose, false); // closing the main window ends the program
    TForm1 Form1(Form2);
    Form1.show();
    return QApplication::exec();
}
