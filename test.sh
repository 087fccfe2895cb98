#!/usr/bin/env bash
# Installs what is missing, builds the tests with AddressSanitizer and UndefinedBehaviorSanitizer
# and runs every test: the unit tests directly, those that need a display under Xvfb with Mesa's
# software renderer and SDL's dummy audio driver, and the fuzz corpora, all side by side.
set -euo pipefail
cd "$(dirname "$0")"
. tools/setup.sh
ensure_packages
build_tree build/asan -DCMAKE_BUILD_TYPE=Debug -DKELDRAVIN_SANITIZE=ON -DKELDRAVIN_TESTS=ON

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export SDL_AUDIODRIVER=dummy
export LIBGL_ALWAYS_SOFTWARE=1
export KELDRAVIN_NO_MESSAGE_BOXES=1

rc=0
# The fuzz targets are built and their corpora replayed beside the tests.
( build_fuzz_tree && fill_fuzz_seeds build/asan && run_fuzz_corpus ) > build/fuzz-run.log 2>&1 &
fuzz=$!

cd build/asan
rm -rf test-reports
# The unit tests and, under one Xvfb, the display tests run side by side (no two share a file);
# the display tests that lose the device on purpose run one at a time under an Xvfb of their
# own, where no other window takes the focus. Their reports follow one after the other.
ctest --output-on-failure -j "$(nproc)" -LE display > ctest-unit.log 2>&1 &
unit=$!
xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure -j "$(nproc)" -L serial > ctest-serial.log 2>&1 &
serial=$!
xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure -j "$(nproc)" -L display -LE serial > ctest-display.log 2>&1 || rc=1
wait "$unit" || rc=1
wait "$serial" || rc=1
fuzz_note="fuzz corpora replayed cleanly"
wait "$fuzz" || { rc=1; fuzz_note="a FUZZ CORPUS FAILED (see above)"; }
cat ../fuzz-run.log ctest-unit.log ctest-display.log ctest-serial.log

# One closing line for all runs. A CTest entry runs one gtest suite or one test, or a script;
# the gtest figures come from the reports each test process left.
count() { sed -n 's/.* \([0-9][0-9]*\) tests failed out of \([0-9][0-9]*\).*/\1 \2/p' "$1" | tail -n 1; }
failed=0; total=0
for log in ctest-unit.log ctest-display.log ctest-serial.log; do
  read -r f t < <(count "$log" || true)
  failed=$(( failed + ${f:-0} )); total=$(( total + ${t:-0} ))
done
[ "$total" -gt 0 ] || rc=1
tests=0; broken=0; skipped=0
for r in test-reports/*.json; do
  [ -f "$r" ] || continue
  n=$(sed -n '0,/"tests"/s/.*"tests": *\([0-9]*\).*/\1/p' "$r")
  f=$(sed -n '0,/"failures"/s/.*"failures": *\([0-9]*\).*/\1/p' "$r")
  tests=$(( tests + ${n:-0} )); broken=$(( broken + ${f:-0} ))
  skipped=$(( skipped + $(grep -c '"result": "SKIPPED"' "$r" || true) ))
done
if [ "$failed" -gt 0 ]; then
  echo "failed tests:"
  grep -h '^\[  FAILED  \] [^ ]*\.[^ ]*' ctest-unit.log ctest-display.log ctest-serial.log | sort -u || true
fi
echo "tests: $(( tests - broken )) gtest tests passed ($skipped of them skipped), $broken failed;" \
     "CTest: $(( total - failed )) of $total entries passed; $fuzz_note"
exit $rc
