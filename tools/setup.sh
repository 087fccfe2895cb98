# Shared by run.sh and test.sh: Debian packages and the CMake build. Sourced, not run.

KELDRAVIN_PACKAGES=(
  build-essential cmake ninja-build pkg-config python3 lld
  libsdl2-dev libepoxy-dev libvorbis-dev libogg-dev libx11-dev
  libfluidsynth-dev fluid-soundfont-gm sox
  libfreetype-dev fonts-dejavu-core zlib1g-dev libcairo2-dev libxtst-dev
  libgtest-dev libbenchmark-dev
  xvfb xauth libgl1-mesa-dri
  clang libclang-rt-14-dev clang-format
)

# Says what it installs; a step that fails stops the set-up with a message naming it and a
# non-zero status.
ensure_packages() {
  local missing=() still=() p installed sudo=""
  if ! command -v dpkg-query >/dev/null 2>&1 || ! command -v apt-get >/dev/null 2>&1; then
    echo "setup: no Debian package manager here (dpkg-query and apt-get are needed to install" \
         "the packages the build uses)" >&2
    return 1
  fi
  # One query for the whole list; a package dpkg has never heard of is missing too. dpkg-query
  # exits non-zero whenever one is missing, so only its output counts.
  installed=$(dpkg-query -W -f='${Package} ${Status}\n' "${KELDRAVIN_PACKAGES[@]}" 2>/dev/null |
              awk '/ install ok installed$/ {print $1}' | sed 's/:.*//') || true
  for p in "${KELDRAVIN_PACKAGES[@]}"; do
    grep -qx -- "$p" <<< "$installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "setup: installing ${#missing[@]} missing Debian packages: ${missing[*]}"
  if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null 2>&1; then
      echo "setup: installing packages needs root, and sudo is not here: run this as root" >&2
      return 1
    fi
    sudo="sudo"
  fi
  if ! $sudo apt-get update -qq; then
    echo "setup: 'apt-get update' failed; nothing was installed" >&2
    return 1
  fi
  if ! DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"; then
    echo "setup: 'apt-get install' failed for: ${missing[*]}" >&2
    return 1
  fi
  installed=$(dpkg-query -W -f='${Package} ${Status}\n' "${missing[@]}" 2>/dev/null |
              awk '/ install ok installed$/ {print $1}' | sed 's/:.*//') || true
  for p in "${missing[@]}"; do
    grep -qx -- "$p" <<< "$installed" || still+=("$p")
  done
  if [ ${#still[@]} -gt 0 ]; then
    echo "setup: still not installed after 'apt-get install': ${still[*]}" >&2
    return 1
  fi
  echo "setup: packages installed"
}

# build_tree DIR [cmake options...]: configures once, then builds what changed.
build_tree() {
  local dir="$1"; shift
  if [ ! -f "$dir/build.ninja" ]; then
    cmake -S . -B "$dir" -G Ninja "$@"
  fi
  cmake --build "$dir" -j "${KELDRAVIN_JOBS:-$(nproc)}"
}

# The fuzz targets: the game's readers built with clang, libFuzzer and the sanitizers.
build_fuzz_tree() {
  if [ ! -f build/fuzz/build.ninja ]; then
    CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug \
      -DKELDRAVIN_SANITIZE=ON -DKELDRAVIN_FUZZ=ON -DKELDRAVIN_TESTS=OFF -DKELDRAVIN_BENCH=OFF
  fi
  cmake --build build/fuzz -j "${KELDRAVIN_JOBS:-$(nproc)}" --target $(cd fuzz && ls fuzz_*.cpp | sed 's/\.cpp$//')
}

# GCC sees some faults only when it optimises (a null dereference on one path, a copy that may
# lose its terminator), and the sanitized tree builds at -Og: every object of the game, its tests
# and its benchmarks is compiled once more as run.sh's tree compiles it with the tests on (-O2,
# the precompiled headers where that tree takes them, cmake/precompiled_headers.cmake), with the
# warnings made errors, but without the debug information, which changes no warning. Nothing is
# linked and no data is generated (KELDRAVIN_COMPILE_ONLY): the tree is never run.
# Prints the diagnostics and the sources that fail, then one line of figures.
check_o2_objects() {
  local dir=build/o2 start=$SECONDS objects failed=() out src
  # Configured again where a tree from before was not configured to compile only, or was told to
  # take no precompiled headers whatever run.sh's tree does.
  if [ ! -f "$dir/build.ninja" ] || ! grep -q '^KELDRAVIN_COMPILE_ONLY:BOOL=ON$' "$dir/CMakeCache.txt" 2>/dev/null ||
     grep -q '^CMAKE_DISABLE_PRECOMPILE_HEADERS:BOOL=ON$' "$dir/CMakeCache.txt" 2>/dev/null; then
    rm -f "$dir/CMakeCache.txt"
    cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELDRAVIN_TESTS=ON -DKELDRAVIN_COMPILE_ONLY=ON \
      "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -DNDEBUG" "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O2 -DNDEBUG" \
      > "$dir.configure.log" 2>&1 || { cat "$dir.configure.log"; echo "-O2 compile: the tree did not configure"; return 1; }
  fi
  # A source added or removed since the last run changes the list of objects.
  ninja -C "$dir" build.ninja > "$dir/objects.log" 2>&1 || { cat "$dir/objects.log"; echo "-O2 compile: the tree did not configure"; return 1; }
  # The data generator's objects are left out: they take no warning as an error in any tree, and
  # the sanitized tree compiles them at -O2 already, so compiling them here could find nothing.
  mapfile -t objects < <(ninja -C "$dir" -t targets all | sed -n 's/^\([^:]*\.o\): .*/\1/p' | grep -v '^tools/assetgen/')
  if ninja -C "$dir" -k 0 -j "${KELDRAVIN_JOBS:-$(nproc)}" "${objects[@]}" > "$dir/objects.log" 2>&1; then
    echo "-O2 compile: all ${#objects[@]} objects compile with the warnings as errors ($(( SECONDS - start )) s)"
    return 0
  fi
  # The compiler's words without the progress lines and the command line after each FAILED.
  awk '/^FAILED: / { print; getline; next } !/^\[[0-9]+\/[0-9]+\] / && !/^ninja: (Entering directory|build stopped)/ { print }' "$dir/objects.log"
  while read -r out; do
    src=$(ninja -C "$dir" -t query "$out" 2>/dev/null | sed -n '3s/^ *//p')
    src=${src#"$PWD/"}
    failed+=("${src:-$out}")
  done < <(sed -n 's/^FAILED: \([^ ]*\).*/\1/p' "$dir/objects.log")
  echo "-O2 compile: ${#failed[@]} of ${#objects[@]} objects FAILED ($(( SECONDS - start )) s):"
  printf '  %s\n' "${failed[@]}"
  return 1
}

# Seeds made from the generated game data (never committed): the smallest files of each
# kind in the game folder of the given build tree.
fill_fuzz_seeds() {
  local game="$1/game" kind pattern dir
  for kind in "ogg:Sound/*.ogg" "hec:Objects/*/*.hec" "bmp:Textures/*/*.bmp" "shader:Data/vstype*.nvv"; do
    pattern=${kind#*:}; dir="build/fuzz/seeds/${kind%%:*}"
    mkdir -p "$dir"
    # shellcheck disable=SC2086
    { ls -S $game/$pattern 2>/dev/null || true; } | tail -n 4 | while read -r f; do cp -u "$f" "$dir/"; done
  done
  # Saved games the game itself writes (in space, docked with missions, craft and shots, and in
  # arcade play): the round-trip tests of the build tree keep their files here when asked.
  # The worlds are made on a hand-set clock, so a file is replaced only when the game writes it
  # otherwise (and an unchanged corpus is not replayed again).
  dir="build/fuzz/seeds/saved_game"
  local fresh="build/fuzz/saved_game_new" f
  mkdir -p "$dir"
  rm -rf "$fresh" && mkdir -p "$fresh"
  if [ -x "$1/tests/galaxy_tests" ]; then
    KELDRAVIN_SAVE_SEED_DIR="$PWD/$fresh" "$1/tests/galaxy_tests" --gtest_filter='SavedGame.*SameBytes' \
      > build/fuzz/saved_game_seeds.log 2>&1 || true
  fi
  for f in "$fresh"/*.dat; do
    [ -e "$f" ] || continue
    cmp -s "$f" "$dir/${f##*/}" || cp "$f" "$dir/"
  done
  rm -rf "$fresh"
}

# Runs every fuzz target once over its seeds (a regression run of seconds), all at once.
run_fuzz_corpus() {
  local t name inputs rc=0
  local -A pids=()
  for t in build/fuzz/fuzz/fuzz_*; do
    [ -x "$t" ] || continue
    name=$(basename "$t"); name=${name#fuzz_}
    inputs=("fuzz/corpus/$name")
    [ -d "build/fuzz/seeds/$name" ] && inputs+=("build/fuzz/seeds/$name")
    { "$t" -runs=0 "${inputs[@]}" > "build/fuzz/$name.log" 2>&1 &&
      echo "$(find "${inputs[@]}" -type f | wc -l)" > "build/fuzz/$name.count"; } &
    pids[$name]=$!
  done
  for name in $(printf '%s\n' "${!pids[@]}" | sort); do
    if wait "${pids[$name]}"; then
      echo "fuzz corpus $name: $(cat "build/fuzz/$name.count") inputs, no fault"
    else
      cat "build/fuzz/$name.log"; rc=1
    fi
  done
  return $rc
}
