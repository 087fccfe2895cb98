#!/usr/bin/env python3
"""Checks the verdicts of bench/run_once.py, and the exit code of the benchmark programs' main,
on a fixture program whose cases run, skip and stop in each of the ways a benchmark's can
(tests/build/once_fixture.cpp), with a display and without one. The fixture only reads DISPLAY,
so the display here is a name no server holds.

Usage: run_once_test.py RUN_ONCE_PY FIXTURE_PROGRAM"""
import os
import subprocess
import sys

FAKE_DISPLAY = ":keldravin-fixture"

# Cases of the fixture, whether the test run has a display, the verdict (0 passes), and the
# words the output must hold.
VERDICTS = [
    # Every case runs without a display: the program still runs under it too.
    ("runs,null_device", True, 0, ["2 ran without a display, 1 ran with DISPLAY=" + FAKE_DISPLAY]),
    ("runs", False, 0, ["1 ran without a display;"]),
    # Each device's cases run in the run that has it and skip in the other.
    ("runs,display,null_device", True, 0,
     ["skipped, cannot run BM_display without a display", "skipped, cannot run BM_null_device with DISPLAY",
      "2 ran without a display, 2 ran with DISPLAY=" + FAKE_DISPLAY]),
    # A case that needs a display where the test run has none ran nowhere.
    ("runs,display", False, 1,
     ["FAILED: BM_display ran nowhere (without a display: needs a display",
      "and there is no display to run it under: DISPLAY is not set"]),
    ("display", False, 1, ["FAILED: BM_display ran nowhere"]),
    # A device that does not come up under the display is an error, not a skip.
    ("runs,display_not_up", True, 1,
     ["FAILED: BM_display_not_up stopped with DISPLAY=%s: the device did not come up" % FAKE_DISPLAY]),
    ("error", True, 1, ["FAILED: BM_error stopped without a display: the world did not load"]),
    ("runs,error", False, 1, ["FAILED: without a display: the program exited with 1"]),
    # A case that cannot run in either run.
    ("runs,nowhere", True, 1, ["FAILED: BM_nowhere ran nowhere (without a display: wants a machine"]),
    ("runs,game_error", True, 1, ["FAILED: without a display: the game showed an error: the texts are broken"]),
    ("runs,dies", True, 1, ["FAILED: without a display: no results were written"]),
    ("", True, 1, ["FAILED: the program has no case"]),
    # The display run exits 0 having reported no case (its results empty, or without their
    # list): a problem of that run, however well the other one went.
    ("runs,empty_results_under_display", True, 1,
     ["FAILED: with DISPLAY=%s: the program ran no case" % FAKE_DISPLAY, "2 ran without a display"]),
    ("runs,no_list_under_display", True, 1,
     ["FAILED: with DISPLAY=%s: the program ran no case" % FAKE_DISPLAY, "2 ran without a display"]),
]

# The program run by hand: the cases, DISPLAY set or not, its exit code.
BY_HAND = [
    ("runs", False, 0),
    ("runs,display", False, 0),   # a case that cannot run here is a skip, not an error
    ("runs,null_device", True, 0),
    ("runs,error", False, 1),
    ("runs,display_not_up", True, 1),
    ("nowhere,error", True, 1),
    ("", False, 1),   # nothing to run
]


def environment(cases, display):
    env = dict(os.environ, KELDRAVIN_ONCE_FIXTURE=cases)
    env.pop("DISPLAY", None)
    if display:
        env["DISPLAY"] = FAKE_DISPLAY
    return env


def main(argv):
    if len(argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    run_once, fixture = argv
    wrong = []
    for cases, display, verdict, all_words in VERDICTS:
        run = subprocess.run([sys.executable, run_once, fixture], env=environment(cases, display),
                             stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, errors="replace")
        said = "cases %r, %s: exit %d" % (cases, "with a display" if display else "no display", run.returncode)
        missing = [w for w in all_words if w not in run.stdout]
        if run.returncode != verdict or missing:
            wrong.append("%s, wanted %d and %r; it printed:\n%s" % (said, verdict, missing, run.stdout))
        else:
            print(said + ", as wanted")
    for cases, display, code in BY_HAND:
        run = subprocess.run([fixture, "--benchmark_min_time=0"], env=environment(cases, display),
                             stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, errors="replace")
        said = "by hand, cases %r, %s: exit %d" % (cases, "with a display" if display else "no display", run.returncode)
        if run.returncode != code:
            wrong.append("%s, wanted %d; it printed:\n%s" % (said, code, run.stdout))
        else:
            print(said + ", as wanted")
    for w in wrong:
        print("WRONG: " + w)
    print("%d of %d verdicts as wanted" % (len(VERDICTS) + len(BY_HAND) - len(wrong), len(VERDICTS) + len(BY_HAND)))
    return 1 if wrong else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
