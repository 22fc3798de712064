#!/usr/bin/env bash
# Builds Sayfoto with warnings as errors (installing what is missing) and runs
# every test, each under a virtual X server of its own; then builds the tests
# again with AddressSanitizer, UndefinedBehaviorSanitizer and LeakSanitizer and
# runs them once more.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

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

echo "== Build and test"
"$root/scripts/setup.sh" "$root/build-test" -DCMAKE_BUILD_TYPE=Debug -DSAYFOTO_WERROR=ON
(cd "$root/build-test" && ctest --output-on-failure --parallel 2 --timeout 600)

echo "== Build and test under the sanitizers"
"$root/scripts/setup.sh" "$root/build-sanitize" -DCMAKE_BUILD_TYPE=Debug -DSAYFOTO_WERROR=ON \
    -DSAYFOTO_SANITIZE=ON -DSAYFOTO_BENCH=OFF
# shellcheck source=../tests/sanitizers/sanitizers.env
. "$root/tests/sanitizers/sanitizers.env"
(cd "$root/build-sanitize" && ctest --output-on-failure --parallel 2 --timeout 900)
