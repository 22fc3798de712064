#!/usr/bin/env bash
# Builds Sayfoto and its tests with warnings as errors (installing what is
# missing) and runs every test, each under a virtual X server of its own; then
# runs them once more built with AddressSanitizer, UndefinedBehaviorSanitizer
# and LeakSanitizer (that build is made in the background while the first
# tests run, at a low priority). Meanwhile, in the background, a fresh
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
echo "== The build under the sanitizers, in the background (log: $sanitize_log)"
setsid nice -n 10 "$root/scripts/setup.sh" run,test "$root/build-sanitize" -DCMAKE_BUILD_TYPE=Debug \
    -DSAYFOTO_WERROR=ON -DSAYFOTO_TESTS=ON -DSAYFOTO_BENCH=OFF -DSAYFOTO_SANITIZE=ON \
    >"$sanitize_log" 2>&1 &
sanitize_pid=$!
# The long runs under mutter are left to Debian 13 (scripts/debian13.sh), when
# it runs.
long_elsewhere=()
[ "$debian13" = "0" ] || long_elsewhere=(-LE long-mutter)
(cd "$root/build-test" && ctest --output-on-failure --parallel 2 "${long_elsewhere[@]}")
echo "== Debian 12 build and test: $((SECONDS - start)) s"

sanitize_start=$SECONDS
echo "== Test under the sanitizers (waiting for their build first)"
status=0
wait "$sanitize_pid" || status=$?
sanitize_pid=""
if [ "$status" -ne 0 ]; then
    cat "$sanitize_log"
    echo "== The build under the sanitizers failed (output above)" >&2
    exit 1
fi
echo "== Waited $((SECONDS - sanitize_start)) s for the build under the sanitizers"
# The long runs through the windows (label "long") and the same tests on
# other desktops (label "desktop") are left out here: their steps are each
# under test in this pass, and their time would not fit.
(cd "$root/build-sanitize" && ctest --output-on-failure --parallel 2 -LE "long|desktop")
echo "== Sanitizer test (and what was left of its build): $((SECONDS - sanitize_start)) s"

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
