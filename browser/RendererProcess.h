#pragma once

#include <sys/types.h>

// Whether `pid` is a page renderer of this program's own browser engine: a
// process below this one that runs as a renderer. The engine starts a zygote
// process and forks its renderers from it; a forked renderer keeps the
// zygote's command line (measured), so a process below the program that says
// it is a zygote is a renderer unless the program started it itself. Never
// this program itself, which is where the engine runs its renderer when told
// to keep everything in one process.
bool IsOwnRendererProcess(pid_t pid);
