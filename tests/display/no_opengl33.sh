#!/usr/bin/env bash
# no_opengl33.sh GAME GAME_DIR WORK CLOSER: starts the real game where its start-up must stop: on
# a display whose OpenGL stops short of 3.3 (Mesa told to offer 3.2 at most), and with the vertex
# shader files removed. Each stop exits with code 1 and its fatal line on stderr, where a player
# without the message box reads it; the OpenGL one names the OpenGL 3.3 core context it needs,
# and neither names another system's interfaces. A start that stopped writes none of the
# player's files, whatever Config.cfg it read: the shipped one (a first run), one cut off part
# way, a whole one as a run that reached its loop writes it (naming 1024x768 at depth 32, which
# the device's fallbacks try to leave), or none at all. The folder is byte for byte as before.
set -u
game="$1"; game_dir="$2"; work="$3"; closer="$4"
. "$(dirname "$0")/game_run.sh" || exit 1
prepare_game_folder "$game" "$game_dir" "$work"
cd "$work"
# The whole file: written by a run that reached its loop and was closed, its screen lines then
# set to the mode asked for, whatever that run left in them.
printf 'firstrun=false\r\n' > Config.cfg
run_game_and_close "$closer" LC_ALL=en_GB.UTF-8
sed -i -e 's/^screenwidth=.*\r$/screenwidth=1024\r/' -e 's/^screenheight=.*\r$/screenheight=768\r/' \
  -e 's/^screendepth=.*\r$/screendepth=32\r/' Config.cfg
# The test's own files, kept out of what is compared.
mkdir -p aside
configs=aside
mv Config.cfg "$configs/whole"
for key in firstrun=false screenwidth=1024 screenheight=768 screendepth=32 transparentwindows=; do
  grep -q "^$key" "$configs/whole" || { echo "the settings written hold no $key line:"; cat "$configs/whole"; exit 1; }
done
cp "$game_dir/Config.cfg" "$configs/shipped"
grep -q '^firstrun=true$' "$configs/shipped" || { echo "the shipped Config.cfg is no first run's file with LF lines"; exit 1; }
printf 'firstrun=false\r\nlanguage=2\r\nsoundeffectsvol=37\r\nscreenwi' > "$configs/part"
# A twin and a graveyard of earlier runs beside them (the twins of a run of this language are
# written over the old ones).
rm -f Data/*.xtx Data/Graveyard*
head -c 56800 /dev/urandom > Data/Graveyard.dat
printf 'an old twin' > Data/Text0.xtx
cp Data/vstype?.nvv aside/

# Every file of the folder the game may write (not the game itself, nor its log), by content.
snapshot() {
  find . -path ./keldravin -prune -o -path ./game.log -prune -o -path ./aside -prune -o \( -type f -o -type l \) -print | sort |
    while read -r f; do printf '%s ' "$f"; if [ -L "$f" ]; then readlink "$f"; else md5sum < "$f"; fi; done
}

failures=0 runs=0
for stop in no-gl33 no-shaders; do
  for config in shipped part whole none; do
    rm -f Config.cfg
    [ "$config" = none ] || cp "$configs/$config" Config.cfg
    cp aside/vstype?.nvv Data/
    extra=()
    case "$stop" in
      no-gl33) extra+=(MESA_GL_VERSION_OVERRIDE=3.2); wanted="OpenGL 3.3 core context" ;;
      no-shaders) rm Data/vstype?.nvv; wanted="Nothing Can Be Drawn Without A Vertex Buffer And Vertex Shaders" ;;
    esac
    before=$(snapshot)
    env ASAN_OPTIONS=detect_leaks=0 KELDRAVIN_NO_MESSAGE_BOXES=1 LC_ALL=de_DE.UTF-8 "${extra[@]}" timeout 60 ./keldravin \
      > game.log 2>&1
    rc=$?
    after=$(snapshot)
    runs=$(( runs + 1 ))
    why=
    [ "$rc" -eq 1 ] || why="exit code $rc, not the stop's 1"
    line=$(grep '^Error: FATAL ERROR: ' game.log | tail -n 1)
    case "$line" in
      *"$wanted"*) ;;
      *) why="${why:+$why, }the fatal line does not say \"$wanted\": ${line:-none}" ;;
    esac
    grep -q 'Direct' game.log && why="${why:+$why, }a line names an interface of another system"
    if [ "$before" != "$after" ]; then
      why="${why:+$why, }the player's files changed"
      diff <(echo "$before") <(echo "$after")
      [ -e Config.cfg ] && [ "$config" != none ] && diff <(tr -d '\r' < "$configs/$config") <(tr -d '\r' < Config.cfg)
    fi
    if [ -n "$why" ]; then
      echo "$stop, $config Config.cfg: $why:"; cat game.log
      failures=$(( failures + 1 ))
    else
      echo "$stop, $config Config.cfg: exit code 1, saying: $line; every file left as it was"
    fi
  done
done
cp aside/vstype?.nvv Data/
echo "stopped starts: $failures of $runs runs failed"
[ "$failures" -eq 0 ]
