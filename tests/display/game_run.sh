# Sourced by the display scripts that run the real game. prepare_game_folder GAME GAME_DIR WORK
# copies the game folder into WORK with the executable; run_game_and_close WAIT CLOSER [ENV...]
# starts it there with the given environment, waits WAIT seconds, closes its window the way a
# window manager does and checks that it quits with exit code 0. Both stop the script on failure.
prepare_game_folder() {
  rm -rf "$3" && mkdir -p "$3" && cp -r "$2"/. "$3"/
  cp "$1" "$3/keldravin"
  rm -f "$3/Config.cfg"
}

run_game_and_close() {
  local wait="$1" closer="$2"; shift 2
  # The real window and OpenGL stack run here; the leak checker can crash on their threads at
  # exit, and our own leaks are checked by the headless start-up tests.
  env ASAN_OPTIONS=detect_leaks=0 KELDRAVIN_NO_MESSAGE_BOXES=1 "$@" ./keldravin > game.log 2>&1 &
  local pid=$!
  sleep "$wait"
  if ! kill -0 "$pid" 2>/dev/null; then
    echo "the game ended before its window could be closed:"; cat game.log; exit 1
  fi
  "$closer" Keldravin 20 || { kill "$pid"; cat game.log; exit 1; }
  for _ in $(seq 1 300); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$pid" 2>/dev/null; then
    echo "the game did not quit after its window was closed"; kill -9 "$pid"; cat game.log; exit 1
  fi
  wait "$pid"; local rc=$?
  cat game.log
  [ "$rc" -eq 0 ] || { echo "exit code $rc"; exit 1; }
}
