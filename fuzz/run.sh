#!/usr/bin/env bash
# fuzz/run.sh TARGET SECONDS: fuzzes one target for a while, starting from its seed corpus.
# New inputs go to build/fuzz/corpus/TARGET; a crash is written to build/fuzz/crashes/ and,
# once fixed at its root, belongs in fuzz/corpus/TARGET.
set -euo pipefail
cd "$(dirname "$0")/.."
target="${1:?usage: fuzz/run.sh TARGET SECONDS}"; seconds="${2:-600}"
. tools/setup.sh
ensure_packages
build_fuzz_tree
work="build/fuzz/corpus/$target"; mkdir -p "$work" build/fuzz/crashes
seeds=(); [ -d "build/fuzz/seeds/$target" ] && seeds=("build/fuzz/seeds/$target")
exec "build/fuzz/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
  -artifact_prefix=build/fuzz/crashes/ -print_final_stats=1 "$work" "fuzz/corpus/$target" "${seeds[@]}"
