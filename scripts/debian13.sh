#!/usr/bin/env bash
# Builds Sayfoto and runs every test in a fresh Debian 13 (trixie) system, as
# a new user of Debian 13 would: a minimal system made by debootstrap, the
# packages of deps/ installed by scripts/install-packages.sh, then the build
# and the tests of scripts/test.sh's first part. Needs root (or sudo) and the
# Debian archive.
#   scripts/debian13.sh prepare   makes the system and installs the packages
#   scripts/debian13.sh test      builds and runs the tests in it; meanwhile
#                                 the package made from that build is checked
#                                 by Debian 13's lintian and installed into a
#                                 clean Debian 13 (scripts/package-test.sh;
#                                 SAYFOTO_PACKAGE_TEST=0 leaves that out)
#   scripts/debian13.sh shell     a shell in it (after prepare), to look around
#   scripts/debian13.sh bench OUT [LABEL] [options...]
#                                 builds bench_corpus (Release) in /build-bench
#                                 and measures the page corpus there
#                                 (bench/corpus/measure.sh, KINDS and DELAY_MS
#                                 passed on); OUT is a folder of the system,
#                                 seen outside under SAYFOTO_DEBIAN13_CACHE/debian13
#
# The system lives under SAYFOTO_DEBIAN13_CACHE (default /var/cache/sayfoto):
# debootstrap's base system is kept there between runs and made anew when
# CI=true; each prepare copies it and installs the packages into the copy, so
# that the package lists are tried on an untouched Debian 13 every time. The
# downloaded packages are kept too (not with CI=true). The source tree is seen
# read-only at /src, the build folder is /build. Everything runs in private
# mount and process namespaces: /proc, /dev (with /dev/pts and a /dev/shm of
# its own), /sys (read-only) and a private /tmp are mounted there only, and
# every process left in the system ends with the command.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cache="${SAYFOTO_DEBIAN13_CACHE:-/var/cache/sayfoto}"
mirror="${SAYFOTO_DEBIAN_MIRROR:-http://deb.debian.org/debian}"
base="$cache/debian13-base"
system="$cache/debian13"
archives="$cache/debian13-archives"

if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null; then
        exec sudo env CI="${CI:-}" SAYFOTO_DEBIAN13_CACHE="$cache" SAYFOTO_DEBIAN_MIRROR="$mirror" \
            "$0" "$@"
    fi
    echo "debian13.sh: needs root (or sudo) for debootstrap, chroot and mounts" >&2
    exit 2
fi

# enter COMMAND...: runs COMMAND as root inside the system, in new mount and
# process namespaces (the mounts and the processes end with it).
enter() {
    unshare --mount --pid --fork --propagation private "$0" _inside "$@"
}

# enter_offline COMMAND...: the same, in a network namespace of its own too,
# with only its loopback interface: the X servers and compositors of the
# tests here name their sockets as those of tests running outside at the same
# time do (abstract sockets belong to the network namespace), and the tests
# need no network beyond the loopback.
enter_offline() {
    unshare --mount --pid --net --fork --propagation private "$0" _inside_offline "$@"
}

inside() {
    # The system's root a mount of its own, as a booted system's is: programs
    # that make a mount namespace of their own inside (the disk-full tests)
    # change its propagation, which needs a mount point.
    mount --bind "$system" "$system"
    mount -t proc proc "$system/proc"
    mount --rbind /dev "$system/dev"
    mount -t tmpfs -o mode=1777,nosuid,nodev shm "$system/dev/shm"
    mount -t devpts -o newinstance,ptmxmode=0666,mode=0620 devpts "$system/dev/pts"
    mount --bind "$system/dev/pts/ptmx" "$system/dev/ptmx"
    mount --rbind /sys "$system/sys"
    mount -o remount,bind,ro "$system/sys"
    mount -t tmpfs -o mode=1777,nosuid,nodev tmp "$system/tmp"
    # As a booted system has it (systemd-tmpfiles): X servers put their
    # sockets there, and mutter's Xwayland does not start without it.
    install -d -m 1777 "$system/tmp/.X11-unix"
    mkdir -p "$system/src" "$archives"
    mount --bind "$root" "$system/src"
    mount -o remount,bind,ro "$system/src"
    mount --bind "$archives" "$system/var/cache/apt/archives"
    cp /etc/resolv.conf "$system/etc/resolv.conf"
    exec chroot "$system" /usr/bin/env -i \
        PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
        HOME=/root LANG=C.UTF-8 TERM="${TERM:-dumb}" CI="${CI:-}" "$@"
}

prepare() {
    local start=$SECONDS
    if [ "${CI:-}" = "true" ]; then
        rm -rf "$base" "$archives"
    fi
    if [ ! -e "$base/.sayfoto-complete" ]; then
        echo "debian13.sh: debootstrap of Debian 13 (trixie) into $base"
        rm -rf "$base" "$base.new"
        mkdir -p "$cache"
        debootstrap --variant=minbase trixie "$base.new" "$mirror" >"$cache/debootstrap.log" 2>&1 || {
            tail -n 30 "$cache/debootstrap.log" >&2
            echo "debian13.sh: debootstrap failed (log: $cache/debootstrap.log)" >&2
            exit 1
        }
        touch "$base.new/.sayfoto-complete"
        mv "$base.new" "$base"
        echo "debian13.sh: base system made in $((SECONDS - start)) s"
    fi
    # The mounts live in the namespaces of enter only; one seen here would
    # take the source tree with it.
    if grep -q " $system/" /proc/self/mountinfo; then
        echo "debian13.sh: something is mounted under $system; not removing it" >&2
        exit 1
    fi
    rm -rf "$system"
    cp -a "$base" "$system"
    rm "$system/.sayfoto-complete"
    # No service starts while packages are installed in the system.
    printf '#!/bin/sh\nexit 101\n' >"$system/usr/sbin/policy-rc.d"
    chmod +x "$system/usr/sbin/policy-rc.d"
    # A system made for one command and thrown away: dpkg need not wait for
    # every file to reach the disk (most of installing's time otherwise).
    echo force-unsafe-io >"$system/etc/dpkg/dpkg.cfg.d/sayfoto-unsafe-io"
    mkdir -p "$archives"
    local installed=$SECONDS
    enter /src/scripts/install-packages.sh run test
    echo "debian13.sh: packages installed in $((SECONDS - installed)) s"
    # Every name of every list must be a Debian 13 package as well (the
    # caller checks Debian 12).
    enter /src/scripts/install-packages.sh --check run test bench
    touch "$system/.sayfoto-prepared"
    echo "debian13.sh: system prepared in $((SECONDS - start)) s"
}

run_tests() {
    [ -e "$system/.sayfoto-prepared" ] || nice -n 10 "$0" prepare
    local start=$SECONDS
    # At a low priority, as the preparing: tests may be running outside
    # meanwhile, and some of them measure time.
    nice -n 10 "$0" _enter_offline /src/scripts/setup.sh run,test /build \
        -DCMAKE_BUILD_TYPE=Debug -DSAYFOTO_WERROR=ON -DSAYFOTO_TESTS=ON -DSAYFOTO_BENCH=OFF
    echo "debian13.sh: built in $((SECONDS - start)) s"
    local package_pid=""
    if [ "${SAYFOTO_PACKAGE_TEST:-1}" != "0" ]; then
        local deb
        deb="$(enter_offline /src/scripts/package-test.sh deb /build)"
        enter_offline /src/scripts/package-test.sh lintian "$deb"
        # The installing downloads into the archives folder of prepare, which
        # nothing else uses meanwhile, and runs in systems of its own.
        nice -n 10 "$root/scripts/package-test.sh" install trixie "$system$deb" \
            >"$cache/package-test.log" 2>&1 &
        package_pid=$!
    fi
    local tested=$SECONDS
    # The long runs through the windows again under openbox and as an
    # ordinary user are Debian 12's; under mutter, Debian 13's: their code is
    # the same, and their time would not fit twice.
    enter_offline bash -c 'cd /build && ctest --output-on-failure --parallel 3 --resource-spec-file /src/tests/engines.json -LE "long-wm|long-user"'
    echo "debian13.sh: tests passed in $((SECONDS - tested)) s"
    if [ -n "$package_pid" ]; then
        local status=0
        wait "$package_pid" || status=$?
        cat "$cache/package-test.log"
        [ "$status" -eq 0 ] || {
            echo "debian13.sh: the package's checks failed" >&2
            exit 1
        }
    fi
}

# bench OUT [LABEL] [options...]: the page corpus measured in the system. Its
# packages and npm libraries are fetched with the network; the build and the
# measurement run without it, beside whatever runs outside.
run_bench() {
    [ -e "$system/.sayfoto-prepared" ] || nice -n 10 "$0" prepare
    # The npm libraries come through this machine's own npm, which is set up
    # for its network, into the npm cache of the system (serve.sh's default).
    NPM_CACHE="$system/var/tmp/sayfoto-corpus-npm" "$root/bench/corpus/serve.sh" fetch-npm
    enter /src/scripts/install-packages.sh bench corpus
    nice -n 10 "$0" _enter_offline env KINDS="${KINDS:-}" DELAY_MS="${DELAY_MS:-0}" bash -c '
        cmake -S /src -B /build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DSAYFOTO_BENCH=ON &&
        cmake --build /build-bench -j2 --target bench_corpus &&
        BUILD_DIR=/build-bench /src/bench/corpus/measure.sh "$@"' bench "$@"
}

case "${1:-}" in
    prepare) prepare ;;
    test) run_tests ;;
    shell)
        [ -e "$system/.sayfoto-prepared" ] || prepare
        enter bash
        ;;
    bench)
        shift
        run_bench "$@"
        ;;
    _inside)
        shift
        inside "$@"
        ;;
    _inside_offline)
        shift
        ip link set lo up
        inside "$@"
        ;;
    _enter_offline)
        shift
        enter_offline "$@"
        ;;
    *)
        echo "usage: scripts/debian13.sh prepare|test|shell|bench OUT [LABEL]" >&2
        exit 2
        ;;
esac
