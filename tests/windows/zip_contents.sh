#!/bin/sh
# The archive cpack makes for Windows: both programs with their version
# resource, the word list, the licence and a read-me whose every line ends
# in CR LF and that speaks of Windows, not of the Debian build.
#   zip_contents.sh BUILD-DIR
set -eu
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAILED: $*"; exit 1; }
(cd "$build" && cpack -G ZIP -B "$work/out" >/dev/null) || fail "cpack"
zip=$(ls "$work"/out/*.zip)
(cd "$work" && unzip -q "$zip") || fail "unzip"
top=$(ls -d "$work"/rovadod-*-windows-x64)
for f in rovadod.exe ombplay.exe censor.dat LICENSE README.txt; do
  [ -f "$top/$f" ] || fail "no $f in the archive"
done
[ ! -e "$top/README.md" ] || fail "the Debian read-me is in the archive"
lines=$(wc -l <"$top/README.txt")
crlf=$(grep -c "$(printf '\r')\$" "$top/README.txt" || true)
[ "$lines" -gt 10 ] && [ "$lines" = "$crlf" ] || fail "README.txt: $crlf of $lines lines end in CR LF"
grep -q "rovadod.exe -C" "$top/README.txt" || fail "README.txt does not say how to start"
grep -q "ROVADOD.LOG" "$top/README.txt" || fail "README.txt does not say where the log goes"
! grep -qi "apt\|debian\|cmake" "$top/README.txt" || fail "README.txt speaks of the Debian build"
for exe in rovadod ombplay; do
  # The version resource's strings are UTF-16 in the file.
  LC_ALL=C grep -qaP 'L\x00e\x00g\x00a\x00l\x00C\x00o\x00p' "$top/$exe.exe" || fail "$exe.exe has no version resource"
  LC_ALL=C grep -qa "longPathAware" "$top/$exe.exe" || fail "$exe.exe has no manifest"
done
echo "the archive holds both programs and a Windows read-me in CR LF"
