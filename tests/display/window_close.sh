#!/usr/bin/env bash
# Starts the real game in a copy of its folder, lets its loop run, closes its window the way
# a window manager does, and checks that it exits 0 after writing Config.cfg with firstrun=false.
set -u
game="$1"; game_dir="$2"; work="$3"; closer="$4"
. "$(dirname "$0")/game_run.sh" || exit 1
prepare_game_folder "$game" "$game_dir" "$work"
printf 'firstrun=true\r\nsoundeffectsvol=100\r\n' > "$work/Config.cfg"
cd "$work"
# A first run takes its language from the system's: a British English one, whose twins are
# language 0's, whatever locale the machine running the test has.
run_game_and_close "$closer" LC_ALL=en_GB.UTF-8
grep -q '^firstrun=false' Config.cfg || { echo "Config.cfg lacks firstrun=false:"; cat Config.cfg; exit 1; }
grep -q '^soundeffectsvol=100' Config.cfg || { echo "Config.cfg lost a setting"; exit 1; }
# No career ended, so the graveyard has nothing to write; the text twins are written as always.
[ ! -e Data/Graveyard.dat ] || { echo "the graveyard was written without a new grave"; exit 1; }
[ -s Data/Text0.xtx ] && [ -s Data/Heading0.xtx ] || { echo "text twins not written"; exit 1; }
echo "window close: clean exit, settings and text twins written"
