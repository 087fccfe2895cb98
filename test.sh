#!/usr/bin/env bash
# Installs what is missing, builds the tests with AddressSanitizer and UndefinedBehaviorSanitizer
# and runs every test: the unit tests directly, those that need a display under Xvfb with Mesa's
# software renderer and SDL's dummy audio driver.
set -euo pipefail
cd "$(dirname "$0")"
. tools/setup.sh
ensure_packages
build_tree build/asan -DCMAKE_BUILD_TYPE=Debug -DKELDRAVIN_SANITIZE=ON -DKELDRAVIN_TESTS=ON
build_fuzz_tree

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export SDL_AUDIODRIVER=dummy
export LIBGL_ALWAYS_SOFTWARE=1
export KELDRAVIN_NO_MESSAGE_BOXES=1

rc=0
fill_fuzz_seeds build/asan
fuzz="fuzz corpora replayed cleanly"
run_fuzz_corpus || { rc=1; fuzz="a FUZZ CORPUS FAILED (see above)"; }

cd build/asan
# The unit tests and, under one Xvfb, the display tests run side by side (no two share a file);
# their reports follow one after the other.
ctest --output-on-failure -j "$(nproc)" -LE display > ctest-unit.log 2>&1 &
unit=$!
xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure -j "$(nproc)" -L display > ctest-display.log 2>&1 || rc=1
wait "$unit" || rc=1
cat ctest-unit.log ctest-display.log

# One closing line for both runs.
count() { sed -n 's/.* \([0-9][0-9]*\) tests failed out of \([0-9][0-9]*\).*/\1 \2/p' "$1" | tail -n 1; }
read -r uf ut < <(count ctest-unit.log || true)
read -r df dt < <(count ctest-display.log || true)
failed=$(( ${uf:-0} + ${df:-0} )); total=$(( ${ut:-0} + ${dt:-0} ))
[ "$total" -gt 0 ] || rc=1
echo "tests: $(( total - failed )) passed, $failed failed; $fuzz"
exit $rc
