#!/usr/bin/env python3
"""run_once.py [--display-env NAME=VALUE]... PROGRAM: runs every case of one benchmark program
once, one short iteration each (KELDRAVIN_BENCH_ONCE, bench/support/bench_once.h), as a test of
the test run: first without a display, then, when DISPLAY is set, under the display too (with
the --display-env variables added for that run alone), since a program may choose its device by
the display and every choice must measure something.

A case that says it cannot run here (a display it needs, or one it must not have) is a skip in
that run; it must run in the other, or the entry fails naming it, so a case that needs a display
fails where there is none. The entry fails too when the program fails in either run, when the
game showed an error ("Error: " on stderr), when a case stopped with any other error or ran no
iteration, and when either run ran no case at all."""
import json
import os
import subprocess
import sys
import tempfile

CANNOT_RUN_HERE = "cannot run here: "


def run_program(program, env):
    """One run: (its problems, the cases in order as (name, outcome, message)), where outcome is
    "ran", "skipped", "error" or "no iteration"."""
    env = dict(env, KELDRAVIN_BENCH_ONCE="1")
    with tempfile.TemporaryDirectory(prefix="keldravin-bench-once-") as scratch:
        results_path = os.path.join(scratch, "results.json")
        run = subprocess.run([program, "--benchmark_min_time=0", "--benchmark_repetitions=1",
                              "--benchmark_out=" + results_path, "--benchmark_out_format=json"],
                             env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, errors="replace")
        sys.stdout.write(run.stdout)
        sys.stderr.write(run.stderr)
        sys.stdout.flush()
        sys.stderr.flush()
        problems = []
        if run.returncode != 0:
            problems.append("the program exited with %d" % run.returncode)
        problems += ["the game showed an error: " + line[len("Error: "):]
                     for line in run.stderr.splitlines() if line.startswith("Error: ")]
        try:
            with open(results_path, encoding="utf-8") as f:
                text = f.read()
            # A program with no case to run leaves the file empty.
            records = json.loads(text).get("benchmarks", []) if text.strip() else []
            if not isinstance(records, list):
                raise ValueError("its \"benchmarks\" is not a list")
            # Each run must run something: a run that lists no case (exit code 0 or not) has
            # measured nothing, whatever the other run did.
            if not records:
                problems.append("the program ran no case")
        except (OSError, ValueError, AttributeError) as e:
            records = []
            problems.append("no results were written (%s)" % e)
    cases = []
    for case in records:
        name = case.get("name", "?")
        message = case.get("error_message", "")
        if case.get("error_occurred"):
            if message.startswith(CANNOT_RUN_HERE):
                cases.append((name, "skipped", message[len(CANNOT_RUN_HERE):]))
            else:
                cases.append((name, "error", message))
        elif case.get("iterations", 0) < 1:
            cases.append((name, "no iteration", ""))
        else:
            cases.append((name, "ran", ""))
    return problems, cases


def main(argv):
    display_env = {}
    while len(argv) >= 2 and argv[0] == "--display-env" and "=" in argv[1]:
        name, value = argv[1].split("=", 1)
        display_env[name] = value
        argv = argv[2:]
    if len(argv) != 1:
        print(__doc__, file=sys.stderr)
        return 2
    program = argv[0]
    display = os.environ.get("DISPLAY")
    headless_env = dict(os.environ)
    headless_env.pop("DISPLAY", None)
    problems = []
    outcomes = {}   # case name -> [(where, outcome, message)], in the order the cases came
    counts = []

    def take(where, env):
        """One run of the program, its problems and cases noted."""
        print("--- %s, %s" % (os.path.basename(program), where), flush=True)
        run_problems, cases = run_program(program, env)
        problems.extend("%s: %s" % (where, p) for p in run_problems)
        for name, outcome, message in cases:
            outcomes.setdefault(name, []).append((where, outcome, message))
            if outcome == "error":
                problems.append("%s stopped %s: %s" % (name, where, message))
            elif outcome == "no iteration":
                problems.append("%s ran no iteration %s" % (name, where))
        counts.append("%d ran %s" % (sum(outcome == "ran" for _, outcome, _ in cases), where))

    take("without a display", headless_env)
    if display is not None:
        take("with DISPLAY=%s" % display, dict(os.environ, **display_env))

    skips = []
    for name, seen in outcomes.items():
        if any(outcome == "ran" for _, outcome, _ in seen):
            for where, outcome, message in seen:
                if outcome == "skipped":
                    skips.append("%s %s (%s)" % (name, where, message))
            continue
        if any(outcome in ("error", "no iteration") for _, outcome, _ in seen):
            continue   # said above
        why = "; ".join("%s: %s" % (where, message) for where, outcome, message in seen if outcome == "skipped")
        if display is None:
            why += "; and there is no display to run it under: DISPLAY is not set"
        problems.append("%s ran nowhere (%s)" % (name, why))
    if not outcomes:
        problems.append("the program has no case")

    for s in skips:
        print("skipped, cannot run " + s)
    for p in problems:
        print("FAILED: " + p)
    print("%s: %d cases, %s; %d problems" % (os.path.basename(program), len(outcomes), ", ".join(counts), len(problems)))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
