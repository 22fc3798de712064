#include "browser/RendererHandle.h"

#include "browser/RendererProcess.h"

#include <cerrno>
#include <csignal>
#include <sys/syscall.h>
#include <unistd.h>
#include <utility>

namespace {
// Through the system calls themselves: Debian 12's C library declares its
// wrappers without C linkage for C++.
int OpenProcess(pid_t pid) {
    return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
}

int SendSignal(int descriptor, int signal) {
    return static_cast<int>(::syscall(SYS_pidfd_send_signal, descriptor, signal, nullptr, 0));
}
} // namespace

RendererHandle RendererHandle::Take(qint64 pid) {
    const auto process = static_cast<pid_t>(pid);
    if (process <= 0) {
        return {};
    }
    // Held first, judged second: the number cannot pass to another process
    // between the judging and the holding.
    const int descriptor = OpenProcess(process);
    if (descriptor < 0) {
        return {};
    }
    RendererHandle handle(descriptor, process);
    if (!IsOwnRendererProcess(process)) {
        return {};
    }
    return handle;
}

RendererHandle::RendererHandle(RendererHandle&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1)), pid_(std::exchange(other.pid_, 0)) {}

RendererHandle& RendererHandle::operator=(RendererHandle&& other) noexcept {
    if (this != &other) {
        if (descriptor_ >= 0) {
            ::close(descriptor_);
        }
        descriptor_ = std::exchange(other.descriptor_, -1);
        pid_ = std::exchange(other.pid_, 0);
    }
    return *this;
}

RendererHandle::~RendererHandle() {
    if (descriptor_ >= 0) {
        ::close(descriptor_);
    }
}

// A process that has already ended needs no ending.
bool RendererHandle::Kill() const {
    return descriptor_ >= 0 && (SendSignal(descriptor_, SIGKILL) == 0 || errno == ESRCH);
}
