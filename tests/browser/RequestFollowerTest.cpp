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

const FollowerCase Cases[] = {
    {"NothingStarted", [](RequestFollower&) {}, 100, false},
    {"DataUnderWayHolds", [](RequestFollower& f) { f.Started(A, Kind::Data, 0); }, 900, true},
    {"DataSeenToEnd",
     [](RequestFollower& f) {
         f.Started(A, Kind::Data, 0);
         f.Finished({A});
     },
     100, false},
    // Of two calls to one address, the first to end leaves the second.
    {"ParallelCallsToOneAddress",
     [](RequestFollower& f) {
         f.Started(A, Kind::Data, 0);
         f.Started(A, Kind::Data, 10);
         f.Finished({A});
     },
     100, true},
    // A font started twice and recorded once (the second from the cache).
    {"ContentStartedTwiceRecordedOnce",
     [](RequestFollower& f) {
         f.Started(B, Kind::Content, 0);
         f.Started(B, Kind::Content, 10);
         f.Finished({B});
     },
     100, false},
    {"ParallelCallsBothEnded",
     [](RequestFollower& f) {
         f.Started(A, Kind::Data, 0);
         f.Started(A, Kind::Data, 10);
         f.Finished({A, A});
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
         f.Finished({B});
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
         f.Finished({A});
     },
     10, false},
    // An end recorded for an address never seen to start ends nothing else.
    {"UnknownEndEndsNothing",
     [](RequestFollower& f) {
         f.Started(A, Kind::Data, 0);
         f.Finished({B});
     },
     10, true},
};

class Follower : public ::testing::TestWithParam<FollowerCase> {};

TEST_P(Follower, HoldsThePageWhileARequestItWaitsForIsUnderWay) {
    RequestFollower follower;
    GetParam().events(follower);
    EXPECT_EQ(follower.AnyHolding(GetParam().askedAtMs), GetParam().holding);
}

INSTANTIATE_TEST_SUITE_P(Events, Follower, ::testing::ValuesIn(Cases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
