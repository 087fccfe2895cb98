#!/usr/bin/env bash
# Starts the real game, lets its loop run, then hangs up on it as a closing terminal does: it
# must end through the normal shut-down (exit 0, settings and text twins written), as it does
# for SIGTERM.
set -u
game="$1"; game_dir="$2"; work="$3"
. "$(dirname "$0")/game_run.sh" || exit 1
prepare_game_folder "$game" "$game_dir" "$work"
printf 'firstrun=true\r\nsoundeffectsvol=100\r\n' > "$work/Config.cfg"
cd "$work"
ready="$PWD/loop-started"
rm -f "$ready"
# A first run takes its language from the system's: a British English one, whose twin is
# language 0's, whatever locale the machine running the test has.
env ASAN_OPTIONS=detect_leaks=0 KELDRAVIN_NO_MESSAGE_BOXES=1 KELDRAVIN_READY_FILE="$ready" LC_ALL=en_GB.UTF-8 ./keldravin \
  > game.log 2>&1 &
pid=$!
# Hung up on once its loop runs (the game creates the ready file then), however loaded the machine.
loop_started() { [ -e "$ready" ] || ! kill -0 "$pid" 2>/dev/null; }
wait_until 120 loop_started || { echo "the game's loop did not start"; kill -9 "$pid"; cat game.log; exit 1; }
kill -0 "$pid" 2>/dev/null || { echo "the game ended before the hang-up:"; cat game.log; exit 1; }
kill -HUP "$pid"
game_gone() { ! kill -0 "$pid" 2>/dev/null; }
if ! wait_until 30 game_gone; then
  echo "the game did not end after SIGHUP"; kill -9 "$pid"; cat game.log; exit 1
fi
wait "$pid"; rc=$?
cat game.log
[ "$rc" -eq 0 ] || { echo "exit code $rc"; exit 1; }
grep -q '^firstrun=false' Config.cfg || { echo "Config.cfg not written at shut-down:"; cat Config.cfg; exit 1; }
[ -s Data/Text0.xtx ] || { echo "text twin not written at shut-down"; exit 1; }
echo "hang-up: clean exit through the shut-down"
