#!/usr/bin/perl
# Stands in for sayfoto in the split script's tests: takes the options a
# split run gives, logs each address it loads, and reports as the program
# does. What an address begins with decides how it ends:
#   fail:   the address ends with the failure page ("unreachable")
#   die1:   the program ends at once with status 1 (its X connection broken)
#   die3:   the program ends at once with status 3 (xvfb-run without xauth)
#   once:   as die1 the first time the log shows it, "ok" afterwards
#   hang:   the program waits there until it is killed (STUB_HANG set only)
#   abandon: an error of the whole run: "error", the rest "unfinished", 4
# an empty or blank address is "unreachable"; any other ends "ok".
# STUB_REFUSE: every run ends with status 2 and no line, as bad options do.
use strict;
use warnings;
use Encode qw(decode encode);

my %option;
while (@ARGV) {
    my $name = shift @ARGV;
    $option{$name} = $name =~ /^--(addresses|folder|width|height)$/ ? shift @ARGV : 1;
}
exit 2 if $ENV{STUB_REFUSE};
$| = 1;
open(my $in, '<:raw', $option{'--addresses'}) or exit 2;
my @addresses = map { chomp; decode('UTF-8', $_) } <$in>;
$addresses[0] =~ s/^\x{FEFF}// if @addresses; # as the program reads its list

sub Field {
    my ($text) = @_;
    my %named = ("\\" => "\\\\", "\t" => "\\t", "\n" => "\\n", "\r" => "\\r");
    $text =~ s{([\x00-\x1f\\\x7f-\x9f\x{2028}\x{2029}])}{$named{$1} // sprintf('\\u%04x', ord $1)}ge;
    return encode('UTF-8', $text);
}

sub SeenBefore {
    my ($address) = @_;
    open(my $log, '<:raw', $ENV{STUB_LOG} // '/dev/null') or return 0;
    my $seen = grep { $_ eq Field($address) . "\n" } <$log>;
    return $seen > 1;
}

my $status = 0;
for my $n (1 .. @addresses) {
    my $address = $addresses[ $n - 1 ];
    open(my $log, ">>:raw", $ENV{STUB_LOG} // "/dev/null") or die;
    print $log Field($address), "\n";
    close($log);
    my $dies = $address =~ /^die1:/ || ($address =~ /^once:/ && !SeenBefore($address));
    $dies ||= $address =~ /^die3:/ && 3;
    if ($dies) {
        print STDERR "stub: ends at ", Field($address), "\n";
        exit $dies;
    }
    sleep 600 if $address =~ /^hang:/ && $ENV{STUB_HANG};
    if ($address =~ /^abandon:/) {
        print "$n\t", Field($address), "\t\terror\n";
        print "$_\t", Field($addresses[ $_ - 1 ]), "\t\tunfinished\n" for $n + 1 .. @addresses;
        exit 4;
    }
    my $word = $address =~ /^fail:/ || $address !~ /\S/ ? 'unreachable' : 'ok';
    $status = 1 if $word ne 'ok';
    print "$n\t", Field($address), "\t$option{'--folder'}/", Field($address), ".jpg\t$word\n";
}
exit $status;
