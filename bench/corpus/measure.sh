#!/usr/bin/env bash
# Measures the page corpus: serves it (serve.sh), loads every address in the
# program's browser inside its maximised main window, under a virtual X
# server of 1280 x 1024 with openbox, and writes OUT/results.csv, the pictures
# (N-report.png at the report, N-reference.png once the page stopped changing,
# N-run.png where the run's later reading differs), a summary, and the
# pages' console messages (engine-log.txt).
#   [BUILD_DIR=build-release] [KINDS="plain pattern"] [DELAY_MS=200] \
#       bench/corpus/measure.sh OUT [LABEL] [bench_corpus options...]
# KINDS: only the pages of these kinds (pages.txt); DELAY_MS: the pattern
# server's pages through a proxy adding that round trip (serve.sh).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
out="${1:?usage: measure.sh OUT [LABEL] [options]}"
label="${2:-corpus}"
shift $(($# < 2 ? $# : 2))
bench="${BUILD_DIR:-$root/build}/bench/corpus/bench_corpus"
if [ ! -x "$bench" ]; then
    echo "no $bench: build the target bench_corpus first (BUILD_DIR=...)" >&2
    exit 2
fi
corpus_dir="${CORPUS_DIR:-/tmp/sayfoto-corpus}"
"$here/serve.sh" start "$corpus_dir"
trap '"$here/serve.sh" stop "$corpus_dir"' EXIT
mkdir -p "$out"
rm -f "$out"/*.png "$out"/results.csv
addresses="$corpus_dir/addresses.txt"
if [ -n "${KINDS:-}" ]; then
    addresses="$out/addresses.txt"
    KINDS="$KINDS" awk '!/^#/ && index(" " ENVIRON["KINDS"] " ", " " $1 " ")' \
        "$corpus_dir/addresses.txt" >"$addresses"
    if [ ! -s "$addresses" ]; then
        echo "no page of the kinds $KINDS" >&2
        exit 2
    fi
fi
# The pages' console messages and the engine's own go to OUT/engine-log.txt.
"$root/tests/with-display.sh" --wm "$bench" --addresses "$addresses" \
    --out "$out" --label "$label" "$@" 2>"$out/engine-log.txt" | tee "$out/summary.txt"
