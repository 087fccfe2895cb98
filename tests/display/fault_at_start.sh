#!/usr/bin/env bash
# fault_at_start.sh GAME GAME_DIR WORK SHIM CLOSER [TRIALS]: starts the real game with the shim
# preloaded, which makes the GL context's making fault, each time on an Xvfb of its own. With
# the server still there the fault is the driver's own: the game dies of it as it would
# unguarded (a SIGSEGV, or the sanitizer's report of one), never with exit code 0 and never
# saying the display was lost. With the server stopped just before the fault and the game's
# second connection to it taken, it is the display lost: exit code 0 and the line that says so,
# once. That connection refused, nothing was seen to end: a crash, whether the server is there,
# gone, or there but no longer reachable afresh. Beside them, each a crash: a SIGSEGV sent rather
# than taken by a read, with the server there and gone (nothing was lost to read); the second
# connection's descriptor closed and its number reused for a file; the server there but no
# longer reachable afresh (listening on its socket file alone, which is removed). The read
# faulting on two threads at once with the server gone says the display lost once. And with no
# fault at all but that descriptor reused, the game reaches its loop and its close exits 0, with
# nothing said of a lost display and nothing written into the file that took the number.
# TRIALS times each (2 by default); Config.cfg is never touched by a start that stopped.
set -u
game="$1"; game_dir="$2"; work="$3"; shim="$4"; closer="$5"; trials="${6:-2}"
. "$(dirname "$0")/game_run.sh" || exit 1
prepare_game_folder "$game" "$game_dir" "$work"
cd "$work"
ulimit -c 0   # a crash is what some trials expect: no core files for it
printf 'firstrun=false\r\nlanguage=0\r\nsoundeffectsvol=37\r\n' > Config.before

# The case: the server there, gone, or there with no place left to reach it afresh ("hidden")
# at the fault; the second connection refused, taken, or taken and its number reused; the fault
# a read, a SIGSEGV sent, a read on two threads at once, or none.
cases=("there refused read" "there taken read" "gone refused read" "gone taken read" "there taken sent"
       "gone taken sent" "gone taken threads" "there reused read" "hidden taken read" "hidden refused read"
       "there reused none")
# start_hidden_server: an Xvfb listening on its socket file alone (no abstract socket, no TCP),
# at a display number chosen here: its abstract name is bound first by a holder that never
# listens, so that a connection there is refused and no other server on the machine takes the
# number (a server without its abstract socket would otherwise share it with one that has it,
# and replace that one's file).
holder=
stop_holder() { [ -n "$holder" ] && kill "$holder" 2>/dev/null && wait "$holder" 2>/dev/null; holder=; }
start_hidden_server() {
  trap 'stop_server; stop_holder' EXIT
  local n
  for (( n = 400 + RANDOM % 400; n < 1200; ++n )); do
    [ -e "/tmp/.X11-unix/X$n" ] && continue
    rm -f holder.ready
    python3 -c 'import socket, sys, time
s = socket.socket(socket.AF_UNIX)
s.bind("\0/tmp/.X11-unix/X" + sys.argv[1])
open("holder.ready", "w").close()
time.sleep(3600)' "$n" 2>/dev/null &
    holder=$!
    holder_up() { [ -e holder.ready ] || ! kill -0 "$holder" 2>/dev/null; }
    wait_until 30 holder_up
    [ -e holder.ready ] || { stop_holder; continue; }   # the name is someone else's
    Xvfb ":$n" -screen 0 640x480x24 -nolisten tcp -nolisten local 2>xvfb.log &
    server=$!
    listening() { [ -S "/tmp/.X11-unix/X$n" ] || ! kill -0 "$server" 2>/dev/null; }
    wait_until 60 listening
    if kill -0 "$server" 2>/dev/null && [ -S "/tmp/.X11-unix/X$n" ]; then display=":$n"; return; fi
    stop_server; stop_holder
  done
  echo "no display number could be held for a hidden server"; exit 1
}

failures=0 runs=0
declare -A tally
for (( i = 0; i < trials; ++i )); do
  for c in "${cases[@]}"; do
    read -r server_at probe fault <<< "$c"
    cp Config.before Config.cfg
    extra=()
    if [ "$server_at" = hidden ]; then
      start_hidden_server
      extra+=(FAULT_SHIM_REMOVE_SOCKET=1)
    else
      start_own_server
    fi
    [ "$probe" = refused ] && extra+=(FAULT_SHIM_REFUSE=1)
    [ "$probe" = reused ] && extra+=(FAULT_SHIM_REUSE_PROBE=1)
    [ "$server_at" = gone ] && extra+=(FAULT_SHIM_STOP_SERVER="$server")
    [ "$fault" = sent ] && extra+=(FAULT_SHIM_RAISE=1)
    [ "$fault" = threads ] && extra+=(FAULT_SHIM_THREADS=2)
    [ "$fault" = none ] && extra+=(FAULT_SHIM_NO_FAULT=1)
    rm -f loop-started fault-shim-reused
    env DISPLAY="$display" LD_PRELOAD="$shim" ASAN_OPTIONS=detect_leaks=0:verify_asan_link_order=0 \
      KELDRAVIN_NO_MESSAGE_BOXES=1 KELDRAVIN_READY_FILE="$PWD/loop-started" LC_ALL=en_GB.UTF-8 "${extra[@]}" \
      ./keldravin > game.log 2>&1 &
    pid=$!
    game_gone() { ! kill -0 "$pid" 2>/dev/null; }
    runs=$(( runs + 1 ))
    closed=
    if [ "$fault" = none ]; then
      # No fault: the loop is to start, and the window is closed as a window manager closes it.
      loop_started() { [ -e loop-started ] || game_gone; }
      wait_until 120 loop_started
      if [ -e loop-started ] && ! game_gone; then
        DISPLAY="$display" "$closer" Keldravin 20 "$pid" && closed=yes
      fi
    fi
    if ! wait_until 60 game_gone; then
      echo "trial $i ($c): the game did not end"; kill -9 "$pid"; wait "$pid"; cat game.log
      failures=$(( failures + 1 )); stop_server; stop_holder; continue
    fi
    wait "$pid"; rc=$?
    stop_server; stop_holder
    why=
    if [ "$fault" = none ]; then
      grep -q 'fault shim: the GL context is made as it would be' game.log || why="the shim was never reached"
    else
      grep -q 'fault shim: the GL context.s making faults' game.log || why="the shim's fault was never reached"
    fi
    grep -q 'fault shim: the SIGSEGV sent was swallowed' game.log && why="${why:+$why, }the SIGSEGV sent was swallowed"
    if [ "$probe" = refused ] && ! grep -q 'fault shim: a further connection to the display refused' game.log; then
      why="${why:+$why, }the second connection was not refused"
    fi
    if [ "$probe" = reused ] && ! grep -q 'fault shim: the further connection.s descriptor [0-9]* reused for a file' game.log; then
      why="${why:+$why, }the second connection's descriptor was not reused"
    fi
    if [ "$server_at" = hidden ] && ! grep -q "fault shim: the display's socket file .* removed" game.log; then
      why="${why:+$why, }the display's socket file was not removed"
    fi
    if [ "$fault" = threads ] && ! grep -q 'fault shim: the read faults on 2 threads at once' game.log; then
      why="${why:+$why, }the read did not fault on two threads"
    fi
    said_lost=false
    times_said=$(grep -Eci 'display (was|is) lost|lost (the )?display' game.log)
    [ "$times_said" -gt 0 ] && said_lost=true
    crashed=false
    [ "$rc" -eq 139 ] && crashed=true
    grep -q 'ERROR: AddressSanitizer: SEGV\|SEGV on unknown address' game.log && crashed=true
    if [ "$fault" = none ]; then
      [ -e loop-started ] || why="${why:+$why, }the loop was not reached"
      [ -n "$closed" ] || why="${why:+$why, }the window could not be closed"
      [ "$rc" -eq 0 ] || why="${why:+$why, }exit code $rc for a close"
      $crashed && why="${why:+$why, }crashed"
      $said_lost && why="${why:+$why, }said the display was lost for a close"
      [ -s fault-shim-reused ] && why="${why:+$why, }$(stat -c %s fault-shim-reused) bytes written into the file that took the number"
      grep -q '^soundeffectsvol=37' Config.cfg || why="${why:+$why, }Config.cfg lost a setting at the close"
      outcome="exit $rc, $($said_lost && echo "said lost" || echo "nothing said of a lost display")"
    elif [ "$server_at" != gone ] || [ "$fault" = sent ] || [ "$probe" = refused ]; then
      [ "$rc" -ne 0 ] || why="${why:+$why, }exit code 0 for a fault that was no display lost"
      $crashed || why="${why:+$why, }not the fault's death"
      $said_lost && why="${why:+$why, }said the display was lost for a fault that was no display lost"
      outcome="exit $rc, $($crashed && echo "SEGV" || echo "no SEGV"), $($said_lost && echo "said lost" || echo "nothing said of a lost display")"
    else
      [ "$rc" -eq 0 ] || why="${why:+$why, }exit code $rc for the display lost"
      $said_lost || why="${why:+$why, }did not say the display was lost"
      [ "$times_said" -le 1 ] || why="${why:+$why, }said the display was lost $times_said times"
      grep -q 'AddressSanitizer\|UndefinedBehaviorSanitizer\|runtime error' game.log && why="${why:+$why, }a sanitizer report"
      outcome="exit $rc, $($said_lost && echo "said lost $times_said x" || echo "nothing said")"
    fi
    [ "$fault" = none ] || cmp -s Config.cfg Config.before || why="${why:+$why, }Config.cfg changed"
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
