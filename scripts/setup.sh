#!/usr/bin/env bash
# Installs the missing Debian packages of the given lists (comma-separated:
# run, test, bench; see scripts/install-packages.sh), then configures and
# builds Sayfoto in the given build folder.
#   scripts/setup.sh LISTS BUILD_DIR [extra cmake arguments...]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
lists="$1"
build_dir="$2"
shift 2

IFS=, read -r -a list_names <<<"$lists"
"$root/scripts/install-packages.sh" "${list_names[@]}"
cmake -S "$root" -B "$build_dir" -G Ninja "$@"
cmake --build "$build_dir" --parallel "$(nproc)"
