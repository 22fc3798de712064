// Runs keep the desktop awake: an inhibition held through the session bus's
// screen-saver service from Start until the run ends, however it ends. Runs
// under a private session bus (dbus-run-session) with a stand-in service.
#include "tests/run/EndToEndFixture.h"
#include "tests/run/ScreenSaverStandIn.h"

#include "run/ScreenSaverInhibition.h"

#include <QDBusConnection>
#include <QElapsedTimer>
#include <memory>

namespace {

using Call = ScreenSaverStandIn::Call;

// Reduces recorded calls to their names, so that one comparison checks both the order and the
// number of calls; cookies are compared separately where they matter.
QStringList Methods(const std::vector<Call>& calls) {
    QStringList methods;
    for (const Call& call : calls) {
        methods << call.method;
    }
    return methods;
}

// How a run comes to its end in the parameterised test; each value gives a test instance of its
// own.
enum class RunEnd { Completion, Error, StatusWindowClosed };

class WithScreenSaver : public EndToEndRun {
protected:
    // A fatal failure here keeps the test body from running, so no test goes on to judge calls
    // that had no bus or service to reach.
    void SetUp() override {
        ASSERT_TRUE(QDBusConnection::sessionBus().isConnected())
            << "run under a session bus of its own (dbus-run-session)";
        ASSERT_TRUE(screenSaver.IsRegistered());
    }

    // As a member of the derived fixture it is built after the base fixture's members and
    // destroyed before them.
    ScreenSaverStandIn screenSaver;
};

class Inhibition : public WithScreenSaver, public ::testing::WithParamInterface<RunEnd> {};

TEST_P(Inhibition, IsHeldFromStartUntilTheRunEnds) {
    server.ServeHtml("/slow", SolidPage("#00ff00"), 3000);
    SetAddresses({"/red", "/slow"});
    // The bad number has to surface after a page has been captured, not at Start: whileCapturing
    // is checked for this case too and would otherwise stay empty.
    if (GetParam() == RunEnd::Error) {
        form1.Edit1->setText("abc");
    }
    EXPECT_TRUE(screenSaver.Calls().empty()) << "nothing is held before Start";

    // Seen while the first page is captured: the screen is being read.
    std::vector<Call> whileCapturing;
    // Takes a copy of the calls at the first capture; the empty() check keeps later captures from
    // overwriting it. The string_view makes the comparison go by text rather than by pointer.
    form1.Run().OnStage = [&](const char* stage) {
        if (std::string_view(stage) == "captured" && whileCapturing.empty()) {
            whileCapturing = screenSaver.Calls();
        }
    };
    std::vector<Call> whenTheMessageShows;
    // The final list alone could not tell a release before the message from one after its answer,
    // so the calls are also copied while the message waits.
    messages.BeforeAnswer = [&](QMessageBox&) { whenTheMessageShows = screenSaver.Calls(); };

    if (GetParam() == RunEnd::StatusWindowClosed) {
        form1.Button1->click();
        // Closing waits for the second address, so that the first page has been captured and the
        // run is still under way.
        ASSERT_TRUE(WaitUntil([&] { return labels.contains("İşlenen Adres: 2/2"); }, 60000));
        EXPECT_TRUE(screenSaver.IsInhibited());
        form2.close();
    } else {
        RunToTheEnd();
    }

    // Fatal, since the lines below index the first element. Exactly one Inhibit also means that
    // nothing was released or asked for again up to the first capture.
    ASSERT_EQ(Methods(whileCapturing), QStringList{"Inhibit"});
    EXPECT_EQ(whileCapturing[0].application, "Sayfoto");
    EXPECT_EQ(whileCapturing[0].reason, "Web sayfalarının resimleri çekiliyor");
    const std::vector<Call> calls = screenSaver.Calls();
    ASSERT_EQ(Methods(calls), (QStringList{"Inhibit", "UnInhibit"}));
    // The release has to name the cookie that Inhibit handed out; matching method names would not
    // show that.
    EXPECT_EQ(calls[1].cookie, calls[0].cookie);
    if (GetParam() == RunEnd::Completion) {
        // Released as the run ends, not only once "İşlem tamamlandı." is answered.
        EXPECT_EQ(messages.Texts, QStringList{"İşlem tamamlandı."});
        EXPECT_EQ(Methods(whenTheMessageShows), (QStringList{"Inhibit", "UnInhibit"}));
    }
    if (GetParam() == RunEnd::Error) {
        EXPECT_EQ(messages.Texts, QStringList{"'abc' is not a valid integer value"});
    }
}

INSTANTIATE_TEST_SUITE_P(RunEnds, Inhibition,
                         ::testing::Values(RunEnd::Completion, RunEnd::Error,
                                           RunEnd::StatusWindowClosed),
                         [](const auto& info) {
                             switch (info.param) {
                             case RunEnd::Completion:
                                 return std::string("Completion");
                             case RunEnd::Error:
                                 return std::string("Error");
                             case RunEnd::StatusWindowClosed:
                                 return std::string("StatusWindowClosed");
                             }
                             // Reached only by a value outside the three enumerators.
                             return std::string();
                         });

// Two runs on one fixture: with cookies counted from 41, the first pair carries 41 and the second
// 42. A run that reused the earlier cookie would fail the comparisons.
TEST_F(WithScreenSaver, EachRunHoldsItsOwn) {
    SetAddresses({"/red"});
    RunToTheEnd();
    RunToTheEnd(2);
    const std::vector<Call> calls = screenSaver.Calls();
    ASSERT_EQ(Methods(calls), (QStringList{"Inhibit", "UnInhibit", "Inhibit", "UnInhibit"}));
    EXPECT_NE(calls[2].cookie, calls[0].cookie);
    EXPECT_EQ(calls[3].cookie, calls[2].cookie);
}

TEST(InhibitionAtExit, IsReleasedWhenTheProgramClosesDuringARun) {
    ASSERT_TRUE(QDBusConnection::sessionBus().isConnected());
    const ScreenSaverStandIn screenSaver;
    ASSERT_TRUE(screenSaver.IsRegistered());
    TestHttpServer server;
    server.ServeHtml("/slow", SolidPage("#00ff00"), 3000);
    // Held by pointer so that the test can destroy the windows itself and still read the calls
    // afterwards. form1 is given a reference to form2 and therefore goes first.
    auto form2 = std::make_unique<TForm2>();
    auto form1 = std::make_unique<TForm1>(*form2);
    form1->Memo1->setPlainText(server.Url("/slow"));
    form1->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form1.get()));
    form1->Button1->click();
    // The click alone does not show that the inhibition is in place, as its cookie arrives
    // asynchronously; closing earlier would test another case.
    ASSERT_TRUE(WaitUntil([&] { return form1->Run().KeepsTheScreenAwake(); }));
    EXPECT_TRUE(screenSaver.IsInhibited());

    // What leaving the program's event loop destroys, in that order.
    form1.reset();
    form2.reset();
    EXPECT_EQ(Methods(screenSaver.Calls()), (QStringList{"Inhibit", "UnInhibit"}));
}

// The request does not hold the program up, and an answer that comes late
// (here after 800 ms, longer than a blocking call would have waited) is
// neither lost nor left held once the run has ended.
TEST(InhibitionAnsweredLate, CookieIsTakenOrGivenBackAtOnce) {
    enum class Meanwhile { Nothing, Released, ReleasedAndHeldAgain };
    // In the last case the second Inhibit reaches the service while the first still sleeps out its
    // 800 ms. No cookie is known until then, so both UnInhibit calls follow both Inhibit calls.
    const struct {
        const char* name;
        Meanwhile meanwhile;
        QStringList calls;
    } cases[] = {
        {"run goes on", Meanwhile::Nothing, {"Inhibit", "UnInhibit"}},
        {"run ended before the answer", Meanwhile::Released, {"Inhibit", "UnInhibit"}},
        {"next run started before the answer",
         Meanwhile::ReleasedAndHeldAgain,
         {"Inhibit", "Inhibit", "UnInhibit", "UnInhibit"}},
    };
    ASSERT_TRUE(QDBusConnection::sessionBus().isConnected());
    for (const auto& c : cases) {
        // A new service for each case starts with an empty record, so the expected lists need not
        // count earlier cases.
        ScreenSaverStandIn screenSaver;
        ASSERT_TRUE(screenSaver.IsRegistered());
        screenSaver.SetAnswerDelay(800);
        ScreenSaverInhibition inhibition;
        QElapsedTimer clock;
        clock.start();
        inhibition.Hold();
        // A Hold that blocked would take at least the 800 ms delay; 400 leaves room for a slow
        // machine.
        EXPECT_LT(clock.elapsed(), 400) << c.name << ": Hold waited for the answer";
        EXPECT_FALSE(inhibition.IsHeld()) << c.name;
        if (c.meanwhile != Meanwhile::Nothing) {
            inhibition.Release();
        }
        if (c.meanwhile == Meanwhile::ReleasedAndHeldAgain) {
            inhibition.Hold();
        }
        // After a plain Release there is no hold to wait for: the late cookie must go straight
        // back. The other cases wait for theirs, then release it.
        if (c.meanwhile != Meanwhile::Released) {
            ASSERT_TRUE(WaitUntil([&] { return inhibition.IsHeld(); })) << c.name;
            inhibition.Release();
        }
        // The UnInhibit is recorded in another thread, and after a plain Release it cannot be sent
        // before the answer is in, hence the wait.
        ASSERT_TRUE(WaitUntil([&] { return Methods(screenSaver.Calls()) == c.calls; }))
            << c.name << ": " << Methods(screenSaver.Calls()).join(' ').toStdString();
        // Every cookie handed out is given back: none is lost, none held twice.
        EXPECT_FALSE(screenSaver.IsInhibited()) << c.name;
        EXPECT_FALSE(inhibition.IsHeld()) << c.name;
    }
}

// Creates no ScreenSaverStandIn, so the tests themselves put no screen-saver service on the bus.
class WithoutScreenSaver : public EndToEndRun {};

TEST_F(WithoutScreenSaver, ARunGoesOn) {
    // With the bus connected, the run meets a missing service rather than a missing bus.
    ASSERT_TRUE(QDBusConnection::sessionBus().isConnected());
    SetAddresses({"/red", "/green"});
    RunToTheEnd();
    EXPECT_EQ(messages.Texts, QStringList{"İşlem tamamlandı."});
    EXPECT_TRUE(Near(Thumbnail("/red").pixel(100, 75), Qt::red));
    EXPECT_TRUE(Near(Thumbnail("/green").pixel(100, 75), Qt::green));
}

} // namespace
