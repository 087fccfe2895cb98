#!/usr/bin/env bash
# Starts the real game with SDL's disk audio driver, lets the intro music play until three
# seconds of it have reached the output file, closes the window and checks that the music
# reached the output at a level that is not silence.
set -u
game="$1"; game_dir="$2"; work="$3"; closer="$4"
. "$(dirname "$0")/game_run.sh" || exit 1
prepare_game_folder "$game" "$game_dir" "$work"
printf 'firstrun=false\r\ntitlemusicvol=100\r\nsoundeffectsvol=100\r\n' > "$work/Config.cfg"
cd "$work"
# 22,050 Hz stereo 16-bit: 88,200 bytes a second. What was written before the loop began is
# the silence of start-up; the music is what follows.
bytes_now() { stat -c %s out.raw 2>/dev/null || echo 0; }
after_ready() {
  start=$(( $(bytes_now) / 4 * 4 ))   # whole frames
  music_played() { [ "$(bytes_now)" -ge $(( start + 3 * 88200 )) ]; }
  # The driver writes no faster than the sound plays: no need to look before three seconds.
  pause 3
  wait_until 60 music_played
}
run_game_and_close "$closer" SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/out.raw"
grep -q "Is Corrupt\|Not Opened" game.log && { echo "a sound or music file was refused"; exit 1; }
[ -s out.raw ] || { echo "nothing reached the audio output"; exit 1; }
bytes=$(( $(bytes_now) - start ))
# At least two seconds of output since the loop began.
[ "$bytes" -ge 176400 ] || { echo "only $bytes bytes of output"; exit 1; }
rms=$(tail -c "+$(( start + 1 ))" out.raw | sox -t raw -r 22050 -e signed -b 16 -c 2 - -n stats 2>&1 |
      awk '/^RMS lev dB/ {print $4}')
echo "audio output: $bytes bytes since the loop began, RMS $rms dB"
awk -v r="$rms" 'BEGIN { exit !(r != "-inf" && r + 0 > -45) }' || { echo "the output is silent"; exit 1; }
