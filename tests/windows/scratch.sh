# Sourced by the scripts that run the editor under wine in a terminal: a
# scratch directory, made the current one, and a tmux server on a socket of
# this run's own, both gone when the script ends; the screen and a failure.
work=$(mktemp -d)
socket="rovadod-wine-$$"
cleanup() {
  tmux -L "$socket" kill-server 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
cd "$work"
screen() { tmux -L "$socket" capture-pane -p; }
fail() {
  echo "FAILED: $*"
  screen 2>/dev/null || true
  exit 1
}
