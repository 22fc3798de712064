#pragma once

#include <QtGlobal>
#include <sys/types.h>

// One renderer process of the program's own engine, held from the moment it
// is taken: the process ended through the handle is this one, even if its
// number has since gone to another process. Empty where the page's renderer
// is no process of the program's own (the engine keeps it inside the
// program, or there is none).
class RendererHandle {
public:
    RendererHandle() = default;
    // Takes hold of process `pid` if it is a renderer of this program.
    static RendererHandle Take(qint64 pid);

    RendererHandle(RendererHandle&& other) noexcept;
    RendererHandle& operator=(RendererHandle&& other) noexcept;
    RendererHandle(const RendererHandle&) = delete;
    RendererHandle& operator=(const RendererHandle&) = delete;
    ~RendererHandle();

    bool Held() const { return descriptor_ >= 0; }
    pid_t Pid() const { return pid_; }
    // Ends the process; false if it could not be told.
    bool Kill() const;

private:
    RendererHandle(int descriptor, pid_t pid) : descriptor_(descriptor), pid_(pid) {}

    int descriptor_ = -1;
    pid_t pid_ = 0;
};
