#!/usr/bin/env bash
# Installs what is missing, builds the tests with AddressSanitizer and UndefinedBehaviorSanitizer
# and runs every test, those that need a display under Xvfb with Mesa's software renderer and
# SDL's dummy audio driver, and beside them the fuzz corpora, the format of the changed lines and
# an -O2 compile of every object with the warnings made errors.
# ./test.sh CTEST-ARGS... (e.g. -R flight_tests) builds the same and runs only the CTest entries
# those arguments choose, without the fuzz corpora, the format check and the -O2 compile.
set -euo pipefail
cd "$(dirname "$0")"
. tools/setup.sh
# The packages are looked up again only when the package list or what is installed changed
# since they were last found all there.
packages_seen=build/packages-checked
if [ ! -f "$packages_seen" ] || [ tools/setup.sh -nt "$packages_seen" ] || [ /var/lib/dpkg/status -nt "$packages_seen" ]; then
  ensure_packages
  mkdir -p build && touch "$packages_seen"
fi
build_tree build/asan -DCMAKE_BUILD_TYPE=Debug -DKELDRAVIN_SANITIZE=ON -DKELDRAVIN_TESTS=ON

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export SDL_AUDIODRIVER=dummy
export LIBGL_ALWAYS_SOFTWARE=1
# Each display test draws with Mesa's software renderer on one thread: a score of them run
# side by side, and a rasterizer thread per core in each only makes them wait on each other.
export LP_NUM_THREADS=1
export KELDRAVIN_NO_MESSAGE_BOXES=1

rc=0
whole=true; [ $# -eq 0 ] || whole=false
: > build/format-check.log
: > build/fuzz-run.log
: > build/o2-check.log
# The lines this change touches, checked against .clang-format (never reformatted): see
# tools/check_format.py for what the change is measured from.
format_note="the changed lines keep the code's format"
if $whole; then
  python3 tools/check_format.py > build/format-check.log 2>&1 || { rc=1; format_note="CHANGED LINES BREAK THE FORMAT (see above)"; }
fi
# The fuzz targets are built and their corpora replayed beside the tests. A replay gives what
# it gave before when neither a target nor an input changed: then the last clean one stands.
fuzz_inputs() {
  { find build/fuzz/fuzz -maxdepth 1 -type f -name 'fuzz_*'; find fuzz/corpus build/fuzz/seeds -type f; } |
    sort | xargs -r stat -c '%n %s %Y' | md5sum
}
replay_fuzz_corpora() {
  local key stamp=build/fuzz/replayed-cleanly
  key=$(fuzz_inputs)
  if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$key" ]; then
    echo "fuzz corpora: no target and no input changed since their last clean replay"
    return 0
  fi
  rm -f "$stamp"
  run_fuzz_corpus && echo "$key" > "$stamp"
}
fuzz=
if $whole; then
  ( build_fuzz_tree && fill_fuzz_seeds build/asan && replay_fuzz_corpora ) > build/fuzz-run.log 2>&1 &
  fuzz=$!
fi
# Every object compiled at -O2 beside the tests (tools/setup.sh says why): niced as the soak
# shards are, so the entries that wait on a window get the cores first.
o2=
if $whole; then
  ( renice -n 10 "$BASHPID" > /dev/null && check_o2_objects ) > build/o2-check.log 2>&1 &
  o2=$!
fi

cd build/asan
rm -rf test-reports
# Every test in one CTest run, so they share one budget of jobs: the docking display test and the
# soak shards first (their COST), then the longest first (CTest keeps each entry's time from the
# run before). The display tests share one Xvfb; the ones that lose the device on purpose each
# start an Xvfb of their own (see tests/CMakeLists.txt).
# A job a core: many entries spend part of their run waiting on a window, a display or real
# time, and on six cores six jobs finish in two thirds of the time of four for no more CPU
# (more jobs than cores only stretch every entry: the docking display test still flies its
# planned world steps, the same however slowly they come, but takes the longer).
# KELDRAVIN_JOBS caps them as it caps the build's.
jobs=$(nproc); [ "$jobs" -ge 2 ] || jobs=2
[ -z "${KELDRAVIN_JOBS:-}" ] || [ "$KELDRAVIN_JOBS" -ge "$jobs" ] || jobs=$KELDRAVIN_JOBS
../../tools/own_display.sh ctest --output-on-failure -j "$jobs" "$@" > ctest.log 2>&1 || rc=1
fuzz_note="fuzz corpora replayed cleanly"
o2_note="every object compiles at -O2 with the warnings as errors"
if $whole; then
  wait "$fuzz" || { rc=1; fuzz_note="a FUZZ CORPUS FAILED (see above)"; }
  if ! wait "$o2"; then
    rc=1
    # The sources that failed, the first three by name (the log above lists them all).
    o2_count=$(sed -n 's/^-O2 compile: \([0-9]* of [0-9]*\) objects FAILED.*/\1/p' ../o2-check.log)
    o2_names=$(sed -n '/^-O2 compile: [0-9]* of /,$ s/^  //p' ../o2-check.log | head -n 3 | paste -sd ',' | sed 's/,/, /g')
    [ "${o2_count%% *}" -le 3 ] 2> /dev/null || [ -z "$o2_count" ] || o2_names+=", ..."
    o2_note="THE -O2 COMPILE FAILED${o2_count:+ in $o2_count objects} (${o2_names:+$o2_names, }see above)"
  fi
else
  fuzz_note="fuzz corpora, format and -O2 compile not checked (only the chosen entries ran)"; format_note=; o2_note=
fi
cat ../fuzz-run.log ctest.log ../o2-check.log ../format-check.log

# One closing line for the run. A CTest entry runs some gtest suites, one test or a script;
# the gtest figures come from the reports each test process left.
count() { sed -n 's/.* \([0-9][0-9]*\) tests failed out of \([0-9][0-9]*\).*/\1 \2/p' "$1" | tail -n 1; }
read -r failed total < <(count ctest.log || true)
failed=${failed:-0}; total=${total:-0}
[ "$total" -gt 0 ] || rc=1
# One pass over every report: the first "tests" and "failures" of each are its totals. A run of
# script entries alone leaves no report (and a file awk cannot open would stop it).
shopt -s nullglob
reports=(test-reports/*/*.json)
shopt -u nullglob
read -r tests broken skipped < <(awk 'FNR == 1 { t = f = 0 }
  !t && /"tests": *[0-9]/ { v = $0; sub(/.*"tests": */, "", v); n += v + 0; t = 1 }
  !f && /"failures": *[0-9]/ { v = $0; sub(/.*"failures": */, "", v); b += v + 0; f = 1 }
  /"result": "SKIPPED"/ { s++ }
  END { print n + 0, b + 0, s + 0 }' /dev/null "${reports[@]}")
if [ "$failed" -gt 0 ]; then
  echo "failed tests:"
  grep -h '^\[  FAILED  \] [^ ]*\.[^ ]*' ctest.log | sort -u || true
fi
echo "tests: $(( tests - broken )) gtest tests passed ($skipped of them skipped), $broken failed;" \
     "CTest: $(( total - failed )) of $total entries passed; $fuzz_note${o2_note:+; $o2_note}${format_note:+; $format_note}"
exit $rc
