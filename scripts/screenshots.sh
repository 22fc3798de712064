#!/usr/bin/env bash
# Takes the README's screenshots under a virtual X server with a window
# manager, from the current sources, into docs/.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh" "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
# A script, like the tests, may run the engine without its sandbox as root.
if [ "$(id -u)" -eq 0 ]; then
    export QTWEBENGINE_DISABLE_SANDBOX=1
fi
export QT_QPA_PLATFORM=xcb
export QT_LOGGING_RULES="qt.webenginecontext.info=false"
XDG_RUNTIME_DIR="$(mktemp -d)"
chmod 0700 "$XDG_RUNTIME_DIR"
export XDG_RUNTIME_DIR
trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT
"$root/tests/with-display.sh" --wm "$root/build/tools/screenshots/sayfoto_screenshots" "$root/docs"
