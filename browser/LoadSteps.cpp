// The page loader's table: what each event does in each phase, and where it
// leads. Every (phase, event) pair has its row; a row without an act is an
// event the phase ignores. The rows of a phase stand in the order of the
// events.
#include "browser/PageLoader.h"

namespace {
using P = LoadPhase;
using E = LoadEvent;
using L = PageLoader;

constexpr L::Step Ignored(P from, E on) {
    return {from, on, L::To({from}), nullptr};
}
// Navigate leaves whatever the browser was doing for the new address.
constexpr unsigned ToNewAddress = L::To({P::AskingRenderer});
// Once the renderer is lost, the address is loaded once more in a new one,
// or the program's page says it did not answer.
constexpr unsigned AfterRetry = L::To({P::Loading, P::Finished});
constexpr unsigned AfterEndingRenderer = L::To({P::EndingRenderer, P::Finished});
} // namespace

// clang-format off
const std::array<L::Step, LoadPhaseCount * LoadEventCount> L::Steps{{
    // The page is reported: it may not move on by itself.
    {P::Finished, E::Navigate, ToNewAddress, &L::StartAddress},
    {P::Finished, E::LoadStarted, To({P::Finished}), &L::StopPagesOwnLoad},
    Ignored(P::Finished, E::LoadEndedShowing),
    Ignored(P::Finished, E::LoadEndedEmpty),
    Ignored(P::Finished, E::Progress),
    Ignored(P::Finished, E::UrlChanged),
    Ignored(P::Finished, E::RendererGone), // the next load gets a new renderer
    Ignored(P::Finished, E::Answer),
    Ignored(P::Finished, E::NoAnswer),
    Ignored(P::Finished, E::Settled),
    Ignored(P::Finished, E::QuestionDue),
    Ignored(P::Finished, E::Deadline),

    // The page shown may hold its renderer (a script in its unload handler).
    {P::AskingRenderer, E::Navigate, ToNewAddress, &L::StartAddress},
    Ignored(P::AskingRenderer, E::LoadStarted), // the page shown may load nothing of its own
    Ignored(P::AskingRenderer, E::LoadEndedShowing),
    Ignored(P::AskingRenderer, E::LoadEndedEmpty),
    Ignored(P::AskingRenderer, E::Progress),
    Ignored(P::AskingRenderer, E::UrlChanged),
    {P::AskingRenderer, E::RendererGone, To({P::AskingRenderer}), &L::AskAgainSoon},
    {P::AskingRenderer, E::Answer, To({P::Loading}), &L::LoadAddress},
    {P::AskingRenderer, E::NoAnswer, AfterEndingRenderer, &L::EndRendererThenLoad},
    Ignored(P::AskingRenderer, E::Settled),
    Ignored(P::AskingRenderer, E::QuestionDue),
    Ignored(P::AskingRenderer, E::Deadline),

    {P::Loading, E::Navigate, ToNewAddress, &L::StartAddress},
    {P::Loading, E::LoadStarted, To({P::Loading}), &L::EngineBeganLoad},
    {P::Loading, E::LoadEndedShowing, To({P::Settling, P::Loading}), &L::DocumentLoaded},
    {P::Loading, E::LoadEndedEmpty, To({P::Judging}), &L::JudgeEmptyLoad},
    {P::Loading, E::Progress, To({P::Loading}), &L::ReportPercent},
    {P::Loading, E::UrlChanged, To({P::Loading, P::Settling}), &L::ViewMoved},
    {P::Loading, E::RendererGone, AfterRetry, &L::RendererLost},
    {P::Loading, E::Answer, To({P::Loading}), &L::LoadingRendererAnswered},
    {P::Loading, E::NoAnswer, AfterEndingRenderer, &L::EndSilentAndRetry},
    Ignored(P::Loading, E::Settled),
    {P::Loading, E::QuestionDue, To({P::Loading}), &L::AskLoadingRenderer},
    {P::Loading, E::Deadline, To({P::Judging}), &L::StopAtTimeLimit},

    {P::Judging, E::Navigate, ToNewAddress, &L::StartAddress},
    {P::Judging, E::LoadStarted, To({P::Loading}), &L::PageLoadsAgain},
    Ignored(P::Judging, E::LoadEndedShowing),
    Ignored(P::Judging, E::LoadEndedEmpty),
    Ignored(P::Judging, E::Progress),
    Ignored(P::Judging, E::UrlChanged),
    {P::Judging, E::RendererGone, AfterRetry, &L::RendererLost},
    {P::Judging, E::Answer, To({P::Settling, P::Drawing, P::Loading, P::Finished}), &L::JudgeDocument},
    {P::Judging, E::NoAnswer, AfterEndingRenderer, &L::EndSilentAndRetry},
    Ignored(P::Judging, E::Settled),
    Ignored(P::Judging, E::QuestionDue),
    Ignored(P::Judging, E::Deadline),

    {P::Settling, E::Navigate, ToNewAddress, &L::StartAddress},
    {P::Settling, E::LoadStarted, To({P::Loading}), &L::PageLoadsAgain},
    Ignored(P::Settling, E::LoadEndedShowing),
    Ignored(P::Settling, E::LoadEndedEmpty),
    Ignored(P::Settling, E::Progress),
    Ignored(P::Settling, E::UrlChanged), // the page's own move within its document
    {P::Settling, E::RendererGone, AfterRetry, &L::RendererLost},
    Ignored(P::Settling, E::Answer),
    {P::Settling, E::NoAnswer, AfterEndingRenderer, &L::EndSilentAndRetry},
    {P::Settling, E::Settled, To({P::Finished, P::Loading}), &L::TakeSettledPage},
    Ignored(P::Settling, E::QuestionDue),
    {P::Settling, E::Deadline, To({P::Settling, P::Finished}), &L::SettleLimitReached},

    // The page was stopped at its time limit: it may not start again.
    {P::Drawing, E::Navigate, ToNewAddress, &L::StartAddress},
    {P::Drawing, E::LoadStarted, To({P::Drawing}), &L::StopPagesOwnLoad},
    Ignored(P::Drawing, E::LoadEndedShowing),
    Ignored(P::Drawing, E::LoadEndedEmpty),
    Ignored(P::Drawing, E::Progress),
    Ignored(P::Drawing, E::UrlChanged),
    {P::Drawing, E::RendererGone, AfterRetry, &L::RendererLost},
    Ignored(P::Drawing, E::Answer),
    {P::Drawing, E::NoAnswer, AfterEndingRenderer, &L::EndSilentAndRetry},
    {P::Drawing, E::Settled, To({P::Finished}), &L::TakeAsDrawn},
    Ignored(P::Drawing, E::QuestionDue),
    {P::Drawing, E::Deadline, To({P::Finished}), &L::TakeAsDrawn},

    {P::EndingRenderer, E::Navigate, ToNewAddress, &L::StartAddress},
    Ignored(P::EndingRenderer, E::LoadStarted),
    Ignored(P::EndingRenderer, E::LoadEndedShowing),
    Ignored(P::EndingRenderer, E::LoadEndedEmpty),
    Ignored(P::EndingRenderer, E::Progress),
    Ignored(P::EndingRenderer, E::UrlChanged),
    {P::EndingRenderer, E::RendererGone, To({P::Loading, P::Finished}), &L::GoOn},
    Ignored(P::EndingRenderer, E::Answer),
    Ignored(P::EndingRenderer, E::NoAnswer),
    Ignored(P::EndingRenderer, E::Settled),
    Ignored(P::EndingRenderer, E::QuestionDue),
    {P::EndingRenderer, E::Deadline, To({P::Loading, P::Finished}), &L::GoOn},
}};
// clang-format on

bool L::StepsInPlace() {
    for (std::size_t i = 0; i < Steps.size(); ++i) {
        if (static_cast<std::size_t>(Steps[i].from) != i / LoadEventCount ||
            static_cast<std::size_t>(Steps[i].on) != i % LoadEventCount) {
            return false;
        }
    }
    return true;
}

const L::Step& L::StepFor(P phase, E on) {
    return Steps[static_cast<std::size_t>(phase) * LoadEventCount + static_cast<std::size_t>(on)];
}
