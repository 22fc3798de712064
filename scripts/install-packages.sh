#!/usr/bin/env bash
# Installs the Debian packages of the named lists in deps/ that are missing
# (through sudo when not run as root).
#   scripts/install-packages.sh LIST...   e.g. run test
#     run    building and running the program (deps/debian-packages-run.txt)
#     test   what the tests add                (deps/debian-packages-test.txt)
#     bench  what the benchmarks add           (deps/debian-packages-bench.txt)
#     corpus the served page corpus            (deps/debian-packages-corpus.txt)
#   scripts/install-packages.sh --check LIST...
#     installs nothing: fails, naming them, when some names of the lists are
#     not packages of this system's Debian release (after apt-get update)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
check=0
if [ "${1:-}" = "--check" ]; then
    check=1
    shift
fi

wanted=()
for list in "$@"; do
    file="$root/deps/debian-packages-$list.txt"
    if [ ! -f "$file" ]; then
        echo "install-packages.sh: no package list $file" >&2
        exit 2
    fi
    mapfile -t -O "${#wanted[@]}" wanted < <(grep -v '^\s*#' "$file" | grep -v '^\s*$')
done

if [ "$check" -eq 1 ]; then
    unknown=()
    for pkg in "${wanted[@]}"; do
        candidate="$(apt-cache policy "$pkg" 2>/dev/null | sed -n 's/^ *Candidate: *//p')"
        if [ -z "$candidate" ] || [ "$candidate" = "(none)" ]; then
            unknown+=("$pkg")
        fi
    done
    release="$(. /etc/os-release && echo "$PRETTY_NAME")"
    if [ ${#unknown[@]} -ne 0 ]; then
        echo "install-packages.sh: not packages of $release: ${unknown[*]}" >&2
        exit 1
    fi
    echo "install-packages.sh: all ${#wanted[@]} names are packages of $release"
    exit 0
fi

missing=()
for pkg in "${wanted[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$pkg")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

as_root=()
if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null; then
        echo "install-packages.sh: these Debian packages are missing, and installing them needs" >&2
        echo "root (there is no sudo here). As root, run:" >&2
        echo "  apt-get update && apt-get install --no-install-recommends ${missing[*]}" >&2
        exit 1
    fi
    as_root=(sudo)
fi
echo "Installing missing packages: ${missing[*]}"
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
    "${missing[@]}"
