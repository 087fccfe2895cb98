#!/usr/bin/env bash
# Starts the real game on a display whose OpenGL stops short of 3.3 (Mesa told to offer 3.2 at
# most): start-up must stop with exit code 1 and its fatal line on stderr, where a player
# without the message box reads it, naming the OpenGL 3.3 core context it needs and no other
# system's interfaces.
set -u
game="$1"; game_dir="$2"; work="$3"
. "$(dirname "$0")/game_run.sh" || exit 1
prepare_game_folder "$game" "$game_dir" "$work"
printf 'firstrun=false\r\n' > "$work/Config.cfg"
cd "$work"
env ASAN_OPTIONS=detect_leaks=0 KELDRAVIN_NO_MESSAGE_BOXES=1 MESA_GL_VERSION_OVERRIDE=3.2 timeout 60 ./keldravin \
  > game.log 2>&1; rc=$?
cat game.log
[ "$rc" -eq 1 ] || { echo "exit code $rc: start-up did not stop as it should without OpenGL 3.3"; exit 1; }
line=$(grep '^Error: FATAL ERROR: ' game.log) || { echo "no fatal line on stderr"; exit 1; }
case "$line" in
  *"OpenGL 3.3 core context"*) ;;
  *) echo "the fatal line does not name the OpenGL 3.3 core context: $line"; exit 1 ;;
esac
! grep -q 'Direct' game.log || { echo "a line names an interface of another system"; exit 1; }
echo "no OpenGL 3.3: start-up stopped with exit code 1, saying: $line"
