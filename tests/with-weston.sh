#!/usr/bin/env bash
# Runs a command the way a Wayland desktop runs Sayfoto: a headless Weston
# compositor of its own with Xwayland, the program on Xwayland's DISPLAY and
# WAYLAND_DISPLAY set, as on GNOME or KDE Plasma. The screen is 1600x1200, or
# SAYFOTO_TEST_SCREEN (e.g. 3200x2400).
#   tests/with-weston.sh COMMAND...
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
# shellcheck source=../scripts/headless-env.sh
. "$root/scripts/headless-env.sh"

screen="${SAYFOTO_TEST_SCREEN:-1600x1200}"
runtime_dir="$XDG_RUNTIME_DIR"
socket="sayfoto-$$"
log="$runtime_dir/weston.log"

# --idle-time=0: the compositor itself never blanks or locks the screen.
weston --backend=headless-backend.so --xwayland --socket="$socket" \
    --width="${screen%x*}" --height="${screen#*x}" --idle-time=0 --log="$log" \
    >"$runtime_dir/weston.out" 2>&1 &
weston_pid=$!
cleanup() {
    kill "$weston_pid" 2>/dev/null || true
    wait "$weston_pid" 2>/dev/null || true
    rm -rf "$runtime_dir"
}
trap cleanup EXIT

display=""
for _ in $(seq 1 600); do
    # The log appears a moment after Weston starts.
    display="$(sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$log" 2>/dev/null || true)"
    [ -n "$display" ] && break
    if ! kill -0 "$weston_pid" 2>/dev/null; then
        break
    fi
    sleep 0.05
done
if [ -z "$display" ]; then
    echo "with-weston.sh: Weston with Xwayland did not come up (30 s at most); its output:" >&2
    cat "$runtime_dir/weston.out" "$log" >&2 2>/dev/null || true
    exit 1
fi
export DISPLAY="$display"
export WAYLAND_DISPLAY="$socket"

"$@"
