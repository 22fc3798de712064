/*
 * Tests the effective user id, so a setuid-root start counts as root too, and accepts only the
 * exact value "1": root with "true" still gets the message.
 */
#include "SandboxCheck.h"

#include <cstdlib>
#include <cstring>
#include <unistd.h>

const char* SandboxRefusal() {
    const char* disabled = std::getenv("QTWEBENGINE_DISABLE_SANDBOX");
    if (geteuid() != 0 || (disabled != nullptr && std::strcmp(disabled, "1") == 0)) {
        return nullptr;
    }
    return "Sayfoto cannot run as root: the browser engine cannot keep web pages in its\n"
           "sandbox then. Start it as an ordinary user. To run it as root anyway, without\n"
           "the sandbox and knowing that pages then run unconfined, set\n"
           "QTWEBENGINE_DISABLE_SANDBOX=1.\n";
}
