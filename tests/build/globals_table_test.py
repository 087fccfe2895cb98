#!/usr/bin/env python3
"""Checks the table of mutable globals in docs/DESIGN.md against src/flight and src/galaxy (their
subfolders too).

A mutable global is an object declared `extern` in a header of those folders or defined at
namespace scope in one of their .cpp files (anonymous and named namespaces alike, `static` ones
too), unless it is const or constexpr; a pointer to const is still mutable. The table is the
first Markdown table under the heading named TABLE_HEADING, one row per global:

  | global | owner module | lifetime | cleared by | replay hash |
  | `gShipList` | flight/ships/ship_list | flight | `ClearShipList` (ResetFlight) | hashed |

The test fails, naming each, when
  - a global has no row (the message gives the row to add, with its owner filled in);
  - a row names a global that no longer exists (or twice);
  - a row's owner is not the module whose .cpp defines the global;
  - a row's lifetime is not one of LIFETIMES, or its clear is empty or names in backticks a
    function that appears nowhere in src/;
  - a clear followed by a reset in parentheses, `ClearTraffic` (ResetCareer), is not reached by
    that reset's calls, or no clear of a flight's or a career's global is reached by the reset
    that ends its lifetime;
  - a row says "hashed" of a global the replay hashers never name, or "not hashed: why" of one
    they do, or gives no why.

Usage: globals_table_test.py SRC_DIR DESIGN_MD HASHERS_CPP [--expect FILE]
With --expect, passes when the problems found are exactly FILE's lines (for the fixture).
"""
import os
import re
import sys

sys.dont_write_bytecode = True   # the shared reader is imported from the tree, which stays clean
from source_scan import (clear_bodies, declarator_names, function_bodies, reached_from, read_code, without_parentheses,
                         without_templates, writes_to)

FOLDERS = ("flight", "galaxy")
TABLE_HEADING = "Mutable globals of flight and galaxy"
LIFETIMES = ("process", "career", "flight", "finished career", "scratch")
NOT_OBJECTS = ("using ", "typedef ", "template", "friend ", "namespace ", "return ", "static_assert",
               "struct ", "class ", "union ", "enum ", "operator")
RESETS = {"ResetFlight": "flight", "ResetCareer": "career"}
ENDED_BY = {lifetime: reset for reset, lifetime in RESETS.items()}
NOT_HASHED = "not hashed:"
QUALIFIERS = re.compile(r'^((static|inline|extern|thread_local|constinit|volatile)\s+|\[\[[^\]]*\]\]\s*)+')


def is_function_head(head):
    """The text before a brace opens a function's body (not an initialiser or a class body)."""
    flat = without_parentheses(without_templates(head))
    if "=" in flat or re.match(r'(struct|class|union|enum)\b', head):
        return False
    return bool(re.search(r'\)\s*((const|noexcept|override|final|mutable|&|&&)\s*)*(->\s*[\w:*&\s]+)?$', head)) \
        or bool(re.search(r'\)\s*:\s*\w', head))   # a constructor's initialiser list


def namespace_statements(text):
    """Every statement at namespace scope (in named and anonymous namespaces alike), blanks
    folded: function bodies are left out, brace initialisers and class bodies kept as {}."""
    out, cur, stack = [], [], []   # stack: "ns", "body", "init" or "inner" per open brace
    for ch in text:
        opaque = any(k != "ns" for k in stack)
        if ch == "{":
            if opaque:
                stack.append("inner")
                continue
            head = " ".join("".join(cur).split())
            if re.search(r'\bnamespace\s*[\w:]*\s*$', head) or re.search(r'extern\s*""\s*$', head):
                stack.append("ns")
                cur = []
            elif is_function_head(head):
                stack.append("body")
                cur = []
            else:
                stack.append("init")
                cur.append(" {} ")
        elif ch == "}":
            if stack:
                stack.pop()
        elif not opaque:
            if ch == ";":
                out.append(" ".join("".join(cur).split()))
                cur = []
            else:
                cur.append(ch)
    return out


def is_const(statement):
    """The object cannot change: const or constexpr, and no pointer in it left unfixed."""
    s = QUALIFIERS.sub("", without_templates(statement))
    if s.startswith("constexpr "):
        return True
    declarator = s.split("=")[0].strip()
    if re.search(r'\*\s*const\s+\w+\s*(\[[^\]]*\]\s*)*$', declarator):
        return True
    return bool(re.match(r'const\b', s)) and "*" not in declarator


def object_names(statement):
    """The names of the objects (not functions, types or aliases) a declaration declares."""
    s = without_templates(statement)
    m = re.match(r'^(?:typedef\s+)?(?:struct|class|union|enum)\b[^{]*\{\}\s*(.*)$', s)
    if m:   # struct Foo {...} gFoo;
        if s.startswith("typedef") or not m.group(1):
            return []
        s = "T " + m.group(1)
    s = QUALIFIERS.sub("", s)
    s = re.sub(r'^(const|constexpr)\s+', '', s)
    if not s or s.startswith(NOT_OBJECTS):
        return []
    m = re.search(r'\(\s*\*\s*(\w+)\s*\)\s*\(', s)   # a pointer to a function
    if m:
        return [m.group(1)] if "(" not in s[:m.start()] else []
    return declarator_names(s)


def find_globals(src, clears=None):
    """{global: module that defines it (or, wanting a definition, declares it)} of FOLDERS and their
    subfolders (a module is its path under src/ without extension: flight/ships/ship_list); with
    clears (a dict), also fills in {module: {clearing function: body}}."""
    defined, declared = {}, {}
    for folder in FOLDERS:
        for root, _, files in sorted(os.walk(os.path.join(src, folder))):
            for name in sorted(files):
                if not name.endswith((".h", ".cpp")):
                    continue
                path = os.path.join(root, name)
                module = os.path.splitext(os.path.relpath(path, src))[0].replace(os.sep, "/")
                code = read_code(path)
                if clears is not None and name.endswith(".cpp"):
                    clears.setdefault(module, {}).update(clear_bodies(code))
                for statement in namespace_statements(code):
                    external = statement.startswith("extern ")
                    if name.endswith(".h") != external or is_const(statement):
                        continue
                    for g in object_names(statement):
                        (declared if external else defined).setdefault(g, module)
    return {**{g: m for g, m in declared.items()}, **defined}


def read_table(design):
    """The rows of the table under TABLE_HEADING: (line number, cells)."""
    rows, under, started = [], False, False
    with open(design, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            if line.startswith("#"):
                if started:
                    break
                under = TABLE_HEADING in line
                continue
            if not under:
                continue
            if line.startswith("|"):
                started = True
                cells = [c.strip() for c in line.strip().strip("|").split("|")]
                if not re.fullmatch(r'[-:\s|]*', line.strip()) and cells[0].lower() != "global":
                    rows.append((number, cells))
            elif started:
                break
    return rows


def source_words_and_bodies(src):
    """Every word of src/'s code, and {function: its bodies} of every function it defines."""
    words, bodies = set(), {}
    for root, _, files in os.walk(src):
        for name in files:
            if name.endswith((".h", ".cpp")):
                code = read_code(os.path.join(root, name))
                words.update(re.findall(r'\w+', code))
                for f, found in function_bodies(code).items():
                    bodies.setdefault(f, []).extend(found)
    return words, bodies


def clears_and_resets(cell):
    """The functions a "cleared by" cell names, each with the resets named in the parentheses
    that follow it: `ClearA`, `ClearB` (ResetFlight) gives both ResetFlight."""
    pairs, waiting = [], []
    for m in re.finditer(r'`(\w+)`|\(([^()]*)\)', cell):
        if m.group(1):
            waiting.append(m.group(1))
        else:
            resets = [r for r in RESETS if re.search(r'\b' + r + r'\b', m.group(2))]
            pairs += [(f, resets) for f in waiting]
            waiting = []
    return pairs + [(f, []) for f in waiting]


def row_to_add(g, owner, clears):
    """The row for a global missing from the table: the owner's clearing functions that name it,
    and the lifetime of the reset that calls them, where they say; placeholders elsewhere."""
    sets = writes_to(g)
    mine = sorted(f for f, body in clears.get(owner, {}).items() if sets.search(body))
    resets = {f: body for bodies in clears.values() for f, body in bodies.items() if f in RESETS}
    callers = sorted({r for f in mine for r, body in resets.items() if re.search(r'\b' + f + r'\b', body)})
    lifetime = RESETS[callers[0]] if len(callers) == 1 else "LIFETIME"
    clear = ", ".join(f"`{f}`" for f in mine) + (f" ({', '.join(callers)})" if callers else "") if mine else "CLEARED BY"
    row = f"| `{g}` | {owner} | {lifetime} | {clear} | HASHED |"
    if lifetime == "LIFETIME" or not mine:
        row += (f"  (LIFETIME: {', '.join(LIFETIMES[:-1])} or {LIFETIMES[-1]}; CLEARED BY: its clear in "
                "backticks and the reset that calls it, or never and why; HASHED: hashed, or not hashed: why)")
    else:
        row += "  (read from its clear and the reset that calls it: check them; HASHED: hashed, or not hashed: why)"
    return row


def problems_of(src, design, hashers):
    clears = {}
    found = find_globals(src, clears)
    rows = read_table(design)
    words, bodies = source_words_and_bodies(src)
    reached = {r: reached_from(r, bodies) for r in RESETS}
    hashed = set(re.findall(r'\w+', read_code(hashers)))
    problems, seen = [], {}
    if not rows:
        problems.append(f"{design}: no table under a heading \"{TABLE_HEADING}\"")
    for number, cells in rows:
        where = f"{design}:{number}"
        names = re.findall(r'`(\w+)`', cells[0]) if cells else []
        if len(cells) != 5 or len(names) != 1:
            problems.append(f"{where}: a row is | `global` | owner module | lifetime | cleared by | replay hash |")
            continue
        g, owner, lifetime, clear, hash_cell = names[0], cells[1], cells[2], cells[3], cells[4]
        if g in seen:
            problems.append(f"{where}: {g} has a row already (line {seen[g]}): remove one")
            continue
        seen[g] = number
        if g not in found:
            problems.append(f"{where}: {g} is no mutable global of src/{' or src/'.join(FOLDERS)} any more: "
                            "remove its row")
            continue
        if owner != found[g]:
            problems.append(f"{where}: {g} is defined in src/{found[g]}.cpp: its owner is {found[g]}, not {owner}")
        if lifetime not in LIFETIMES:
            problems.append(f"{where}: {g} lives for \"{lifetime}\": a lifetime is one of {', '.join(LIFETIMES)}")
        if not clear:
            problems.append(f"{where}: {g} says nothing of what clears it (a function in backticks, or never)")
        pairs = clears_and_resets(clear)
        for f, _ in pairs:
            if f not in words:
                problems.append(f"{where}: {g} is cleared by {f}, which is nowhere in src/")
        for f, resets in pairs:
            for r in resets:
                if f in words and f not in reached[r]:
                    problems.append(f"{where}: {g} is cleared by {f} ({r}), but {r} never reaches {f}")
        ender = ENDED_BY.get(lifetime)
        if ender and not any(f in reached[ender] for f, _ in pairs):
            problems.append(f"{where}: {g} lives for a {lifetime}, but {ender} reaches no clear its row names")
        names_it = g in hashed
        if hash_cell == "hashed":
            if not names_it:
                problems.append(f"{where}: {g} is said to be hashed, but {os.path.basename(hashers)} never names it")
        elif hash_cell.startswith(NOT_HASHED) and hash_cell[len(NOT_HASHED):].strip():
            if names_it:
                problems.append(f"{where}: {g} is said not to be hashed, but {os.path.basename(hashers)} names it")
        else:
            problems.append(f"{where}: {g}'s replay hash says \"{hash_cell}\": it is \"hashed\", or "
                            "\"not hashed: \" and why not")
    for g in sorted(set(found) - set(seen)):
        problems.append(f"{g} of src/{found[g]} has no row in the globals table of {os.path.basename(design)}: "
                        f"add {row_to_add(g, found[g], clears)}")
    return found, rows, problems


def main():
    args = sys.argv[1:]
    expect = None
    if "--expect" in args:
        i = args.index("--expect")
        expect = args[i + 1]
        del args[i:i + 2]
    if len(args) != 3:
        print(__doc__)
        return 2
    src, design, hashers = args
    found, rows, problems = problems_of(src, design, hashers)
    # Paths in the messages as given, so an expected list does not depend on where it runs.
    for p in problems:
        print(p)
    print(f"{len(found)} mutable globals in src/{' and src/'.join(FOLDERS)}, {len(rows)} rows, "
          f"{len(problems)} problems")
    if expect is None:
        return 1 if problems else 0
    with open(expect, encoding="utf-8") as f:
        wanted = [line.rstrip("\n") for line in f if line.strip()]
    shown = [p.replace(design, "DESIGN.md") for p in problems]
    if shown == wanted:
        print("every expected problem found, and no other")
        return 0
    for w in wanted:
        if w not in shown:
            print(f"expected, not found: {w}")
    for s in shown:
        if s not in wanted:
            print(f"found, not expected: {s}")
    return 1


if __name__ == "__main__":
    sys.exit(main())
