#!/usr/bin/env bash
# Builds Sayfoto and its tests with warnings as errors (installing what is
# missing) and runs every test, each under a virtual X server of its own; then
# builds the tests again with AddressSanitizer, UndefinedBehaviorSanitizer and
# LeakSanitizer and runs them once more. No benchmark is built.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

echo "== Build and test"
"$root/scripts/setup.sh" run,test "$root/build-test" -DCMAKE_BUILD_TYPE=Debug -DSAYFOTO_WERROR=ON \
    -DSAYFOTO_TESTS=ON -DSAYFOTO_BENCH=OFF
(cd "$root/build-test" && ctest --output-on-failure --parallel 2)

echo "== Build and test under the sanitizers"
"$root/scripts/setup.sh" run,test "$root/build-sanitize" -DCMAKE_BUILD_TYPE=Debug -DSAYFOTO_WERROR=ON \
    -DSAYFOTO_TESTS=ON -DSAYFOTO_BENCH=OFF -DSAYFOTO_SANITIZE=ON
(cd "$root/build-sanitize" && ctest --output-on-failure --parallel 2)
