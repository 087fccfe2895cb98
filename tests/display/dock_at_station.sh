#!/usr/bin/env bash
# The real game docks at a station by keys sent to its window: run with KELDRAVIN_FIXED_SEED, a
# new standard game is the same galaxy and the same start every time, so the keys can be a fixed
# script. keldravin_dock_plan plans them on the null backend from that seed (the first station
# targeted, taps of the turn and thrust keys flown from rest to rest onto the approach point of
# its port, the radio's docking call, the docking key); this script goes through the title's
# pages as new_game_flight.sh does, plays the plan, and tells a refusal from a grant by the
# docking rings round the ship (asking again after a refusal); the station's first ship page
# with the ship panel is photographed and checked (station.ppm in WORK), then the window is
# closed: exit 0. Thrust is put on the Up arrow in Config.cfg, as a player may, so that every
# control is a key.
set -u
game="$1"; game_dir="$2"; work="$3"; closer="$4"; driver="$5"; planner="$6"
# The taps are timed in real time: on a machine busy enough to slow the updates a tap can carry
# the ship short of the plan, or two thrust taps can come close enough in updates to latch the
# thrust and carry it past. Such a run gets one more try, in a folder of its own, at a slower
# pace.
if [ -z "${DOCK_TRY:-}" ]; then
  DOCK_TRY=1 "$0" "$game" "$game_dir" "$work/try1" "$closer" "$driver" "$planner" && exit 0
  echo "the first try did not dock: one more"
  DOCK_TRY=2 exec "$0" "$game" "$game_dir" "$work/try2" "$closer" "$driver" "$planner"
fi
# A start 2.3 units from the first station's approach point (keldravin_dock_plan N --survey),
# flown in one leg of 24 thrust taps, with the port granted at the first call: of the first 3000
# seeds the plan with the least waiting (12 s at the plan's pace).
seed=895
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/game_run.sh" || exit 1
prepare_game_folder "$game" "$game_dir" "$work"
cd "$work" || exit 1
ASAN_OPTIONS=detect_leaks=0 "$planner" "$seed" > plan.txt 2> plan.log || { echo "no key script:"; cat plan.log; exit 1; }
printf 'firstrun=false\r\nsoundeffectsvol=100\r\ncontrolthrust=200\r\n' > Config.cfg
. "$here/window_steps.sh" || exit 1
start_checker

# seen_within SECONDS SCREEN: true (the picture kept as SCREEN.ppm) once the window shows the
# screen within about SECONDS, false if it did not, 2 if the driver or the checker stopped.
seen_within() {
  local end=$(( ${EPOCHREALTIME/./} + $1 * 1000000 )) rc
  while :; do
    drive shot:probe.ppm || return 2
    ask "$2" probe.ppm; rc=$?
    [ "$rc" -eq 0 ] && { mv probe.ppm "$2.ppm"; return 0; }
    [ "$rc" -eq 1 ] || return 2
    [ "${EPOCHREALTIME/./}" -lt "$end" ] || return 1
    pause 0.05
  done
}
# The plan counts 50 updates a second; a busy machine runs them slower, so every wait is made
# longer (the ship is at rest or coasting slowly, and the taps must not come close enough
# together to read as the double tap that latches the thrust): a quarter longer, twice as
# long on the second try.
pace=5; [ "${DOCK_TRY:-1}" = 1 ] || pace=8
play_plan() {
  local step ms asks=0 docks=0 rc
  while read -r step; do
    case "$step" in
      sleep:*) ms=${step#sleep:}; drive "sleep:$(( ms * pace / 4 ))" || return 1 ;;
      tap:*) drive "$step" || return 1 ;;
      ask)
        # The call, then the rings round the ship tell that the port was granted; refused (a
        # computer pilot holds it), the call is made again a little later.
        while :; do
          drive tap:r sleep:150 tap:2 sleep:150 tap:1 sleep:600 shot:probe.ppm || return 1
          ask rings probe.ppm && break
          asks=$(( asks + 1 ))
          [ "$asks" -lt 20 ] || { echo "the station refused the port 20 times"; return 1; }
          drive sleep:2000 || return 1
        done
        mv probe.ppm granted.ppm ;;
      dock)
        # A busy machine runs the coast to rest slower than the plan's pace: the key, refused
        # while the ship is still short of the approach point, is pressed again every two
        # seconds until the station's page shows (under the autopilot a press does nothing).
        while :; do
          drive tap:d || return 1
          seen_within 2 station; rc=$?
          [ "$rc" -eq 0 ] && break
          [ "$rc" -eq 1 ] || return 1
          docks=$(( docks + 1 ))
          [ "$docks" -lt 6 ] || { echo "the station's page never showed after 6 presses of the docking key"; return 1; }
        done ;;
      *) echo "a step the plan should not have: $step"; return 1 ;;
    esac
  done < plan.txt
}
after_ready() {
  title_to_flight || return 1
  play_plan || { echo "the key script did not dock; the plan was:"; cat plan.log; return 1; }
  shows station || { echo "the station's page never showed after the docking key"; return 1; }
}
run_game_and_close "$closer" KELDRAVIN_FIXED_SEED=$seed
echo "docked: the station's first page and the ship panel shown"
