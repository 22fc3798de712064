#!/usr/bin/env bash
# Builds the imaging benchmark in Release and runs it beside OpenCV's and
# Pillow's box shrinks of the same frame sizes.
#   bench/imaging/compare.sh [build folder]
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-$root/build-bench}"
"$root/scripts/install-packages.sh" run bench
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSAYFOTO_TESTS=OFF -DSAYFOTO_BENCH=ON >/dev/null
cmake --build "$build" --target bench_imaging -j2
echo "== Sayfoto box filter (bench_imaging)"
"$build/bench/imaging/bench_imaging" --benchmark_min_time=1
echo "== Library box shrinks"
/usr/bin/python3 "$root/bench/imaging/compare_resize.py"
