#!/usr/bin/env bash
# Starts the real game with SDL's disk audio driver, lets the intro music play for a few
# seconds, closes the window and checks that the music reached the output file at a level
# that is not silence.
set -u
game="$1"; game_dir="$2"; work="$3"; closer="$4"
. "$(dirname "$0")/game_run.sh"
prepare_game_folder "$game" "$game_dir" "$work"
printf 'firstrun=false\r\ntitlemusicvol=100\r\nsoundeffectsvol=100\r\n' > "$work/Config.cfg"
cd "$work"
run_game_and_close 8 "$closer" SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/out.raw"
grep -q "Is Corrupt\|Not Opened" game.log && { echo "a sound or music file was refused"; exit 1; }
[ -s out.raw ] || { echo "nothing reached the audio output"; exit 1; }
bytes=$(stat -c %s out.raw)
# 22,050 Hz stereo 16-bit: at least two seconds of output.
[ "$bytes" -ge 176400 ] || { echo "only $bytes bytes of output"; exit 1; }
rms=$(sox -t raw -r 22050 -e signed -b 16 -c 2 out.raw -n stats 2>&1 | awk '/^RMS lev dB/ {print $4}')
echo "audio output: $bytes bytes, RMS $rms dB"
awk -v r="$rms" 'BEGIN { exit !(r != "-inf" && r + 0 > -45) }' || { echo "the output is silent"; exit 1; }
