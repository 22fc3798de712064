# Sourced by the run scripts: the environment a run under a virtual X server
# needs. The engine refuses to start as root with its sandbox on, so only
# these measuring scripts switch it off, and only when run as root.
export QT_QPA_PLATFORM=xcb
export QT_LOGGING_RULES="qt.webenginecontext.info=false"
if [ "$(id -u)" -eq 0 ]; then
    export QTWEBENGINE_DISABLE_SANDBOX=1
fi
XDG_RUNTIME_DIR="$(mktemp -d)"
chmod 0700 "$XDG_RUNTIME_DIR"
export XDG_RUNTIME_DIR
trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
# The benchmark from the build folder in BUILD_DIR (default: build).
bench_run="${BUILD_DIR:-$root/build}/bench/run/bench_run"
if [ ! -x "$bench_run" ]; then
    echo "no $bench_run: build the target bench_run first (BUILD_DIR=...)" >&2
    exit 2
fi
