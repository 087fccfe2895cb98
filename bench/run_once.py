#!/usr/bin/env python3
"""run_once.py [--headless] PROGRAM: runs every case of one benchmark program once, one short
iteration each (KELDRAVIN_BENCH_ONCE, bench/support/bench_once.h), as a test of the test run.

It fails when the program fails, when the game showed an error ("Error: " on stderr), when no
case ran, and when a case stopped with an error; a case that says it cannot run here (a display
it needs, or one it must not have) is a skip. --headless runs it without the display, so that
the cases of the null device run there."""
import json
import os
import subprocess
import sys
import tempfile

CANNOT_RUN_HERE = "cannot run here: "


def main(argv):
    headless = bool(argv) and argv[0] == "--headless"
    if headless:
        argv = argv[1:]
    if len(argv) != 1:
        print(__doc__, file=sys.stderr)
        return 2
    program = argv[0]
    env = dict(os.environ, KELDRAVIN_BENCH_ONCE="1")
    if headless:
        env.pop("DISPLAY", None)
    with tempfile.TemporaryDirectory(prefix="keldravin-bench-once-") as scratch:
        results_path = os.path.join(scratch, "results.json")
        run = subprocess.run([program, "--benchmark_min_time=0", "--benchmark_repetitions=1",
                              "--benchmark_out=" + results_path, "--benchmark_out_format=json"],
                             env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, errors="replace")
        sys.stdout.write(run.stdout)
        sys.stderr.write(run.stderr)
        problems = []
        if run.returncode != 0:
            problems.append("the program exited with %d" % run.returncode)
        problems += ["the game showed an error: " + line[len("Error: "):]
                     for line in run.stderr.splitlines() if line.startswith("Error: ")]
        try:
            with open(results_path, encoding="utf-8") as f:
                cases = json.load(f).get("benchmarks", [])
        except (OSError, ValueError) as e:
            cases = []
            problems.append("no results were written (%s)" % e)
    ran, skipped = 0, []
    for case in cases:
        name = case.get("name", "?")
        if case.get("error_occurred"):
            message = case.get("error_message", "")
            if message.startswith(CANNOT_RUN_HERE):
                skipped.append("%s (%s)" % (name, message[len(CANNOT_RUN_HERE):]))
            else:
                problems.append("%s stopped: %s" % (name, message))
        elif case.get("iterations", 0) < 1:
            problems.append("%s ran no iteration" % name)
        else:
            ran += 1
    if cases and ran == 0 and not problems and not skipped:
        problems.append("no case ran")
    if not cases and not problems:
        problems.append("the program has no case")
    where = "without a display" if headless else "with DISPLAY=%s" % env.get("DISPLAY", "(none)")
    for s in skipped:
        print("skipped, cannot run %s: %s" % (where, s))
    for p in problems:
        print("FAILED: " + p)
    print("%s: %d cases ran once, %d skipped, %d problems (%s)" %
          (os.path.basename(program), ran, len(skipped), len(problems), where))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
