#include "app/QuitOnSignal.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <array>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr std::array<int, 3> Signals = {SIGINT, SIGTERM, SIGHUP};

// The signal handler's end of the pair, and the event loop's. A handler may
// only write; the loop reads.
int signalWriter = -1;
int signalReader = -1;

// What each signal did before the program caught it, and whether it is caught.
std::array<struct sigaction, Signals.size()> before{};
std::array<bool, Signals.size()> caught{};

// Gives each caught signal back what it did before (sigaction may be called
// inside a handler).
void GiveBack() {
    for (std::size_t i = 0; i < Signals.size(); ++i) {
        if (caught[i]) {
            ::sigaction(Signals[i], &before[i], nullptr);
        }
    }
}

// Asked once, the program ends as when its window is closed; from then on,
// whatever the event loop is doing, the next such signal ends it at once.
extern "C" void NoteSignal(int signal) {
    GiveBack();
    const unsigned char byte = static_cast<unsigned char>(signal);
    // Nothing more can be done inside a handler if the write fails.
    [[maybe_unused]] const ssize_t written = ::write(signalWriter, &byte, 1);
}

// Catches `signal` unless it was ignored when the program started: under
// `nohup` the user means the program to outlive the terminal.
void Catch(std::size_t index) {
    const int signal = Signals[index];
    if (::sigaction(signal, nullptr, &before[index]) != 0 || before[index].sa_handler == SIG_IGN) {
        return;
    }
    struct sigaction action {};
    action.sa_handler = NoteSignal;
    sigemptyset(&action.sa_mask);
    for (const int other : Signals) {
        sigaddset(&action.sa_mask, other); // one handler at a time gives back
    }
    action.sa_flags = SA_RESTART;
    caught[index] = ::sigaction(signal, &action, nullptr) == 0;
}

} // namespace

QuitOnSignal::QuitOnSignal(QObject* parent) : QObject(parent) {
    std::array<int, 2> pair{};
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair.data()) != 0) {
        return; // the default: the signal ends the program at once
    }
    signalWriter = pair[0];
    signalReader = pair[1];
    notifier_ = new QSocketNotifier(signalReader, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &QuitOnSignal::SignalArrived);
    for (std::size_t i = 0; i < Signals.size(); ++i) {
        Catch(i);
    }
}

// The pair stays open until now: a handler that began before Release may
// still write to it.
QuitOnSignal::~QuitOnSignal() {
    Release();
    if (signalWriter >= 0) {
        ::close(signalWriter);
        ::close(signalReader);
        signalWriter = signalReader = -1;
    }
}

void QuitOnSignal::Release() {
    GiveBack();
    caught.fill(false);
    if (notifier_ != nullptr) {
        notifier_->setEnabled(false);
    }
}

void QuitOnSignal::SignalArrived() {
    unsigned char byte = 0;
    if (::read(signalReader, &byte, 1) != 1) {
        return;
    }
    QCoreApplication::exit(0);
}
