# Sourced by the display tests that drive the real game's window by keys (after game_run.sh,
# in the game's work folder, with here, driver and pid set): the checker that tells which screen
# a picture shows, the key driver, and the steps built on them.
# The checker answers every question: one interpreter, started once, asked a line at a time
# (see check_flight_shots.py). ask QUESTION: true on yes, false on no, 2 if it stopped.
start_checker() { coproc checker { python3 "$here/check_flight_shots.py" --serve; }; }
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
# A later run's new standard game by keys, from the intro to flight: the intro skipped (a later
# run's takes a skip key at once), New game, Standard galaxy, Down to the character page's
# Continue, Continue (the galaxy is made meanwhile), Continue to the launch; flight.ppm shows
# the launch.
title_to_flight() {
  tap space title || return 1
  tap Return newgame || return 1
  tap Return character || return 1
  tap Down continue || return 1
  tap Return pilot || return 1
  tap Return flight || return 1
}
