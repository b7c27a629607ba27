#!/bin/sh
# Both programs under wine in a folder whose name holds spaces and letters
# code page 437 has no glyph for (Cyrillic, Greek): ombplay makes, dumps
# and backs up the database there; the editor, started with -C and no
# configuration, runs its set-up, and started there again finds
# ROVADOD.CFG, opens the database, writes an edit and logs it there.
#   wide_folder.sh ROVADOD.EXE OMBPLAY.EXE WINE-RUN
set -eu
exe=$1 ombplay=$2 run=$3
. "$(dirname "$0")/scratch.sh"
base=$work
folder="Сервер Ωμέγα/casino"
mkdir -p "$base/$folder/копии"
cp "$exe" "$ombplay" "$base/$folder/"
cd "$base/$folder"

"$run" ./rovadod.exe --help >help.txt || fail "rovadod --help"
grep -q "^The files, .*: README.txt" help.txt || fail "the help names no README.txt: $(tail -1 help.txt)"
! grep -q "TERM\|man rovadod\|/etc/\|/srv/" help.txt || fail "the help speaks of another host: $(cat help.txt)"
"$run" ./ombplay.exe sample 25 OMBPLAY.DAT >/dev/null || fail "ombplay sample"
"$run" ./ombplay.exe dump OMBPLAY.DAT >dump.txt || fail "ombplay dump in the folder"
grep -q "^25 records in " dump.txt || fail "the dump in the folder: $(tail -1 dump.txt)"
cd "$base"
"$run" "$folder/ombplay.exe" dump --csv "$folder/OMBPLAY.DAT" >"$folder/dump.csv" || fail "ombplay dump by its path"
[ "$(wc -l <"$folder/dump.csv")" -eq 26 ] || fail "the CSV dump by its path"
"$run" "$folder/ombplay.exe" backup "$folder/OMBPLAY.DAT" "$folder/копии/" >/dev/null || fail "ombplay backup"
cmp "$folder/OMBPLAY.DAT" "$folder/копии/OMBPLAY.DAT" || fail "the backup is not the database"
# A value is UTF-8 on the command line, as on the terminal build.
"$run" "$folder/ombplay.exe" set --no-log "$folder/копии/OMBPLAY.DAT" 2 real_name=Zoë >/dev/null || fail "ombplay set"
"$run" "$folder/ombplay.exe" dump --csv "$folder/копии/OMBPLAY.DAT" | grep -q '^2,.*Zoë' || fail "the name set is not Zoë"
# A database path of more than 260 characters, by its full path.
long="$base/$folder"
while [ ${#long} -lt 300 ]; do long="$long/Ωμέγα-ώρα-$(printf '%040d' 0)"; done
mkdir -p "$long"
"$run" "$folder/ombplay.exe" sample 5 "$long/OMBPLAY.DAT" >/dev/null || fail "ombplay sample on a long path"
"$run" "$folder/ombplay.exe" dump "$long/OMBPLAY.DAT" | grep -q "^5 records in " || fail "ombplay dump on a long path"
cp "$folder/OMBPLAY.DAT" before.dat

wait_end() {
  tries=200
  while [ ! -s exit-code ] && [ "$tries" -gt 0 ]; do sleep 0.1; tries=$((tries - 1)); done
  [ -s exit-code ] || fail "the editor did not end"
  [ "$(cat exit-code)" = 0 ] || fail "exit code $(cat exit-code)"
  rm -f exit-code
}

# -C names the folder; the set-up's empty answer keeps the database there.
tmux -L "$socket" -f /dev/null new-session -d -x 80 -y 25 -c "$base" \
  "'$run' '$folder/rovadod.exe' -C '$folder'; echo \$? >'$base/exit-code'; sleep 1"
wait_for "Installation" 60
keys Enter
wait_for "Record Number: 1 of 25"
[ -f "$folder/ROVADOD.CFG" ] || fail "the set-up wrote no ROVADOD.CFG in the folder"
keys q
wait_for "Database Path:"
keys Enter
wait_end

# Started in the folder: its ROVADOD.CFG, an edit, the log beside it.
# The first run's server is gone before the second starts on its socket.
while tmux -L "$socket" has-session 2>/dev/null; do sleep 0.1; done
tmux -L "$socket" -f /dev/null new-session -d -x 80 -y 25 -c "$base/$folder" \
  "'$run' ./rovadod.exe; echo \$? >'$base/exit-code'; sleep 1"
wait_for "Record Number: 1 of 25" 60
keys 6
wait_for "Gems Change"
keys 1234 Enter
wait_for "Gems Received: 1,234"
keys q
wait_for "Database Path: OMBPLAY.DAT"
keys Enter
wait_end
cp before.dat expected.dat
printf '\322\004' | dd of=expected.dat bs=1 seek=76 conv=notrunc 2>/dev/null
cmp expected.dat "$folder/OMBPLAY.DAT" || fail "the database does not hold the edit alone"
grep -q "	1	gems	250	1234$(printf '\r')\$" "$folder/ROVADOD.LOG" || fail "no log line for the gems in the folder"
echo "both programs worked in a folder named $folder"
