#!/usr/bin/env python3
"""Checks the lines a change touches against .clang-format; it never rewrites a file.

The change is the work tree (untracked files included) against the merge base with origin/main,
or with main where there is no origin; where that base is HEAD itself or there is none (a fresh
clone of main), against the commit before HEAD. Only *.cpp and *.h under src/, tests/, bench/,
fuzz/ and tools/ are looked at, and in them only the added or changed lines (clang-format-diff),
so lines the change did not touch never fail. A namespace's closing comment with two spaces
("}  // namespace") passes: that is the code's style, which .clang-format cannot say beside
three spaces for every other trailing comment.

Prints what clang-format would make of each line that differs, and exits 1 when any does.

Usage: check_format.py [REPO_DIR]
"""
import os
import re
import shutil
import subprocess
import sys

FOLDERS = ("src", "tests", "bench", "fuzz", "tools")
SOURCE = re.compile(r"^(src|tests|bench|fuzz|tools)/.*\.(cpp|h)$")
NAMESPACE_CLOSE = re.compile(r"^\}\s+// namespace\b")


def git(repo, *args, check=True):
    # A binary file among the changed ones (the golden picture of tests/fixtures) is no text.
    r = subprocess.run(["git", "-C", repo, *args], capture_output=True, text=True, errors="replace")
    if check and r.returncode != 0:
        raise RuntimeError(f"git {' '.join(args)}: {r.stderr.strip()}")
    return r


def base_commit(repo):
    """The commit the change is measured from, and how it was found; None when there is none."""
    head = git(repo, "rev-parse", "HEAD").stdout.strip()
    for branch in ("origin/main", "main"):
        r = git(repo, "merge-base", "HEAD", branch, check=False)
        if r.returncode == 0 and r.stdout.strip() and r.stdout.strip() != head:
            return r.stdout.strip(), f"the merge base with {branch}"
    r = git(repo, "rev-parse", "--verify", "-q", "HEAD~1", check=False)
    if r.returncode == 0:
        return r.stdout.strip(), "the commit before HEAD"
    return None, None


def change_diff(repo, base):
    """A -U0 diff of the source files the change touches, new untracked files whole."""
    diff = git(repo, "diff", "-U0", "--no-color", "--no-ext-diff", base, "--", *FOLDERS).stdout
    untracked = git(repo, "ls-files", "--others", "--exclude-standard", "--", *FOLDERS).stdout.split()
    for path in untracked:
        if SOURCE.match(path):
            # --no-index exits 1 when the files differ, which they always do here.
            r = git(repo, "diff", "--no-index", "-U0", "--no-color", "/dev/null", path, check=False)
            diff += r.stdout
    return diff


def hunks(diff):
    """clang-format-diff's output as (file header, hunk lines) pairs."""
    out, header, hunk = [], [], None
    for line in diff.splitlines():
        if line.startswith("--- "):
            if hunk:
                out.append((header, hunk))
            header, hunk = [line], None
        elif line.startswith("+++ ") and hunk is None:
            header.append(line)
        elif line.startswith("@@"):
            if hunk:
                out.append((header, hunk))
            hunk = [line]
        elif hunk is not None:
            hunk.append(line)
    if hunk:
        out.append((header, hunk))
    return out


def changed_lines(diff):
    """{path: the line numbers the change added or changed in the file as it is now}."""
    lines, path = {}, None
    for line in diff.splitlines():
        m = re.match(r"^\+\+\+ (?:b/)?(\S+)", line)
        if m:
            path = m.group(1)
            continue
        m = re.match(r"^@@ -\S+ \+(\d+)(?:,(\d+))? @@", line)
        if m and path:
            start, count = int(m.group(1)), int(m.group(2) if m.group(2) is not None else 1)
            lines.setdefault(path, set()).update(range(start, start + count))
    return lines


def change_blocks(hunk):
    """The hunk's lines after its header as runs: ("context", [lines]) or ("change", [lines],
    the line numbers, in the file as it is now, that the change replaces or stands between)."""
    m = re.match(r"^@@ -(\d+)", hunk[0])
    at, runs = int(m.group(1)), []
    for line in hunk[1:]:
        kind = "context" if line.startswith(" ") or not line else "change"
        if not runs or runs[-1][0] != kind:
            runs.append((kind, [], set()))
        runs[-1][1].append(line)
        if kind == "change" and line.startswith("-"):
            runs[-1][2].add(at)
        if not line.startswith("+"):
            at += 1
        if kind == "change" and line.startswith("+") and not runs[-1][2]:
            runs[-1][2].update({at - 1, at})   # an insertion: the lines on either side
    return runs


def only_namespace_closers(lines):
    """True when the lines only change the spaces before namespaces' closing comments."""
    old = [l[1:] for l in lines if l.startswith("-")]
    new = [l[1:] for l in lines if l.startswith("+")]
    return len(old) == len(new) and all(
        a == b or (NAMESPACE_CLOSE.match(a) and NAMESPACE_CLOSE.match(b) and a.split() == b.split())
        for a, b in zip(old, new))


def judged(fixes, changed):
    """clang-format-diff's fixes cut to those of changed lines, namespace closers let pass: the
    file headers and hunks to show, and how many lines they would change."""
    out, shown, count = [], None, 0
    delta = {}   # per file: lines added minus removed by the hunks kept before
    for header, hunk in hunks(fixes):
        path = re.sub(r"\s.*$", "", header[0][len("--- "):])
        kept, any_kept = [], False
        for kind, lines, where in change_blocks(hunk):
            if kind == "change" and where & changed.get(path, set()) and not only_namespace_closers(lines):
                kept += lines
                any_kept = True
            else:   # shown as it stands
                kept += [" " + l[1:] for l in lines if not l.startswith("+")]
        if not any_kept:
            continue
        old_start = int(re.match(r"^@@ -(\d+)", hunk[0]).group(1))
        old_count = sum(1 for l in kept if not l.startswith("+"))
        new_count = sum(1 for l in kept if not l.startswith("-"))
        new_start = old_start + delta.get(path, 0)
        delta[path] = delta.get(path, 0) + new_count - old_count
        count += sum(1 for l in kept if l.startswith("-"))
        if header != shown:
            out += header
            shown = header
        out += [f"@@ -{old_start},{old_count} +{new_start},{new_count} @@"] + kept
    return out, count


def main():
    repo = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), ".."))
    format_diff = shutil.which("clang-format-diff-14") or shutil.which("clang-format-diff")
    binary = shutil.which("clang-format-14") or shutil.which("clang-format")
    if not format_diff or not binary:
        print("format check: clang-format and clang-format-diff are missing (Debian package clang-format;"
              " tools/setup.sh installs it)")
        return 1
    try:
        base, found = base_commit(repo)
    except RuntimeError:
        print(f"format check: {repo} is no git work tree with a commit; nothing checked")
        return 0
    if base is None:
        print("format check: no earlier commit to measure the change from; nothing checked")
        return 0
    diff = change_diff(repo, base)
    if not diff.strip():
        print(f"format check: no C++ line changed since {found} ({base[:10]})")
        return 0
    r = subprocess.run([format_diff, "-p1", "-sort-includes", "-style", "file", "-binary", binary,
                        "-regex", SOURCE.pattern],
                       input=diff, capture_output=True, text=True, cwd=repo)
    if r.returncode != 0 and not r.stdout:
        print(f"format check: clang-format-diff failed: {r.stderr.strip()}")
        return 1
    # clang-format may also realign a line next to a changed one: only the changed lines count.
    shown, count = judged(r.stdout, changed_lines(diff))
    if not shown:
        print(f"format check: the lines changed since {found} ({base[:10]}) keep the code's format")
        return 0
    print("\n".join(shown))
    print(f"format check: {count} changed lines differ from .clang-format (since {found}, {base[:10]}): "
          "make them as the '+' lines above show")
    return 1


if __name__ == "__main__":
    sys.exit(main())
