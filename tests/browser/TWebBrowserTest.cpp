// The browser adapter on the real engine, loading pages from a loopback server.
#include "browser/TWebBrowser.h"
#include "tests/support/TestHttpServer.h"

#include "tests/support/WaitUntil.h"
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTest>

#include <gtest/gtest.h>

namespace {

struct ProgressEvent {
    int progress;
    int progressMax;
    int readyState;
    QString location;
    qint64 elapsedMs;
};

struct LoadCase {
    const char* name;
    // Returns the address to load (the server is set up for it).
    std::function<QString(TestHttpServer&)> prepare;
    // The address the finished page must report.
    std::function<QString(TestHttpServer&, const QString& loaded)> expectedLocation;
    qint64 minimumLoadMs = 0;
};

QString RefusedAddress() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close(); // nothing listens there any more
    return QStringLiteral("http://127.0.0.1:%1/nothing").arg(port);
}

QString Same(TestHttpServer&, const QString& loaded) {
    return loaded;
}

const LoadCase LoadCases[] = {
    {"NormalPage",
     [](TestHttpServer& server) {
         server.ServeHtml("/normal", "<html><body style='background:#0f0'>hello</body></html>");
         return server.Url("/normal");
     },
     Same},
    {"SlowSubResource",
     [](TestHttpServer& server) {
         server.ServeHtml("/slow-image", "<html><body><img src='/image.svg'></body></html>");
         TestHttpServer::Route image;
         image.contentType = "image/svg+xml";
         image.body = "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'/>";
         image.delayMs = 2000;
         server.Serve("/image.svg", image);
         return server.Url("/slow-image");
     },
     Same, 1900},
    {"NotFound", [](TestHttpServer& server) { return server.Url("/missing"); }, Same},
    {"RefusedConnection", [](TestHttpServer&) { return RefusedAddress(); }, Same},
    {"ClientSideRedirect",
     [](TestHttpServer& server) {
         server.ServeHtml("/target", "<html><body>target</body></html>");
         server.ServeHtml("/redirect", "<html><head><meta http-equiv='refresh' "
                                       "content='0; url=/target'></head></html>");
         return server.Url("/redirect");
     },
     [](TestHttpServer& server, const QString&) { return server.Url("/target"); }},
    {"AlertWhileLoading",
     [](TestHttpServer& server) {
         server.ServeHtml("/alert", "<html><body><script>alert('hi'); confirm('ok?');"
                                    "prompt('name')</script>after</body></html>");
         return server.Url("/alert");
     },
     Same},
    {"BlankPage", [](TestHttpServer&) { return QStringLiteral("about:blank"); }, Same},
};

class BrowserLoad : public ::testing::TestWithParam<LoadCase> {
protected:
    void SetUp() override {
        browser.resize(640, 480);
        browser.show();
        browser.OnProgressChange = [this](int progress, int progressMax) {
            events.push_back({progress, progressMax, browser.ReadyState(), browser.LocationURL(),
                              clock.elapsed()});
        };
    }

    int FinishedEvents() const {
        return static_cast<int>(std::count_if(events.begin(), events.end(), [](const auto& e) {
            return e.progress == 0 && e.progressMax == 0;
        }));
    }

    // Waits until `count` loads have finished, then a little longer so that a
    // stray extra event would be seen.
    void WaitForFinishedLoads(int count) {
        ASSERT_TRUE(WaitUntil([&] { return FinishedEvents() >= count; }, 20000));
        QTest::qWait(700);
    }

    TestHttpServer server;
    TWebBrowser browser;
    std::vector<ProgressEvent> events;
    QElapsedTimer clock;
};

TEST_P(BrowserLoad, ReportsOneFinishedEventOnceLoadingHasStopped) {
    const LoadCase& load = GetParam();
    const QString address = load.prepare(server);
    const QString expected = load.expectedLocation(server, address);
    clock.start();
    browser.Navigate(address);
    ASSERT_TRUE(WaitUntil(
        [&] {
            return !events.empty() && events.back().location == expected &&
                   events.back().progress == 0 && events.back().progressMax == 0;
        },
        20000));
    QTest::qWait(700);

    const ProgressEvent& last = events.back();
    EXPECT_EQ(last.progress, 0);
    EXPECT_EQ(last.progressMax, 0);
    EXPECT_EQ(last.readyState, BrowserControl::ReadyStateComplete);
    EXPECT_EQ(last.location, expected);
    EXPECT_GE(last.elapsedMs, load.minimumLoadMs);
    for (std::size_t i = 0; i + 1 < events.size(); ++i) {
        const bool finished = events[i].progress == 0 && events[i].progressMax == 0;
        // Only a finished load reports the complete state; each load finishes once.
        EXPECT_EQ(events[i].readyState == BrowserControl::ReadyStateComplete, finished)
            << "event " << i;
        if (finished) {
            EXPECT_NE(events[i].location, expected) << "the page finished twice";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Pages, BrowserLoad, ::testing::ValuesIn(LoadCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BrowserLoad, SecondNavigateWhileLoadingFinishesOnlyTheSecondPage) {
    server.ServeHtml("/slow", "<html><body>slow</body></html>", 3000);
    server.ServeHtml("/quick", "<html><body>quick</body></html>");
    browser.Navigate(server.Url("/slow"));
    QTest::qWait(300);
    browser.Navigate(server.Url("/quick"));
    WaitForFinishedLoads(1);
    QTest::qWait(3000); // the interrupted page's answer has come and gone

    ASSERT_EQ(FinishedEvents(), 1);
    EXPECT_EQ(events.back().location, server.Url("/quick"));
    EXPECT_EQ(events.back().readyState, BrowserControl::ReadyStateComplete);
}

TEST_F(BrowserLoad, AddressWithoutAPageLoadsAPageThatSaysSo) {
    for (const QString& address : {QStringLiteral("   "), QStringLiteral("javascript:void(0)")}) {
        events.clear();
        browser.Navigate(address);
        ASSERT_TRUE(WaitUntil([&] { return FinishedEvents() == 1; }, 20000))
            << address.toStdString();
        EXPECT_EQ(browser.ReadyState(), BrowserControl::ReadyStateComplete);
        EXPECT_NE(browser.LocationURL(), "about:blank");
    }
}

} // namespace
