#!/usr/bin/env bash
# Starts the real game on a display whose OpenGL stops short of 3.3 (Mesa told to offer 3.2 at
# most): start-up must stop with exit code 1 and its fatal line on stderr, where a player
# without the message box reads it, naming the OpenGL 3.3 core context it needs and no other
# system's interfaces. The smaller modes the device falls back to failed as well, so the
# player's settings stay as they were read: Config.cfg, a whole one as the game writes it and
# naming 1024x768 at depth 32, is byte for byte the same after the start that stopped.
set -u
game="$1"; game_dir="$2"; work="$3"
. "$(dirname "$0")/game_run.sh" || exit 1
prepare_game_folder "$game" "$game_dir" "$work"
cd "$work"
start() {
  env ASAN_OPTIONS=detect_leaks=0 KELDRAVIN_NO_MESSAGE_BOXES=1 MESA_GL_VERSION_OVERRIDE=3.2 timeout 60 ./keldravin \
    > game.log 2>&1
}
# The first start writes every setting in the game's own form; its screen lines are then set
# to the mode asked for, whatever that start left in them.
printf 'firstrun=false\r\nscreenwidth=1024\r\nscreenheight=768\r\nscreendepth=32\r\n' > Config.cfg
start
sed -i -e 's/^screenwidth=.*\r$/screenwidth=1024\r/' -e 's/^screenheight=.*\r$/screenheight=768\r/' \
  -e 's/^screendepth=.*\r$/screendepth=32\r/' Config.cfg
cp Config.cfg Config.before
for key in screenwidth=1024 screenheight=768 screendepth=32 transparentwindows=; do
  grep -q "^$key" Config.before || { echo "the settings written hold no $key line:"; cat Config.before; exit 1; }
done
start; rc=$?
cat game.log
[ "$rc" -eq 1 ] || { echo "exit code $rc: start-up did not stop as it should without OpenGL 3.3"; exit 1; }
line=$(grep '^Error: FATAL ERROR: ' game.log) || { echo "no fatal line on stderr"; exit 1; }
case "$line" in
  *"OpenGL 3.3 core context"*) ;;
  *) echo "the fatal line does not name the OpenGL 3.3 core context: $line"; exit 1 ;;
esac
! grep -q 'Direct' game.log || { echo "a line names an interface of another system"; exit 1; }
if ! cmp -s Config.before Config.cfg; then
  echo "Config.cfg changed by a start that stopped:"
  diff <(tr -d '\r' < Config.before) <(tr -d '\r' < Config.cfg)
  exit 1
fi
echo "no OpenGL 3.3: start-up stopped with exit code 1, saying: $line; Config.cfg left as it was read"
