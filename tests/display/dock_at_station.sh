#!/usr/bin/env bash
# The real game docks at a station under a display: run with KELDRAVIN_FIXED_SEED, a new
# standard game is the same galaxy and the same start every time, so the flight's keys can be a
# fixed script. keldravin_dock_plan plans them on the null backend from that seed (the first
# station targeted, taps of the turn and thrust keys flown from rest to rest onto the approach
# point of its port, the radio's docking call until it is granted, the docking key), each at
# the world step it is pressed there; the game reads them by world step (KELDRAVIN_KEY_SCRIPT),
# so it flies the same flight however slowly a busy machine runs its steps. This script goes
# through the title's pages by keys sent to the window as new_game_flight.sh does, waits for the
# station's first ship page with the ship panel, photographs and checks it (station.ppm in
# WORK), then closes the window: exit 0. Thrust is put on the Up arrow in Config.cfg, as a
# player may, so that every control is a key.
set -u
game="$1"; game_dir="$2"; work="$3"; closer="$4"; driver="$5"; planner="$6"
# A start 3.5 units from the first station's approach point (keldravin_dock_plan N --survey),
# flown in one leg of 37 thrust taps, with the port granted at the first call: of the first 450
# seeds the start nearest the point (the docking key at world step 1015, 20 s of flight).
seed=247
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/game_run.sh" || exit 1
prepare_game_folder "$game" "$game_dir" "$work"
cd "$work" || exit 1
ASAN_OPTIONS=detect_leaks=0 "$planner" "$seed" > keys.txt 2> plan.log || { echo "no key script:"; cat plan.log; exit 1; }
printf 'firstrun=false\r\nsoundeffectsvol=100\r\ncontrolthrust=200\r\n' > Config.cfg
. "$here/window_steps.sh" || exit 1
start_checker

# The flight's steps come as fast as the machine runs them: the wait is long enough for a
# machine many times slower than the game's 50 steps a second, and ends as soon as it docked.
docked_within() {
  local end=$(( ${EPOCHREALTIME/./} + $1 * 1000000 )) rc
  while :; do
    drive shot:probe.ppm || return 2
    ask station probe.ppm; rc=$?
    [ "$rc" -eq 0 ] && { mv probe.ppm station.ppm; return 0; }
    [ "$rc" -eq 1 ] || return 2
    [ "${EPOCHREALTIME/./}" -lt "$end" ] || return 1
    pause 0.25
  done
}
after_ready() {
  title_to_flight || return 1
  docked_within 240 || { echo "the station's page never showed; the plan was:"; cat plan.log; mv probe.ppm last.ppm; return 1; }
}
run_game_and_close "$closer" KELDRAVIN_FIXED_SEED=$seed KELDRAVIN_KEY_SCRIPT="$PWD/keys.txt"
echo "docked: the station's first page and the ship panel shown"
