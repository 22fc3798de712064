#pragma once

#include <array>
#include <cstddef>

// Where the address asked for stands in the browser. Each phase has at most
// one deadline, started on entering it; entering a phase drops whatever the
// phase before was waiting for. The phases with no deadline of their own
// wait for the renderer's answer, which the reader bounds by two questions.
// What each event does in each phase is the page loader's table of steps
// (LoadSteps.cpp).
enum class LoadPhase {
    Finished,       // the page is reported; the next address may be asked for
    AskingRenderer, // is the renderer of the page shown still answering?
    Loading,        // the engine loads the address (or the page moves itself on)
    Judging,        // the load ended without saying it showed a document
    Settling,       // a document is shown: waiting until it has settled
    Drawing,        // a page stopped at its time limit: waiting until it is drawn
    EndingRenderer, // a renderer that did not answer is being ended
};
inline constexpr std::size_t LoadPhaseCount = 7;

// What happens to the page loader: the program's call, the engine's signals
// (each delivered from the event queue), the answers of the page's reader and
// settle wait, and its own timers.
enum class LoadEvent {
    Navigate,         // the program asks for an address
    LoadStarted,      // the engine begins loading a new document
    LoadEndedShowing, // a load ended, committing a document (or an error page)
    LoadEndedEmpty,   // a load ended without saying it committed one
    Progress,         // the engine's progress of the load
    UrlChanged,       // the address the view shows changed
    RendererGone,     // the page's renderer process ended
    Answer,           // the renderer answered a question about its document
    NoAnswer,         // it answered neither of two questions
    Settled,          // the page has settled (or is drawn)
    QuestionDue,      // time to ask the loading renderer whether it answers
    Deadline,         // the phase's deadline has passed
};
inline constexpr std::size_t LoadEventCount = 12;

// How long a phase may last.
enum class PhaseDeadline {
    None,           // bounded by the renderer's answers
    PageTimeLimit,  // what is left of the address's time limit
    SettleLimit,    // the settle limit, from the load's end or the page's last content request
    DrawingLimit,   // the time a page may take to be drawn
    EndReportLimit, // the time the engine takes to see a renderer end
};

struct PhaseRule {
    LoadPhase phase;
    const char* name;
    PhaseDeadline deadline;
};

inline constexpr std::array<PhaseRule, LoadPhaseCount> PhaseRules{{
    {LoadPhase::Finished, "Finished", PhaseDeadline::None},
    {LoadPhase::AskingRenderer, "AskingRenderer", PhaseDeadline::None},
    {LoadPhase::Loading, "Loading", PhaseDeadline::PageTimeLimit},
    {LoadPhase::Judging, "Judging", PhaseDeadline::None},
    {LoadPhase::Settling, "Settling", PhaseDeadline::SettleLimit},
    {LoadPhase::Drawing, "Drawing", PhaseDeadline::DrawingLimit},
    {LoadPhase::EndingRenderer, "EndingRenderer", PhaseDeadline::EndReportLimit},
}};

constexpr const PhaseRule& RuleOf(LoadPhase phase) {
    return PhaseRules[static_cast<std::size_t>(phase)];
}

constexpr bool RulesInPhaseOrder() {
    for (std::size_t i = 0; i < PhaseRules.size(); ++i) {
        if (static_cast<std::size_t>(PhaseRules[i].phase) != i) {
            return false;
        }
    }
    return true;
}
static_assert(RulesInPhaseOrder(), "each phase's rule stands at the phase's place");

const char* NameOf(LoadPhase phase);
const char* NameOf(LoadEvent event);
