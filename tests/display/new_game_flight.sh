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
. "$here/window_steps.sh" || exit 1
start_checker
# steer KEY: the key held until the view around the ship changed from what it was.
steer() {
  drive shot:before.ppm "down:$1" || return 1
  until_seen "the view change under $1" moved before.ppm probe.ppm || return 1
  drive "up:$1"
}
after_ready() {
  title_to_flight || return 1
  cp flight.ppm launched.ppm
  steer Left || return 1
  drive shot:flown.ppm || return 1
  ask flown launched.ppm flown.ppm || { echo "flight was not as it should be (above)"; return 1; }
}
run_game_and_close "$closer"
grep -q '^firstrun=false' Config.cfg || { echo "Config.cfg lacks firstrun=false:"; cat Config.cfg; exit 1; }
echo "new game: the title reached, a later run's pilot launched without the popup, the ship flown"
