#pragma once

// The browser engine cannot sandbox its pages when the program runs as root.
// Returns the message that explains why the program will not start then, or
// nullptr when it may start (not root, or the user has chosen to run without
// the sandbox by setting QTWEBENGINE_DISABLE_SANDBOX=1).
const char* SandboxRefusal();
