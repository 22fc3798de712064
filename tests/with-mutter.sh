#!/usr/bin/env bash
# Runs a command the way GNOME runs Sayfoto: GNOME's compositor, mutter,
# headless with a virtual monitor, in a session bus of its own, with Xwayland
# started on demand. The command runs as mutter's own child, so that it gets
# mutter's DISPLAY, WAYLAND_DISPLAY and XAUTHORITY (the Xwayland auth file
# $XDG_RUNTIME_DIR/.mutter-Xwaylandauth.*) as a program of a GNOME session
# does. The screen is 1280x1024, or SAYFOTO_TEST_SCREEN.
#   tests/with-mutter.sh COMMAND...
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
# shellcheck source=../scripts/headless-env.sh
. "$root/scripts/headless-env.sh"

screen="${SAYFOTO_TEST_SCREEN:-1280x1024}"
runtime_dir="$XDG_RUNTIME_DIR"
status_file="$runtime_dir/command-status"
log="$runtime_dir/mutter.log"

# mutter ends when its command does, but takes only "failed" from it: the
# command's own status goes through a file. Its output goes to this script's.
# shellcheck disable=SC2016 # expanded by the inner shell
run_command='exec >>"/proc/$1/fd/1" 2>>"/proc/$1/fd/2"; shift
status=0; "$@" || status=$?; echo "$status" >"$SAYFOTO_STATUS_FILE"'
SAYFOTO_STATUS_FILE="$status_file" dbus-run-session -- \
    mutter --headless --wayland --virtual-monitor "$screen" -- \
    bash -c "$run_command" bash "$$" "$@" >"$log" 2>&1 &
mutter_pid=$!
cleanup() {
    kill "$mutter_pid" 2>/dev/null || true
    wait "$mutter_pid" 2>/dev/null || true
    rm -rf "$runtime_dir"
}
trap cleanup EXIT

wait "$mutter_pid" || true
if [ ! -s "$status_file" ]; then
    echo "with-mutter.sh: mutter did not run the command; its output:" >&2
    sed 's/^/    /' "$log" >&2
    exit 1
fi
exit "$(cat "$status_file")"
