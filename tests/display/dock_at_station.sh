#!/usr/bin/env bash
# The real game docks at a station by keys sent to its window: a new game launched as in
# new_game_flight.sh, then the nearest station targeted, a port asked for on the radio and the
# ship flown onto the approach point by what the window shows (dock_by_sight.py), the docking
# key pressed; the station's first ship page with the ship panel is photographed and checked
# (station.ppm in WORK/tryN), then the window is closed: exit 0. Thrust is put on the Up arrow in
# Config.cfg, as a player may, so that every control is a key. Each new game is another galaxy,
# made from the clock, and now and then one leaves the pilot circling a station whose docking
# ring it never sees: such a try gives up and a new game is tried, three at the most.
set -u
game="$1"; game_dir="$2"; work="$3"; closer="$4"; driver="$5"
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/game_run.sh" || exit 1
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
# One new game flown to a station, in a subshell of its own: a failed try ends only itself.
try_docking() {
  prepare_game_folder "$game" "$game_dir" "$1"
  printf 'firstrun=false\r\nsoundeffectsvol=100\r\ncontrolthrust=200\r\n' > "$1/Config.cfg"
  cd "$1" || exit 1
  . "$here/window_steps.sh" || exit 1
  start_checker
  run_game_and_close "$closer"
}
mkdir -p "$work" || exit 1
for try in 1 2 3; do
  if ( try_docking "$work/try$try" ); then
    echo "docked: the station's first page and the ship panel shown (new game $try)"
    exit 0
  fi
  echo "new game $try did not dock"
done
exit 1
