#!/usr/bin/env bash
# Installs what is missing, builds the tests with AddressSanitizer and UndefinedBehaviorSanitizer
# and runs every test, those that need a display under Xvfb with Mesa's software renderer and
# SDL's dummy audio driver, and beside them the fuzz corpora.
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
# Every test in one CTest run, so they share one budget of jobs, the longest first (CTest keeps
# each entry's time from the run before). The display tests share one Xvfb; the ones that lose
# the device on purpose each start an Xvfb of their own (see tests/CMakeLists.txt).
../../tools/own_display.sh ctest --output-on-failure -j "$(nproc)" > ctest.log 2>&1 || rc=1
fuzz_note="fuzz corpora replayed cleanly"
wait "$fuzz" || { rc=1; fuzz_note="a FUZZ CORPUS FAILED (see above)"; }
cat ../fuzz-run.log ctest.log

# One closing line for the run. A CTest entry runs some gtest suites, one test or a script;
# the gtest figures come from the reports each test process left.
count() { sed -n 's/.* \([0-9][0-9]*\) tests failed out of \([0-9][0-9]*\).*/\1 \2/p' "$1" | tail -n 1; }
read -r failed total < <(count ctest.log || true)
failed=${failed:-0}; total=${total:-0}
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
  grep -h '^\[  FAILED  \] [^ ]*\.[^ ]*' ctest.log | sort -u || true
fi
echo "tests: $(( tests - broken )) gtest tests passed ($skipped of them skipped), $broken failed;" \
     "CTest: $(( total - failed )) of $total entries passed; $fuzz_note"
exit $rc
