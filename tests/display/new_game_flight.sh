#!/usr/bin/env bash
# The real game on a later run, driven by keys sent to its window: the intro skipped, New game,
# Standard galaxy, the new pilot page confirmed, the pilot launched without a welcome popup;
# the ship turns, and flight is photographed and checked (the HUD up, no box over it, not
# dark, the view changed under the key); then the window is closed: exit 0 with
# firstrun=false in Config.cfg. A first run's popup is the display test WelcomePopup.*: a first
# run's intro holds its skip key back for its first 900 updates, a quarter of a minute.
# The pictures stay in WORK: each screen reached as SCREEN.ppm, flown.ppm after the turn.
set -u
game="$1"; game_dir="$2"; work="$3"; closer="$4"; driver="$5"
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/game_run.sh" || exit 1
prepare_game_folder "$game" "$game_dir" "$work"
printf 'firstrun=false\r\nsoundeffectsvol=100\r\n' > "$work/Config.cfg"
cd "$work"
# The checker answers every question: one interpreter, started once, asked a line at a time
# (see check_flight_shots.py). ask QUESTION: true on yes, false on no, 2 if it stopped.
coproc checker { python3 "$here/check_flight_shots.py" --serve; }
ask() {
  local answer
  echo "$*" >&"${checker[1]}" && read -r answer <&"${checker[0]}" || { echo "the checker stopped"; return 2; }
  [ "$answer" = yes ]
}
# The driver takes every step sent to the window, one line at a time: one process, started
# once the game runs, that finds the window once (see drive_keys.c). drive STEP...: true
# when every step was done.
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
# Every step waits for what the screen shows, not for a fixed time: a busy machine runs the
# game's updates slower. until_seen WHAT QUESTION: photographs the window as probe.ppm until
# the checker says yes (up to a minute or so); WHAT names it for the failure message.
until_seen() {
  local what="$1" tries=600 rc; shift
  while :; do
    drive shot:probe.ppm || return 1
    ask "$@"; rc=$?
    [ "$rc" -eq 0 ] && return 0
    [ "$rc" -eq 1 ] || return 1
    tries=$(( tries - 1 ))
    [ "$tries" -gt 0 ] || { echo "the screen never showed $what"; return 1; }
    pause 0.05
  done
}
# shows SCREEN: until the window shows the screen, its picture kept as SCREEN.ppm.
shows() { until_seen "the $1" "$1" probe.ppm && mv probe.ppm "$1.ppm"; }
# tap KEY SCREEN: the key pressed and released at once, as a quick player taps it, then the
# screen awaited. The game reads the keys once an update, and a tap that ends between two reads
# still counts as one press. The same key again waits until an update has seen it up (two taps
# between two updates read as one press): a third of a second is several updates even on a
# busy machine.
tapped=
tap() {
  [ "$1" = "$tapped" ] && pause 0.3
  drive "tap:$1" || return 1
  shows "$2" || return 1
  tapped="$1"
}
# steer KEY: the key held until the view around the ship changed from what it was.
steer() {
  drive shot:before.ppm "down:$1" || return 1
  until_seen "the view change under $1" moved before.ppm probe.ppm || return 1
  drive "up:$1"
}
after_ready() {
  # A later run's intro takes a skip key at once.
  tap space title || return 1
  tap Return newgame || return 1
  tap Return character || return 1
  tap Down continue || return 1
  tap Return pilot || return 1      # the galaxy is made meanwhile
  tap Return flight || return 1
  cp flight.ppm launched.ppm
  steer Left || return 1
  drive shot:flown.ppm || return 1
  ask flown launched.ppm flown.ppm || { echo "flight was not as it should be (above)"; return 1; }
}
run_game_and_close "$closer"
grep -q '^firstrun=false' Config.cfg || { echo "Config.cfg lacks firstrun=false:"; cat Config.cfg; exit 1; }
echo "new game: the title reached, a later run's pilot launched without the popup, the ship flown"
