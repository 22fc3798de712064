#!/usr/bin/env bash
# Installs the Debian packages of the named lists in deps/ that are missing
# (through sudo when not run as root).
#   scripts/install-packages.sh LIST...   e.g. run test
#     run    building and running the program (deps/debian-packages-run.txt)
#     test   what the tests add                (deps/debian-packages-test.txt)
#     bench  what the benchmarks add           (deps/debian-packages-bench.txt)
#     corpus the served page corpus            (deps/debian-packages-corpus.txt)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

wanted=()
for list in "$@"; do
    file="$root/deps/debian-packages-$list.txt"
    if [ ! -f "$file" ]; then
        echo "install-packages.sh: no package list $file" >&2
        exit 2
    fi
    mapfile -t -O "${#wanted[@]}" wanted < <(grep -v '^\s*#' "$file" | grep -v '^\s*$')
done

missing=()
for pkg in "${wanted[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$pkg")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing missing packages: ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
