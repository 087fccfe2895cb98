#!/usr/bin/env bash
# Every file the game puts in place (a rename or a link) and every file it removes is followed
# by a sync of its folder before the write is said done: for a grave in a file of its own, a
# graveyard save under the lock (which removes the merged grave file), the settings and a save.
# The probe writes them; a preloaded shim logs the renames, links, removals and folder syncs.
set -u
probe="$1"; shim="$2"; work="$3"
rm -rf "$work" && mkdir -p "$work/Data" "$work/Games" || exit 1
cd "$work" || exit 1
work=$(pwd -P)
log="$work/sync.log"
: > "$log"
# The shim comes before the sanitizer's runtime in the list of libraries: told not to mind.
FOLDER_SYNC_LOG="$log" LD_PRELOAD="$shim" ASAN_OPTIONS="${ASAN_OPTIONS:-}:verify_asan_link_order=0" "$probe" 2> probe.err
rc=$?
[ $rc -eq 0 ] || { echo "the probe failed (exit $rc):"; cat probe.err; cat "$log"; exit 1; }
python3 - "$log" "$work" <<'PY'
import os, sys
log, work = sys.argv[1], sys.argv[2]
want = ["a grave of its own", "a save under the lock", "the settings", "a saved game"]
steps, pending, placed, faults = [], [], 0, []
for line in open(log).read().splitlines():
    kind, _, rest = line.partition(" ")
    if kind == "done":
        for what, folder in pending:
            faults.append(f"{rest}: {what}, and its folder {folder} was not synced before the write was said done")
        if placed == 0:
            faults.append(f"{rest}: nothing was put in place")
        steps.append(rest)
        pending, placed = [], 0
    elif kind == "placed":
        _, to = rest.split(" ")
        pending.append((f"{os.path.relpath(to, work)} put in place", os.path.dirname(to)))
        placed += 1
    elif kind == "removed":
        if ".tmp-" not in os.path.basename(rest):   # a temporary file that a link left behind
            pending.append((f"{os.path.relpath(rest, work)} removed", os.path.dirname(rest)))
    elif kind == "synced":
        pending = [p for p in pending if p[1] != rest]
if steps != want:
    faults.append(f"the probe said done for {steps}, not {want}")
for f in faults:
    print(f)
if not faults:
    print(open(log).read(), end="")
    print("every file put in place or removed was followed by a sync of its folder")
sys.exit(1 if faults else 0)
PY
