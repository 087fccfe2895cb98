#!/usr/bin/env bash
# fault_at_start.sh GAME GAME_DIR WORK SHIM [TRIALS]: starts the real game with the shim
# preloaded, which makes the GL context's making fault, each time on an Xvfb of its own. With
# the server still there the fault is the driver's own: the game dies of it as it would
# unguarded (a SIGSEGV, or the sanitizer's report of one), never with exit code 0 and never
# saying the display was lost. With the server stopped just before the fault it is the display
# lost: exit code 0 and the line that says so. Each both with the game's second connection to
# the server refused and taken, and with the server there and the SIGSEGV sent rather than
# taken by a read, TRIALS times each (2 by default); Config.cfg is never touched.
set -u
game="$1"; game_dir="$2"; work="$3"; shim="$4"; trials="${5:-2}"
. "$(dirname "$0")/game_run.sh" || exit 1
prepare_game_folder "$game" "$game_dir" "$work"
cd "$work"
ulimit -c 0   # a crash is what some trials expect: no core files for it
printf 'firstrun=false\r\nlanguage=0\r\nsoundeffectsvol=37\r\n' > Config.before

# The case: the server there or gone at the fault; the second connection refused or taken; the
# fault a read or a SIGSEGV sent.
cases=("there refused read" "there taken read" "gone refused read" "gone taken read" "there taken sent")
failures=0 runs=0
declare -A tally
for (( i = 0; i < trials; ++i )); do
  for c in "${cases[@]}"; do
    read -r server_at probe fault <<< "$c"
    cp Config.before Config.cfg
    start_own_server
    extra=()
    [ "$probe" = refused ] && extra+=(FAULT_SHIM_REFUSE=1)
    [ "$server_at" = gone ] && extra+=(FAULT_SHIM_STOP_SERVER="$server")
    [ "$fault" = sent ] && extra+=(FAULT_SHIM_RAISE=1)
    env DISPLAY="$display" LD_PRELOAD="$shim" ASAN_OPTIONS=detect_leaks=0:verify_asan_link_order=0 \
      KELDRAVIN_NO_MESSAGE_BOXES=1 LC_ALL=en_GB.UTF-8 "${extra[@]}" ./keldravin > game.log 2>&1 &
    pid=$!
    game_gone() { ! kill -0 "$pid" 2>/dev/null; }
    runs=$(( runs + 1 ))
    if ! wait_until 60 game_gone; then
      echo "trial $i ($c): the game did not end"; kill -9 "$pid"; wait "$pid"; cat game.log
      failures=$(( failures + 1 )); stop_server; continue
    fi
    wait "$pid"; rc=$?
    stop_server
    why=
    grep -q 'fault shim: the GL context.s making faults' game.log || why="the shim's fault was never reached"
    grep -q 'fault shim: the SIGSEGV sent was swallowed' game.log && why="${why:+$why, }the SIGSEGV sent was swallowed"
    if [ "$probe" = refused ] && ! grep -q 'fault shim: a further connection to the display refused' game.log; then
      why="${why:+$why, }the second connection was not refused"
    fi
    said_lost=false
    grep -Eqi 'display (was|is) lost|lost (the )?display' game.log && said_lost=true
    crashed=false
    [ "$rc" -eq 139 ] && crashed=true
    grep -q 'ERROR: AddressSanitizer: SEGV\|SEGV on unknown address' game.log && crashed=true
    if [ "$server_at" = there ]; then
      [ "$rc" -ne 0 ] || why="${why:+$why, }exit code 0 for a fault with the server there"
      $crashed || why="${why:+$why, }not the fault's death"
      $said_lost && why="${why:+$why, }said the display was lost with the server there"
      outcome="exit $rc, $($crashed && echo "SEGV" || echo "no SEGV"), $($said_lost && echo "said lost" || echo "nothing said of a lost display")"
    else
      [ "$rc" -eq 0 ] || why="${why:+$why, }exit code $rc for the display lost"
      $said_lost || why="${why:+$why, }did not say the display was lost"
      grep -q 'AddressSanitizer\|UndefinedBehaviorSanitizer\|runtime error' game.log && why="${why:+$why, }a sanitizer report"
      outcome="exit $rc, $($said_lost && echo "said lost" || echo "nothing said")"
    fi
    cmp -s Config.cfg Config.before || why="${why:+$why, }Config.cfg changed"
    key="$c: $outcome"
    tally[$key]=$(( ${tally[$key]:-0} + 1 ))
    if [ -n "$why" ]; then
      echo "trial $i ($c): $why (exit code $rc):"; cat game.log
      failures=$(( failures + 1 ))
    else
      echo "trial $i ($c): $outcome"
    fi
  done
done
for key in "${!tally[@]}"; do echo "  ${tally[$key]} x $key"; done | sort
echo "fault at start: $failures of $runs runs failed"
[ "$failures" -eq 0 ]
