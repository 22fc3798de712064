#!/usr/bin/env bash
# The split script against a stand-in for the program (split-run-stub.pl):
# for each list, the joined report is the one a single run of the whole list
# gives, and the status too, however its runs end. Then a split run
# interrupted and resumed loads no address that had ended.
#
#   split-run-test.sh SPLIT_RUN_SCRIPT STUB
set -u
script="$1"
stub="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
failures=0

# xvfb-run's virtual X server takes a second to start, and the stub needs
# none: the table's runs go without it, the interrupted run goes with it.
mkdir "$work/quick"
printf '#!/bin/sh\nshift\nexec "$@"\n' >"$work/quick/xvfb-run"
chmod +x "$work/quick/xvfb-run"
real_path="$PATH"
PATH="$work/quick:$PATH"

# A folder name that looks like an option, in every case.
folder="$work/-out"
export STUB_LOG="$work/log"

fail() {
    echo "FAILED: $1" >&2
    failures=$((failures + 1))
}

# check NAME STATUS EXPECTED_REPORT: compares the last split run's report
# (in $work/report) and status with the expected ones.
check() {
    local name="$1" want_status="$2" want="$3" got
    got="$(cat "$work/report")"
    if [ "$status" != "$want_status" ]; then
        fail "$name: status $status, expected $want_status"
    fi
    if [ "$got" != "$want" ]; then
        fail "$name: the report differs:"
        diff <(printf '%s\n' "$want") <(printf '%s\n' "$got") >&2
    fi
}

# split LIST_PRINTF_FORMAT [SCRIPT OPTIONS...]: a fresh split run of the list.
split() {
    local list="$1"
    shift
    printf "$list" >"$work/list.txt"
    rm -rf -- "$folder" "$STUB_LOG"
    "$script" "$@" --program "$stub" list.txt -out >"$work/report" 2>"$work/errors"
    status=$?
}

# ok LIST_LINE... : the stub's report lines for addresses that end "ok"
# ($1 is the list number of the first).
line() {
    printf '%s\t%s\t%s\t%s\n' "$1" "$2" "$folder/$2.jpg" "$3"
}

split 'ok:a\nok:b\nok:c\ndie1:d\nok:e\n' --chunk 2
check "a run that tells one line and ends with 1" 4 "$(
    line 1 ok:a ok; line 2 ok:b ok; line 3 ok:c ok
    printf '4\tdie1:d\t\tunfinished\n'; line 5 ok:e ok)"

split 'ok:a\nok:b\ndie3:c\nok:d\n' --chunk 2 -j 1
check "a run that tells nothing and ends with 3" 4 "$(
    line 1 ok:a ok; line 2 ok:b ok; printf '3\tdie3:c\t\tunfinished\n'; line 4 ok:d ok)"
grep -q . "$work/errors" || fail "the runs' messages are not shown"

split 'ok:a\nonce:b\nok:c\n' --chunk 2
check "a run that ended early is tried again" 0 "$(
    line 1 ok:a ok; line 2 once:b ok; line 3 ok:c ok)"
[ "$(sort "$STUB_LOG" | uniq -c | tr -s ' ')" = "$(printf ' 1 ok:a\n 1 ok:c\n 2 once:b')" ] ||
    fail "the retry loaded: $(tr '\n' ' ' <"$STUB_LOG")"

# Blank lines count as addresses, the last empty line does not; no run is
# given a list of blank lines only (the program would refuse it).
split 'ok:a\n \n\t\nfail:b\n\n\n' --chunk 1 -j 2
check "blank lines" 1 "$(
    line 1 ok:a ok; line 2 ' ' unreachable; line 3 '\t' unreachable; line 4 fail:b unreachable
    line 5 '' unreachable; line 6 '' unreachable)"

# The program's line breaks (a byte-order mark dropped; CR LF, CR, U+2029
# and U+FDD0 break lines; U+2028 does not) and its escapes, in the lines the
# script writes itself.
split '\xef\xbb\xbfdie3:a\\b\001c\000\x7f\xc2\x85d\xe2\x80\xa8e\tf\r\ng\rh\xe2\x80\xa9i\xef\xb7\x90j' \
    --chunk 2
check "line breaks and escapes" 4 "$(
    printf '1\tdie3:a\\\\b\\u0001c\\u0000\\u007f\\u0085d\\u2028e\\tf\t\tunfinished\n'
    line 2 g ok; line 3 h ok; line 4 i ok; line 5 j ok)"

# Tools missing or not the ones meant: nothing begins.
mkdir "$work/bin"
printf '#!/bin/sh\n[ "$1" = --version ] && echo "GNU parallel 20221122"\nexit 0\n' \
    >"$work/bin/parallel"
chmod +x "$work/bin/parallel"
PATH="$work/bin:$PATH" split 'ok:a\nok:b\n'
check "no job run by parallel" 4 "$(printf '1\tok:a\t\tunfinished\n2\tok:b\t\tunfinished')"

printf '#!/bin/sh\necho "parallel [OPTIONS] command -- arguments" >&2\nexit 1\n' \
    >"$work/bin/parallel"
PATH="$work/bin:$PATH" split 'ok:a\n'
check "another program named parallel" 2 ""
grep -q "GNU parallel is needed" "$work/errors" || fail "no word of GNU parallel"

mkdir "$work/noxauth"
ln -s /usr/bin/* "$work/noxauth/" && rm "$work/noxauth/xauth"
PATH="$work/noxauth" split 'ok:a\n'
check "xauth missing" 2 ""
grep -q "xauth is needed" "$work/errors" || fail "no word of xauth"

STUB_REFUSE=1 split 'ok:a\nok:b\nok:c\n' --chunk 1
check "every run refused to begin" 2 ""

split '\n \n'
check "a list without an address" 2 ""

PATH="$real_path"
# Interrupted as a terminal's Ctrl-C does it, at the third address, then
# resumed: the report is whole and in order, and no address that had ended
# was loaded again.
printf 'ok:1\nok:2\nhang:3\nok:4\nok:5\n' >"$work/list.txt"
rm -rf -- "$folder" "$STUB_LOG"
# With job control, as from a terminal: the script hears the interrupt.
set -m
STUB_HANG=1 "$script" -j 1 --chunk 2 --program "$stub" list.txt -out \
    >"$work/report" 2>"$work/errors" &
group=$!
set +m
for ((i = 0; i < 600; i++)); do
    grep -q hang "$STUB_LOG" 2>/dev/null && break
    sleep 0.1
done
kill -INT -- "-$group"
wait "$group"
status=$?
check "interrupted" 4 "$(
    line 1 ok:1 ok; line 2 ok:2 ok
    printf '3\thang:3\t\tunfinished\n4\tok:4\t\tunfinished\n5\tok:5\t\tunfinished')"
"$script" --resume -j 1 --chunk 2 --program "$stub" list.txt -out >"$work/report" 2>"$work/errors"
status=$?
check "resumed" 0 "$(line 1 ok:1 ok; line 2 ok:2 ok; line 3 hang:3 ok; line 4 ok:4 ok; line 5 ok:5 ok)"
[ "$(sort "$STUB_LOG" | uniq -c | tr -s ' ')" = \
    "$(printf ' 2 hang:3\n 1 ok:1\n 1 ok:2\n 1 ok:4\n 1 ok:5')" ] ||
    fail "the resumed split run loaded: $(tr '\n' ' ' <"$STUB_LOG")"
[ -z "$(pgrep -f -- "perl $stub --addresses")" ] || fail "a run is left behind"

if [ "$failures" -gt 0 ]; then
    echo "$failures failed" >&2
    exit 1
fi
echo "all passed"
