#!/usr/bin/env bash
# A measured run of N pages (default 20) through the program's windows, under a
# virtual X server of its own; prints each page's time split into its parts
# and the resource samples. Extra arguments go to bench_run.
#   [BUILD_DIR=build-release] bench/run/bench.sh [PAGES] [bench_run options...]
set -euo pipefail
source "$(dirname "$0")/bench-env.sh"
pages="${1:-20}"
shift || true
"$root/tests/with-display.sh" "$bench_run" --pages "$pages" "$@"
