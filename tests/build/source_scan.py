"""What the checks of the tree read from C++ sources, shared by include_graph_test.py and
globals_table_test.py: comments and literals set aside, template arguments and parentheses
folded away, the names a declaration declares, and the clearing functions a file defines with
the globals they put back.
"""
import re

# Comments and literals (raw strings too), taken in one pass so that neither hides in the other.
TOKENS = re.compile(r'R"(?P<d>[^(\s]{0,16})\(.*?\)(?P=d)"|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'|//[^\n]*|/\*.*?\*/',
                    re.S)
DIRECTIVE = re.compile(r'^\s*#[^\n]*', re.M)


def _blank_comment(token):
    return "\n" * token.count("\n")


def without_comments(text):
    """The text with every comment blanked (its lines kept) and the literals as they stand."""
    return TOKENS.sub(lambda m: _blank_comment(m.group(0)) if m.group(0).startswith("/") else m.group(0), text)


def code_of(text):
    """The code of a text: comments blanked (their lines kept), literals emptied, no directives."""
    return DIRECTIVE.sub("", TOKENS.sub(lambda m: _blank_comment(m.group(0)) if m.group(0).startswith("/") else '""',
                                        text))


def read_code(path):
    with open(path, encoding="utf-8") as f:
        return code_of(f.read())


def without_templates(s):
    while True:
        t = re.sub(r'<[^<>]*>', '', s)
        if t == s:
            return s
        s = t


def without_parentheses(s):
    while True:
        t = re.sub(r'\([^()]*\)', '', s)
        if t == s:
            return s
        s = t


def split_top_level(s):
    """The parts of a declaration between the commas outside parentheses, brackets and braces."""
    parts, depth, part = [], 0, ""
    for ch in s:
        depth += ch in "([{"
        depth -= ch in ")]}"
        if ch == "," and depth == 0:
            parts.append(part)
            part = ""
        else:
            part += ch
    parts.append(part)
    return parts


def declarator_names(s):
    """The names the declarators of a declaration (its type and qualifiers first) declare, up to
    the first that declares a function."""
    names = []
    for i, part in enumerate(split_top_level(s)):
        declarator = re.split(r'=|\{\}', part)[0].strip()
        if "(" in declarator:   # a function, or what follows one
            break
        m = re.search(r'(\w+)\s*(?:\[[^\]]*\]\s*)*$', declarator)
        # the first declarator carries the type before its name
        if m and (i > 0 or re.search(r'[\w>*&][\s*&]+' + m.group(1) + r'\b', declarator)):
            names.append(m.group(1))
    return names


CLEAR_HEAD = re.compile(r'\b((?:Clear|Reset|Free|Release|Empty|Recycle)\w*)\s*\([^()]*\)\s*\{')
CLEARING_NAME = re.compile(r'(?:Clear|Reset|Free|Release|Empty|Recycle)\w*')


def clear_bodies(text):
    """{function: its body} for the clearing functions (Clear*, Reset*, Free*...) a file's code
    defines."""
    bodies = {}
    for m in CLEAR_HEAD.finditer(text):
        depth, i = 0, m.end() - 1
        for i in range(m.end() - 1, len(text)):
            depth += text[i] == "{"
            depth -= text[i] == "}"
            if depth == 0:
                break
        bodies[m.group(1)] = text[m.end():i]
    return bodies


def writes_to(g):
    """A pattern of a write to the global g: an assignment to it or a part of it, a memset of it,
    its clear()."""
    return re.compile(r'\b' + g + r'\b(\s*\[[^\]]*\])*(\.\w+)*\s*=[^=]|memset\(\s*&?' + g + r'\b|\b' + g + r'\.clear\(\)')


KEYWORDS = {"if", "for", "while", "switch", "catch", "return", "sizeof", "alignof", "decltype", "static_assert",
            "defined", "alignas", "noexcept", "requires"}
FUNCTION_HEAD = re.compile(r'\b(\w+)\s*\(')
AFTER_PARAMETERS = re.compile(r'\s*((const|noexcept|override|final|mutable)\b\s*|->\s*[\w:<>*&\s]+?(?=\{))*\{')


def _closing(text, i, open_ch, close_ch):
    """The index just past the bracket that closes the one at text[i]."""
    depth = 0
    for j in range(i, len(text)):
        depth += text[j] == open_ch
        depth -= text[j] == close_ch
        if depth == 0:
            return j + 1
    return len(text)


def function_bodies(text):
    """{function: its bodies} for every function a file's code defines (a name, its parameters
    and then a body); bodies of one name in several places are all kept."""
    bodies = {}
    for m in FUNCTION_HEAD.finditer(text):
        if m.group(1) in KEYWORDS:
            continue
        end = _closing(text, m.end() - 1, "(", ")")
        after = AFTER_PARAMETERS.match(text, end)
        if not after:
            continue
        brace = after.end() - 1
        bodies.setdefault(m.group(1), []).append(text[brace + 1:_closing(text, brace, "{", "}") - 1])
    return bodies


def reached_from(start, bodies):
    """The functions a call from start reaches, through every body of every function on the way
    (start included)."""
    seen, todo = {start}, [start]
    while todo:
        for body in bodies.get(todo.pop(), []):
            for m in FUNCTION_HEAD.finditer(body):
                if m.group(1) in bodies and m.group(1) not in seen:
                    seen.add(m.group(1))
                    todo.append(m.group(1))
    return seen
