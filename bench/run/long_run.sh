#!/usr/bin/env bash
# The long run: PAGES pages (default 1000) of every kind (solid, text, heavy,
# alert(), 404) through the program's windows, sampling every EVERY pages
# (default 50) the program's memory, its file descriptors, the engine's
# processes and what the X server holds for them. Writes the samples and each
# page's times as CSV in OUT_DIR (default bench-long-run), then compares the
# last sample to the first. 1000 pages take well over an hour: not for CI.
#   [BUILD_DIR=build-release] bench/run/long_run.sh [PAGES] [EVERY] [OUT_DIR]
set -euo pipefail
source "$(dirname "$0")/bench-env.sh"
pages="${1:-1000}"
every="${2:-50}"
out_dir="${3:-bench-long-run}"
mkdir -p "$out_dir"

status=0
"$root/tests/with-display.sh" "$bench_run" --pages "$pages" --mix long \
    --sample-every "$every" --no-page-table \
    --resources-csv "$out_dir/resources.csv" --times-csv "$out_dir/times.csv" \
    >"$out_dir/bench_run.txt" 2>"$out_dir/bench_run.log" || status=$?
cat "$out_dir/bench_run.txt"
echo
python3 "$(dirname "$0")/compare_samples.py" "$out_dir/resources.csv" "$out_dir/times.csv" \
    "$pages" || status=1
exit "$status"
