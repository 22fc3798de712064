# Sourced by the scripts that run Sayfoto under a virtual X server (tests,
# screenshots, benchmarks): the environment such a run needs.
#
# The engine refuses to start as root with its sandbox on; these scripts (and
# only these) may run it without one.
if [ "$(id -u)" -eq 0 ]; then
    export QTWEBENGINE_DISABLE_SANDBOX=1
fi
export QT_QPA_PLATFORM=xcb
export QT_LOGGING_RULES="qt.webenginecontext.info=false"
XDG_RUNTIME_DIR="$(mktemp -d)"
chmod 0700 "$XDG_RUNTIME_DIR"
export XDG_RUNTIME_DIR
trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT
