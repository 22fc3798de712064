# Sourced by the run scripts: the packages the benchmarks need, and the
# benchmark program to run (under tests/with-display.sh, which sets the
# environment a run under a virtual X server needs).

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
"$root/scripts/install-packages.sh" run test bench
# The benchmark from the build folder in BUILD_DIR (default: build).
bench_run="${BUILD_DIR:-$root/build}/bench/run/bench_run"
if [ ! -x "$bench_run" ]; then
    echo "no $bench_run: build the target bench_run first (BUILD_DIR=...)" >&2
    exit 2
fi
