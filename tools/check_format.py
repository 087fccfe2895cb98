#!/usr/bin/env python3
"""Checks the lines a change touches against .clang-format; it never rewrites a file.

The change is the work tree (untracked files included) against the merge base with origin/main,
or with main where there is no origin; where that base is HEAD itself or there is none (a fresh
clone of main), against the commit before HEAD. Only *.cpp and *.h under src/, tests/, bench/,
fuzz/ and tools/ are looked at, and in them only the added or changed lines (clang-format-diff),
so lines the change did not touch never fail, but for the trailing comments a changed line
realigns: those of the lines next to it whose comments clang-format aligns with its own. A
namespace's closing comment with two spaces ("}  // namespace") passes: that is the code's
style, which .clang-format cannot say beside three spaces for every other trailing comment.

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


def source_lines(f):
    """The file's lines as clang-format-diff numbers them: split at line ends alone (a form feed
    or a vertical tab in a comment ends no line)."""
    text = f.read()
    return text[:-1].split("\n") if text.endswith("\n") else text.split("\n")


def has_trailing_comment(line):
    """True when a // comment follows code on the line (a // inside a literal is no comment)."""
    i, quote, code = 0, None, False
    while i < len(line):
        c = line[i]
        if quote:
            if c == "\\":
                i += 1
            elif c == quote:
                quote = None
        elif c in "\"'":
            quote, code = c, True
        elif line.startswith("//", i):
            return code
        elif line.startswith("/*", i):
            end = line.find("*/", i + 2)
            if end < 0:
                return False
            i = end + 1
        elif not c.isspace():
            code = True
        i += 1
    return False


def with_comment_blocks(repo, changed):
    """The changed lines and, beside each that ends in a trailing comment, the run of lines next
    to it that end in one too: clang-format aligns their comments with its, so formatting the
    changed line alone would keep its own comment where the longest line of the run puts it and
    leave the others where they were."""
    out = {}
    for path, lines in changed.items():
        if not lines or not SOURCE.match(path):
            continue
        try:
            with open(os.path.join(repo, path), encoding="utf-8", errors="replace") as f:
                text = source_lines(f)
        except OSError:
            out[path] = set(lines)
            continue
        wide = set(lines)
        for n in lines:
            if not (1 <= n <= len(text)) or not has_trailing_comment(text[n - 1]):
                continue
            for step in (-1, 1):
                m = n + step
                while 1 <= m <= len(text) and has_trailing_comment(text[m - 1]):
                    wide.add(m)
                    m += step
        out[path] = wide
    return out


def ranges_diff(lines):
    """A diff that only names the files and their line ranges, all clang-format-diff reads."""
    out = []
    for path in sorted(lines):
        out.append(f"+++ b/{path}")
        run = []
        for n in sorted(lines[path]) + [None]:
            if run and (n is None or n != run[-1] + 1):
                out.append(f"@@ -0,0 +{run[0]},{len(run)} @@")
                run = []
            if n is not None:
                run.append(n)
    return "\n".join(out) + "\n"


def moved_comment_column(old, new):
    """The column the fix moves the line's trailing comment to, when it changes nothing else of
    the line; None otherwise."""
    for m in re.finditer("//", new):
        code, comment = new[:m.start()], new[m.start():]
        if (code.strip() and code != code.rstrip() and old.endswith(comment)
                and old[:len(old) - len(comment)].rstrip() == code.rstrip()):
            return m.start()
    return None


def comment_at(line, column):
    """True when the line has a comment starting at the column: a trailing one, or one on a line
    of its own that carries on the trailing comment above it."""
    return line[column:column + 2] == "//" and (column == 0 or line[column - 1] in " \t")


def realigning(repo, path, file_hunks, changed):
    """The (hunk, run) indices of the fixes to the file that only move trailing comments into
    the column of a block whose comments clang-format aligns with a changed line. A longer line
    added to a block moves the comments of the lines beside it: those lines count with it, or
    the change would pass commit by commit and fail when measured whole."""
    try:
        with open(os.path.join(repo, path), encoding="utf-8", errors="replace") as f:
            current = source_lines(f)
    except OSError:
        return set()
    # The file as clang-format would make it, each line with the number of the line it stands
    # for now (None for a line the fix adds), and where each run of fixes lands in it.
    formatted, origin, landed, at = [], [], {}, 1
    for h, (_, hunk) in enumerate(file_hunks):
        start = int(re.match(r"^@@ -(\d+)", hunk[0]).group(1))
        while at < start and at <= len(current):
            formatted.append(current[at - 1]); origin.append(at); at += 1
        for r, (kind, lines, _) in enumerate(change_blocks(hunk)):
            old = [l[1:] for l in lines if l.startswith("-")]
            new = [l[1:] for l in lines if l.startswith("+")]
            if kind == "context":
                for line in lines:
                    formatted.append(line[1:]); origin.append(at); at += 1
                continue
            first = len(formatted)
            for i, line in enumerate(new):
                formatted.append(line)
                origin.append(at + i if len(old) == len(new) else None)
            at += len(old)
            columns = {moved_comment_column(a, b) for a, b in zip(old, new)} if len(old) == len(new) else {None}
            if len(columns) == 1 and None not in columns:
                landed[(h, r)] = (first, len(formatted), columns.pop())
    while at <= len(current):
        formatted.append(current[at - 1]); origin.append(at); at += 1
    keep = set()
    for key, (first, end, column) in landed.items():
        block = set()
        i = first - 1
        while i >= 0 and comment_at(formatted[i], column):
            block.add(origin[i]); i -= 1
        i = end
        while i < len(formatted) and comment_at(formatted[i], column):
            block.add(origin[i]); i += 1
        if block & changed:
            keep.add(key)
    return keep


def judged(repo, fixes, changed):
    """clang-format-diff's fixes cut to those of changed lines and of the trailing comments they
    realign, namespace closers let pass: the file headers and hunks to show, and how many lines
    they would change."""
    out, shown, count = [], None, 0
    delta = {}   # per file: lines added minus removed by the hunks kept before
    by_file = {}
    for header, hunk in hunks(fixes):
        by_file.setdefault(re.sub(r"\s.*$", "", header[0][len("--- "):]), []).append((header, hunk))
    realigned = {path: realigning(repo, path, file_hunks, changed.get(path, set()))
                 for path, file_hunks in by_file.items()}
    for path, file_hunks in by_file.items():
        for h, (header, hunk) in enumerate(file_hunks):
            kept, any_kept = [], False
            for r, (kind, lines, where) in enumerate(change_blocks(hunk)):
                if kind == "change" and (where & changed.get(path, set()) or (h, r) in realigned[path]) \
                        and not only_namespace_closers(lines):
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
    changed = changed_lines(diff)
    r = subprocess.run([format_diff, "-p1", "-sort-includes", "-style", "file", "-binary", binary,
                        "-regex", SOURCE.pattern],
                       input=ranges_diff(with_comment_blocks(repo, changed)), capture_output=True, text=True,
                       cwd=repo)
    if r.returncode != 0 and not r.stdout:
        print(f"format check: clang-format-diff failed: {r.stderr.strip()}")
        return 1
    # clang-format may also realign a line next to a changed one: only the changed lines count,
    # and the trailing comments that move into the column of a changed line's.
    shown, count = judged(repo, r.stdout, changed)
    if not shown:
        print(f"format check: the lines changed since {found} ({base[:10]}) keep the code's format")
        return 0
    print("\n".join(shown))
    print(f"format check: {count} changed lines differ from .clang-format (since {found}, {base[:10]}): "
          "make them as the '+' lines above show")
    return 1


if __name__ == "__main__":
    sys.exit(main())
