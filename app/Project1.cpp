// Sayfoto: thumbnails of web pages in a batch.
#include "app/AddressFile.h"
#include "app/CommandLine.h"
#include "app/CommandLineRun.h"
#include "app/ExitStatus.h"
#include "app/QuitOnSignal.h"
#include "app/SandboxCheck.h"
#include "app/ToolkitTranslations.h"
#include "app/Unit1.h"
#include "browser/EngineSetup.h"
#include "browser/TWebBrowser.h"
#include "common/ApplicationName.h"
#include "common/Error.h"
#include "status/Unit2.h"

#include <QApplication>
#include <QLoggingCategory>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    // The help, the version and a bad option need no window and no display.
    const auto parsed = ParseCommandLine(ArgumentsOf(argc, argv));
    if (const auto* early = std::get_if<EarlyExit>(&parsed)) {
        return early->Print();
    }
    const CommandLine& commandLine = *std::get_if<CommandLine>(&parsed);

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
        // A run that ends the program says through its status that it could not start.
        return commandLine.Reports() ? CouldNotStart : EXIT_FAILURE;
    }
    std::optional<QString> addresses;
    if (commandLine.addresses) {
        try {
            addresses = ReadAddressFile(*commandLine.addresses);
        } catch (const Error& error) {
            return EarlyExit{QStringLiteral("sayfoto: %1\n").arg(QString::fromUtf8(error.what())),
                             CouldNotStart}
                .Print();
        }
    }
    PrepareBrowserEngine();
    QApplication application(argc, argv);
    QApplication::setApplicationName(ApplicationName);
    LetEngineUseSoftwareGl();
    LoadToolkitTranslations(application);
    QuitOnSignal quitOnSignal;

    TForm2 Form2;
    Form2.setAttribute(Qt::WA_QuitOnClose, false); // closing the main window ends the program
    TForm1 Form1(Form2);
    CommandLineRun fromCommandLine(Form1, commandLine, addresses);
    Form1.show();
    fromCommandLine.StartIfAsked();
    const int status = fromCommandLine.ExitStatus(QApplication::exec());
    // The report is whole: from here a signal ends the program at once, the
    // engine's teardown included.
    quitOnSignal.Release();
    if (Form1.WebBrowser1->HeldForGood()) {
        // A page holds the engine's renderer inside the program: tearing the
        // engine down would wait for that page for ever. All is written.
        std::fflush(stdout);
        std::fflush(stderr);
        std::_Exit(status);
    }
    return status;
}
