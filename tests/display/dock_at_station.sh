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
coproc checker { python3 "$here/check_flight_shots.py" --serve; }
ask() {
  local answer
  echo "$*" >&"${checker[1]}" && read -r answer <&"${checker[0]}" || { echo "the checker stopped"; return 2; }
  [ "$answer" = yes ]
}
drive() {
  if [ -z "${drive_in:-}" ]; then
    rm -f drive.out && mkfifo drive.out || return 1
    exec {drive_in}> >(exec "$driver" Keldravin 20 "$pid" - > drive.out)
    exec {drive_out}< drive.out
  fi
  local answer
  echo "$*" >&"$drive_in" && read -r answer <&"$drive_out" || { echo "the driver stopped"; return 1; }
  [ "$answer" = ok ]
}
# shows SCREEN: the window photographed until it shows the screen (up to a minute or so).
shows() {
  local tries=600 rc
  while :; do
    drive shot:probe.ppm || return 1
    ask "$1" probe.ppm; rc=$?
    [ "$rc" -eq 0 ] && { mv probe.ppm "$1.ppm"; return 0; }
    [ "$rc" -eq 1 ] || return 1
    tries=$(( tries - 1 ))
    [ "$tries" -gt 0 ] || { echo "the screen never showed the $1"; return 1; }
    pause 0.05
  done
}
tapped=
tap() {
  [ "$1" = "$tapped" ] && pause 0.3
  drive "tap:$1" || return 1
  shows "$2" || return 1
  tapped="$1"
}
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
