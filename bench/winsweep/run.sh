#!/usr/bin/env bash
# Times one foreign-window check on a desktop with 300 titled windows, on a
# virtual X server of its own, bare and under openbox.
#   bench/winsweep/run.sh [BUILD_DIR]   (default: build-release)
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build_dir="${1:-$root/build-release}"
"$root/scripts/install-packages.sh" run test bench
if [ ! -f "$build_dir/CMakeCache.txt" ]; then
    cmake -S "$root" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake "$build_dir" -DSAYFOTO_BENCH=ON >/dev/null
cmake --build "$build_dir" --target winsweep_bench
bench="$build_dir/bench/winsweep/winsweep_bench"
echo "== bare X server"
"$root/tests/with-display.sh" "$bench"
echo "== under openbox"
"$root/tests/with-display.sh" --wm "$bench"
