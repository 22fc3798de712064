#!/usr/bin/env bash
# Builds Sayfoto and its tests with warnings as errors (installing what is
# missing) and runs every test, each under a virtual X server of its own; then
# builds the tests again with AddressSanitizer, UndefinedBehaviorSanitizer and
# LeakSanitizer and runs them once more; then builds Sayfoto and runs every
# test once more in a fresh Debian 13 system (scripts/debian13.sh), which is
# made in the background meanwhile. No benchmark is built.
# SAYFOTO_DEBIAN13=0 leaves the Debian 13 part out.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
start=$SECONDS
debian13="${SAYFOTO_DEBIAN13:-1}"

"$root/scripts/install-packages.sh" run test

prepare_pid=""
prepare_log="$root/build-debian13/prepare.log"
if [ "$debian13" != "0" ]; then
    mkdir -p "$root/build-debian13"
    echo "== Debian 13 system made in the background (log: $prepare_log)"
    # Low priority: mostly downloading and unpacking, it must not slow the
    # tests that measure time.
    # A process group of its own, so that a failure here ends all of it.
    setsid nice -n 10 "$root/scripts/debian13.sh" prepare >"$prepare_log" 2>&1 &
    prepare_pid=$!
    trap '[ -n "$prepare_pid" ] && kill -- "-$prepare_pid" 2>/dev/null; true' EXIT
fi

echo "== Build and test"
"$root/scripts/setup.sh" run,test "$root/build-test" -DCMAKE_BUILD_TYPE=Debug -DSAYFOTO_WERROR=ON \
    -DSAYFOTO_TESTS=ON -DSAYFOTO_BENCH=OFF
(cd "$root/build-test" && ctest --output-on-failure --parallel 2)
echo "== Debian 12 build and test: $((SECONDS - start)) s"

sanitize_start=$SECONDS
echo "== Build and test under the sanitizers"
"$root/scripts/setup.sh" run,test "$root/build-sanitize" -DCMAKE_BUILD_TYPE=Debug -DSAYFOTO_WERROR=ON \
    -DSAYFOTO_TESTS=ON -DSAYFOTO_BENCH=OFF -DSAYFOTO_SANITIZE=ON
(cd "$root/build-sanitize" && ctest --output-on-failure --parallel 2)
echo "== Sanitizer build and test: $((SECONDS - sanitize_start)) s"

if [ "$debian13" != "0" ]; then
    echo "== Debian 13: every package name is a Debian 12 package too"
    "$root/scripts/install-packages.sh" --check run test bench
    waited=$SECONDS
    if ! wait "$prepare_pid"; then
        prepare_pid=""
        cat "$prepare_log" >&2
        echo "== Debian 13 system could not be made (log above)" >&2
        exit 1
    fi
    prepare_pid=""
    cat "$prepare_log"
    echo "== Debian 13 system ready ($((SECONDS - waited)) s waited for it)"
    debian13_start=$SECONDS
    echo "== Build and test in Debian 13"
    "$root/scripts/debian13.sh" test
    echo "== Debian 13 build and test: $((SECONDS - debian13_start)) s"
fi
echo "== All tests passed in $((SECONDS - start)) s"
