#!/usr/bin/env bash
# Builds Sayfoto and its tests with warnings as errors (installing what is
# missing) and runs every test, each under a virtual X server of its own;
# beside them, runs them once more built with AddressSanitizer,
# UndefinedBehaviorSanitizer and LeakSanitizer (that build is made in the
# background while the first tests run, at a low priority). Meanwhile, in the background, a fresh
# Debian 13 system is made and Sayfoto is built and every test run in it
# (scripts/debian13.sh): the tests mostly wait for pages and windows, so the
# two machines' worth of tests share the processors well; the builds run at a
# low priority. Once the program is built, its Debian package is made from
# that build, checked by lintian, installed with apt into a clean Debian 12
# system and started there (scripts/package-test.sh), also in the background;
# the Debian 13 part does the same on Debian 13. No benchmark is built.
# SAYFOTO_DEBIAN13=0 leaves the Debian 13 part out, SAYFOTO_PACKAGE_TEST=0
# the package parts.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
start=$SECONDS
debian13="${SAYFOTO_DEBIAN13:-1}"
package_test="${SAYFOTO_PACKAGE_TEST:-1}"
export SAYFOTO_PACKAGE_TEST="$package_test"

"$root/scripts/install-packages.sh" run test

debian13_pid=""
debian13_log="$root/build-debian13/debian13.log"
if [ "$debian13" != "0" ]; then
    mkdir -p "$root/build-debian13"
    echo "== Debian 13 made, built and tested in the background (log: $debian13_log)"
    # A process group of its own, so that a failure here ends all of it.
    setsid bash -c 'nice -n 10 "$1" prepare && "$1" test' debian13 "$root/scripts/debian13.sh" \
        >"$debian13_log" 2>&1 &
    debian13_pid=$!
fi
package_pid=""
package_log="$root/build-test/package-test.log"
sanitize_pid=""
sanitize_log="$root/build-test/sanitize-build.log"
trap 'for group in $debian13_pid $package_pid $sanitize_pid; do kill -- "-$group" 2>/dev/null; done; true' EXIT

echo "== Build and test"
"$root/scripts/setup.sh" run,test "$root/build-test" -DCMAKE_BUILD_TYPE=Debug -DSAYFOTO_WERROR=ON \
    -DSAYFOTO_TESTS=ON -DSAYFOTO_BENCH=OFF
if [ "$package_test" != "0" ]; then
    echo "== The package made from this build, installed and started in a clean Debian 12," \
        "in the background (log: $package_log)"
    setsid nice -n 10 "$root/scripts/package-test.sh" check "$root/build-test" \
        >"$package_log" 2>&1 &
    package_pid=$!
fi
# The tests under the sanitizers run beside the Debian 12 tests, once their
# build (at a low priority meanwhile) is done, one at a time: the tests
# mostly wait for pages, windows and the run's pauses. The long runs through
# the windows (label "long") and the same tests on other desktops (label
# "desktop") are left out there: their steps are each under test in that
# pass, and their time would not fit.
echo "== The build and tests under the sanitizers, beside the Debian 12 tests (log: $sanitize_log)"
setsid bash -c 'nice -n 10 "$1/scripts/setup.sh" run,test "$1/build-sanitize" \
        -DCMAKE_BUILD_TYPE=Debug -DSAYFOTO_WERROR=ON -DSAYFOTO_TESTS=ON -DSAYFOTO_BENCH=OFF \
        -DSAYFOTO_SANITIZE=ON && echo "== Built under the sanitizers in $SECONDS s" &&
    cd "$1/build-sanitize" && ctest --output-on-failure --parallel 1 \
        --resource-spec-file "$1/tests/engines.json" -LE "long|desktop"' sanitize "$root" \
    >"$sanitize_log" 2>&1 &
sanitize_pid=$!
# The long runs under mutter are left to Debian 13 (scripts/debian13.sh), when
# it runs. Two engines at a time (tests/engines.json), and a third test
# without one beside them.
long_elsewhere=()
[ "$debian13" = "0" ] || long_elsewhere=(-LE long-mutter)
(cd "$root/build-test" &&
    ctest --output-on-failure --parallel 3 --resource-spec-file "$root/tests/engines.json" \
        "${long_elsewhere[@]}")
echo "== Debian 12 build and test: $((SECONDS - start)) s"

waited=$SECONDS
status=0
wait "$sanitize_pid" || status=$?
sanitize_pid=""
echo "== Under the sanitizers (waited $((SECONDS - waited)) s for them after the rest):"
cat "$sanitize_log"
if [ "$status" -ne 0 ]; then
    echo "== The build or the tests under the sanitizers failed (output above)" >&2
    exit 1
fi

if [ -n "$package_pid" ]; then
    waited=$SECONDS
    status=0
    wait "$package_pid" || status=$?
    package_pid=""
    echo "== Debian 12 package (waited $((SECONDS - waited)) s for it after the rest):"
    cat "$package_log"
    if [ "$status" -ne 0 ]; then
        echo "== The Debian 12 package's checks failed (output above)" >&2
        exit 1
    fi
fi
if [ "$debian13" != "0" ]; then
    echo "== Debian 13: every package name is a Debian 12 package too"
    "$root/scripts/install-packages.sh" --check run test bench
    waited=$SECONDS
    status=0
    wait "$debian13_pid" || status=$?
    debian13_pid=""
    echo "== Debian 13 (waited $((SECONDS - waited)) s for it after the rest):"
    cat "$debian13_log"
    if [ "$status" -ne 0 ]; then
        echo "== Debian 13 build or tests failed (output above)" >&2
        exit 1
    fi
fi
echo "== All tests passed in $((SECONDS - start)) s"
