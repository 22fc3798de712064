#pragma once

#include <array>
#include <cstddef>

// Where the address asked for stands in the browser. Each phase has at most
// one deadline, started on entering it; entering a phase drops whatever the
// phase before was waiting for. The phases with no deadline of their own
// wait for the renderer's answer, which the watch bounds by two questions.
//
// clang-format off
// Phase           Event                                  Leads to
// Finished        Navigate                               AskingRenderer
//                 a load the page started just before    (stopped)
//                   it was taken
// AskingRenderer  an answer                              Loading
//                 no answer to two questions             EndingRenderer, then Loading
// Loading         the engine starts, progresses          Loading (reported)
//                 the load ends with a document          Settling
//                 the load ends without one              Judging
//                 the view moves to the very fragment    Settling
//                   asked for (a new fragment)
//                 no answer (asked every second),        EndingRenderer, then Retry
//                   the renderer gone
//                 the deadline                           Judging (stopped)
// Judging         a new document                         Settling, or Drawing once stopped
//                 no new document                        Loading the program's own page
//                 no answer, the renderer gone           EndingRenderer, then Retry
// Settling        settled                                Finished, or Loading once at the
//                                                          view's new size
//                 the page loads anew by itself          Loading
//                 no answer, the renderer gone           EndingRenderer, then Retry
//                 the deadline                           Finished (as drawn)
// Drawing         drawn, or the deadline                 Finished
//                 no answer, the renderer gone           EndingRenderer, then Retry
// EndingRenderer  the renderer gone, or the deadline     the step it was ended for
// clang-format on
//
// Retry loads the address once more in a new renderer, or, the second time,
// the program's page that says the address did not answer. A renderer that
// cannot be ended leaves the browser Finished without a page (OnFailure).
enum class LoadPhase {
    Finished,
    AskingRenderer,
    Loading,
    Judging,
    Settling,
    Drawing,
    EndingRenderer
};

// How long a phase may last.
enum class PhaseDeadline {
    None,           // bounded by the renderer's answers
    PageTimeLimit,  // the page's time limit, from the program's load
    SettleLimit,    // the settle limit, from the load's end or the page's last content request
    DrawingLimit,   // the time a page may take to be drawn
    EndReportLimit, // the time the engine takes to see a renderer end
};

// What the deadline's passing does.
enum class AtDeadline {
    Nothing,
    StopLoading,   // the page is stopped and taken as drawn, or found to have none
    ReportAsDrawn, // the page is taken as it stands
    GoOn,          // the step the renderer was ended for is taken
};

struct PhaseRule {
    LoadPhase phase;
    const char* name;
    PhaseDeadline deadline;
    AtDeadline atDeadline;
};

inline constexpr std::array<PhaseRule, 7> PhaseRules{{
    {LoadPhase::Finished, "Finished", PhaseDeadline::None, AtDeadline::Nothing},
    {LoadPhase::AskingRenderer, "AskingRenderer", PhaseDeadline::None, AtDeadline::Nothing},
    {LoadPhase::Loading, "Loading", PhaseDeadline::PageTimeLimit, AtDeadline::StopLoading},
    {LoadPhase::Judging, "Judging", PhaseDeadline::None, AtDeadline::Nothing},
    {LoadPhase::Settling, "Settling", PhaseDeadline::SettleLimit, AtDeadline::ReportAsDrawn},
    {LoadPhase::Drawing, "Drawing", PhaseDeadline::DrawingLimit, AtDeadline::ReportAsDrawn},
    {LoadPhase::EndingRenderer, "EndingRenderer", PhaseDeadline::EndReportLimit, AtDeadline::GoOn},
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
