#!/usr/bin/env bash
# cmake/precompiled_headers.cmake's probe against the fault it keeps out: a source that compiles
# clean on its own includes but warns over a precompiled <string>, where the compiler drops the
# standard library's diagnostic pragmas. At each optimisation level the probe must refuse the
# precompiled headers wherever that source warns over one, and keep them at -O0 and -Og where it
# does not (the sanitized tree is built at -Og). Elsewhere the probe may refuse them where this
# one source happens not to warn: the test programs warn at -O3 and -Os where it does not.
# Usage: precompiled_headers_test.sh SOURCE_DIR WORK_DIR CXX_COMPILER COMPILER_ID
set -uo pipefail
src=$1; work=$2; cxx=$3; id=$4
rm -rf "$work"; mkdir -p "$work"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
fixture=$src/tests/fixtures/precompiled_headers/string_join.cpp
flags=(-std=c++20 -Wall -Wextra -Werror)
warned=0
for level in -O0 -Og -O2 -O3 -Os; do
  dir=$work/$level
  mkdir -p "$dir"
  (cd "$dir" && cmake -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_CXX_COMPILER_ID="$id" -DCMAKE_BUILD_TYPE=Probe \
                      "-DCMAKE_CXX_FLAGS_PROBE=$level" -P "$src/cmake/precompiled_headers.cmake") > "$dir/probe.out" 2>&1
  if grep -q 'Precompiled headers: used' "$dir/probe.out"; then
    probe=used
  elif grep -q 'Precompiled headers: not used' "$dir/probe.out"; then
    probe="not used"
  else
    fail "$level: the probe gave no verdict"; cat "$dir/probe.out"; continue
  fi
  if ! "$cxx" "${flags[@]}" "$level" -c "$fixture" -o "$dir/plain.o" > "$dir/plain.out" 2>&1; then
    fail "$level: the fixture does not compile clean on its own includes"; cat "$dir/plain.out"; continue
  fi
  echo '#include <string>' > "$dir/strings.h"
  "$cxx" "${flags[@]}" "$level" -x c++-header "$dir/strings.h" -o "$dir/strings.h.gch" > "$dir/pch.out" 2>&1 ||
    { fail "$level: <string> did not precompile"; cat "$dir/pch.out"; continue; }
  if "$cxx" "${flags[@]}" "$level" -Winvalid-pch -include "$dir/strings.h" -c "$fixture" -o "$dir/pch.o" >> "$dir/pch.out" 2>&1; then
    sound=used
  else
    sound="not used"; warned=$((warned + 1))
  fi
  echo "$level: the probe says $probe, the fixture over a precompiled <string> asks $sound"
  case "$level:$sound:$probe" in
    *:"not used":used) fail "$level: precompiled headers used where the fixture warns over one"; cat "$dir/pch.out" ;;
    -O0:used:"not used" | -Og:used:"not used") fail "$level: precompiled headers refused where they are sound" ;;
  esac
done
# Where this compiler keeps the pragmas nothing warns, and the probe is only seen to keep the
# headers; with GCC 12 the optimised levels warn.
[ "$warned" -gt 0 ] || echo "note: no level warned over a precompiled <string> with this compiler"

if [ "$failures" -gt 0 ]; then
  echo "$failures failures"
  exit 1
fi
echo "precompiled headers: the probe refuses them wherever the fixture warns over one"
