# Sourced by the display scripts that run the real game. prepare_game_folder GAME GAME_DIR WORK
# copies the game folder into WORK with the executable; run_game_and_close CLOSER [ENV...]
# starts it there with the given environment, waits until its loop runs (the game creates the
# file KELDRAVIN_READY_FILE names) and then, if the script defines it, until after_ready
# returns, closes its window the way a window manager does and checks that it quits with exit
# code 0. Both stop the script on failure.
prepare_game_folder() {
  rm -rf "$3" && mkdir -p "$3" || exit 1
  # The data the game only reads is linked (it is tens of megabytes); what it writes is copied.
  local entry name
  for entry in "$2"/*; do
    name=${entry##*/}
    case "$name" in
      Objects|Textures|Fonts|Sound|Music) ln -s "$(cd "$entry" && pwd)" "$3/$name" ;;
      keldravin|Config.cfg) ;;
      *) cp -r "$entry" "$3/" ;;
    esac
  done
  # The executable is linked where it can be: a copy of tens of megabytes for every run is waste.
  ln -f "$1" "$3/keldravin" 2>/dev/null || cp "$1" "$3/keldravin"
}

# pause SECONDS: waits without starting a process (a sleep costs tens of milliseconds of CPU
# on a loaded machine, and the scripts poll): the read times out on a pipe no one writes to.
exec {pause_fd}<> <(:)
pause() { read -r -t "$1" -u "$pause_fd" _ || true; }

# wait_until SECONDS COMMAND...: polls the command every 50 ms; false when time ran out.
wait_until() {
  local tries=$(( $1 * 20 )); shift
  until "$@"; do
    tries=$(( tries - 1 ))
    [ "$tries" -gt 0 ] || return 1
    pause 0.05
  done
}

run_game_and_close() {
  local closer="$1"; shift
  local ready="$PWD/loop-started"
  rm -f "$ready"
  # The real window and OpenGL stack run here; the leak checker can crash on their threads at
  # exit, and our own leaks are checked by the headless start-up tests.
  env ASAN_OPTIONS=detect_leaks=0 KELDRAVIN_NO_MESSAGE_BOXES=1 KELDRAVIN_READY_FILE="$ready" "$@" ./keldravin \
    > game.log 2>&1 &
  local pid=$!
  game_gone() { ! kill -0 "$pid" 2>/dev/null; }
  loop_started() { [ -e "$ready" ] || game_gone; }
  wait_until 120 loop_started || { echo "the game's loop did not start"; kill -9 "$pid"; cat game.log; exit 1; }
  if game_gone; then
    echo "the game ended before its window could be closed:"; cat game.log; exit 1
  fi
  if declare -F after_ready > /dev/null; then
    after_ready || { echo "the game did not get there"; kill -9 "$pid"; cat game.log; exit 1; }
  fi
  "$closer" Keldravin 20 "$pid" || { kill "$pid"; cat game.log; exit 1; }
  if ! wait_until 30 game_gone; then
    echo "the game did not quit after its window was closed"; kill -9 "$pid"; cat game.log; exit 1
  fi
  wait "$pid"; local rc=$?
  cat game.log
  [ "$rc" -eq 0 ] || { echo "exit code $rc"; exit 1; }
}

# start_own_server: an Xvfb of the script's own in the work folder, its display in display and
# its process in server; stop_server stops it (and runs when the script ends).
server=
start_own_server() {
  trap stop_server EXIT
  : > display.number
  Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp 3>display.number 2>xvfb.log &
  server=$!
  has_number() { read -r n < display.number 2>/dev/null && [ -n "$n" ]; }
  wait_until 60 has_number || { echo "Xvfb did not start:"; cat xvfb.log; exit 1; }
  read -r n < display.number
  display=":$n"
}
stop_server() { [ -n "$server" ] && kill "$server" 2>/dev/null && wait "$server" 2>/dev/null; server=; }
