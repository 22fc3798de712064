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

extern "C" void NoteSignal(int signal) {
    const unsigned char byte = static_cast<unsigned char>(signal);
    // Nothing more can be done inside a handler if the write fails.
    [[maybe_unused]] const ssize_t written = ::write(signalWriter, &byte, 1);
}

void Handle(int signal, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(signal, &action, nullptr);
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
    for (const int signal : Signals) {
        Handle(signal, NoteSignal);
    }
}

QuitOnSignal::~QuitOnSignal() {
    if (notifier_ == nullptr) {
        return;
    }
    for (const int signal : Signals) {
        Handle(signal, SIG_DFL);
    }
    ::close(signalWriter);
    ::close(signalReader);
    signalWriter = signalReader = -1;
}

void QuitOnSignal::SignalArrived() {
    unsigned char byte = 0;
    if (::read(signalReader, &byte, 1) != 1) {
        return;
    }
    // Asked once: the event loop ends, and the program after it. Asked again
    // (the loop held up somewhere), the signal does what it always does.
    for (const int signal : Signals) {
        Handle(signal, SIG_DFL);
    }
    QCoreApplication::exit(0);
}
