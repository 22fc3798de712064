#!/usr/bin/env bash
# The split script against a stand-in for the program (split-run-stub.pl):
# for each list, the joined report is the one a single run of the whole list
# gives, and the status too, however its runs end. Then a split run
# interrupted and resumed loads no address that had ended. The cases run at
# once, each in a folder of its own.
#
#   split-run-test.sh SPLIT_RUN_SCRIPT STUB
set -u
script="$1"
stub="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# xvfb-run's virtual X server takes a second to start, and the stub needs
# none: the table's runs go without it, the interrupted run goes with it.
mkdir "$work/quick"
cat >"$work/quick/xvfb-run" <<'EOF'
#!/bin/sh
while case "$1" in -f) shift 2 ;; -*) shift ;; *) false ;; esac; do :; done
exec "$@"
EOF
chmod +x "$work/quick/xvfb-run"
real_path="$PATH"
PATH="$work/quick:$PATH"

fail() {
    echo "FAILED: $case: $1" >&2
    failures=$((failures + 1))
}

# check STATUS EXPECTED_REPORT: compares the last split run's report and
# status with the expected ones.
check() {
    local want_status="$1" want="$2" got
    got="$(cat "$dir/report")"
    [ "$status" = "$want_status" ] || fail "status $status, expected $want_status"
    if [ "$got" != "$want" ]; then
        fail "the report differs:"
        diff <(printf '%s\n' "$want") <(printf '%s\n' "$got") >&2
    fi
}

# split LIST_PRINTF_FORMAT [SCRIPT OPTIONS...]: a split run of the list into
# a folder whose name looks like an option.
split() {
    local list="$1"
    shift
    printf "$list" >"$dir/list.txt"
    (cd "$dir" && "$script" "$@" --program "$stub" list.txt -out >report 2>errors)
    status=$?
}

# line NUMBER ADDRESS WORD: the stub's report line for an address.
line() {
    printf '%s\t%s\t%s\t%s\n' "$1" "$2" "$dir/-out/$2.jpg" "$3"
}

one_line_then_1() {
    split 'ok:a\nok:b\nok:c\ndie1:d\nok:e\n' --chunk 2
    check 4 "$(line 1 ok:a ok; line 2 ok:b ok; line 3 ok:c ok
        printf '4\tdie1:d\t\tunfinished\n'; line 5 ok:e ok)"
}

nothing_then_3() {
    split 'ok:a\nok:b\ndie3:c\nok:d\n' --chunk 2 -j 1
    check 4 "$(line 1 ok:a ok; line 2 ok:b ok; printf '3\tdie3:c\t\tunfinished\n'
        line 4 ok:d ok)"
    grep -q "stub: ends at die3:c" "$dir/errors" || fail "the runs' messages are not shown"
}

tried_again() {
    split 'ok:a\nonce:b\nok:c\n' --chunk 2
    check 0 "$(line 1 ok:a ok; line 2 once:b ok; line 3 ok:c ok)"
    [ "$(sort "$STUB_LOG" | uniq -c | tr -s ' ')" = "$(printf ' 1 ok:a\n 1 ok:c\n 2 once:b')" ] ||
        fail "the retry loaded: $(tr '\n' ' ' <"$STUB_LOG")"
}

# An error of the whole run ends that run for good.
abandoned() {
    split 'ok:a\nabandon:b\nok:c\nok:d\n' --chunk 3
    check 4 "$(line 1 ok:a ok; printf '2\tabandon:b\t\terror\n3\tok:c\t\tunfinished\n'
        line 4 ok:d ok)"
    ! grep -q ok:c "$STUB_LOG" || fail "tried again after an error of the whole run"
}

# Blank lines count as addresses, the last empty line does not; no run is
# given a list of blank lines only (the program would refuse it).
blank_lines() {
    split 'ok:a\n \n\t\nfail:b\n\n\n' --chunk 1 -j 2
    check 1 "$(line 1 ok:a ok; line 2 ' ' unreachable; line 3 '\t' unreachable
        line 4 fail:b unreachable; line 5 '' unreachable; line 6 '' unreachable)"
}

# The program's line breaks (a byte-order mark dropped at the start of the
# list only; CR LF, CR, U+2029 and U+FDD0 break lines; U+2028 does not) and
# its escapes, in the lines the script writes itself.
breaks_and_escapes() {
    split '\xef\xbb\xbfdie3:a\\b\001c\000\x7f\xc2\x85d\xe2\x80\xa8e\tf\r\ng\r\xef\xbb\xbfh\xe2\x80\xa9i\xef\xb7\x90j' \
        --chunk 2
    check 4 "$(printf '1\tdie3:a\\\\b\\u0001c\\u0000\\u007f\\u0085d\\u2028e\\tf\t\tunfinished\n'
        line 2 g ok; line 3 $'\xef\xbb\xbfh' ok; line 4 i ok; line 5 j ok)"
}

no_job_run() {
    mkdir "$dir/bin"
    printf '#!/bin/sh\n[ "$1" = --version ] && echo "GNU parallel 20221122"\nexit 0\n' \
        >"$dir/bin/parallel"
    chmod +x "$dir/bin/parallel"
    PATH="$dir/bin:$PATH" split 'ok:a\nok:b\n'
    check 4 "$(printf '1\tok:a\t\tunfinished\n2\tok:b\t\tunfinished')"
}

another_parallel() {
    mkdir "$dir/bin"
    printf '#!/bin/sh\necho "parallel [OPTIONS] command -- arguments" >&2\nexit 1\n' \
        >"$dir/bin/parallel"
    chmod +x "$dir/bin/parallel"
    PATH="$dir/bin:$PATH" split 'ok:a\n'
    check 2 ""
    grep -q "GNU parallel is needed" "$dir/errors" || fail "no word of GNU parallel"
}

no_xauth() {
    mkdir "$dir/bin"
    ln -s /usr/bin/* "$dir/bin/" && rm "$dir/bin/xauth"
    PATH="$dir/bin" split 'ok:a\n'
    check 2 ""
    grep -q "xauth is needed" "$dir/errors" || fail "no word of xauth"
}

every_run_refused() {
    STUB_REFUSE=1 split 'ok:a\nok:b\nok:c\n' --chunk 1
    check 2 ""
}

no_address() {
    split '\n \n'
    check 2 ""
}

# Interrupted as a terminal's Ctrl-C does it, at the third address, then
# resumed: the report is whole and in order, and no address that had ended
# was loaded again.
interrupted_and_resumed() {
    PATH="$real_path"
    printf 'ok:1\nok:2\nhang:3\nok:4\nok:5\n' >"$dir/list.txt"
    cd "$dir" || return
    # With job control, as from a terminal: the script hears the interrupt.
    set -m
    STUB_HANG=1 "$script" -j 1 --chunk 2 --program "$stub" list.txt -out >report 2>errors &
    local group=$!
    set +m
    for ((i = 0; i < 600; i++)); do
        grep -q hang "$STUB_LOG" 2>/dev/null && break
        sleep 0.1
    done
    kill -INT -- "-$group"
    wait "$group"
    status=$?
    check 4 "$(line 1 ok:1 ok; line 2 ok:2 ok
        printf '3\thang:3\t\tunfinished\n4\tok:4\t\tunfinished\n5\tok:5\t\tunfinished')"
    "$script" --resume -j 1 --chunk 2 --program "$stub" list.txt -out >report 2>errors
    status=$?
    check 0 "$(line 1 ok:1 ok; line 2 ok:2 ok; line 3 hang:3 ok; line 4 ok:4 ok
        line 5 ok:5 ok)"
    [ "$(sort "$STUB_LOG" | uniq -c | tr -s ' ')" = \
        "$(printf ' 2 hang:3\n 1 ok:1\n 1 ok:2\n 1 ok:4\n 1 ok:5')" ] ||
        fail "the resumed split run loaded: $(tr '\n' ' ' <"$STUB_LOG")"
    [ -z "$(pgrep -f -- "perl $stub --addresses list --folder $dir/")" ] ||
        fail "a run is left behind"
}

cases=(one_line_then_1 nothing_then_3 tried_again abandoned blank_lines breaks_and_escapes no_job_run
    another_parallel no_xauth every_run_refused no_address interrupted_and_resumed)
pids=()
for case in "${cases[@]}"; do
    (
        dir="$work/$case"
        mkdir "$dir"
        export STUB_LOG="$dir/log"
        failures=0
        "$case"
        exit "$failures"
    ) &
    pids+=($!)
done
failed=0
for pid in "${pids[@]}"; do
    wait "$pid" || failed=$((failed + 1))
done
if [ "$failed" -gt 0 ]; then
    echo "$failed of ${#cases[@]} cases failed" >&2
    exit 1
fi
echo "all ${#cases[@]} cases passed"
