// The engine told to keep its renderer inside the program (a user's
// QTWEBENGINE_CHROMIUM_FLAGS=--single-process): a page whose script never
// yields holds the only renderer there is. The browser says it cannot go on,
// reports no page for the address (the picture shown is the page before),
// and kills nothing.
#include "browser/RendererProcess.h"
#include "browser/TWebBrowser.h"
#include "tests/support/TestHttpServer.h"
#include "tests/support/WaitUntil.h"

#include <QWebEnginePage>
#include <QWebEngineView>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

constexpr int PageTimeLimitMs = 4000;

class SingleProcessEngine : public ::testing::Test {};

TEST_F(SingleProcessEngine, AHungPageEndsTheBrowsersWorkWithoutLendingAPicture) {
    TestHttpServer server;
    server.ServeHtml("/plain", "<html><body>plain</body></html>");
    server.ServeHtml("/hang", "<html><body>hanging<script>while (true) {}</script></body></html>");
    TWebBrowser browser;
    browser.SetPageTimeLimit(PageTimeLimitMs);
    browser.resize(640, 480);
    browser.show();
    int finished = 0;
    browser.OnProgressChange = [&](int progress, int progressMax) {
        finished += progress == 0 && progressMax == 0 ? 1 : 0;
    };
    QStringList failures;
    browser.OnFailure = [&](const QString& message) { failures << message; };

    browser.Navigate(server.Url("/plain"));
    ASSERT_TRUE(WaitUntil([&] { return finished == 1; }, 30000));
    const qint64 renderer = browser.View().page()->renderProcessPid();
    EXPECT_TRUE(renderer == 0 || renderer == ::getpid()) << renderer;
    EXPECT_FALSE(IsOwnRendererProcess(::getpid()));

    browser.Navigate(server.Url("/hang"));
    // Two questions while loading, and room for a loaded machine.
    ASSERT_TRUE(WaitUntil([&] { return !failures.isEmpty(); }, 30000));
    EXPECT_EQ(finished, 1) << "the hung page must not be reported as a page";
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures[0].contains(server.Url("/hang"))) << failures[0].toStdString();

    // The engine cannot shut down while the page's script holds the renderer
    // inside the process: the test ends the process itself.
    std::fflush(nullptr);
    std::_Exit(HasFailure() ? EXIT_FAILURE : EXIT_SUCCESS);
}

} // namespace
