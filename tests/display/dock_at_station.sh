#!/usr/bin/env bash
# The real game docks at a station by keys sent to its window: a new game launched as in
# new_game_flight.sh, then the nearest station targeted, a port asked for on the radio and the
# ship flown onto the approach point by what the window shows (dock_by_sight.py), the docking
# key pressed; the station's first ship page with the ship panel is photographed and checked
# (station.ppm in WORK), then the window is closed: exit 0. Thrust is put on the Up arrow in
# Config.cfg, as a player may, so that every control is a key.
set -u
game="$1"; game_dir="$2"; work="$3"; closer="$4"; driver="$5"
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/game_run.sh" || exit 1
prepare_game_folder "$game" "$game_dir" "$work"
printf 'firstrun=false\r\nsoundeffectsvol=100\r\ncontrolthrust=200\r\n' > "$work/Config.cfg"
cd "$work"
. "$here/window_steps.sh" || exit 1
start_checker
after_ready() {
  tap space title || return 1
  tap Return newgame || return 1
  tap Return character || return 1
  tap Down continue || return 1
  tap Return pilot || return 1
  tap Return flight || return 1
  python3 "$here/dock_by_sight.py" "$driver" "$pid" || { echo "docking failed; what the pilot saw:"; cat dock.log; return 1; }
  ask station station.ppm || { echo "station.ppm is not the station page"; return 1; }
}
run_game_and_close "$closer"
echo "docked: the station's first page and the ship panel shown"
