#!/usr/bin/env bash
# Prints, every INTERVAL seconds until it is ended (and once more then), one
# CSV line of what Sayfoto's runs hold on this machine: for the program, the
# engine's processes and the virtual X servers (whose memory grows with what
# their clients leave on them), how many are running, their resident memory
# in MiB and their open descriptors; the thumbnails in FOLDER so far; and the
# machine's available memory in MiB.
#   bench/run/sample_runs.sh INTERVAL FOLDER >samples.csv
set -uo pipefail
interval="${1:?usage: sample_runs.sh INTERVAL FOLDER}"
folder="${2:?usage: sample_runs.sh INTERVAL FOLDER}"
start=$SECONDS

# group COMM: "processes,MiB,descriptors" of the processes of that name.
group() {
    local comm="$1" count=0 kib=0 fds=0 pid rss
    for pid in $(pgrep -x "$comm"); do
        rss="$(awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status" 2>/dev/null)" || continue
        [ -n "$rss" ] || continue
        count=$((count + 1))
        kib=$((kib + rss))
        fds=$((fds + $(find "/proc/$pid/fd" -mindepth 1 -maxdepth 1 2>/dev/null | wc -l)))
    done
    printf '%s,%s,%s' "$count" "$((kib / 1024))" "$fds"
}

sample() {
    local thumbnails available
    thumbnails="$(find "$folder" -maxdepth 1 -name '*.jpg' 2>/dev/null | wc -l)"
    available="$(awk '/^MemAvailable:/ { print int($2 / 1024) }' /proc/meminfo)"
    # The engine's processes name themselves by their first 15 characters.
    printf '%s,%s,%s,%s,%s,%s\n' "$((SECONDS - start))" "$thumbnails" "$(group sayfoto)" \
        "$(group QtWebEngineProc)" "$(group Xvfb)" "$available"
}

echo "seconds,thumbnails,program,program_mib,program_fds,engine,engine_mib,engine_fds,xvfb,xvfb_mib,xvfb_fds,available_mib"
trap 'sleep 5; sample; exit 0' TERM INT
while :; do
    sample
    sleep "$interval" &
    wait $!
done
