#pragma once

#include "browser/DocumentReading.h"
#include "browser/FailureReason.h"
#include "browser/LatestOnly.h"
#include "browser/LoadPhase.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <QUrl>
#include <array>
#include <functional>
#include <initializer_list>
#include <optional>

class EnginePort;
class RequestFollower;
class Settler;
enum class SettleUntil;

// Loads one address after another in the browser engine, behind EnginePort,
// and says when each page is there to be taken. Every address ends in a
// picture of its own. Which document the view shows is the engine's word
// (its load events) and the document's own stamp, never a comparison of
// addresses. A page is reported once it has been drawn and has settled; a
// page that never settles is taken after a while; a page still loading when
// its time limit has passed is stopped and taken as drawn; an address that
// brings no page, or whose page never answers, shows the program's own page
// that says so and why. A renderer that answers no question (a script that
// never yields) is ended and the address loaded once more in a new one;
// where the renderer cannot be ended (the engine runs it inside the program),
// OnCannotGoOn says that no page can be loaded any more.
//
// Everything it does is a step of one table (LoadSteps.cpp): for each phase
// and each event, what is done and which phases it may lead to.
class PageLoader : public QObject {
    Q_OBJECT
public:
    // An address has this long in all, whatever its page does meanwhile
    // (moves itself on, loses its renderer, is loaded again at a new size).
    static constexpr int PageTimeLimitMs = 60000;
    // A page that neither settles nor stops asking for its content is taken
    // as it stands this long after its load or its last request for content,
    // within its time limit.
    static constexpr int SettleLimitMs = 8000;
    // The program's own pages (the failure page, the empty page), which load
    // from memory, and a load in a new renderer after one was lost (the time
    // spent finding the old one hung was not the page's) have at least this
    // long, even at the end of the address's limit.
    static constexpr int LeastLoadMs = 5000;
    // The engine notices a renderer's end within milliseconds.
    static constexpr int EndReportLimitMs = 5000;
    // While a page loads, its renderer is asked this often whether it still
    // answers: one held by a script in the previous page's unload handler
    // would never load the page.
    static constexpr int LoadingQuestionIntervalMs = 1000;
    // A renderer that is lost is given this many more tries at the address.
    static constexpr int RetriesAfterRendererLost = 1;
    // A page may move itself on (a script or a refresh) this often in one
    // load; after that its own loads are refused.
    static constexpr int PageMovesAllowed = 2;

    // What came with an event.
    struct Event {
        LoadEvent on = LoadEvent::Navigate;
        QString address{};         // Navigate
        int percent = 0;           // Progress
        bool errorPage = false;    // LoadEndedShowing: the engine's own error page
        DocumentReading reading{}; // Answer, NoAnswer, Settled
    };

    // One row of the table: in phase `from`, event `on` runs `act` (none:
    // the event is ignored), which leaves the loader in one of the phases
    // `to` (a set of LoadPhase bits).
    struct Step {
        LoadPhase from;
        LoadEvent on;
        unsigned to;
        void (PageLoader::*act)(const Event&);
    };
    static const std::array<Step, LoadPhaseCount * LoadEventCount> Steps;
    // The row of (phase, event): each stands at its place, which a test checks.
    static const Step& StepFor(LoadPhase phase, LoadEvent on);
    static bool StepsInPlace();
    static constexpr unsigned To(std::initializer_list<LoadPhase> phases) {
        unsigned set = 0;
        for (const LoadPhase phase : phases) {
            set |= 1U << static_cast<unsigned>(phase);
        }
        return set;
    }

    PageLoader(EnginePort& engine, DocumentReader& reader, Settler& settler,
               RequestFollower& requests);

    // Every event, the program's Navigate and the engine's signals alike,
    // goes through the table.
    void Handle(const Event& event);
    void Navigate(const QString& address) { Handle({LoadEvent::Navigate, address}); }

    LoadPhase CurrentPhase() const { return phase_; }
    // Why the page reported is the program's own page or the engine's error
    // page; nothing for a page the address brought.
    std::optional<FailureReason> ShownFailure() const { return address_.shownFailure; }
    // Steps whose act left the loader in a phase its row does not name.
    int StepsOffTable() const { return stepsOffTable_; }

    void SetPageTimeLimit(int milliseconds) { pageTimeLimitMs_ = milliseconds; }

    // Progress events: (percent, 100) while a page loads, then one (0, 0)
    // once it is there; each from the event queue.
    std::function<void(int progress, int progressMax)> OnProgress;
    std::function<void(const QString& message)> OnCannotGoOn;

private:
    using Phase = LoadPhase;
    // What is being loaded for the address.
    enum class Attempt { Address, EmptyPage, FailurePage };
    // What a renderer is ended for.
    enum class AfterEnding { LoadAddress, Retry };

    // For the address asked for, from Navigate on.
    struct ForAddress {
        QString requested;
        QUrl target; // what the address loads
        Attempt firstAttempt = Attempt::Address;
        int retriesLeft = RetriesAfterRendererLost; // loads in a new renderer
        bool reloadedForNewSize = false;
        DocumentState shownBefore; // the document shown when the program's load began
        std::optional<FailureReason> shownFailure;
        QElapsedTimer sinceNavigate;
    };
    // For one load the program asked for, and the page's own moves from it.
    struct ForAttempt {
        Attempt attempt = Attempt::Address;
        QUrl url;
        bool engineStarted = false;      // the engine said it began a load
        bool viewMovedToAddress = false; // without a load: a new fragment
        bool reissued = false;
        int pageMoves = 0;          // loads the page started by itself
        bool inNewRenderer = false; // loaded after a renderer was lost
    };
    // For the phase entered, from Enter on.
    struct ForPhase {
        FailureReason ifNoDocument = FailureReason::NotAPage; // Judging
        bool stopped = false;                                 // Judging: stopped at the limit
        AfterEnding afterEnding = AfterEnding::Retry;         // EndingRenderer
    };

    void Enter(Phase phase);
    int DeadlineOf(Phase phase) const;
    void Ask();
    void Wait(SettleUntil until);

    // The acts of the table.
    void StartAddress(const Event& event);
    void LoadAddress(const Event& event);
    void EndRendererThenLoad(const Event& event);
    void AskAgainSoon(const Event& event);
    void EngineBeganLoad(const Event& event);
    void PageLoadsAgain(const Event& event);
    void StopPagesOwnLoad(const Event& event);
    void ReportPercent(const Event& event);
    void DocumentLoaded(const Event& event);
    void JudgeEmptyLoad(const Event& event);
    void ViewMoved(const Event& event);
    void RendererLost(const Event& event);
    void StopAtTimeLimit(const Event& event);
    void AskLoadingRenderer(const Event& event);
    void LoadingRendererAnswered(const Event& event);
    void EndSilentAndRetry(const Event& event);
    void JudgeDocument(const Event& event);
    void TakeSettledPage(const Event& event);
    void SettleLimitReached(const Event& event);
    void TakeAsDrawn(const Event& event);
    void GoOn(const Event& event);

    // What the acts share.
    void StartLoading(const QUrl& url, Attempt attempt, bool inNewRenderer = false);
    void DocumentShown();
    void Judge(FailureReason ifNoDocument, bool stopped);
    void EndRenderer(const DocumentReading& reading, AfterEnding then);
    void Retry();
    void ShowFailure(FailureReason reason);
    void Report();
    void CannotGoOn();
    bool IsShownDocumentNew(const DocumentState& state) const;
    bool IsViewAtLoadingFragment() const;
    void Queue(std::function<void()> step);

    EnginePort& engine_;
    DocumentReader& reader_;
    Settler& settler_;
    RequestFollower& requests_;
    QTimer deadline_;
    QTimer loadingQuestion_; // asks the renderer now and then while loading
    LatestOnly phaseRound_;  // answers and steps of a phase that has been left do nothing

    Phase phase_ = Phase::Finished;
    int pageTimeLimitMs_ = PageTimeLimitMs;
    int stepsOffTable_ = 0;
    ForAddress address_;
    ForAttempt attempt_;
    ForPhase forPhase_;
};
