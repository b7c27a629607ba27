#!/bin/sh
# rovadod.exe under wine in a terminal: tmux (on a socket of this run's own)
# gives it a pseudo-terminal, in which wine gives it a real console. It
# opens the sample database, takes keys, writes two edits in two records and
# logs them; the database must then hold exactly those bytes. With "vt" as
# the fourth argument the virtual-terminal output is forced (ROVADOD_CONSOLE):
# wine's console acts on only part of the sequences, so the screen is not
# read then; the keys are typed ahead and each step waits for the database.
#   editor_session.sh ROVADOD.EXE OMBPLAY.EXE WINE-RUN [vt]
set -eu
exe=$1 ombplay=$2 run=$3 output=${4:-automatic}
[ "$output" != vt ] || screen_unread=yes
. "$(dirname "$0")/scratch.sh"
mkdir data
"$run" "$ombplay" sample 25 'data\OMBPLAY.DAT' >/dev/null
cp data/OMBPLAY.DAT before.dat
printf 'DATA\\\r\n' >ROVADOD.CFG

tmux -L "$socket" -f /dev/null new-session -d -x 80 -y 25 -c "$work" \
  "env -u NO_COLOR ROVADOD_CONSOLE=$output WINEDEBUG=trace+console '$run' '$exe' 2>console-trace; echo \$? >exit-code; sleep 1"

# Waits until the database differs from the file named.
wait_for_write() {
  tries=200
  while cmp -s "$1" data/OMBPLAY.DAT; do
    [ "$tries" -gt 0 ] || fail "the database was not written"
    sleep 0.1
    tries=$((tries - 1))
  done
}

if [ "$output" = vt ]; then
  tries=600
  until screen | grep -q '[^ ]'; do
    [ "$tries" -gt 0 ] || fail "the editor showed nothing"
    sleep 0.1
    tries=$((tries - 1))
  done
fi
wait_for "Record Number: 1 of 25" 60
keys 6
wait_for "Gems Change"
keys 1234 Enter
wait_for_write before.dat
wait_for "Gems Received: 1,234"
cp data/OMBPLAY.DAT after-gems.dat
keys ']'
wait_for "Record Number: 2 of 25"
keys 9
wait_for "Gold Coins Change"
keys 777 Enter
wait_for_write after-gems.dat
wait_for "Gold Coins: 777"
keys q
wait_for 'Database Path: DATA\OMBPLAY.DAT'
keys Enter
tries=200
while [ ! -s exit-code ] && [ "$tries" -gt 0 ]; do sleep 0.1; tries=$((tries - 1)); done
[ -s exit-code ] || fail "the editor did not end"
[ "$(cat exit-code)" = 0 ] || fail "exit code $(cat exit-code)"

# Gems of record 1 at byte 76 (1234 = D2 04), gold of record 2 at byte
# 86 + 82 (777 = 09 03 00 00); every other byte as it was.
cp before.dat expected.dat
printf '\322\004' | dd of=expected.dat bs=1 seek=76 conv=notrunc 2>/dev/null
printf '\011\003\000\000' | dd of=expected.dat bs=1 seek=168 conv=notrunc 2>/dev/null
cmp expected.dat data/OMBPLAY.DAT || fail "the database does not hold the edits alone"
grep -q "	1	gems	250	1234$(printf '\r')\$" ROVADOD.LOG || fail "no log line for the gems"
grep -q "	2	gold	0	777$(printf '\r')\$" ROVADOD.LOG || fail "no log line for the gold"
# Wine's trace of the console calls tells which output was used.
if [ "$output" = vt ]; then
  grep -qF 'WriteConsoleW' console-trace && grep -qF '\001b[?2026h' console-trace ||
    fail "no virtual-terminal sequences were written"
else
  grep -qF 'WriteConsoleOutputW' console-trace || fail "no cells were written"
  ! grep -qF '\001b[' console-trace || fail "sequences were written to wine's console"
fi
echo "the editor under wine ($output output) wrote both edits and logged them"
