#!/usr/bin/env bash
# window_taken_away.sh GAME GAME_DIR WORK CLOSER destroyed|display-gone: starts the real game in a
# copy of its folder, lets its loop run, then takes its window away, destroyed by another
# program (destroyed) or with the whole X server gone (display-gone, on an Xvfb this script
# starts and stops). Either ends the game as a close does: exit code 0, stderr saying what
# happened, Config.cfg and the text twins written, a saved game and the graveyard left as they
# were.
set -u
game="$1"; game_dir="$2"; work="$3"; closer="$4"; how="$5"
. "$(dirname "$0")/game_run.sh" || exit 1
prepare_game_folder "$game" "$game_dir" "$work"
printf 'firstrun=true\r\nsoundeffectsvol=100\r\n' > "$work/Config.cfg"
cd "$work"
mkdir -p Games
# A save (any bytes: the title only lists it) and a graveyard of empty graves, to stay as they are.
head -c 3000 /dev/urandom > Games/Pilot-ABCDEFG.dat
cp Games/Pilot-ABCDEFG.dat save.before
head -c 56800 /dev/zero > Data/Graveyard.dat
cp Data/Graveyard.dat graveyard.before

display="${DISPLAY:-}"
[ "$how" != display-gone ] || start_own_server

ready="$PWD/loop-started"
rm -f "$ready"
# A first run takes its language from the system's: a British English one, whose twins are
# language 0's, whatever locale the machine running the test has.
env DISPLAY="$display" ASAN_OPTIONS=detect_leaks=0 KELDRAVIN_NO_MESSAGE_BOXES=1 KELDRAVIN_READY_FILE="$ready" \
  LC_ALL=en_GB.UTF-8 ./keldravin > game.log 2>&1 &
pid=$!
game_gone() { ! kill -0 "$pid" 2>/dev/null; }
loop_started() { [ -e "$ready" ] || game_gone; }
wait_until 120 loop_started || { echo "the game's loop did not start"; kill -9 "$pid"; cat game.log; exit 1; }
game_gone && { echo "the game ended before its window was taken away:"; cat game.log; exit 1; }
if [ "$how" = destroyed ]; then
  DISPLAY="$display" "$closer" --destroy Keldravin 20 "$pid" || { kill "$pid"; cat game.log; exit 1; }
  said="window was destroyed"
else
  stop_server
  said="connection to the display was lost"
fi
if ! wait_until 30 game_gone; then
  echo "the game did not end after its window was taken away"; kill -9 "$pid"; cat game.log; exit 1
fi
wait "$pid"; rc=$?
cat game.log
[ "$rc" -eq 0 ] || { echo "exit code $rc"; exit 1; }
grep -q "$said" game.log || { echo "stderr does not say that the $said"; exit 1; }
grep -q '^firstrun=false' Config.cfg || { echo "Config.cfg not written at the end:"; cat Config.cfg; exit 1; }
grep -q '^soundeffectsvol=100' Config.cfg || { echo "Config.cfg lost a setting"; exit 1; }
[ -s Data/Text0.xtx ] && [ -s Data/Heading0.xtx ] || { echo "text twins not written"; exit 1; }
cmp -s Games/Pilot-ABCDEFG.dat save.before || { echo "the saved game was changed"; exit 1; }
cmp -s Data/Graveyard.dat graveyard.before || { echo "the graveyard was changed"; exit 1; }
echo "window $how: the game ended as on a close, its files written, the save untouched"
