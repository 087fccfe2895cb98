#!/usr/bin/env bash
# Starts the real game in a copy of its folder, lets its loop run, closes its window the way
# a window manager does, and checks that it exits 0 after writing Config.cfg with firstrun=false.
set -u
game="$1"; game_dir="$2"; work="$3"; closer="$4"
rm -rf "$work" && mkdir -p "$work" && cp -r "$game_dir"/. "$work"/
cp "$game" "$work/keldravin"
rm -f "$work/Config.cfg"
printf 'firstrun=true\r\nsoundeffectsvol=100\r\n' > "$work/Config.cfg"
cd "$work"
# The real window and OpenGL stack run here; the leak checker can crash on their threads at
# exit, and our own leaks are checked by the headless start-up tests.
ASAN_OPTIONS=detect_leaks=0 KELDRAVIN_NO_MESSAGE_BOXES=1 ./keldravin > game.log 2>&1 &
pid=$!
sleep 2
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
wait "$pid"; rc=$?
cat game.log
[ "$rc" -eq 0 ] || { echo "exit code $rc"; exit 1; }
grep -q '^firstrun=false' Config.cfg || { echo "Config.cfg lacks firstrun=false:"; cat Config.cfg; exit 1; }
grep -q '^soundeffectsvol=100' Config.cfg || { echo "Config.cfg lost a setting"; exit 1; }
[ -f Data/Graveyard.dat ] && [ "$(stat -c %s Data/Graveyard.dat)" -eq 56800 ] || { echo "graveyard not written"; exit 1; }
echo "window close: clean exit, settings and graveyard written"
