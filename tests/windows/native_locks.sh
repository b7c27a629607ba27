#!/bin/sh
# A native process's fcntl lock against the file services under wine, both
# ways: wine keeps the whole-file lock that goes with a deny-all open as an
# fcntl lock, so the add-on running natively and the editor under wine
# exclude each other. The native side is perl (always on Debian), with the
# struct flock of x86-64 Linux.
#   native_locks.sh TESTS.EXE WINE-RUN
set -eu
tests=$1 run=$2
work=$(mktemp -d)
cleanup() {
  touch "$work/release"
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
head -c 258 /dev/zero >"$work/OMBPLAY.DAT"
windows_name="Z:$(printf '%s' "$work/OMBPLAY.DAT" | tr / '\\')"

# lock FILE TYPE: takes the fcntl lock (w or r) and holds it until the file
# "release" appears; exits 1 at once when another process holds the file.
lock() {
  perl -e '
    use Fcntl qw(F_SETLK F_WRLCK F_RDLCK SEEK_SET O_RDWR);
    my ($file, $type, $dir) = @ARGV;
    sysopen(my $fh, $file, O_RDWR) or die "open $file: $!";
    my $lock = pack("s s x![q] q q i x![q]", $type eq "w" ? F_WRLCK : F_RDLCK, SEEK_SET, 0, 0, 0);
    fcntl($fh, F_SETLK, $lock) or exit 1;
    open(my $ready, ">", "$dir/locked"); close($ready);
    for (1 .. 600) { last if -e "$dir/release"; select(undef, undef, undef, 0.05); }
    exit 0;' "$1" "$2" "$work"
}

# 1. The native process holds the file: the program under wine is denied.
lock "$work/OMBPLAY.DAT" w &
tries=100
while [ ! -e "$work/locked" ] && [ "$tries" -gt 0 ]; do sleep 0.05; tries=$((tries - 1)); done
[ -e "$work/locked" ] || { echo "FAILED: the native lock was not taken"; exit 1; }
ROVADOD_NATIVE_LOCKED="$windows_name" "$run" "$tests" --gtest_filter='WinNativeLock.*'
touch "$work/release"
wait
rm -f "$work/release" "$work/locked"

# 2. The program under wine holds the file with deny-all: no native lock.
fifo="$work/hold-input"
mkfifo "$fifo"
"$run" "$tests" --hold "$windows_name" 0x12 <"$fifo" >"$work/held" &
exec 3>"$fifo"
tries=200
while ! grep -q held "$work/held" 2>/dev/null && [ "$tries" -gt 0 ]; do sleep 0.05; tries=$((tries - 1)); done
grep -q held "$work/held" || { echo "FAILED: the program under wine did not hold the file"; exit 1; }
for type in w r; do
  if lock "$work/OMBPLAY.DAT" "$type"; then
    echo "FAILED: a native $type lock was granted while the program held the file"
    exit 1
  fi
done
exec 3>&-
wait
touch "$work/release"
lock "$work/OMBPLAY.DAT" w || { echo "FAILED: the file stayed locked after the program let go"; exit 1; }
echo "native fcntl locks and the program under wine exclude each other"
