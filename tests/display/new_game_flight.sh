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
# The steps wait for what the screen shows, not for a fixed time: a busy machine runs the game's
# updates slower. wait_for WHAT SECONDS [STEP...]: does the steps, photographs, until it shows.
wait_for() {
  local what="$1" tries=$(( $2 )); shift 2
  while [ "$tries" -gt 0 ]; do
    "$driver" Keldravin 20 "$pid" "$@" sleep:500 shot:probe.ppm || return 1
    python3 "$here/check_flight_shots.py" "$what" probe.ppm && return 0
    tries=$(( tries - 1 ))
  done
  echo "the screen never showed the $what"; return 1
}
after_ready() {
  # The intro takes a skip key on a first run only late in its script; then the title.
  wait_for title 150 press:space sleep:500 || return 1
  wait_for title 10 sleep:1000 || return 1
  "$driver" Keldravin 20 "$pid" press:Return sleep:1500 press:Return sleep:1500 press:Down sleep:1000 \
    press:Return sleep:4000 press:Return || return 1
  wait_for popup 60 sleep:500 || return 1
  "$driver" Keldravin 20 "$pid" sleep:1000 shot:popup.ppm press:Return sleep:1500 shot:popup2.ppm press:Return || return 1
  wait_for flight 60 sleep:500 || return 1
  "$driver" Keldravin 20 "$pid" down:Up sleep:2500 up:Up down:Left sleep:600 up:Left sleep:1000 shot:flight.ppm
}
run_game_and_close "$closer"
grep -q '^firstrun=false' Config.cfg || { echo "Config.cfg lacks firstrun=false:"; cat Config.cfg; exit 1; }
python3 "$here/check_flight_shots.py" popup.ppm popup2.ppm flight.ppm || exit 1
echo "new game: the title reached, the welcome popup paged and closed, the ship flown"
