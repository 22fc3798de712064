#!/usr/bin/env bash
# Pages an hour on real pages, for one run and for several runs at once on
# this machine, each run a Sayfoto on a virtual X server of its own started
# by scripts/split-run.sh. The pages are the documentation sites that the
# page corpus serves (bench/corpus/serve.sh: Python, Django, Sphinx, Flask,
# Requests; 1463 pages), in an order shuffled the same way every time.
#
#   [BUILD_DIR=build-release] bench/run/throughput.sh compare [PAGES] [RUNS...]
#       the first PAGES pages (default 80) with each number of runs at once
#       (default 1 2 3 4); the pictures of each number of runs are compared
#       with those of the first (bench/run/compare_thumbnails.py)
#   [BUILD_DIR=build-release] bench/run/throughput.sh soak RUNS [PAGES]
#       every page (or PAGES pages: beyond the 1463, the list again with
#       ?round=N after each address, so that every address is new) with RUNS
#       runs at once: the joined report's words and status, pages an hour,
#       every picture checked to show a page (not one colour), and every
#       SAMPLE_S seconds (default 30) what the runs hold on the machine:
#       the program's, the engine's and the X servers' processes, their
#       memory and their descriptors (soak/samples.csv, summed up at the end)
#
# The list goes in chunks of CHUNK pages (default 10), one run a chunk, so
# that every run has its share of the list to the end. Each pass writes into
# OUT_DIR (default bench-throughput)/NAME: the
# thumbnails, the joined report and the time. The servers use DOC_PORT
# (default 8731) and the other ports of serve.sh.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
program="${BUILD_DIR:-$root/build}/app/sayfoto"
out_dir="${OUT_DIR:-bench-throughput}"
chunk="${CHUNK:-10}"
serve_dir="$out_dir/servers"
command="${1:-}"
shift || true

if [ ! -x "$program" ]; then
    echo "no $program: build the target sayfoto first (BUILD_DIR=...)" >&2
    exit 2
fi
"$root/scripts/install-packages.sh" run test bench corpus
# The engine cannot keep pages in its sandbox for root; this script switches
# it off for the runs it starts, as the tests do.
if [ "$(id -u)" -eq 0 ]; then
    export QTWEBENGINE_DISABLE_SANDBOX=1
fi

# Debian's own python3, whose Pillow the bench list installs (a python3 of
# another origin may come first on the PATH).
python=/usr/bin/python3

mkdir -p "$out_dir"
"$root/bench/corpus/serve.sh" start "$serve_dir" >/dev/null
trap '"$root/bench/corpus/serve.sh" stop "$serve_dir"' EXIT
list="$out_dir/pages.txt"
doc="http://127.0.0.1:${DOC_PORT:-8731}"
(cd /usr/share/doc &&
    find -L python3-doc/html python-django-doc/html sphinx-doc/html python-flask-doc/html \
        python-requests-doc/html -name '*.html' 2>/dev/null | LC_ALL=C sort |
    shuf --random-source=<(yes) | sed "s|^|$doc/|") >"$list"

# pass NAME RUNS PAGES: the first PAGES pages with RUNS runs at once; prints
# one line: runs, pages, seconds, pages an hour, the report's status.
pass() {
    local name="$1" runs="$2" pages="$3" folder="$out_dir/$1"
    rm -rf "$folder"
    mkdir -p "$folder/thumbnails"
    awk -v n="$pages" '{ line[NR] = $0 }
        END { for (i = 0; i < n; i++) print line[i % NR + 1] (i >= NR ? "?round=" int(i / NR) : "") }' \
        "$list" >"$folder/pages.txt"
    local start=$SECONDS status=0
    "$root/scripts/split-run.sh" -j "$runs" --chunk "$chunk" --program "$program" \
        "$folder/pages.txt" "$folder/thumbnails" >"$folder/report.txt" 2>"$folder/runs.log" ||
        status=$?
    local seconds=$((SECONDS - start))
    rm -rf "$folder/thumbnails/.split-run"
    echo "$seconds" >"$folder/seconds"
    printf '%s runs: %s pages in %s s, %s pages an hour, status %s, report: %s\n' \
        "$runs" "$pages" "$seconds" "$((pages * 3600 / (seconds > 0 ? seconds : 1)))" "$status" \
        "$(cut -f4 "$folder/report.txt" | sort | uniq -c | tr -s ' ' | tr '\n' ' ')"
}

case "$command" in
compare)
    pages="${1:-80}"
    shift || true
    runs=("$@")
    [ ${#runs[@]} -gt 0 ] || runs=(1 2 3 4)
    for count in "${runs[@]}"; do
        pass "runs-$count" "$count" "$pages"
        if [ "$count" != "${runs[0]}" ]; then
            "$python" "$here/compare_thumbnails.py" "$out_dir/runs-${runs[0]}/thumbnails" \
                "$out_dir/runs-$count/thumbnails"
        fi
    done
    ;;
soak)
    runs="${1:?soak RUNS [PAGES]}"
    pages="${2:-$(wc -l <"$list")}"
    # Beside the pass's folder, which the pass makes anew, until it is done.
    "$here/sample_runs.sh" "${SAMPLE_S:-30}" "$out_dir/soak/thumbnails" \
        >"$out_dir/soak-samples.csv" &
    sampler=$!
    pass soak "$runs" "$pages"
    kill "$sampler"
    wait "$sampler" 2>/dev/null || true
    mv "$out_dir/soak-samples.csv" "$out_dir/soak/samples.csv"
    "$python" "$here/sum_up_samples.py" "$out_dir/soak/samples.csv"
    "$python" "$here/compare_thumbnails.py" --pages-only "$out_dir/soak/thumbnails"
    ;;
*)
    echo "usage: $0 compare [PAGES] [RUNS...] | soak RUNS [PAGES]" >&2
    exit 2
    ;;
esac
