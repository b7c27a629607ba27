#!/bin/sh
# rovadod.exe under wine in a terminal: tmux (on a socket of this run's own)
# gives it a pseudo-terminal, in which wine gives it a real console. It
# opens the sample database, takes keys, writes two edits in two records and
# logs them; the database must then hold exactly those bytes.
#   editor_session.sh ROVADOD.EXE OMBPLAY.EXE WINE-RUN
set -eu
exe=$1 ombplay=$2 run=$3
here=$(cd "$(dirname "$0")" && pwd)
# The build's own prefix, which wine-run finds only from inside the build.
export WINEPREFIX="${WINEPREFIX:-$(cd "$(dirname "$exe")" && pwd)/wineprefix}"
work=$(mktemp -d)
socket="rovadod-wine-$$"
cleanup() {
  tmux -L "$socket" kill-server 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
cd "$work"
mkdir data
"$run" "$ombplay" sample 25 'data\OMBPLAY.DAT' >/dev/null
cp data/OMBPLAY.DAT before.dat
printf 'DATA\\\r\n' >ROVADOD.CFG

tmux -L "$socket" -f /dev/null new-session -d -x 80 -y 25 -c "$work" \
  "'$run' '$exe'; echo \$? >exit-code; sleep 1"
. "$here/tmux_screen.sh"

wait_for "Record Number: 1 of 25" 60
keys 6
wait_for "Gems Change"
keys 1234 Enter
wait_for "Gems Received: 1,234"
keys ']'
wait_for "Record Number: 2 of 25"
keys 9
wait_for "Gold Coins Change"
keys 777 Enter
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
echo "the editor under wine wrote both edits and logged them"
