#pragma once

#include <sys/types.h>

// Whether `pid` may be a page renderer of this program's own browser engine,
// which the program may end when it stops answering. The engine forks its
// renderers from a zygote process that the program starts; the processes the
// program starts itself (the zygotes, the GPU process) are never renderers,
// and ending one would end every page. So: a process at least two levels
// below this one. Never this program itself, which is where the engine runs
// its renderer when told to keep everything in one process.
bool IsOwnRendererProcess(pid_t pid);
