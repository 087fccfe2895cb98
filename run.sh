#!/usr/bin/env bash
# Installs what is missing, builds the game into build/game/ and starts it.
set -euo pipefail
cd "$(dirname "$0")"
. tools/setup.sh
ensure_packages
build_tree build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELDRAVIN_TESTS=OFF
cd build/game
exec ./keldravin
