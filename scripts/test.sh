#!/usr/bin/env bash
# Builds Sayfoto with warnings as errors (installing what is missing) and runs
# every test, each under a virtual X server of its own; then builds the tests
# again with AddressSanitizer, UndefinedBehaviorSanitizer and LeakSanitizer and
# runs them once more.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

# shellcheck source=headless-env.sh
. "$root/scripts/headless-env.sh"

echo "== Build and test"
"$root/scripts/setup.sh" "$root/build-test" -DCMAKE_BUILD_TYPE=Debug -DSAYFOTO_WERROR=ON
(cd "$root/build-test" && ctest --output-on-failure --parallel 2 --timeout 600)

echo "== Build and test under the sanitizers"
"$root/scripts/setup.sh" "$root/build-sanitize" -DCMAKE_BUILD_TYPE=Debug -DSAYFOTO_WERROR=ON \
    -DSAYFOTO_SANITIZE=ON -DSAYFOTO_BENCH=OFF
# shellcheck source=../tests/sanitizers/sanitizers.env
. "$root/tests/sanitizers/sanitizers.env"
(cd "$root/build-sanitize" && ctest --output-on-failure --parallel 2 --timeout 900)
