#!/bin/bash
# The bash completions, sourced as bash-completion sources them: COMPREPLY
# for command lines typed so far, in a scratch directory of known files.
# tests/packaging/completion_test.sh COMPLETIONS_DIR
set -u
completions=$(cd "$1" && pwd) || exit 1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch" || exit 1
touch OMBPLAY.DAT OMBPLAY.DAX players.csv
mkdir boards
# compopt only works inside a completion that bash itself started.
compopt() { :; }
. "$completions/ombplay" || exit 1
. "$completions/rovadod" || exit 1

failures=0
# expect "COMMAND LINE WITH CURSOR AT THE END" "SORTED REPLY"
expect() {
  local line=$1 want=$2
  read -r -a COMP_WORDS <<<"$line"
  # A line ending in a space completes a new, empty word.
  [[ $line == *' ' ]] && COMP_WORDS+=("")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMPREPLY=()
  "_${COMP_WORDS[0]}"
  local got
  got=$(printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' ' | sed 's/ $//')
  if [ "$got" != "$want" ]; then
    echo "FAIL: '$line' offered '$got', wanted '$want'"
    failures=$((failures + 1))
  fi
}

expect "ombplay re" "reset revert"
expect "ombplay ch" "check"
expect "ombplay reset OMBPLAY.DAT a" "all"
# Options anywhere: before the file, between the operands, after "--".
expect "ombplay reset --no-log OMBPLAY.DAT a" "all"
expect "ombplay reset --log changes.log OMBPLAY.DAT a" "all"
expect "ombplay reset OMBPLAY.DAT --no-log a" "all"
expect "ombplay set --no-log OM" "OMBPLAY.DAT OMBPLAY.DAX"
expect "ombplay set --log x.log --no-log OMBPLAY.D" "OMBPLAY.DAT OMBPLAY.DAX"
expect "ombplay set --no-log OMBPLAY.DAT 1 ge" "gems="
expect "ombplay set OMBPLAY.DAT --no-log 1 gems=3 str" "strength="
expect "ombplay set OMBPLAY.DAT 1 --" "--help --log --no-log"
expect "ombplay set -- OMBPLAY.DAT 1 de" "defense="
expect "ombplay import --dry-run OMBPLAY.DAT pl" "players.csv"
expect "ombplay import --dry-run --no-log OMBPLAY.DAT players.csv " ""
expect "ombplay dump --csv OM" "OMBPLAY.DAT OMBPLAY.DAX"
expect "ombplay dump --j" "--json"
expect "ombplay sample 3 OM" "OMBPLAY.DAT OMBPLAY.DAX"
expect "ombplay sample O" ""
expect "ombplay backup --help" "--help"
expect "ombplay history --log x.log OM" "OMBPLAY.DAT OMBPLAY.DAX"
expect "ombplay history OMBPLAY.DAT pl" ""
expect "ombplay revert --dry-run OMBPLAY.DAT 3 --n" "--no-log"
expect "ombplay diff --csv OMBPLAY.DAT OM" "OMBPLAY.DAT OMBPLAY.DAX"
expect "ombplay check --s" "--strict"
expect "ombplay bu" "bulletin"
expect "ombplay bulletin --a" "--ansi --ascii"
expect "ombplay bulletin --by g" "gems gold"
expect "ombplay bulletin --top " "all"
expect "ombplay bulletin --show gems,st" "gems,strength"
expect "ombplay bulletin --show p" "player_number"
expect "ombplay bulletin -o pl" "players.csv"
expect "ombplay bulletin --title " ""
# An option's value is no operand: the database is still the first.
expect "ombplay bulletin --by gold --top 5 -o out.ans OMBPLAY.D" "OMBPLAY.DAT OMBPLAY.DAX"
expect "ombplay bulletin OMBPLAY.DAT pl" ""
# --log's own file is a file wherever it stands.
expect "ombplay reset --log pl" "players.csv"
expect "rovadod --log pl" "players.csv"
expect "rovadod -C b" "boards"
expect "rovadod --directory bo" "boards"
expect "rovadod --rea" "--read-only"

if [ $failures -ne 0 ]; then
  echo "$failures completion(s) wrong"
  exit 1
fi
echo "every completion as expected"
