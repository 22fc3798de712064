// The request follower by a table of events, without the engine.
#include "browser/RequestFollower.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

using Kind = RequestFollower::Kind;

struct FollowerCase {
    const char* name;
    // The events, at times in milliseconds.
    std::function<void(RequestFollower&)> events;
    qint64 askedAtMs;
    bool holding;
};

const QString A = QStringLiteral("http://site.test/a.json");
const QString B = QStringLiteral("http://site.test/b.png");
const QString W = QStringLiteral("ws://site.test/panels");

const FollowerCase Cases[] = {
    {"NothingStarted", [](RequestFollower&) {}, 100, false},
    {"DataUnderWayHolds", [](RequestFollower& f) { f.Started(A, Kind::Data, 0); }, 900, true},
    {"DataSeenToEnd",
     [](RequestFollower& f) {
         f.Started(A, Kind::Data, 0);
         f.Finished({A}, 20);
     },
     100, false},
    // Of two calls to one address, the first to end leaves the second.
    {"ParallelCallsToOneAddress",
     [](RequestFollower& f) {
         f.Started(A, Kind::Data, 0);
         f.Started(A, Kind::Data, 10);
         f.Finished({A}, 20);
     },
     100, true},
    // A font started twice and recorded once (the second from the cache).
    {"ContentStartedTwiceRecordedOnce",
     [](RequestFollower& f) {
         f.Started(B, Kind::Content, 0);
         f.Started(B, Kind::Content, 10);
         f.Finished({B}, 20);
     },
     100, false},
    {"ParallelCallsBothEnded",
     [](RequestFollower& f) {
         f.Started(A, Kind::Data, 0);
         f.Started(A, Kind::Data, 10);
         f.Finished({A, A}, 20);
     },
     100, false},
    // A long poll, an event stream, an aborted fetch, a worker's request:
    // no end is ever recorded, and after a while they hold the page no more.
    {"DataNeverSeenToEndIsGivenUp", [](RequestFollower& f) { f.Started(A, Kind::Data, 0); },
     RequestFollower::DataWaitMs, false},
    {"ContentWaitedForSeconds", [](RequestFollower& f) { f.Started(B, Kind::Content, 0); },
     RequestFollower::ContentWaitMs - 100, true},
    // Data asked for while the page loads, or just after, is what the page
    // is drawn from: a slow server's answer is waited for.
    {"DataAskedWhileLoadingWaitedForSeconds",
     [](RequestFollower& f) { f.Started(A, Kind::Data, 0); }, 3500, true},
    {"DataAskedSoonAfterTheLoadWaitedFor",
     [](RequestFollower& f) {
         f.DocumentLoaded(0);
         f.Started(A, Kind::Data, 500);
     },
     3500, true},
    // Asked for later, it is the page's own life (a poll, a refresh).
    {"DataAskedLongAfterTheLoadHoldsBriefly",
     [](RequestFollower& f) {
         f.DocumentLoaded(0);
         f.Started(A, Kind::Data, 2000);
     },
     2000 + RequestFollower::LateDataWaitMs, false},
    {"ContentGivenUpAtItsLimit", [](RequestFollower& f) { f.Started(B, Kind::Content, 0); },
     RequestFollower::ContentWaitMs, false},
    // A poll whose answers are never read: once one request is given up on,
    // later ones to the address do not hold.
    {"PollNeverReadHoldsOnce",
     [](RequestFollower& f) {
         for (qint64 at = 0; at <= RequestFollower::DataWaitMs; at += 300) {
             f.Started(A, Kind::Data, at);
         }
     },
     RequestFollower::DataWaitMs + 100, false},
    {"OtherAddressesStillHold",
     [](RequestFollower& f) {
         f.Started(A, Kind::Data, 0);
         f.Started(A, Kind::Data, 1500);
         f.Started(B, Kind::Data, 1600);
     },
     1700, true},
    {"IgnoredKindsNeverHold", [](RequestFollower& f) { f.Started(A, Kind::Ignored, 0); }, 10,
     false},
    // The load waited for its content, recorded or not; its data goes on.
    {"LoadEndsContentNotData",
     [](RequestFollower& f) {
         f.Started(B, Kind::Content, 0);
         f.DocumentLoaded(50);
     },
     100, false},
    {"LoadLeavesDataUnderWay",
     [](RequestFollower& f) {
         f.Started(A, Kind::Data, 0);
         f.DocumentLoaded(50);
     },
     100, true},
    // The page before polls while the next one loads: its requests started
    // before the new document was created.
    {"EarlierDocumentsRequestsForgotten",
     [](RequestFollower& f) {
         f.Started(A, Kind::Data, 1000);
         f.DocumentCreatedAt(1200);
     },
     1300, false},
    // What the page being left gave up on says nothing of the new page.
    {"GivenUpByThePageLeftWaitedForOnTheNewPage",
     [](RequestFollower& f) {
         f.Started(A, Kind::Data, 0);
         f.Started(B, Kind::Content, RequestFollower::DataWaitMs + 100); // A given up
         f.DocumentCreatedAt(RequestFollower::DataWaitMs + 200);
         f.Started(A, Kind::Data, RequestFollower::DataWaitMs + 300);
         f.Finished({B}, RequestFollower::DataWaitMs + 350);
     },
     RequestFollower::DataWaitMs + 400, true},
    {"NewDocumentsRequestsKept",
     [](RequestFollower& f) {
         f.DocumentCreatedAt(1200);
         f.Started(A, Kind::Data, 1250);
     },
     1300, true},
    {"ForgetOnANewLoad",
     [](RequestFollower& f) {
         f.Started(B, Kind::Content, 0);
         f.Forget();
     },
     10, false},
    // The fragment never travels; the document records the address without it.
    {"FragmentIgnored",
     [](RequestFollower& f) {
         f.Started(A + "#part", Kind::Data, 0);
         f.Finished({A}, 20);
     },
     10, false},
    // An end recorded for an address never seen to start ends nothing else.
    {"UnknownEndEndsNothing",
     [](RequestFollower& f) {
         f.Started(A, Kind::Data, 0);
         f.Finished({B}, 20);
     },
     10, true},
    // A socket the page opens is data until its first message, which the
    // document records as the socket's end; a socket listed again by a later
    // reading is the same socket.
    {"SocketAwaitingItsFirstMessage",
     [](RequestFollower& f) {
         f.DocumentLoaded(0);
         f.SocketsOpened({W}, 100);
     },
     3000, true},
    {"SocketAnswered",
     [](RequestFollower& f) {
         f.SocketsOpened({W}, 100);
         f.Finished({W}, 400);
         f.SocketsOpened({W}, 450);
     },
     500, false},
    // What a frame of another origin asks for once the page has loaded (an
    // advertisement swapping its picture) holds the page briefly.
    {"ForeignFramesPictureSoonAfterTheLoad",
     [](RequestFollower& f) {
         f.DocumentLoaded(0);
         f.Started(B, Kind::Content, QUrl("http://ads.test"), QUrl("http://site.test/"), 500);
     },
     500 + RequestFollower::LateDataWaitMs, false},
    {"ForeignFramesPictureLaterNeverHolds",
     [](RequestFollower& f) {
         f.DocumentLoaded(0);
         f.Started(B, Kind::Content, QUrl("http://ads.test"), QUrl("http://site.test/"), 3000);
     },
     3001, false},
    {"OwnPictureAfterTheLoad",
     [](RequestFollower& f) {
         f.DocumentLoaded(0);
         f.Started(B, Kind::Content, QUrl("http://site.test"), QUrl("http://site.test/"), 500);
     },
     500 + RequestFollower::LateDataWaitMs, true},
};

class Follower : public ::testing::TestWithParam<FollowerCase> {};

TEST_P(Follower, HoldsThePageWhileARequestItWaitsForIsUnderWay) {
    RequestFollower follower;
    GetParam().events(follower);
    EXPECT_EQ(follower.AnyHolding(GetParam().askedAtMs), GetParam().holding);
}

INSTANTIATE_TEST_SUITE_P(Events, Follower, ::testing::ValuesIn(Cases),
                         [](const auto& info) { return std::string(info.param.name); });

// The page's last request for what it is built from: a page that asks for
// nothing more while it changes (polls aside) only moves.
TEST(Follower, ActivityIsTheLastStartOrEndOfContentOrEarlyData) {
    RequestFollower follower;
    EXPECT_FALSE(follower.LastActivityMs());
    follower.Started(A, Kind::Data, 100);
    follower.Started(B, Kind::Content, 200);
    follower.Finished({A}, 900);
    EXPECT_EQ(follower.LastActivityMs(), 900);
    EXPECT_EQ(follower.LastContentStartMs(), 200);
    follower.DocumentLoaded(1000);
    follower.Started(A, Kind::Ignored, 1100);
    follower.Started(B, Kind::Content, QUrl("http://ads.test"), QUrl("http://site.test/"), 1200);
    follower.Finished({QStringLiteral("http://site.test/unknown.png")}, 1300);
    follower.Started(A, Kind::Data, 3000); // a poll, long after the load
    follower.Finished({A}, 3100);
    EXPECT_EQ(follower.LastActivityMs(), 900);
}

// Unfinished: anything without a recorded end, given up on or not.
TEST(Follower, AGivenUpRequestIsStillUnfinished) {
    RequestFollower follower;
    follower.DocumentLoaded(0);
    follower.Started(A, Kind::Data, 100);
    EXPECT_FALSE(follower.AnyHolding(100 + RequestFollower::DataWaitMs));
    EXPECT_TRUE(follower.AnyUnfinished());
    follower.Finished({A}, 5000);
    EXPECT_FALSE(follower.AnyUnfinished());
    follower.StreamsOpened({QStringLiteral("http://site.test/events")});
    EXPECT_TRUE(follower.AnyUnfinished());
}

} // namespace
