#!/usr/bin/env bash
# own_display.sh [--screen WIDTHxHEIGHT] COMMAND [ARGS...]: runs COMMAND under an Xvfb of its
# own (1280x1024 unless given, 24-bit colour) and stops the server after, passing on COMMAND's
# exit code. The server picks a free display number itself and says so once it takes
# connections, so any number of these can start at once without racing for a number and
# without a fixed wait.
set -u
screen=1280x1024
if [ "${1:-}" = --screen ]; then screen="$2"; shift 2; fi
dir=$(mktemp -d "${TMPDIR:-/tmp}/keldravin-xvfb-XXXXXX") || exit 1
server= child=
stop() {
  [ -n "$child" ] && kill "$child" 2>/dev/null
  [ -n "$server" ] && kill "$server" 2>/dev/null && wait "$server" 2>/dev/null
  rm -rf "$dir"
}
trap stop EXIT
trap 'exit 130' INT TERM
Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp 3>"$dir/display" 2>"$dir/log" &
server=$!
# Polled without starting a process a time (a grep and a sleep each poll cost more than the
# wait): the file is read by the shell, and the pause is a read that times out on a pipe no
# one writes to.
exec {pause_fd}<> <(:)
number=
for (( i = 0; i < 3000; ++i )); do
  read -r number 2>/dev/null < "$dir/display"
  [[ "$number" =~ ^[0-9]+$ ]] && break
  number=
  kill -0 "$server" 2>/dev/null || break
  read -r -t 0.01 -u "$pause_fd" _ || true
done
exec {pause_fd}<&-
if [ -z "$number" ]; then
  echo "own_display.sh: Xvfb did not start:" >&2
  cat "$dir/log" >&2
  exit 1
fi
# In the background, so that a signal to stop reaches the trap at once and ends COMMAND too.
DISPLAY=":$number" "$@" &
child=$!
wait "$child"
rc=$?
child=
exit $rc
