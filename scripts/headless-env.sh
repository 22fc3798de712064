# The environment a program run under a virtual display needs: sourced by
# tests/with-display.sh, under which every test, benchmark and screenshot run
# goes, so a plain `ctest` in a build folder has it too.
#
# The engine refuses to start as root with its sandbox on; these scripts (and
# only these) may run it without one.
if [ "$(id -u)" -eq 0 ]; then
    export QTWEBENGINE_DISABLE_SANDBOX=1
fi
export QT_QPA_PLATFORM=xcb
# Only tests/with-weston.sh runs a Wayland compositor of its own.
unset WAYLAND_DISPLAY
# The engine's start-up report, unless the caller asks for other rules.
export QT_LOGGING_RULES="${QT_LOGGING_RULES:-qt.webenginecontext.info=false}"
# A runtime folder of our own, removed on exit.
XDG_RUNTIME_DIR="$(mktemp -d)"
chmod 0700 "$XDG_RUNTIME_DIR"
export XDG_RUNTIME_DIR
trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT
