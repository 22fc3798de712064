# Sourced by the run scripts: the environment a run under a virtual X server
# needs (scripts/headless-env.sh), and the benchmark program to run.

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
# shellcheck source=../../scripts/headless-env.sh
. "$root/scripts/headless-env.sh"
# The benchmark from the build folder in BUILD_DIR (default: build).
bench_run="${BUILD_DIR:-$root/build}/bench/run/bench_run"
if [ ! -x "$bench_run" ]; then
    echo "no $bench_run: build the target bench_run first (BUILD_DIR=...)" >&2
    exit 2
fi
