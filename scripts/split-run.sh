#!/usr/bin/env bash
# Runs one long address list as several Sayfoto runs at once, each on a
# virtual X server of its own (xvfb-run -a), on this machine or on others,
# through GNU parallel; joins their reports into one, in the list's order,
# and ends with one exit status.
#
#   scripts/split-run.sh [-j RUNS] [-S SSHLOGIN]... [--program PATH] LIST FOLDER [SAYFOTO OPTIONS...]
#
#   -j RUNS         runs at once (default 2); with -S, runs at once on each machine
#   -S SSHLOGIN     GNU parallel's --sshlogin (e.g. "2/user@host"; ":" is this
#                   machine): the list's parts go to those machines, which need
#                   Sayfoto, xvfb-run and FOLDER of their own; their thumbnails
#                   stay there
#   --program PATH  the sayfoto to run (default: sayfoto on the PATH)
#   LIST            the address list, one address a line (UTF-8)
#   FOLDER          the output folder, the same for every run
#   SAYFOTO OPTIONS passed on to every run (e.g. --width 320 --height 240)
#
# The list is cut into as many parts as runs, each a run of consecutive
# lines; each run reports its part's addresses numbered from 1, and the joined
# report numbers them as the list does. An address whose run ended without a
# line for it (a run that could not start) is reported "unfinished". The
# joined report goes to standard output, each run's messages to standard
# error as they come. Exit status: 0 when every run ended with 0, 1 when every
# run ended with 0 or 1, otherwise the highest status of a run (see
# `sayfoto --help`).
set -euo pipefail

runs=2
program=sayfoto
logins=()
while [ $# -gt 0 ]; do
    case "$1" in
        -j) runs="$2"; shift 2 ;;
        -S) logins+=(--sshlogin "$2"); shift 2 ;;
        --program) program="$2"; shift 2 ;;
        -h|--help) sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 0 ;;
        --) shift; break ;;
        -*) echo "split-run.sh: unknown option $1 (see --help)" >&2; exit 2 ;;
        *) break ;;
    esac
done
if [ $# -lt 2 ]; then
    echo "split-run.sh: LIST and FOLDER are needed (see --help)" >&2
    exit 2
fi
list="$1"
folder="$2"
shift 2
if ! command -v parallel >/dev/null; then
    echo "split-run.sh: GNU parallel is needed (Debian package parallel)" >&2
    exit 2
fi
if [ ! -r "$list" ]; then
    echo "split-run.sh: cannot read the list $list" >&2
    exit 2
fi
if ! [[ "$runs" =~ ^[1-9][0-9]*$ ]]; then
    echo "split-run.sh: -j wants a number of runs, not $runs" >&2
    exit 2
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# The list's lines; a last empty line is no address, as in the program.
mapfile -t lines <"$list"
if [ "${#lines[@]}" -gt 0 ] && [ -z "${lines[-1]}" ]; then
    unset 'lines[-1]'
fi
count="${#lines[@]}"
if [ "$count" -eq 0 ]; then
    echo "split-run.sh: the list $list holds no address" >&2
    exit 2
fi
parts=$((runs < count ? runs : count))
per=$(((count + parts - 1) / parts))
parts=$(((count + per - 1) / per))
for ((part = 0; part < parts; part++)); do
    printf '%s\n' "${lines[@]:part*per:per}" >"$work/part$part.txt"
done

# One run a part, started from the work folder (on another machine, in a
# work folder there, with its part sent and its report and status brought
# back). Runs start a second apart, so that two xvfb-run -a never pick one
# display number. Each run's messages go to standard error as they come.
folder="$(realpath -m "$folder")"
if [[ "$program" == */* ]]; then
    program="$(realpath -m "$program")"
fi
command="xvfb-run -a $(printf '%q ' "$program") --addresses {} --folder $(printf '%q' "$folder")"
if [ $# -gt 0 ]; then
    command+=" $(printf '%q ' "$@")"
fi
command+=" --start --quit-when-done >{.}.tsv; echo \$? >{.}.status"
remote=()
if [ ${#logins[@]} -gt 0 ]; then
    remote=(--transferfile {} --return {.}.tsv --return {.}.status --cleanup)
fi
(
    cd "$work"
    for ((part = 0; part < parts; part++)); do echo "part$part.txt"; done |
        parallel --will-cite --jobs "$runs" --delay 1 --line-buffer "${logins[@]}" \
            "${remote[@]}" "$command" || true
)

# The joined report, in the list's order, and the one status.
status_all=0
for ((part = 0; part < parts; part++)); do
    offset=$((part * per))
    size=$(((count - offset) < per ? (count - offset) : per))
    awk -F'\t' -v OFS='\t' -v offset="$offset" -v size="$size" -v list="$work/part$part.txt" '
        # Reads the part addresses escaped as the report writes them.
        BEGIN {
            while ((getline line < list) > 0) {
                n++
                gsub(/\\/, "\\\\", line); gsub(/\t/, "\\t", line); gsub(/\r/, "\\r", line)
                address[n] = line
            }
        }
        { seen[$1] = 1; $1 = $1 + offset; print }
        END {
            for (i = 1; i <= size; i++) {
                if (!(i in seen)) print i + offset, address[i], "", "unfinished"
            }
        }' "$work/part$part.tsv"
    part_status="$(cat "$work/part$part.status" 2>/dev/null || echo 4)"
    if [ "$part_status" -gt 1 ] || [ "$status_all" -gt 1 ]; then
        status_all=$((part_status > status_all ? part_status : status_all))
    elif [ "$part_status" -eq 1 ]; then
        status_all=1
    fi
done
exit "$status_all"
