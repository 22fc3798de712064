#!/usr/bin/env bash
# Checks Sayfoto's Debian package as Debian and a new user meet it: lintian
# on the package, then `apt-get install ./sayfoto_*.deb` into a clean minimal
# system of the release (made by debootstrap, as scripts/debian13.sh makes
# Debian 13), where the program answers `--version`, starts as an ordinary
# user and shows its main window on a virtual X server, and appstreamcli
# finds its component. Needs root (or sudo) and the Debian archive.
#   scripts/package-test.sh check BUILD_DIR     all of it for this machine's
#                                                release: the package of the
#                                                build folder, lintian, install
#   scripts/package-test.sh deb BUILD_DIR       makes the package from a build
#                                                folder, prints its path
#   scripts/package-test.sh lintian DEB         lintian on this system's release
#   scripts/package-test.sh base RELEASE        makes the release's base system
#                                                (bookworm or trixie)
#   scripts/package-test.sh install RELEASE DEB installs into a clean copy of
#                                                it and starts the program
#
# The systems live under SAYFOTO_DEBIAN13_CACHE (default /var/cache/sayfoto),
# beside scripts/debian13.sh's: debootstrap's base systems are kept there
# between runs (`base` makes them anew when CI=true; Debian 13's is the one
# scripts/debian13.sh makes), each install goes into a fresh copy of one. The
# downloaded packages of a release are kept in the same folder as
# scripts/debian13.sh's (not with CI=true): only one apt runs in it at a time.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cache="${SAYFOTO_DEBIAN13_CACHE:-/var/cache/sayfoto}"
mirror="${SAYFOTO_DEBIAN_MIRROR:-http://deb.debian.org/debian}"
id=invalid.sayfoto.sayfoto
title="Sayfoto for web pages"

if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null; then
        exec sudo env CI="${CI:-}" SAYFOTO_DEBIAN13_CACHE="$cache" SAYFOTO_DEBIAN_MIRROR="$mirror" \
            "$0" "$@"
    fi
    echo "package-test.sh: needs root (or sudo) for debootstrap, chroot and mounts" >&2
    exit 2
fi

fail() {
    echo "package-test.sh: $*" >&2
    exit 1
}

# release_paths RELEASE: sets number (12, 13), base, system and archives.
release_paths() {
    case "$1" in
        bookworm) number=12 ;;
        trixie) number=13 ;;
        *) fail "unknown release $1 (bookworm or trixie)" ;;
    esac
    base="$cache/debian$number-base"
    system="$cache/debian$number-installed"
    archives="$cache/debian$number-archives"
}

make_deb() {
    local build_dir="$1"
    (cd "$build_dir" && cpack -G DEB >cpack.log 2>&1) || {
        cat "$build_dir/cpack.log" >&2
        fail "cpack failed in $build_dir"
    }
    local debs=("$build_dir"/sayfoto_*.deb)
    [ -f "${debs[0]}" ] || fail "cpack made no package in $build_dir"
    echo "${debs[0]}"
}

run_lintian() {
    local release
    release="$(. /etc/os-release && echo "$PRETTY_NAME")"
    # Errors and warnings fail; the notes below them are shown, not judged.
    if ! lintian --fail-on error,warning --display-info "$1"; then
        fail "lintian on $release reports errors or warnings for $(basename "$1")"
    fi
    echo "package-test.sh: lintian on $release: no error and no warning for $(basename "$1")"
}

make_base() {
    local release="$1" start=$SECONDS
    release_paths "$release"
    # Debian 13's base is scripts/debian13.sh's, made anew by it in CI.
    if [ "${CI:-}" = "true" ] && [ "$release" = bookworm ]; then
        rm -rf "$base" "$archives"
    fi
    [ -e "$base/.sayfoto-complete" ] && return
    echo "package-test.sh: debootstrap of $release into $base"
    rm -rf "$base" "$base.new"
    mkdir -p "$cache"
    debootstrap --variant=minbase "$release" "$base.new" "$mirror" \
        >"$cache/debootstrap-$release.log" 2>&1 || {
        tail -n 30 "$cache/debootstrap-$release.log" >&2
        fail "debootstrap failed (log: $cache/debootstrap-$release.log)"
    }
    touch "$base.new/.sayfoto-complete"
    mv "$base.new" "$base"
    echo "package-test.sh: base system of $release made in $((SECONDS - start)) s"
}

# enter SYSTEM COMMAND...: runs COMMAND as root in SYSTEM, in new mount and
# process namespaces (the mounts and the processes end with it). The system
# becomes the namespace's root by pivot_root, not chroot: the browser engine's
# sandbox makes user namespaces, which the kernel refuses to a chrooted
# process.
enter() {
    unshare --mount --pid --fork --propagation private "$0" _inside "$@"
}

inside() {
    local system="$1" archives="${1%-installed}-archives"
    shift
    mount --bind "$system" "$system"
    mount -t proc proc "$system/proc"
    mount --rbind /dev "$system/dev"
    mount -t tmpfs -o mode=1777,nosuid,nodev shm "$system/dev/shm"
    mount -t devpts -o newinstance,ptmxmode=0666,mode=0620 devpts "$system/dev/pts"
    mount --bind "$system/dev/pts/ptmx" "$system/dev/ptmx"
    mount --rbind /sys "$system/sys"
    mount -o remount,bind,ro "$system/sys"
    mount -t tmpfs -o mode=1777,nosuid,nodev tmp "$system/tmp"
    mkdir -p "$archives"
    mount --bind "$archives" "$system/var/cache/apt/archives"
    cp /etc/resolv.conf "$system/etc/resolv.conf"
    cd "$system"
    mkdir -p .host
    pivot_root . .host
    cd /
    umount -l /.host
    rmdir /.host
    exec /usr/bin/env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
        HOME=/root LANG=C.UTF-8 TERM="${TERM:-dumb}" "$@"
}

# As an ordinary user, with what a desktop session gives a program.
as_user() {
    echo "install -d -m 0700 -o tester -g tester /tmp/runtime-tester &&" \
        "exec runuser -u tester -- env HOME=/home/tester USER=tester" \
        "XDG_RUNTIME_DIR=/tmp/runtime-tester $*"
}

install_test() {
    local release="$1" deb="$2" start=$SECONDS
    release_paths "$release"
    [ -e "$base/.sayfoto-complete" ] || make_base "$release"
    if grep -q " $system/" /proc/self/mountinfo; then
        fail "something is mounted under $system; not removing it"
    fi
    rm -rf "$system"
    cp -a "$base" "$system"
    rm "$system/.sayfoto-complete"
    printf '#!/bin/sh\nexit 101\n' >"$system/usr/sbin/policy-rc.d"
    chmod +x "$system/usr/sbin/policy-rc.d"
    # Thrown away after the check: dpkg need not wait for each file to reach
    # the disk.
    echo force-unsafe-io >"$system/etc/dpkg/dpkg.cfg.d/sayfoto-unsafe-io"
    cp "$deb" "$system/root/"
    local name log="$system/root/apt-install.log"
    name="$(basename "$deb")"

    enter "$system" bash -c "apt-get update -qq && DEBIAN_FRONTEND=noninteractive \
        apt-get install -y /root/$name >/root/apt-install.log 2>&1 && useradd -m tester" || {
        tail -n 30 "$log" >&2
        fail "apt-get install ./$name failed on Debian $number"
    }
    # What apt said it brings. Debian 12's apt: "N newly installed", "Need to
    # get [D/]S of archives", "After this operation, I of additional disk
    # space"; Debian 13's: "Installing: N", "Download size: [D/]S", "Space
    # needed: I / F available".
    local count download used
    count="$(sed -n -e 's/.* \([0-9]*\) newly installed.*/\1/p' \
        -e 's/^ *Installing: \([0-9]*\).*/\1/p' "$log")"
    download="$(sed -n -e 's|^Need to get \(.*/\)\{0,1\}\([^/]*\) of archives.*|\2|p' \
        -e 's|^ *Download size: \(.*/ *\)\{0,1\}\([^/]*\)$|\2|p' "$log")"
    used="$(sed -n -e 's/^After this operation, \(.*\) of additional disk space.*/\1/p' \
        -e 's|^ *Space needed: \([^/]*\) /.*|\1|p' "$log")"
    echo "package-test.sh: Debian $number: apt-get install ./$name brought $count packages" \
        "($download of archives, $used installed) in $((SECONDS - start)) s"

    # The program, before anything else is installed, so that nothing a test
    # tool brings stands in for a dependency the package lacks. In a network
    # namespace of its own, whose virtual X server no other test meets.
    unshare --mount --pid --net --fork --propagation private "$0" _start_program "$system" \
        || fail "the installed program did not start on Debian $number"

    enter "$system" bash -c "DEBIAN_FRONTEND=noninteractive apt-get install -y -qq \
        --no-install-recommends appstream >/dev/null 2>&1 && appstreamcli get $id" \
        >"$system/root/appstream.log" 2>&1 || {
        cat "$system/root/appstream.log" >&2
        fail "appstreamcli does not find $id on Debian $number"
    }
    grep -q "Identifier: $id" "$system/root/appstream.log" ||
        fail "appstreamcli does not find $id on Debian $number"
    echo "package-test.sh: Debian $number: appstreamcli finds $id"
    echo "package-test.sh: Debian $number: installed and started in $((SECONDS - start)) s"
    cp "$log" "$cache/debian$number-apt-install.log"
    rm -rf "$system"
}

# In a private network, mount and process namespace: a virtual X server of
# the host's, the installed program on it as user "tester".
start_program() {
    local system="$1" program_log="$1/root/program.log"
    ip link set lo up
    # This namespace's processes only, for the look at the engine's.
    mount -t proc proc /proc
    # The first free display number (the host's /tmp, where this checkout may
    # lie, stays in sight); in this network namespace only the program
    # reaches the server, through its abstract socket.
    local xvfb_log display_file display=""
    xvfb_log="$(mktemp)"
    display_file="$(mktemp)"
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$display_file" >"$xvfb_log" 2>&1 &
    xvfb_pid=$!
    # Ended by its own signal, so that it takes its lock file away with it.
    trap 'kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null' EXIT
    local waited=0
    until [ -n "$display" ] && xprop -display "$display" -root >/dev/null 2>&1; do
        [ $waited -lt 100 ] || fail "Xvfb did not start: $(cat "$xvfb_log")"
        sleep 0.1
        waited=$((waited + 1))
        display="$(head -n 1 "$display_file")"
        display="${display:+:$display}"
    done

    # `--version` answers without a window and without a display, once the
    # program reads its command line (Qt's parser); until then it would start
    # its window, which the check below sees.
    if grep -rqs QCommandLineParser "$root/app"; then
        local version
        version="$(enter "$system" bash -c "$(as_user sayfoto --version)" 2>&1)" ||
            fail "sayfoto --version failed: $version"
        grep -q '1\.0' <<<"$version" || fail "sayfoto --version does not give 1.0: $version"
        echo "package-test.sh: Debian $number: sayfoto --version: $version"
    else
        echo "package-test.sh: Debian $number: the program reads no command line yet;" \
            "--version is not checked"
    fi

    enter "$system" bash -c "$(as_user DISPLAY="$display" sayfoto)" >"$program_log" 2>&1 &
    local program=$! window=""
    waited=0
    while [ -z "$window" ]; do
        if ! kill -0 "$program" 2>/dev/null || [ $waited -ge 600 ]; then
            cat "$program_log" >&2
            fail "no window \"$title\" within $((waited / 10)) s"
        fi
        sleep 0.1
        waited=$((waited + 1))
        # A window that goes away while the tree is walked (the program
        # makes and drops some as it starts) fails that look: look again.
        window="$(xwininfo -display "$display" -root -tree 2>/dev/null |
            sed -n "s/^ *\(0x[0-9a-f]*\) \"$title\".*/\1/p" | head -n 1)" || window=""
    done
    # Still running a moment later, its browser engine started with the
    # sandbox on (a renderer without --no-sandbox).
    sleep 3
    kill -0 "$program" 2>/dev/null || {
        cat "$program_log" >&2
        fail "the program ended after showing its window"
    }
    # Desktops tie the window to its desktop entry by its class.
    local class wanted_class
    class="$(xprop -display "$display" -id "$window" WM_CLASS | sed -n 's/.*", "\(.*\)"$/\1/p')"
    wanted_class="$(sed -n 's/^StartupWMClass=//p' "$system/usr/share/applications/$id.desktop")"
    [ "$class" = "$wanted_class" ] ||
        fail "the window's class is \"$class\", the desktop entry's \"$wanted_class\""
    # The engine's sandbox puts its page processes in a user namespace of
    # their own.
    local engine program_pid sandboxed=0 pid
    engine="$(pgrep -a -f QtWebEngineProcess || true)"
    [ -n "$engine" ] || fail "no browser engine process runs"
    ! grep -q -- '--no-sandbox' <<<"$engine" || fail "the browser engine runs without its sandbox"
    program_pid="$(pgrep -x sayfoto | head -n 1)"
    for pid in $(pgrep -f QtWebEngineProcess); do
        if [ "$(readlink "/proc/$pid/ns/user")" != "$(readlink "/proc/$program_pid/ns/user")" ]; then
            sandboxed=$((sandboxed + 1))
        fi
    done
    [ "$sandboxed" -gt 0 ] || fail "no browser engine process runs in a sandbox of its own"
    echo "package-test.sh: Debian $number: main window \"$(xprop -display "$display" -id "$window" _NET_WM_NAME |
        sed 's/.* = "\(.*\)"$/\1/')\" (class $class) shown by user tester, browser engine sandboxed" \
        "($sandboxed of its $(grep -c . <<<"$engine") processes in a user namespace of their own)"
    # Everything started here ends with this namespace's first process.
}

case "${1:-}" in
    check)
        release="$(. /etc/os-release && echo "$VERSION_CODENAME")"
        deb="$(make_deb "$2")"
        run_lintian "$deb"
        make_base "$release"
        install_test "$release" "$deb"
        ;;
    deb) make_deb "$2" ;;
    lintian) run_lintian "$2" ;;
    base) make_base "$2" ;;
    install) install_test "$2" "$(realpath "$3")" ;;
    _inside)
        shift
        inside "$@"
        ;;
    _start_program)
        release_paths "$(sed -n 's/^VERSION_CODENAME=//p' "$2/etc/os-release")"
        start_program "$2"
        ;;
    *)
        echo "usage: scripts/package-test.sh check BUILD_DIR | deb BUILD_DIR | lintian DEB | base RELEASE |" \
            "install RELEASE DEB" >&2
        exit 2
        ;;
esac
