# Sourced by the scripts that drive a program in tmux on the socket named
# by $socket: its screen, keys, a failure that shows the screen, and a wait
# (up to the seconds given, 20 by default) for a text on the screen, which
# returns at once when the screen is not to be read (screen_unread=yes).
screen() { tmux -L "$socket" capture-pane -p; }
keys() { tmux -L "$socket" send-keys "$@"; }
fail() {
  echo "FAILED: $*"
  screen 2>/dev/null || true
  exit 1
}
wait_for() {
  [ "${screen_unread:-}" != yes ] || return 0
  tries=$(( ${2:-20} * 10 ))
  while [ "$tries" -gt 0 ]; do
    if screen | grep -qF -- "$1"; then return 0; fi
    sleep 0.1
    tries=$((tries - 1))
  done
  fail "the screen never showed \"$1\""
}
