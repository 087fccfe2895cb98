#!/usr/bin/env bash
# display_lost_at_start.sh GAME GAME_DIR WORK [TRIALS]: starts the real game again and again,
# each time on an Xvfb of its own, and stops that server at moments spread over 0.2-2.5 s after
# the start: while SDL opens the display, while the window and the GL driver's set-up are made,
# while the loading screen is up and the sound effects decode. However the loss falls, the game
# ends without an abort or a crash (no signal, no sanitizer report), within seconds. Lost before
# its loop began, it writes none of the player's files (Config.cfg as it was, no text twin, no
# graveyard); lost once its loop runs, it writes Config.cfg whole, as a close does.
set -u
game="$1"; game_dir="$2"; work="$3"; trials="${4:-20}"
. "$(dirname "$0")/game_run.sh" || exit 1
prepare_game_folder "$game" "$game_dir" "$work"
cd "$work"
printf 'firstrun=false\r\nlanguage=0\r\nsoundeffectsvol=37\r\n' > Config.original

failures=0 lost_said=0 rewritten=0
for (( i = 0; i < trials; ++i )); do
  # 0.2 s to 2.5 s in even steps, in milliseconds.
  ms=$(( 200 + (trials > 1 ? i * 2300 / (trials - 1) : 0) ))
  delay=$(printf '%d.%03d' $(( ms / 1000 )) $(( ms % 1000 )))
  cp Config.original Config.cfg
  rm -f Data/*.xtx Data/Graveyard.dat loop-started
  start_own_server
  env DISPLAY="$display" ASAN_OPTIONS=detect_leaks=0 KELDRAVIN_NO_MESSAGE_BOXES=1 LC_ALL=en_GB.UTF-8 \
    KELDRAVIN_READY_FILE="$PWD/loop-started" ./keldravin > game.log 2>&1 &
  pid=$!
  pause "$delay"
  stop_server
  game_gone() { ! kill -0 "$pid" 2>/dev/null; }
  if ! wait_until 30 game_gone; then
    echo "trial $i (display lost at $delay s): the game did not end"; kill -9 "$pid"; cat game.log
    failures=$(( failures + 1 )); wait "$pid"; continue
  fi
  wait "$pid"; rc=$?
  why=
  [ "$rc" -lt 128 ] || why="ended by signal $(( rc - 128 ))"
  grep -q 'AddressSanitizer\|UndefinedBehaviorSanitizer\|runtime error\|terminate called' game.log && why="crashed"
  # Written whole by a shut-down or the display-lost ending of a run whose loop began (the ready
  # file is made just before it), or not at all.
  if ! cmp -s Config.cfg Config.original; then
    rewritten=$(( rewritten + 1 ))
    grep -q '^soundeffectsvol=37' Config.cfg || why="${why:+$why, }Config.cfg lost a setting"
    [ -e loop-started ] || why="${why:+$why, }Config.cfg written by a start that never reached its loop"
  elif [ -e loop-started ]; then
    why="${why:+$why, }Config.cfg not written by a run whose loop began"
  fi
  if [ ! -e loop-started ] && compgen -G 'Data/*.xtx' > /dev/null; then
    why="${why:+$why, }a text twin written by a start that never reached its loop"
  fi
  if grep -q 'connection to the display was lost' game.log; then
    lost_said=$(( lost_said + 1 ))
    # The line says what was done with the files.
    if [ -e loop-started ]; then
      grep -q 'written as on a close' game.log || why="${why:+$why, }the line does not say the files were written"
    else
      grep -q "leaving the player's files as they were\|leaving its settings as they were read" game.log ||
        why="${why:+$why, }the line does not say the files were left"
    fi
  fi
  if [ -n "$why" ]; then
    echo "trial $i (display lost at $delay s): $why (exit code $rc):"; cat game.log
    failures=$(( failures + 1 ))
  else
    echo "trial $i (display lost at $delay s): exit code $rc; $(head -c 100 game.log | head -n 1)"
  fi
done
echo "display lost at start: $failures of $trials trials failed; $lost_said said the display was lost;" \
     "$rewritten wrote Config.cfg anew"
[ "$failures" -eq 0 ]
