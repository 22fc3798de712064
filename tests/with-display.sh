#!/usr/bin/env bash
# Runs a command under a virtual X server of its own (24 bits, large enough for
# the maximised main window and the status window), optionally with openbox as
# a reparenting window manager. SAYFOTO_TEST_SCREEN (e.g. 2560x2048) gives
# another screen size.
#   tests/with-display.sh [--wm] COMMAND...
set -euo pipefail
with_wm=0
if [ "${1:-}" = "--wm" ]; then
    with_wm=1
    shift
fi

displayfd_file="$(mktemp)"
exec 3>"$displayfd_file"
Xvfb -displayfd 3 -screen 0 "${SAYFOTO_TEST_SCREEN:-1280x1024}x24" -nolisten tcp -noreset >/dev/null 2>&1 &
xvfb_pid=$!
wm_pid=""
cleanup() {
    [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null || true
    kill "$xvfb_pid" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -f "$displayfd_file"
}
trap cleanup EXIT

for _ in $(seq 1 100); do
    [ -s "$displayfd_file" ] && break
    sleep 0.05
done
export DISPLAY=":$(head -n1 "$displayfd_file")"
exec 3>&-

if [ "$with_wm" -eq 1 ]; then
    openbox --sm-disable >/dev/null 2>&1 &
    wm_pid=$!
    for _ in $(seq 1 100); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
        sleep 0.05
    done
fi

"$@"
