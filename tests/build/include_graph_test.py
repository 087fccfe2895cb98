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
  - a file outside src/platform/ includes an SDL, OpenGL or Vorbis header.

Usage: include_graph_test.py SRC_DIR [--expect FILE]
With --expect, passes when the problems found are exactly FILE's lines, in order (for the
fixtures).
"""
import os
import re
import sys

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
DEVICE_HEADER = re.compile(r'^(SDL2?/|SDL[_.]|epoxy/|GL/|GLES|vorbis/|ogg/)')
COMMENT = re.compile(r'//[^\n]*|/\*.*?\*/', re.S)
LITERAL = re.compile(r'"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'')
DIRECTIVE = re.compile(r'^\s*#[^\n]*', re.M)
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
    s = statement
    while True:   # template arguments out, so that their commas split nothing
        t = re.sub(r'<[^<>]*>', '', s)
        if t == s:
            break
        s = t
    s = re.sub(r'^(const|constinit|thread_local)\s+', '', s)
    if s.startswith(NOT_OBJECTS):
        return []
    m = re.search(r'\(\s*\*\s*(\w+)\s*\)\s*\(', s)   # a pointer to a function
    if m:
        return [m.group(1)]
    parts, depth, cur = [], 0, ""
    for ch in s:
        if ch in "([":
            depth += 1
        elif ch in ")]":
            depth -= 1
        if ch == "," and depth == 0:
            parts.append(cur)
            cur = ""
        else:
            cur += ch
    parts.append(cur)
    names = []
    for i, part in enumerate(parts):
        declarator = part.split("=")[0].strip()
        if "(" in declarator:   # a function, or what follows one
            break
        m = re.search(r'(\w+)\s*(?:\[[^\]]*\]\s*)*$', declarator)
        # the first declarator carries the type before its name
        if m and (i > 0 or re.search(r'[\w>*&][\s*&]+' + m.group(1) + r'\b', declarator)):
            names.append(m.group(1))
    return names


def read_graph(src):
    """The module graph {module: {module it includes: first file:line that does}} and the findings
    that need no graph (device headers, unknown includes)."""
    edges = {}
    problems = []
    declared = {}   # header module: the globals it declares
    defined = {}    # global: the modules whose .cpp defines it
    words = {}      # module: the names its files use
    for root, _, files in os.walk(src):
        for name in sorted(files):
            if not name.endswith((".h", ".cpp")):
                continue
            path = os.path.join(root, name)
            rel = os.path.relpath(path, src).replace(os.sep, "/")
            module = os.path.splitext(rel)[0]
            edges.setdefault(module, {})
            with open(path, encoding="utf-8") as f:
                text = COMMENT.sub(lambda m: "\n" * m.group(0).count("\n"), f.read())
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
            code = DIRECTIVE.sub("", LITERAL.sub('""', text))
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
    return edges, problems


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
    if len(args) != 1:
        print(__doc__)
        return 2
    src = args[0]
    edges, problems = read_graph(src)
    problems += folder_problems(edges)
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
          f"{len(cycles)} cycles ({len(notes)} known), {len(problems)} problems")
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
