#!/usr/bin/env bash
# Runs a command under a virtual X server of its own (24 bits, large enough for
# the maximised main window and the status window), optionally with openbox as
# a reparenting window manager, in the environment of scripts/headless-env.sh.
# SAYFOTO_TEST_SCREEN (e.g. 2560x2048) gives another screen size. Stops with a
# message when the server or the window manager does not come up within
# WITH_DISPLAY_DEADLINE seconds (default 30: a loaded machine can take several
# seconds to start either).
#   tests/with-display.sh [--wm] COMMAND...
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
with_wm=0
if [ "${1:-}" = "--wm" ]; then
    with_wm=1
    shift
fi
deadline="${WITH_DISPLAY_DEADLINE:-30}"

# shellcheck source=../scripts/headless-env.sh
. "$root/scripts/headless-env.sh"
displayfd_file="$XDG_RUNTIME_DIR/displayfd"
xvfb_log="$XDG_RUNTIME_DIR/xvfb.log"
wm_log="$XDG_RUNTIME_DIR/openbox.log"

xvfb_pid=""
wm_pid=""
cleanup() {
    set +e # the command's own exit status is the one to keep
    [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$XDG_RUNTIME_DIR"
}
trap cleanup EXIT

# give_up WHAT LOG: says what did not come up, with its own words, and stops.
give_up() {
    echo "with-display.sh: $1 did not come up (it ended, or $deadline s passed); its output:" >&2
    sed 's/^/    /' "$2" >&2
    exit 3
}

# wait_for PID CHECK...: true once CHECK succeeds, false when the process PID
# has ended or the deadline has passed first.
wait_for() {
    local pid="$1"
    shift
    local end=$((SECONDS + deadline))
    until "$@"; do
        kill -0 "$pid" 2>/dev/null || return 1
        [ "$SECONDS" -lt "$end" ] || return 1
        sleep 0.05
    done
}

# Xvfb writes its display number to the descriptor once it takes connections.
exec 3>"$displayfd_file"
Xvfb -displayfd 3 -screen 0 "${SAYFOTO_TEST_SCREEN:-1280x1024}x24" -nolisten tcp -noreset >"$xvfb_log" 2>&1 &
xvfb_pid=$!
exec 3>&-
wait_for "$xvfb_pid" test -s "$displayfd_file" || give_up "Xvfb" "$xvfb_log"
export DISPLAY=":$(head -n1 "$displayfd_file")"

if [ "$with_wm" -eq 1 ]; then
    wm_running() {
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"
    }
    openbox --sm-disable >"$wm_log" 2>&1 &
    wm_pid=$!
    wait_for "$wm_pid" wm_running || give_up "openbox" "$wm_log"
fi

"$@"
