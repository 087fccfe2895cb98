#!/usr/bin/env python3
"""Checks the #include graph of src/.

A module is a header and its .cpp (the path without extension). A module that includes a header
and uses a global it declares (extern) that another module's .cpp defines depends on that module
too, as if it included it: a table declared apart from the code that owns it hides no call. The
test fails, naming what it found, when
  - two or more modules include each other in a circle;
  - a folder includes a folder it may not use (FOLDER_USES: the library graph of CMakeLists.txt,
    the rooms of the station kept apart inside the screens library, and flight's rooms in their
    order: the rooms below the HUD reach it through its services header alone);
  - a file outside src/platform/ includes an SDL, OpenGL, Vorbis or X11 (Xlib, XCB) header;
  - with --tests, a file of the given folders memsets to zero a global of src/ (whole or a part
    of it): a test puts another module's global back through that module's clear (its owner's
    clear function, or ResetFlight, ResetCareer, ResetGame), never by hand. The message names
    the file and line and the clears src/ has for the global. A memset with any other value
    fills a global with a pattern to build a case, and passes. Folders named "fixtures" (the
    checks' own inputs, never built) are passed over.

Usage: include_graph_test.py SRC_DIR [--expect FILE] [--tests DIR...]
With --expect, passes when the problems found are exactly FILE's lines, in order (for the
fixtures).
"""
import os
import re
import sys

sys.dont_write_bytecode = True   # the shared reader is imported from the tree, which stays clean
from source_scan import clear_bodies, code_of, declarator_names, without_comments, without_templates, writes_to

# The folders of the flight library below its frame states.
FLIGHT_ROOMS = ("flight/ships", "flight/combat", "flight/pilots", "flight/hud")
# The one header of the HUD that code below the HUD includes: calls only, implemented in the HUD.
HUD_SERVICES = "flight/hud/hud_services.h"

# Which folders each folder may use, besides itself (an entry that names a header lets the folder
# include that header alone of its folder): what its library links, and inside the flight and
# screens libraries their rooms. Flight and galaxy are siblings that call each other; everything
# else only looks down, but for the folders of one library, which may call each other except where
# a room is kept below another: flight's rooms stand in order; the station's panels only show what
# is there and never call a service or the screen system, the services may use the panels, and
# the screen system at the top of the station uses both.
FOLDER_USES = {
    "platform": set(),
    "engine": {"platform"},
    "engine/ui": {"engine", "platform"},
    "catalogues": {"engine", "platform"},
    # Flight's rooms, each over the ones below it: the ships (records, list, what they carry),
    # combat, the pilots, and the frame states at flight/ itself over everything. The HUD stands
    # over the ships alone; the rooms below it, and the galaxy, call it through HUD_SERVICES.
    "flight/ships": {HUD_SERVICES, "galaxy", "catalogues", "engine/ui", "engine", "platform"},
    "flight/combat": {"flight/ships", HUD_SERVICES, "galaxy", "catalogues", "engine/ui", "engine", "platform"},
    "flight/pilots": {"flight/combat", "flight/ships", HUD_SERVICES, "galaxy", "catalogues", "engine/ui", "engine",
                      "platform"},
    "flight/hud": {"flight/ships", "galaxy", "catalogues", "engine/ui", "engine", "platform"},
    "flight": {*FLIGHT_ROOMS, "galaxy", "catalogues", "engine/ui", "engine", "platform"},
    # The galaxy makes, saves and loads ships, ends careers and resets the flight.
    "galaxy": {"flight", "flight/ships", "flight/combat", HUD_SERVICES, "catalogues", "engine/ui", "engine",
               "platform"},
    "screens": {"screens/station", "screens/station/panels", "flight", *FLIGHT_ROOMS, "galaxy", "catalogues",
                "engine/ui", "engine", "platform"},
    # The station's ship screens as a screen system, over its two rooms: folders of the screens
    # library.
    "screens/station": {"screens/station/panels", "screens/station/services", "screens", "flight", *FLIGHT_ROOMS,
                        "galaxy", "catalogues", "engine/ui", "engine", "platform"},
    "screens/station/panels": {"screens", "flight", *FLIGHT_ROOMS, "galaxy", "catalogues", "engine/ui", "engine",
                               "platform"},
    "screens/station/services": {"screens/station", "screens/station/panels", "screens", "flight", *FLIGHT_ROOMS,
                                 "galaxy", "catalogues", "engine/ui", "engine", "platform"},
    "shell": {"screens", "screens/station", "screens/station/panels", "screens/station/services", "flight",
              *FLIGHT_ROOMS, "galaxy", "catalogues", "engine/ui", "engine", "platform"},
    ".": {"shell", "platform"},
}


# Circles still to be broken up; none stands today, so every circle fails. A group of modules
# that reach each other passes only while it lies wholly inside one listed here (it is printed as
# a note); one grown by a module fails. Take a group out once it is gone.
KNOWN_CYCLES = []

LOCAL_INCLUDE = re.compile(r'^[ \t]*#[ \t]*include[ \t]*"([^"]+)"', re.M)
SYSTEM_INCLUDE = re.compile(r'^[ \t]*#[ \t]*include[ \t]*<([^>]+)>', re.M)
DEVICE_HEADER = re.compile(r'^(SDL2?/|SDL[_.]|epoxy/|GL/|GLES|vorbis/|ogg/|X11/|xcb/)')
NOT_OBJECTS = ("using ", "typedef ", "template", "struct ", "enum ", "class ", "union ", "static",
               "friend ", "namespace ", "inline ", "return ")


def namespace_statements(text):
    """The statements at namespace scope outside anonymous namespaces (their text, blanks
    folded): everything outside the braces of functions, classes and initialisers, cut at each
    semicolon and before each such brace."""
    out, cur, stack = [], [], []   # stack: "ns", "anon" or "block" per open brace
    for ch in text:
        in_block = "block" in stack
        if ch == "{":
            if not in_block:
                head = " ".join("".join(cur).split())
                m = re.search(r'\bnamespace\s*([\w:]*)\s*$', head)
                if m or re.search(r'extern\s*""\s*$', head):
                    stack.append("anon" if m and not m.group(1) else "ns")
                    cur = []
                    continue
                if "anon" not in stack:
                    out.append(head)
                cur = []
            stack.append("block")
        elif ch == "}":
            if stack:
                stack.pop()
            if "block" not in stack:
                cur = []
        elif not in_block:
            if ch == ";":
                if "anon" not in stack:
                    out.append(" ".join("".join(cur).split()))
                cur = []
            else:
                cur.append(ch)
    return out


def object_names(statement):
    """The names of the objects (not functions) a namespace-scope declaration declares."""
    s = without_templates(statement)
    s = re.sub(r'^(const|constinit|thread_local)\s+', '', s)
    if s.startswith(NOT_OBJECTS):
        return []
    m = re.search(r'\(\s*\*\s*(\w+)\s*\)\s*\(', s)   # a pointer to a function
    if m:
        return [m.group(1)]
    return declarator_names(s)


def read_graph(src, sources=None):
    """The module graph {module: {module it includes: first file:line that does}} and the findings
    that need no graph (device headers, unknown includes). With sources (a dict), also fills in
    what the check of the tests needs: "declared" {header module: the globals it declares},
    "defined" {global: the modules whose .cpp defines it} and "codes" {module: its files' code}."""
    edges = {}
    problems = []
    declared = {}   # header module: the globals it declares
    defined = {}    # global: the modules whose .cpp defines it
    words = {}      # module: the names its files use
    codes = {}      # module: the code of its files
    for root, _, files in os.walk(src):
        for name in sorted(files):
            if not name.endswith((".h", ".cpp")):
                continue
            path = os.path.join(root, name)
            rel = os.path.relpath(path, src).replace(os.sep, "/")
            module = os.path.splitext(rel)[0]
            edges.setdefault(module, {})
            with open(path, encoding="utf-8") as f:
                raw = f.read()
            text = without_comments(raw)
            for m in LOCAL_INCLUDE.finditer(text):
                line = text.count("\n", 0, m.start()) + 1
                target = m.group(1)
                if not os.path.isfile(os.path.join(src, target)):
                    problems.append(f"{rel}:{line}: includes \"{target}\", which is not a path under src/")
                    continue
                other = os.path.splitext(target)[0]
                if other != module:
                    edges[module].setdefault(other, f"{rel}:{line}")
            if not rel.startswith("platform/"):
                for m in SYSTEM_INCLUDE.finditer(text):
                    if DEVICE_HEADER.match(m.group(1)):
                        line = text.count("\n", 0, m.start()) + 1
                        problems.append(f"{rel}:{line}: includes <{m.group(1)}>: only src/platform/ may")
            code = code_of(raw)
            codes[module] = codes.get(module, "") + code
            words.setdefault(module, set()).update(re.findall(r'\w+', code))
            for statement in namespace_statements(code):
                if statement.startswith("extern "):
                    if name.endswith(".h"):
                        declared.setdefault(module, set()).update(object_names(statement[len("extern "):]))
                elif name.endswith(".cpp"):
                    for g in object_names(statement.rstrip("= ")):
                        defined.setdefault(g, set()).add(module)
    # Through a header to the modules that define the globals of it that the includer uses.
    for module, targets in edges.items():
        for header, where in list(targets.items()):
            for g in sorted(declared.get(header, set()) & words[module]):
                for owner in sorted(defined.get(g, ())):
                    if owner not in (module, header):
                        targets.setdefault(owner, f"{where} ({g} of {header}.h is defined in {owner}.cpp)")
    if sources is not None:
        sources.update(declared=declared, defined=defined, codes=codes)
    return edges, problems


MEMSET = re.compile(r'\b(?:std::)?memset\s*\(\s*&?\s*(g[A-Z]\w*)((?:\s*\[[^\]]*\]|\s*\.\s*\w+)*)[^,]*,\s*([^,]+?)\s*,')
ZERO = re.compile(r"0+[uUlL]*|0[xX]0+[uUlL]*|'\\0'|'\\x0+'|false")


CLEARING = r'(?:Clear|Reset|Free|Release|Empty|Recycle)\w*'


def clears_for(g, members, sources):
    """The clears src/ has for a global, best first. For a member chain of it (".models"): the
    clearing functions that write that member or name it, else those of the whole global. For
    the whole global: the clearing functions that put all of it back (a memset, a fill, an
    assignment, a loop assigning every element); those declared to take its record's type; the
    clearing calls handed it; those that write a part of it; those that name it at all."""
    codes = sources["codes"].values()
    bodies = {}
    for code in codes:
        bodies.update(clear_bodies(code))

    def naming(pattern):
        return sorted(f for f, body in bodies.items() if re.search(pattern, body))

    name = re.escape(g)
    if members:
        target = name + "".join(r'\s*\.\s*' + re.escape(m) for m in members)
        found = sorted(f for f, body in bodies.items() if writes_to(target).search(body)) or naming(r'\b' + target + r'\b')
        return found or clears_for(g, [], sources)
    whole = naming(r'memset\(\s*&?' + name + r'\s*,|\bstd::fill(?:_n)?\(\s*(?:std::begin\(\s*)?' + name + r'\b|(?<![.\w])'
                   + name + r'\s*=[^=]|for\s*\([^:;]*&\s*(\w+)\s*:\s*' + name + r'\s*\)\s*\1\s*=[^=]')
    if whole:
        return whole
    declarations = [m for code in codes
                    for m in re.finditer(r'\bextern\s+(?:struct\s+)?(\w+)\s+' + name + r'\b\s*(\[)?', code)]
    types = {m.group(1) for m in declarations if not m.group(2)}   # a table's element is no record of it
    typed = sorted({m.group(1) for code in codes for t in types
                    for m in re.finditer(r'\b(' + CLEARING + r')\s*\(\s*' + t + r'\s*[*&]', code)},
                   key=lambda f: (not any(t in f for t in types), f))
    handed = sorted({m.group(0).replace(" ", "") + ")" for code in codes
                     for m in re.finditer(r'\b' + CLEARING + r'\(\s*&?\s*' + name + r'\b', code)})
    return (typed or handed or sorted(f for f, body in bodies.items() if writes_to(name).search(body))
            or naming(r'\b' + name + r'\b'))


def hand_clears(src, test_dirs):
    """Every memset to zero of a global of src/ in the files under test_dirs."""
    sources = {}
    read_graph(src, sources)
    owners = {}
    for header, names in sources["declared"].items():
        for g in names:
            owners.setdefault(g, sorted(sources["defined"].get(g, [header]))[0])
    problems = []
    for test_dir in test_dirs:
        for root, folders, files in os.walk(test_dir):
            folders[:] = sorted(f for f in folders if f != "fixtures")
            for name in sorted(files):
                if not name.endswith((".h", ".cpp")):
                    continue
                path = os.path.join(root, name)
                with open(path, encoding="utf-8") as f:
                    text = without_comments(f.read())
                for m in MEMSET.finditer(text):
                    g, chain, value = m.group(1), m.group(2), m.group(3)
                    if g not in owners or not ZERO.fullmatch(value):
                        continue
                    members = re.findall(r'\.\s*(\w+)', chain)
                    line = text.count("\n", 0, m.start()) + 1
                    clears = clears_for(g, members, sources)
                    use = (", ".join(clears[:3]) if clears else
                           f"its owner's clear, which src/{owners[g]} does not have yet: add one beside the global")
                    what = g + "".join("." + member for member in members)
                    problems.append(f"{path}:{line}: memset of {what}, a global of {owners[g]}: a test puts another "
                                    f"module's global back through its owner's clear, never by hand; use {use}")
    return problems


def folder_of(module):
    folder = os.path.dirname(module)
    return folder if folder else "."


def folder_problems(edges):
    problems = []
    for module, targets in sorted(edges.items()):
        mine = folder_of(module)
        allowed = FOLDER_USES.get(mine)
        if allowed is None:
            problems.append(f"{module}: folder {mine}/ has no place in the library graph of this test")
            continue
        for other, where in sorted(targets.items()):
            theirs = folder_of(other)
            if theirs != mine and theirs not in allowed and f"{other}.h" not in allowed:
                problems.append(f"{where}: {mine}/ includes {other} of {theirs}/, which it may not use (see FOLDER_USES)")
    return problems


def find_cycles(edges):
    """Strongly connected components of more than one module (Tarjan, iterative), each with
    one circle through it spelled out."""
    index, low, on_stack, stack, comps = {}, {}, set(), [], []
    counter = 0
    for start in sorted(edges):
        if start in index:
            continue
        work = [(start, iter(sorted(edges.get(start, {}))))]
        index[start] = low[start] = counter
        counter += 1
        stack.append(start)
        on_stack.add(start)
        while work:
            node, it = work[-1]
            advanced = False
            for nxt in it:
                if nxt not in index:
                    index[nxt] = low[nxt] = counter
                    counter += 1
                    stack.append(nxt)
                    on_stack.add(nxt)
                    work.append((nxt, iter(sorted(edges.get(nxt, {})))))
                    advanced = True
                    break
                if nxt in on_stack:
                    low[node] = min(low[node], index[nxt])
            if advanced:
                continue
            work.pop()
            if work:
                parent = work[-1][0]
                low[parent] = min(low[parent], low[node])
            if low[node] == index[node]:
                comp = []
                while True:
                    m = stack.pop()
                    on_stack.discard(m)
                    comp.append(m)
                    if m == node:
                        break
                if len(comp) > 1:
                    comps.append(sorted(comp))
    return [(comp, circle_in(edges, comp)) for comp in comps]


def circle_in(edges, comp):
    """The shortest circle from the component's first module back to itself, inside it."""
    members = set(comp)
    start = comp[0]
    came_from = {start: None}
    queue = [start]
    while queue:
        node = queue.pop(0)
        for nxt in sorted(edges.get(node, {})):
            if nxt not in members:
                continue
            if nxt == start:
                path = [node]
                while came_from[path[-1]] is not None:
                    path.append(came_from[path[-1]])
                path.reverse()
                return path + [start]
            if nxt not in came_from:
                came_from[nxt] = node
                queue.append(nxt)
    return comp


def main():
    args = sys.argv[1:]
    expect = None
    if "--expect" in args:
        i = args.index("--expect")
        expect = args[i + 1:i + 2]
        del args[i:i + 2]
        if not expect:
            print(__doc__)
            return 2
    test_dirs = []
    if "--tests" in args:
        i = args.index("--tests")
        test_dirs = args[i + 1:]
        del args[i:]
    if len(args) != 1 or ("--tests" in sys.argv and not test_dirs):
        print(__doc__)
        return 2
    src = args[0]
    edges, problems = read_graph(src)
    problems += folder_problems(edges)
    hand = hand_clears(src, test_dirs)
    problems += hand
    cycles = find_cycles(edges)
    notes = []
    for comp, circle in cycles:
        steps = [f"{a} -> {b} ({edges[a][b]})" for a, b in zip(circle, circle[1:])]
        if any(set(comp) <= known for known in KNOWN_CYCLES):
            notes.append(f"note: a known circle still stands among {', '.join(comp)}")
            continue
        problems.append(f"include cycle between modules: {len(comp)} modules reach each other "
                        f"({', '.join(comp)}); one circle:\n    " + "\n    ".join(steps))
    for n in notes:
        print(n)
    for p in problems:
        print(p)
    print(f"{len(edges)} modules, {sum(len(t) for t in edges.values())} includes between them, "
          f"{len(cycles)} cycles ({len(notes)} known), "
          + (f"{len(hand)} hand clears in {', '.join(test_dirs)}, " if test_dirs else "")
          + f"{len(problems)} problems")
    if expect is None:
        return 1 if problems else 0
    with open(expect[0], encoding="utf-8") as f:
        wanted = [line.rstrip("\n") for line in f if line.strip()]
    shown = [line for p in problems for line in p.split("\n")]
    if shown == wanted:
        print("every expected problem found, and no other")
        return 0
    for w in wanted:
        if w not in shown:
            print(f"expected, not found: {w}")
    for line in shown:
        if line not in wanted:
            print(f"found, not expected: {line}")
    if sorted(shown) == sorted(wanted):
        print("the expected problems, found in another order")
    return 1


if __name__ == "__main__":
    sys.exit(main())
