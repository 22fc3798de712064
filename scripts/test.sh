#!/usr/bin/env bash
# Builds Sayfoto with warnings as errors (installing what is missing) and runs
# every test, each under a virtual X server of its own.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build_dir="$root/build-test"
"$root/scripts/setup.sh" "$build_dir" -DCMAKE_BUILD_TYPE=Debug -DSAYFOTO_WERROR=ON

# The engine refuses to start as root with its sandbox on; the tests (and only
# the tests) may run it without one.
if [ "$(id -u)" -eq 0 ]; then
    export QTWEBENGINE_DISABLE_SANDBOX=1
fi
export QT_QPA_PLATFORM=xcb
export QT_LOGGING_RULES="qt.webenginecontext.info=false"
XDG_RUNTIME_DIR="$(mktemp -d)"
chmod 0700 "$XDG_RUNTIME_DIR"
export XDG_RUNTIME_DIR
trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT

cd "$build_dir"
ctest --output-on-failure --parallel 2 --timeout 600
