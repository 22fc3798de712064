#!/usr/bin/env bash
# Runs one long address list as many short Sayfoto runs, each on a virtual X
# server of its own (xvfb-run -a), on this machine or on others, through GNU
# parallel; joins their reports into one, in the list's order, and ends with
# one exit status. An interrupted split run goes on with --resume.
#
#   scripts/split-run.sh [-j RUNS] [-S SSHLOGIN]... [--program PATH] [--chunk N]
#                        [--resume] LIST FOLDER [SAYFOTO OPTIONS...]
#
#   -j RUNS         runs at once on each machine (default 2)
#   -S SSHLOGIN     GNU parallel's --sshlogin (e.g. "user@host", "4/user@host"
#                   for 4 runs there; ":" is this machine): the list's chunks
#                   go to those machines, which need Sayfoto, xvfb-run and
#                   FOLDER of their own; their thumbnails stay there
#   --program PATH  the sayfoto to run (default: sayfoto on the PATH)
#   --chunk N       addresses a run at most (default 30; --resume keeps the
#                   first run's)
#   --resume        go on with the split run of the same LIST, FOLDER and
#                   SAYFOTO OPTIONS that ended early: no address that ended is
#                   loaded again (without it, a split run starts afresh)
#   LIST            the address list, one address a line (UTF-8), cut into
#                   lines as Sayfoto cuts it
#   FOLDER          the output folder, the same for every run
#   SAYFOTO OPTIONS passed on to every run (e.g. --width 320 --height 240)
#
# The list goes in chunks of consecutive addresses, one run a chunk, and a
# free run takes the next chunk. The addresses of a chunk that ended early are
# tried once more in a run of their own. The joined report goes to standard
# output once every run has ended: Sayfoto's report, numbered as the list is,
# with every address no run finished reported "unfinished". Each run's
# messages go to standard error as they come, after the chunk's name.
#
# What has been done is kept in FOLDER/.split-run/ on this machine (a folder
# for each list and options), so that --resume can go on and still write the
# whole report; delete it when the report is no longer needed.
#
# Exit status, as one run of the whole list gives it: 0 every address ended
# with its own page; 1 every address ended, some with a failure; 2 nothing
# could begin (bad options, a list without addresses, xauth or GNU parallel
# missing, another split run of the same list and folder going on); 3 a run
# was stopped by closing its status window; 4 the split run ended before its
# list (interrupted, a run that ended early or never began, any other error).
set -uo pipefail

fail() {
    echo "split-run.sh: $1" >&2
    exit "${2:-2}"
}
# Any unforeseen failure is an early end: the runs' thumbnails may be there,
# the report is not.
trap 'echo "split-run.sh: failed at line $LINENO" >&2; exit 4' ERR
set -E

runs=2
chunk=30
program=sayfoto
resume=0
logins=()
local_runs=1
while [ $# -gt 0 ]; do
    case "$1" in
        -j) [ $# -ge 2 ] || fail "-j wants a number"; runs="$2"; shift 2 ;;
        -S)
            [ $# -ge 2 ] || fail "-S wants an sshlogin"
            logins+=(--sshlogin "$2")
            shift 2
            ;;
        --program) [ $# -ge 2 ] || fail "--program wants a path"; program="$2"; shift 2 ;;
        --chunk) [ $# -ge 2 ] || fail "--chunk wants a number"; chunk="$2"; shift 2 ;;
        --resume) resume=1; shift ;;
        -h|--help) sed -n '2,/^set -uo/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 0 ;;
        --) shift; break ;;
        -*) fail "unknown option $1 (see --help)" ;;
        *) break ;;
    esac
done
[ $# -ge 2 ] || fail "LIST and FOLDER are needed (see --help)"
list="$1"
folder="$2"
shift 2
[[ "$runs" =~ ^[1-9][0-9]*$ ]] || fail "-j wants a number of runs, not $runs"
[[ "$chunk" =~ ^[1-9][0-9]*$ ]] || fail "--chunk wants a number of addresses, not $chunk"
[ -r "$list" ] && [ -f "$list" ] || fail "cannot read the list $list"
if [ ${#logins[@]} -gt 0 ]; then
    local_runs=0
    for ((i = 1; i < ${#logins[@]}; i += 2)); do
        [[ "${logins[i]}" == : || "${logins[i]}" == */: ]] && local_runs=1
    done
fi

# moreutils has a program of the same name that takes other options.
[[ "$(parallel --version 2>/dev/null)" == "GNU parallel"* ]] ||
    fail "GNU parallel is needed (Debian package parallel)"
if [ "$local_runs" -eq 1 ]; then
    command -v xvfb-run >/dev/null || fail "xvfb-run is needed (Debian package xvfb)"
    # xvfb-run ends with 3 without it, which would read as a stopped run.
    command -v xauth >/dev/null || fail "xauth is needed by xvfb-run (Debian package xauth)"
fi
command -v perl >/dev/null || fail "perl is needed"

folder="$(realpath -m -- "$folder")"
if [[ "$program" == */* ]]; then
    program="$(realpath -m -- "$program")"
fi

# The list's lines as Sayfoto takes them, the chunks still to run, and the
# joined report: see the Perl below.
read -r -d '' lines_pl <<'PERL' || true
use strict;
use warnings;
use feature 'unicode_strings';
use Encode qw(decode FB_CROAK);

# The list as the program's address editor holds it: UTF-8 with a leading
# byte-order mark dropped, cut at CR LF, CR, LF, U+2029 and the editor's frame
# marks U+FDD0 and U+FDD1 (U+2028 stays in its line); a last empty line is
# no address, an empty line before it is one. Exits 3 for text that is not
# UTF-8, 4 for a list without any address.
sub ListLines {
    my ($path) = @_;
    open(my $in, '<:raw', $path) or exit 5;
    local $/;
    my $bytes = <$in> // '';
    # Perl's strict UTF-8 refuses the noncharacters, which the program takes.
    no warnings;
    my $text = eval { decode('utf8', $bytes, FB_CROAK) };
    exit 3 unless defined $text && $text !~ /[\x{D800}-\x{DFFF}\x{110000}-\x{7FFFFFFF}]/;
    $text =~ s/^\x{FEFF}//;
    exit 4 unless $text =~ /\S/u;
    my @lines = split /\r\n|[\r\n\x{2029}\x{FDD0}\x{FDD1}]/, $text, -1;
    pop @lines if @lines && $lines[-1] eq '';
    return @lines;
}

# What the runs so far have told, from the output files of every pass:
# for each run (its tag), its report lines by number and its exit status.
# Only whole lines count: a run killed as it wrote leaves half of one.
sub Told {
    my ($state) = @_;
    my $words = qr/(?:ok|unreachable|not-a-page|not-responding|error|unfinished)/;
    my (%runs, $order);
    opendir(my $dir, $state) or return \%runs;
    my @outs = sort { PassOf($a) <=> PassOf($b) } grep { /^pass\d+\.out$/ } readdir($dir);
    for my $out (@outs) {
        open(my $in, '<:raw', "$state/$out") or next;
        while (my $line = <$in>) {
            next unless $line =~ s/\n\z//;
            my ($tag, $rest) = split /\t/, $line, 2;
            next unless defined $rest && $tag =~ /^p\d+-\d+$/;
            my $run = $runs{$tag} //= { lines => {}, order => $order++ };
            if ($rest =~ /^exit\t(\d+)$/) {
                $run->{status} = $1;
            } elsif ($rest =~ /^([1-9]\d*)\t([^\t]*\t[^\t]*\t$words)$/) {
                $run->{lines}{$1} //= decode('utf8', $2);
            }
        }
    }
    # Every run planned, also one that never told anything.
    rewinddir($dir);
    for my $map (grep { /^p\d+-\d+\.map$/ } readdir($dir)) {
        my $tag = $map =~ s/\.map$//r;
        open(my $in, '<', "$state/$map") or next;
        chomp(my @numbers = <$in>);
        $runs{$tag} //= { lines => {}, order => $order++ };
        $runs{$tag}{numbers} = \@numbers;
    }
    delete $runs{$_} for grep { !$runs{$_}{numbers} } keys %runs;
    return \%runs;
}

sub PassOf { $_[0] =~ /pass(\d+)\.out$/ ? $1 : 0 }

# The run's status as the split run reads it: a report short of lines, or
# with unfinished lines, ended early whatever its status said; a run that
# refused to begin (status 2, no line) stays 2.
sub RunStatus {
    my ($run) = @_;
    my $told = keys %{$run->{lines}};
    my $status = $run->{status};
    return 4 unless defined $status && $status <= 5;
    return 2 if $status == 2 && $told == 0;
    return 4 if $told < @{$run->{numbers}};
    my $unfinished = grep { /\tunfinished$/ } values %{$run->{lines}};
    return $status == 3 ? 3 : 4 if $unfinished;
    return $status == 2 || $status == 5 ? 4 : $status;
}

sub Abandoned {
    my ($run) = @_;
    my @told = grep { $run->{lines}{$_} !~ /\tunfinished$/ } keys %{ $run->{lines} };
    my ($last) = sort { $b <=> $a } @told;
    return defined $last && $last < @{ $run->{numbers} } && $run->{lines}{$last} =~ /\terror$/;
}

# For each list number, the line of the first run that ended it.
sub Ended {
    my ($runs) = @_;
    my %ended;
    for my $run (sort { $a->{order} <=> $b->{order} } values %$runs) {
        my $numbers = $run->{numbers};
        while (my ($n, $fields) = each %{$run->{lines}}) {
            next if $n > @$numbers || $fields =~ /\tunfinished$/;
            $ended{ $numbers->[ $n - 1 ] } //= $fields;
        }
    }
    return \%ended;
}

# A field as the program writes it in its report.
sub Field {
    my ($text) = @_;
    my %named = ("\\" => "\\\\", "\t" => "\\t", "\n" => "\\n", "\r" => "\\r");
    $text =~ s{([\x00-\x1f\\\x7f-\x9f\x{2028}\x{2029}])}{$named{$1} // sprintf('\\u%04x', ord $1)}ge;
    return $text;
}
PERL

# Writes the chunks of the addresses not ended yet (only those of runs that
# ended early when $retry is 1) as pass$pass.jobs (a tag and the chunk's
# text in base64 a line) and a map of list numbers for each.
read -r -d '' plan_pl <<'PERL' || true
use MIME::Base64;
use Encode qw(encode);
my ($list, $state, $pass, $size, $retry) = @ARGV;
my @lines = ListLines($list);
my $runs = Told($state);
my $ended = Ended($runs);
# Once more, the addresses of runs that ended early, the one each was
# loading in a run of its own: a page that ends every run costs only itself.
# Not those of runs that refused to begin or were stopped, nor of runs
# abandoned after an error of the whole run (the folder missing, the size
# invalid, the disk full): its last told address ended "error", and every
# run would end so again.
my (%stopped, %suspect);
if ($retry) {
    for my $run (values %$runs) {
        my $status = RunStatus($run);
        if ($status == 2 || $status == 3 || Abandoned($run)) {
            $stopped{$_} = 1 for @{ $run->{numbers} };
        } elsif ($status == 4) {
            my ($first) = grep { !$ended->{$_} } @{ $run->{numbers} };
            $suspect{$first} = 1 if defined $first;
        }
    }
}
my @pending = grep { !$ended->{$_} && !$stopped{$_} } 1 .. @lines;
my (@chunks, @current, $bytes, $holdsAddress);
sub Flush {
    push @chunks, [@current];
    (@current, $bytes, $holdsAddress) = ();
}
for my $n (@pending) {
    my $address = $lines[ $n - 1 ] =~ /\S/u;
    Flush() if $suspect{$n} && $address && $holdsAddress;
    push @current, $n;
    $bytes += length($lines[ $n - 1 ]) + 1;
    $holdsAddress ||= $address;
    # A chunk of blank lines only would be no list for the program; a
    # chunk's text travels on a command line.
    Flush() if $holdsAddress && ($suspect{$n} || @current >= $size || $bytes >= 24000);
}
if (@current) {
    if ($holdsAddress) { push @chunks, [@current] }
    elsif (@chunks) { push @{ $chunks[-1] }, @current }
}
open(my $jobs, '>', "$state/pass$pass.jobs") or die;
for my $k (0 .. $#chunks) {
    my $tag = "p$pass-$k";
    open(my $map, '>', "$state/$tag.map") or die;
    print $map "$_\n" for @{ $chunks[$k] };
    close($map) or die;
    # The program drops one byte-order mark at the start of its list: a line
    # beginning with one of its own keeps it.
    my $text = join '', "\x{FEFF}", map { "$lines[$_ - 1]\n" } @{ $chunks[$k] };
    print $jobs "$tag\t", encode_base64(encode('utf8', $text), ''), "\n";
}
close($jobs) or die;
print scalar(@chunks), "\n";
PERL

# Writes the joined report and exits with the split run's status.
read -r -d '' join_pl <<'PERL' || true
my ($list, $state, $interrupted) = @ARGV;
my @lines = ListLines($list);
my $runs = Told($state);
my $ended = Ended($runs);
binmode(STDOUT, ':utf8');
my @statuses = map { RunStatus($_) } values %$runs;
if (!%$ended && @statuses && !grep { $_ != 2 } @statuses) {
    exit 2; # as one run that refused to begin: no report
}
my ($unfinished, $own) = (0, 1);
for my $n (1 .. @lines) {
    if (defined(my $fields = $ended->{$n})) {
        print "$n\t$fields\n";
        $own &&= $fields =~ /\tok$/;
    } else {
        print "$n\t", Field($lines[ $n - 1 ]), "\t\tunfinished\n";
        $unfinished++;
    }
}
# A run's early end counts while any address of it is still unfinished,
# and when it told every address (an error of the whole run after its last).
my $status = 0;
for my $run (values %$runs) {
    my $runStatus = RunStatus($run);
    next if $runStatus <= 1;
    my $left = grep { !$ended->{$_} } @{ $run->{numbers} };
    my $told = grep { !/\tunfinished$/ } values %{ $run->{lines} };
    $status = $runStatus if ($left || $told == @{ $run->{numbers} }) && $runStatus > $status;
}
$status = 4 if $unfinished && ($interrupted || $status < 3);
$status = $own ? 0 : 1 if $status == 0;
exit $status;
PERL

status=0
perl -e "$lines_pl"' ListLines($ARGV[0]);' -- "$list" || status=$?
case "$status" in
    0) ;;
    3) fail "the list $list is not UTF-8 text" ;;
    4) fail "the list $list holds no address" ;;
    *) fail "cannot read the list $list" ;;
esac

# The state of a split run: one folder for each list, folder and options.
key="$( (sha256sum <"$list" | cut -c1-64; printf '%s\0' "$folder" "$@") | sha256sum | cut -c1-16)"
state="$folder/.split-run/$key"
mkdir -p -- "$state" || fail "cannot make $state"
exec 9>"$state/lock"
flock -n 9 || fail "a split run of this list into $folder is going on"
if [ "$resume" -eq 0 ]; then
    find "$state" -mindepth 1 -maxdepth 1 ! -name lock -delete
elif [ ! -f "$state/chunk" ]; then
    echo "split-run.sh: no earlier split run of this list, folder and options: begins afresh" >&2
fi
if [ -f "$state/chunk" ]; then
    chunk="$(cat "$state/chunk")"
else
    echo "$chunk" >"$state/chunk"
fi

# Each run in a private folder of its own (on another machine too), its
# chunk given on its command line, its report and status coming back as the
# run's output: nothing of it lands in a login directory, and two split runs
# to one machine never meet. The folder holds the virtual X server's key
# too: xvfb-run then makes no folder of its own, whose removal, when it
# fails, ends xvfb-run with 5 in place of the run's own status (seen once
# in twelve pages that had all been taken).
options=""
if [ $# -gt 0 ]; then
    options="$(printf ' %q' "$@")"
fi
job='trap : INT TERM HUP
d="$(mktemp -d)" || exit 1
trap "rm -rf \"$d\"" EXIT
cd "$d" && printf %s "$1" | base64 -d >list || exit 1
xvfb-run -a -f "$d/Xauthority" '"$(printf %q "$program")"' --addresses list --folder '"$(printf %q "$folder")$options"' --start --quit-when-done </dev/null
printf "exit\t%s\n" "$?"'
command="bash -c $(printf %q "$job") split-run {2}"

# An interrupt (Ctrl-C, timeout's SIGTERM, a closed terminal) stops the
# split run as it would stop one run: no chunk starts any more, the runs
# going on are asked to end, and what they told is kept and joined. Parallel
# and its runs are in a session of their own, so that only this script
# hears the terminal: parallel's own Ctrl-C would kill its runs before it has
# passed on their last lines. A second interrupt ends the runs at once.
interrupted=0
parallel_pid=""
stop_runs() {
    interrupted=$((interrupted + 1))
    [ -n "$parallel_pid" ] || return 0
    if [ "$interrupted" -eq 1 ]; then
        kill -HUP "$parallel_pid" 2>/dev/null || true
        for job in $(pgrep -P "$parallel_pid" || true); do
            kill -TERM -- "-$job" 2>/dev/null || true
        done
    else
        kill -TERM "$parallel_pid" 2>/dev/null || true
    fi
}
trap stop_runs INT TERM HUP

# One pass: the chunks still to run, through parallel, whose output (each
# line after its run's tag) is kept as it comes. Runs start half a second
# apart, so that two xvfb-run -a never pick one display number; a run asked
# to end gets two seconds to report before it is killed.
run_pass() {
    local pass=1 jobs
    while [ -e "$state/pass$pass.jobs" ]; do pass=$((pass + 1)); done
    jobs="$(perl -e "$lines_pl$plan_pl" -- "$list" "$state" "$pass" "$chunk" "$1")"
    [ "$jobs" -gt 0 ] || return 0
    setsid parallel --will-cite --jobs "$runs" --delay 0.5 --line-buffer --colsep '\t' \
        --tagstring '{1}' --termseq TERM,2000,TERM,1000,KILL,25 "${logins[@]}" \
        "$command" :::: "$state/pass$pass.jobs" >>"$state/pass$pass.out" 9>&- </dev/null &
    parallel_pid=$!
    while kill -0 "$parallel_pid" 2>/dev/null; do
        wait "$parallel_pid" 2>/dev/null || true
    done
    parallel_pid=""
}

run_pass 0
if [ "$interrupted" -eq 0 ]; then
    run_pass 1
fi
trap - ERR
status=0
perl -e "$lines_pl$join_pl" -- "$list" "$state" "$interrupted" || status=$?
# A failure of the join itself (perl's 255) is an early end too.
exit $((status <= 5 ? status : 4))
