#!/usr/bin/env bash
# The split script sending its chunks over ssh to another account on this
# machine (a user made for the test, sshd on a free loopback port): two split
# runs at once give each its own whole report, and nothing is left in the
# account's login folder, whose own files stay as they were. As root only
# (it makes a user and starts sshd); skipped otherwise.
#
#   split-run-ssh-test.sh SPLIT_RUN_SCRIPT STUB
set -u
script="$1"
stub="$2"
if [ "$(id -u)" -ne 0 ] || [ ! -x /usr/sbin/sshd ]; then
    echo "skipped: needs root and sshd"
    exit 77
fi
work="$(mktemp -d)"
chmod 755 "$work"
user="srtest$$"
sshd_pid=""
cleanup() {
    [ -z "$sshd_pid" ] || kill "$sshd_pid" 2>/dev/null
    userdel -r "$user" >/dev/null 2>&1
    rm -rf "$work"
}
trap cleanup EXIT
failures=0
fail() {
    echo "FAILED: $1" >&2
    failures=$((failures + 1))
}

# "*": no password, and not locked, which sshd without PAM refuses.
useradd -m -s /bin/bash -p "*" "$user" || exit 1
home="$(getent passwd "$user" | cut -d: -f6)"
# A user's own files with the names of the earlier script's parts.
echo mine | tee "$home/part0.txt" "$home/list" >/dev/null
chown "$user:" "$home/part0.txt" "$home/list"
ssh-keygen -q -t ed25519 -N '' -f "$work/key" && ssh-keygen -q -t ed25519 -N '' -f "$work/host"
install -d -o "$user" -m 700 "$home/.ssh"
install -o "$user" -m 600 "$work/key.pub" "$home/.ssh/authorized_keys"
before="$(cd "$home" && find . | sort)"

port="$(perl -MIO::Socket::INET -e \
    'print IO::Socket::INET->new(Listen => 1, LocalAddr => "127.0.0.1:0")->sockport')"
mkdir -p /run/sshd
/usr/sbin/sshd -D -f /dev/null -o "ListenAddress=127.0.0.1:$port" -o "HostKey=$work/host" \
    -o PidFile=none -o UsePAM=no -o StrictModes=no -o PasswordAuthentication=no 2>"$work/sshd.log" &
sshd_pid=$!
login="ssh -i $work/key -p $port -o BatchMode=yes -o StrictHostKeyChecking=no"
login+=" -o UserKnownHostsFile=/dev/null -o LogLevel=ERROR $user@127.0.0.1"
for ((i = 0; i < 100; i++)); do
    $login true 2>/dev/null && break
    sleep 0.1
done
if ! $login true; then
    # No sshd here to try the script with (no loopback, a system without it).
    cat "$work/sshd.log"
    echo "skipped: sshd does not answer"
    exit 77
fi

folder="$work/out"
for name in a b; do
    printf "ok:$name%d\n" 1 2 3 4 5 >"$work/$name.txt"
    "$script" -S "2/$login" --chunk 2 --program "$stub" "$work/$name.txt" "$folder" \
        >"$work/$name.tsv" 2>"$work/$name.err" &
    eval "pid_$name=$!"
done
for name in a b; do
    eval "wait \$pid_$name"
    status=$?
    [ "$status" -eq 0 ] || fail "split run $name: status $status: $(cat "$work/$name.err")"
    want="$(for i in 1 2 3 4 5; do printf '%s\tok:%s\t%s\tok\n' $i "$name$i" "$folder/ok:$name$i.jpg"; done)"
    [ "$(cat "$work/$name.tsv")" = "$want" ] || fail "split run $name: $(cat "$work/$name.tsv")"
done
after="$(cd "$home" && find . | sort)"
[ "$before" = "$after" ] || fail "the login folder changed: $(diff <(echo "$before") <(echo "$after"))"
[ "$(cat "$home/part0.txt" "$home/list")" = "$(printf 'mine\nmine')" ] ||
    fail "the user's own files changed"
[ -z "$(find /tmp -maxdepth 1 -user "$user" 2>/dev/null)" ] || fail "the runs left folders in /tmp"

if [ "$failures" -gt 0 ]; then
    exit 1
fi
echo "all passed"
