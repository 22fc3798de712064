// The page loader's table, event by event, against a fake engine: which
// phases a sequence of events passes, what the engine is asked to do, and
// what the program is told. The real engine's part is in TWebBrowserTest.
#include "browser/PageLoader.h"
#include "browser/Clock.h"
#include "browser/EnginePort.h"
#include "browser/RequestFollower.h"
#include "browser/Settler.h"

#include <QCoreApplication>
#include <QTest>
#include <gtest/gtest.h>
#include <set>
#include <vector>

namespace {

using P = LoadPhase;
using E = LoadEvent;

// The engine, the page's reader and its settle wait, answered by the test.
class FakeEngine : public EnginePort, public DocumentReader {
public:
    // The engine.
    void Load(const QUrl& url) override { loads.push_back(url); }
    void Stop() override { ++stops; }
    QUrl Url() const override { return url; }
    void RefuseOwnLoads(bool refuse) override { refusesOwnLoads = refuse; }
    bool EndRenderer(const std::shared_ptr<RendererHandle>&) override {
        ++renderersEnded;
        return rendererCanBeEnded;
    }
    // The reader: the pending question waits for the test's answer.
    void Read(std::function<void(const DocumentReading&)> done, bool) override {
        question = std::move(done);
    }
    void Cancel() override { question = nullptr; }
    void MarkFramesDrawn() override {}

    std::vector<QUrl> loads;
    int stops = 0;
    QUrl url;
    bool refusesOwnLoads = false;
    int renderersEnded = 0;
    bool rendererCanBeEnded = true;
    std::function<void(const DocumentReading&)> question;
    std::optional<SettleUntil> waitingUntil;
    std::function<void(const DocumentState&)> settled;
    qint64 extensionMs = 0;
};

// The settle wait, whose end the test gives; its state is kept with the
// engine's, so that a test reads one object.
class FakeSettler : public Settler {
public:
    explicit FakeSettler(FakeEngine& engine) : engine_(engine) {}
    void Start(SettleUntil until, std::function<void(const DocumentState&)> done,
               std::function<void(const DocumentReading&)>) override {
        engine_.waitingUntil = until;
        engine_.settled = std::move(done);
    }
    void Stop() override { engine_.settled = nullptr; }
    qint64 LimitExtensionMs(qint64) const override { return engine_.extensionMs; }

private:
    FakeEngine& engine_;
};

DocumentState Document(double stamp) {
    DocumentState state;
    state.stamp = stamp;
    state.quietMs = 1000;
    state.framesDrawn = true;
    return state;
}

class Harness {
public:
    Harness() : settler(engine), loader(engine, engine, settler, requests) {
        loader.OnProgress = [this](int progress, int max) {
            progress_.emplace_back(progress, max);
        };
        loader.OnCannotGoOn = [this](const QString& message) { cannotGoOn = message; };
    }

    // Delivers an event and runs what it queued.
    void On(E event, int percent = 0, bool errorPage = false) {
        loader.Handle({event, {}, percent, errorPage});
        Settle();
    }
    void Navigate(const QString& address) {
        loader.Navigate(address);
        Settle();
    }
    void Answer(double stamp) {
        ASSERT_TRUE(engine.question) << "no question pending in " << NameOf(loader.CurrentPhase());
        std::exchange(engine.question, nullptr)({Document(stamp), nullptr});
        Settle();
    }
    void Silent() {
        ASSERT_TRUE(engine.question) << "no question pending in " << NameOf(loader.CurrentPhase());
        std::exchange(engine.question, nullptr)({std::nullopt, nullptr});
        Settle();
    }
    void Settled(const DocumentState& state) {
        ASSERT_TRUE(engine.settled) << "no wait under way in " << NameOf(loader.CurrentPhase());
        std::exchange(engine.settled, nullptr)(state);
        Settle();
    }
    // The program's load of `address` begun by the engine, the renderer of
    // the page shown (document `shownBefore`) having answered.
    void StartLoad(const QString& address, double shownBefore) {
        Navigate(address);
        Answer(shownBefore);
        engine.url = QUrl(address);
        On(E::LoadStarted);
    }
    // The same, loaded: its document is shown and settling.
    void ReachSettling(const QString& address, double shownBefore) {
        StartLoad(address, shownBefore);
        On(E::LoadEndedShowing);
    }
    // A page loaded from the program's Navigate to its (0, 0), document `stamp`.
    void LoadPlainPage(const QString& address, double shownBefore, double stamp) {
        ReachSettling(address, shownBefore);
        Settled(Document(stamp));
    }
    static void Settle() {
        for (int pass = 0; pass < 3; ++pass) {
            QCoreApplication::processEvents();
        }
    }
    bool Reported() const { return !progress_.empty() && progress_.back() == std::pair(0, 0); }

    FakeEngine engine;
    FakeSettler settler;
    RequestFollower requests;
    PageLoader loader;
    std::vector<std::pair<int, int>> progress_;
    QString cannotGoOn;
};

class Loader : public ::testing::Test {
protected:
    void TearDown() override { EXPECT_EQ(h.loader.StepsOffTable(), 0); }
    Harness h;
};

TEST(LoaderTable, HasOneRowForEveryPhaseAndEventAndIgnoredRowsStay) {
    ASSERT_TRUE(PageLoader::StepsInPlace());
    std::set<std::pair<P, E>> seen;
    for (const PageLoader::Step& step : PageLoader::Steps) {
        EXPECT_TRUE(seen.emplace(step.from, step.on).second)
            << NameOf(step.from) << " " << NameOf(step.on) << " twice";
        if (step.act == nullptr) {
            EXPECT_EQ(step.to, PageLoader::To({step.from}))
                << NameOf(step.from) << " " << NameOf(step.on);
        }
        EXPECT_NE(step.to, 0U);
    }
    EXPECT_EQ(seen.size(), LoadPhaseCount * LoadEventCount);
}

TEST_F(Loader, APlainPageIsReportedOnceSettled) {
    h.Navigate("http://a.test/");
    EXPECT_EQ(h.loader.CurrentPhase(), P::AskingRenderer);
    h.Answer(1);
    EXPECT_EQ(h.loader.CurrentPhase(), P::Loading);
    ASSERT_EQ(h.engine.loads.size(), 1U);
    EXPECT_EQ(h.engine.loads[0], QUrl("http://a.test/"));
    EXPECT_TRUE(h.engine.refusesOwnLoads); // until the engine has begun the load
    h.On(E::LoadStarted);
    EXPECT_FALSE(h.engine.refusesOwnLoads);
    h.On(E::Progress, 40);
    h.On(E::LoadEndedShowing);
    EXPECT_EQ(h.loader.CurrentPhase(), P::Settling);
    EXPECT_EQ(h.engine.waitingUntil, SettleUntil::Settled);
    h.Settled(Document(2));
    EXPECT_EQ(h.loader.CurrentPhase(), P::Finished);
    EXPECT_TRUE(h.engine.refusesOwnLoads);
    const std::vector<std::pair<int, int>> expected{{0, 100}, {40, 100}, {0, 0}};
    EXPECT_EQ(h.progress_, expected);
    EXPECT_FALSE(h.loader.ShownFailure());
}

// A page that moves itself on (a login hop, a script's location.replace, a
// refresh) is a new document: what it asks for as it loads is data it is
// built from, waited for as long as the first page's would be.
TEST_F(Loader, APageThatMovesItselfOnKeepsItsDataWait) {
    h.LoadPlainPage("http://a.test/", 1, 2);
    h.ReachSettling("http://b.test/", 2);
    ASSERT_EQ(h.loader.CurrentPhase(), P::Settling);
    // The first document loaded two seconds ago; then it moves on.
    h.requests.DocumentLoaded(NowMs() - 2000);
    h.On(E::LoadStarted);
    EXPECT_EQ(h.loader.CurrentPhase(), P::Loading);
    EXPECT_FALSE(h.engine.refusesOwnLoads); // one move of two
    const qint64 asked = NowMs();
    h.requests.Started("http://b.test/api", RequestFollower::Kind::Data, asked);
    EXPECT_TRUE(h.requests.AnyHolding(asked + 2500));
    h.On(E::LoadEndedShowing);
    EXPECT_EQ(h.loader.CurrentPhase(), P::Settling);
    EXPECT_FALSE(h.Reported());
}

TEST_F(Loader, APageMovesItselfOnTwiceThenItsOwnLoadsAreRefused) {
    h.ReachSettling("http://a.test/", 1);
    h.On(E::LoadStarted); // moves on from Settling
    EXPECT_FALSE(h.engine.refusesOwnLoads);
    h.On(E::LoadStarted); // and again while loading
    EXPECT_TRUE(h.engine.refusesOwnLoads);
    // A retry in a new renderer is a new load: the page may move on again.
    h.On(E::RendererGone);
    EXPECT_EQ(h.loader.CurrentPhase(), P::Loading);
    EXPECT_EQ(h.engine.loads.size(), 2U);
    h.On(E::LoadStarted);
    EXPECT_FALSE(h.engine.refusesOwnLoads);
}

// The address's minute counts once, however often its page starts loading.
TEST_F(Loader, APagesOwnRefreshNearTheLimitIsStoppedWithinTheLimit) {
    h.loader.SetPageTimeLimit(600);
    h.ReachSettling("http://a.test/", 1);
    QTest::qWait(400);
    h.On(E::LoadStarted); // its own refresh
    ASSERT_EQ(h.loader.CurrentPhase(), P::Loading);
    QTest::qWait(400); // past the address's limit, well within a new one
    h.Settle();
    EXPECT_EQ(h.loader.CurrentPhase(), P::Judging);
    EXPECT_EQ(h.engine.stops, 1);
}

// The time spent finding a renderer hung is not the page's: its load in a
// new renderer has a few seconds even at the end of the limit.
TEST_F(Loader, ALoadInANewRendererHasTimeEvenAtTheEndOfTheLimit) {
    h.loader.SetPageTimeLimit(200);
    h.StartLoad("http://a.test/", 1);
    QTest::qWait(300);
    h.Settle();
    ASSERT_EQ(h.loader.CurrentPhase(), P::Judging); // stopped at the limit
    h.Silent();
    h.On(E::RendererGone);
    ASSERT_EQ(h.loader.CurrentPhase(), P::Loading);
    QTest::qWait(300);
    h.Settle();
    EXPECT_EQ(h.loader.CurrentPhase(), P::Loading);
}

TEST_F(Loader, ASilentRendererIsEndedAndTheAddressTriedOnceMoreThenTheFailurePage) {
    h.StartLoad("http://a.test/", 1);
    h.On(E::QuestionDue);
    h.Silent();
    EXPECT_EQ(h.loader.CurrentPhase(), P::EndingRenderer);
    EXPECT_EQ(h.engine.renderersEnded, 1);
    h.On(E::RendererGone);
    EXPECT_EQ(h.loader.CurrentPhase(), P::Loading);
    ASSERT_EQ(h.engine.loads.size(), 2U);
    EXPECT_EQ(h.engine.loads[1], QUrl("http://a.test/"));
    h.On(E::LoadStarted);
    h.On(E::QuestionDue);
    h.Silent();
    h.On(E::Deadline); // the engine did not say the renderer went
    EXPECT_EQ(h.loader.CurrentPhase(), P::Loading);
    ASSERT_EQ(h.engine.loads.size(), 3U);
    EXPECT_EQ(h.engine.loads[2].scheme(), "data");
    h.On(E::LoadStarted);
    h.On(E::LoadEndedShowing);
    h.Settled(Document(3));
    EXPECT_TRUE(h.Reported());
    EXPECT_EQ(h.loader.ShownFailure(), FailureReason::NoAnswer);
}

TEST_F(Loader, ARendererThatCannotBeEndedStopsTheBrowser) {
    h.LoadPlainPage("http://a.test/", 1, 2);
    h.engine.rendererCanBeEnded = false;
    h.Navigate("http://a.test/next");
    h.Silent();
    EXPECT_EQ(h.loader.CurrentPhase(), P::Finished);
    EXPECT_TRUE(h.cannotGoOn.contains("http://a.test/next"));
    EXPECT_TRUE(h.engine.loads.size() == 1U);
}

// The page shown before may set the very fragment asked for before the
// engine reports the new load: that is not the new address.
TEST_F(Loader, OnlyTheDocumentAskedForMovingToTheFragmentIsTheNewAddress) {
    h.LoadPlainPage("http://old.test/", 1, 2);
    h.Navigate("http://new.test/#x");
    h.Answer(2);
    h.engine.url = QUrl("http://old.test/#x");
    h.On(E::UrlChanged);
    EXPECT_EQ(h.loader.CurrentPhase(), P::Loading);

    h.Navigate("http://old.test/#x");
    h.Answer(2);
    h.On(E::UrlChanged);
    EXPECT_EQ(h.loader.CurrentPhase(), P::Settling);
}

// A load that ended without saying it showed a document, then the page
// starts one of its own (a redirect stub): the page it leads to is taken.
TEST_F(Loader, ALoadStartedWhileJudgingIsFollowed) {
    h.StartLoad("http://a.test/", 1);
    h.On(E::LoadEndedEmpty);
    EXPECT_EQ(h.loader.CurrentPhase(), P::Judging);
    h.On(E::LoadStarted);
    EXPECT_EQ(h.loader.CurrentPhase(), P::Loading);
    h.On(E::LoadEndedShowing);
    h.Settled(Document(2));
    EXPECT_TRUE(h.Reported());
    EXPECT_FALSE(h.loader.ShownFailure());
}

TEST_F(Loader, ALoadThatShowsNoNewDocumentShowsTheProgramsPage) {
    h.LoadPlainPage("http://a.test/", 1, 2);
    h.StartLoad("http://a.test/file.zip", 2);
    h.On(E::LoadEndedEmpty);
    h.Answer(2); // still the page before
    EXPECT_EQ(h.loader.CurrentPhase(), P::Loading);
    EXPECT_EQ(h.engine.loads.back().scheme(), "data");
    EXPECT_EQ(h.loader.ShownFailure(), FailureReason::NotAPage);
}

TEST_F(Loader, APageStillLoadingAtItsLimitIsStoppedAndTakenOnceDrawn) {
    h.StartLoad("http://a.test/", 1);
    h.On(E::Deadline);
    EXPECT_EQ(h.loader.CurrentPhase(), P::Judging);
    EXPECT_EQ(h.engine.stops, 1);
    h.Answer(2);
    EXPECT_EQ(h.loader.CurrentPhase(), P::Drawing);
    EXPECT_EQ(h.engine.waitingUntil, SettleUntil::Drawn);
    h.On(E::LoadStarted); // it may not start again
    EXPECT_EQ(h.engine.stops, 2);
    h.Settled(Document(2));
    EXPECT_TRUE(h.Reported());
}

TEST_F(Loader, ASettleLimitIsExtendedWhileThePageAsksForContent) {
    h.ReachSettling("http://a.test/", 1);
    h.engine.extensionMs = 100;
    h.On(E::Deadline);
    EXPECT_EQ(h.loader.CurrentPhase(), P::Settling);
    h.engine.extensionMs = 0;
    QTest::qWait(200);
    h.Settle();
    EXPECT_TRUE(h.Reported());
}

TEST_F(Loader, APageMadeForAnotherSizeIsLoadedOnceMore) {
    h.ReachSettling("http://a.test/", 1);
    DocumentState made = Document(2);
    made.createdFor = QSize(800, 600);
    made.viewport = QSize(1280, 1000);
    h.Settled(made);
    EXPECT_EQ(h.loader.CurrentPhase(), P::Loading);
    EXPECT_EQ(h.engine.loads.size(), 2U);
    h.On(E::LoadStarted);
    h.On(E::LoadEndedShowing);
    h.Settled(made); // once is enough
    EXPECT_TRUE(h.Reported());
}

TEST_F(Loader, ALoadThePageStartsOnceTakenIsStopped) {
    h.LoadPlainPage("http://a.test/", 1, 2);
    h.On(E::LoadStarted);
    EXPECT_EQ(h.engine.stops, 1);
    EXPECT_EQ(h.loader.CurrentPhase(), P::Finished);
}

TEST_F(Loader, AnAddressThatIsNoPageShowsTheProgramsPage) {
    h.Navigate("javascript:alert(1)");
    h.Answer(1);
    ASSERT_EQ(h.engine.loads.size(), 1U);
    EXPECT_EQ(h.engine.loads[0].scheme(), "data");
    h.On(E::LoadStarted);
    h.On(E::LoadEndedShowing);
    h.Settled(Document(2));
    EXPECT_TRUE(h.Reported());
    EXPECT_EQ(h.loader.ShownFailure(), FailureReason::NotAPage);
}

TEST_F(Loader, TheEnginesErrorPageIsReportedUnreachable) {
    h.StartLoad("http://a.test/", 1);
    h.On(E::LoadEndedShowing, 0, true);
    h.Settled(DocumentState{});
    EXPECT_EQ(h.loader.ShownFailure(), FailureReason::Unreachable);
}

// A new fragment of the document shown keeps what its document opened.
TEST_F(Loader, ANewFragmentKeepsTheDocumentsConnections) {
    h.LoadPlainPage("http://a.test/", 1, 2);
    const qint64 opened = NowMs();
    h.requests.SocketsOpened({"ws://a.test/live"}, opened);
    h.Navigate("http://a.test/#part");
    h.Answer(2);
    h.engine.url = QUrl("http://a.test/#part");
    h.On(E::UrlChanged);
    EXPECT_EQ(h.loader.CurrentPhase(), P::Settling);
    h.requests.SocketsOpened({"ws://a.test/live"}, NowMs());
    EXPECT_FALSE(h.requests.AnyHolding(opened + 4500)); // not a new socket
}

} // namespace
