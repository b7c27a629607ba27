# Sourced by the scripts that run the editor under wine in a terminal, once
# $exe is set: the build's own wine prefix (which wine-run finds only from
# inside the build), a scratch directory made the current one and a tmux
# server on a socket of this run's own, both gone when the script ends, and
# the screen's functions.
scripts=$(cd "$(dirname "$0")" && pwd)
export WINEPREFIX="${WINEPREFIX:-$(cd "$(dirname "$exe")" && pwd)/wineprefix}"
work=$(mktemp -d)
socket="rovadod-wine-$$"
cleanup() {
  tmux -L "$socket" kill-server 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
cd "$work"
. "$scripts/tmux_screen.sh"
