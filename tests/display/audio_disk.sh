#!/usr/bin/env bash
# Starts the real game with SDL's disk audio driver, lets the intro music play for a few
# seconds, closes the window and checks that the music reached the output file at a level
# that is not silence.
set -u
game="$1"; game_dir="$2"; work="$3"; closer="$4"
rm -rf "$work" && mkdir -p "$work" && cp -r "$game_dir"/. "$work"/
cp "$game" "$work/keldravin"
rm -f "$work/Config.cfg"
printf 'firstrun=false\r\ntitlemusicvol=100\r\nsoundeffectsvol=100\r\n' > "$work/Config.cfg"
cd "$work"
ASAN_OPTIONS=detect_leaks=0 SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/out.raw" KELDRAVIN_NO_MESSAGE_BOXES=1 ./keldravin > game.log 2>&1 &
pid=$!
sleep 8
if ! kill -0 "$pid" 2>/dev/null; then
  echo "the game ended early:"; cat game.log; exit 1
fi
"$closer" Keldravin 20 || { kill "$pid"; cat game.log; exit 1; }
for _ in $(seq 1 300); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$pid" 2>/dev/null; then
  echo "the game did not quit"; kill -9 "$pid"; cat game.log; exit 1
fi
wait "$pid"; rc=$?
cat game.log
[ "$rc" -eq 0 ] || { echo "exit code $rc"; exit 1; }
grep -q "Is Corrupt\|Not Opened" game.log && { echo "a sound or music file was refused"; exit 1; }
[ -s out.raw ] || { echo "nothing reached the audio output"; exit 1; }
bytes=$(stat -c %s out.raw)
# 22,050 Hz stereo 16-bit: at least two seconds of output.
[ "$bytes" -ge 176400 ] || { echo "only $bytes bytes of output"; exit 1; }
rms=$(sox -t raw -r 22050 -e signed -b 16 -c 2 out.raw -n stats 2>&1 | awk '/^RMS lev dB/ {print $4}')
echo "audio output: $bytes bytes, RMS $rms dB"
awk -v r="$rms" 'BEGIN { exit !(r != "-inf" && r + 0 > -45) }' || { echo "the output is silent"; exit 1; }
