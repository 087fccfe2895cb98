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
