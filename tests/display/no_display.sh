#!/usr/bin/env bash
# Starts the real game with no display to open: it must refuse SDL's invisible fallback
# drivers, say why, exit non-zero at once and leave its files alone. Asked for by name, the
# off-screen driver is not refused.
set -u
game="$1"; game_dir="$2"; work="$3"
. "$(dirname "$0")/game_run.sh" || exit 1
prepare_game_folder "$game" "$game_dir" "$work"
printf 'firstrun=true\r\n' > "$work/Config.cfg"
cd "$work"
run() { env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ASAN_OPTIONS=detect_leaks=0 KELDRAVIN_NO_MESSAGE_BOXES=1 "$@"; }
# A display no server holds (another program on this machine may well have one at :77).
wrong_display=77
while [ -e "/tmp/.X11-unix/X$wrong_display" ] || [ -e "/tmp/.X$wrong_display-lock" ]; do
  wrong_display=$(( wrong_display + 1 ))
done
start=$(date +%s%N)
# The guard only keeps a fault from hanging the test run; the refusal comes before any window.
run DISPLAY=:$wrong_display timeout 10 ./keldravin > wrong.log 2>&1; wrong=$?
run timeout 10 ./keldravin > none.log 2>&1; rc=$?
ms=$(( ($(date +%s%N) - start) / 1000000 ))
cat none.log wrong.log
for r in "$rc" "$wrong"; do
  [ "$r" -ne 0 ] && [ "$r" -ne 124 ] || { echo "exit code $r: the game did not refuse to run without a display"; exit 1; }
done
grep -q "needs a display" none.log && grep -q "DISPLAY is \":$wrong_display\"" wrong.log || { echo "no message about the display"; exit 1; }
[ "$(cat Config.cfg)" = "$(printf 'firstrun=true\r\n')" ] || { echo "Config.cfg was written"; exit 1; }
[ ! -e Data/Graveyard.dat ] || { echo "the graveyard was written"; exit 1; }
run SDL_VIDEODRIVER=dummy timeout 10 ./keldravin > asked.log 2>&1
! grep -q "needs a display" asked.log || { echo "a driver asked for by name was refused"; exit 1; }
echo "no display: refused with exit codes $rc and $wrong in $ms ms for both runs"
