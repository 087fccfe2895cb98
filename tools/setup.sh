# Shared by run.sh and test.sh: Debian packages and the CMake build. Sourced, not run.

KELDRAVIN_PACKAGES=(
  build-essential cmake ninja-build pkg-config
  libsdl2-dev libepoxy-dev libvorbis-dev libogg-dev libx11-dev
  libfluidsynth-dev fluid-soundfont-gm sox
  libgtest-dev libbenchmark-dev
  xvfb xauth libgl1-mesa-dri
)

ensure_packages() {
  local missing=()
  local p
  for p in "${KELDRAVIN_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# build_tree DIR [cmake options...]: configures once, then builds what changed.
build_tree() {
  local dir="$1"; shift
  if [ ! -f "$dir/build.ninja" ]; then
    cmake -S . -B "$dir" -G Ninja "$@"
  fi
  cmake --build "$dir" -j "$(nproc)"
}
