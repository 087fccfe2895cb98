#!/usr/bin/env bash
# The real game on a first run, driven by keys sent to its window: the intro skipped once its
# first-run lock is over, New game, Standard galaxy, the character page confirmed, the new
# pilot launched; the welcome popup's two pages are photographed and closed, the ship thrusts
# and turns, and flight is photographed. Each picture is checked (the popup's box lit where the
# popup stands, flight not dark and without the box), then the window is closed: exit 0 with
# firstrun=false in Config.cfg. The pictures stay in WORK as popup.ppm, popup2.ppm, flight.ppm.
set -u
game="$1"; game_dir="$2"; work="$3"; closer="$4"; driver="$5"
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/game_run.sh"
prepare_game_folder "$game" "$game_dir" "$work"
printf 'firstrun=true\r\nsoundeffectsvol=100\r\n' > "$work/Config.cfg"
cd "$work"
after_ready() {
  local skips=()
  for _ in $(seq 1 28); do skips+=(press:space sleep:1000); done
  "$driver" Keldravin 20 "$pid" "${skips[@]}" \
    press:Return sleep:500 press:Return sleep:500 press:Down sleep:300 press:Return sleep:3000 \
    press:Return sleep:2000 shot:popup.ppm \
    press:Return sleep:1000 shot:popup2.ppm \
    press:Return sleep:500 down:Up sleep:2500 up:Up down:Left sleep:600 up:Left sleep:1000 shot:flight.ppm
}
run_game_and_close "$closer"
grep -q '^firstrun=false' Config.cfg || { echo "Config.cfg lacks firstrun=false:"; cat Config.cfg; exit 1; }
python3 "$here/check_flight_shots.py" popup.ppm popup2.ppm flight.ppm || exit 1
echo "new game: the title reached, the welcome popup paged and closed, the ship flown"
