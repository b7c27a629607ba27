#!/bin/sh
# The console's control event from a helper process, under wine in a
# terminal too small for the screen: with each output (the cells, then the
# sequences) the editor shows the notice, acts on nothing typed meanwhile,
# and the helper's GenerateConsoleCtrlEvent ends it with exit code 130, the
# database and the log untouched.
#   console_control.sh ROVADOD.EXE OMBPLAY.EXE TESTS.EXE WINE-RUN
set -eu
exe=$1 ombplay=$2 tests=$3 run=$4
. "$(dirname "$0")/scratch.sh"
cp "$exe" rovadod.exe
"$run" "$ombplay" sample 25 OMBPLAY.DAT >/dev/null
cp OMBPLAY.DAT before.dat
printf '\r\n' >ROVADOD.CFG

wait_until() {
  tries=$(( $2 * 10 ))
  while [ "$tries" -gt 0 ]; do
    if eval "$1"; then return 0; fi
    sleep 0.1
    tries=$((tries - 1))
  done
  return 1
}

# Runs the editor at 60 x 20 with output $1 under the helper sending event
# $2; echoes the editor's exit code.
session() {
  rm -f go exit-code
  tmux -L "$socket" -f /dev/null new-session -d -x 60 -y 20 -c "$work" \
    "env -u NO_COLOR -u ROVADOD_NOMOUSE ROVADOD_CONSOLE=$1 WINEDEBUG=trace+console '$run' '$tests' --control $2 go rovadod.exe 2>console-trace; echo \$? >exit-code; sleep 30"
  # Wine's console acts on only part of the sequences: with them, the
  # notice is looked for in wine's trace of the console calls.
  if [ "$1" = cells ]; then
    wait_until 'screen | grep -qF "ROVADOD needs a terminal of at least 80 x 25"' 60 || fail "no notice ($1)"
  else
    wait_until 'grep -qF "\\001b[?2026h\\001b[?25l\\001b[0m\\001b[2J\\001b[HROVADOD needs a terminal" console-trace' 60 ||
      fail "no notice ($1)"
  fi
  # The gems prompt, a value and the quit: acted on, they would change the
  # database and end the editor with 0.
  tmux -L "$socket" send-keys 6 1234 Enter q Enter
  sleep 3
  [ ! -s exit-code ] || fail "the editor ended on keys typed while the window was too small ($1)"
  cmp -s before.dat OMBPLAY.DAT || fail "keys typed while the window was too small changed the database ($1)"
  touch go
  wait_until '[ -s exit-code ]' 30 || fail "the editor did not end on the event ($1)"
  cat exit-code
  tmux -L "$socket" kill-server 2>/dev/null || true
}

event=break
code=$(session cells break) || { echo "$code"; exit 1; }
if [ "$code" = 99 ]; then
  # Wine 8 refuses Ctrl+Break from GenerateConsoleCtrlEvent (error 6); the
  # console's Ctrl+C event reaches the same handler.
  echo "wine refused Ctrl+Break from GenerateConsoleCtrlEvent: sending the console's Ctrl+C event instead"
  event=c
  code=$(session cells c) || { echo "$code"; exit 1; }
fi
[ "$code" = 130 ] || fail "exit code $code after the $event event (cells)"
code=$(session vt "$event") || { echo "$code"; exit 1; }
[ "$code" = 130 ] || fail "exit code $code after the $event event (sequences)"
cmp before.dat OMBPLAY.DAT || fail "the database changed"
[ ! -s ROVADOD.LOG ] || fail "the log holds changes"
echo "the $event event ended the editor with 130 with both outputs, nothing typed into the too small window acted on"
