#!/usr/bin/env bash
# The docking benchmark: how long a player who sees only the screen takes from the launch of a
# new standard game to the station's first page. The real game runs under an Xvfb of its own
# at 640x480, once for each galaxy (KELDRAVIN_FIXED_SEED 1 to 5 unless seeds are given: the
# same stations, another traffic and start each); keys take it through the title's pages, then
# dock_by_sight.py flies it by what the window shows. Prints each galaxy's time (or its
# failure) and the median, and exits 0 when every galaxy docked.
#
#   bench/dock_by_sight.sh [BUILD_DIR [SEED...]]   BUILD_DIR: a tree with the tests built
#                                                  (build/asan when not given)
set -u
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$root/build/asan}" && pwd)" || exit 1
shift || true
seeds=("$@")
[ ${#seeds[@]} -gt 0 ] || seeds=(1 2 3 4 5)
for f in game/keldravin tests/drive_keys tests/send_window_close; do
  [ -x "$build/$f" ] || { echo "$build/$f is not built" >&2; exit 1; }
done
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} LIBGL_ALWAYS_SOFTWARE=${LIBGL_ALWAYS_SOFTWARE:-1} LP_NUM_THREADS=${LP_NUM_THREADS:-1}
work="${DOCK_BENCH_WORK:-}"
[ -n "$work" ] || work="$(mktemp -d "${TMPDIR:-/tmp}/keldravin-dock-bench-XXXXXX")" || exit 1

# One galaxy, under the display own_display.sh gives it: prints "docked after S s" on success.
if [ "${DOCK_BENCH_ONE:-}" ]; then
  seed="$DOCK_BENCH_ONE"; dir="$work/galaxy-$seed"
  here="$root/tests/display"
  . "$here/game_run.sh" || exit 1
  prepare_game_folder "$build/game/keldravin" "$build/game" "$dir"
  printf 'firstrun=false\r\nsoundeffectsvol=0\r\nmusicvol=0\r\ncontrolthrust=200\r\n' > "$dir/Config.cfg"
  cd "$dir" || exit 1
  driver="$build/tests/drive_keys"
  . "$here/window_steps.sh" || exit 1
  after_ready() {
    title_to_flight || return 1
    python3 "$root/bench/dock_by_sight.py" "$driver" "$pid" > result.txt || { tail -n 5 dock.log; return 1; }
  }
  # In a subshell of its own, the checker with it: a failure ends only the subshell.
  ( start_checker; run_game_and_close "$build/tests/send_window_close" KELDRAVIN_FIXED_SEED="$seed" ) > run.log 2>&1
  cat result.txt 2>/dev/null
  exit 0
fi

times=()
failed=0
for seed in "${seeds[@]}"; do
  out=$(DOCK_BENCH_ONE="$seed" DOCK_BENCH_WORK="$work" "$root/tools/own_display.sh" --screen 640x480 "$0" "$build" 2>&1)
  t=$(sed -n 's/^docked after \([0-9.]*\) s$/\1/p' <<< "$out" | tail -n 1)
  if [ -n "$t" ]; then
    echo "galaxy $seed: docked $t s after the launch"
    times+=("$t")
  else
    echo "galaxy $seed: did not dock (the pilot's log: $work/galaxy-$seed/dock.log)"
    failed=$(( failed + 1 ))
  fi
done
if [ ${#times[@]} -gt 0 ]; then
  median=$(printf '%s\n' "${times[@]}" | sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }')
  echo "docked ${#times[@]} of ${#seeds[@]}; median ${median} s"
fi
[ "$failed" -eq 0 ]
