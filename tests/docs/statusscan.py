"""Finds the status numbers that the libraries' code sets, and the exported
entries that can answer each.

A status is set in one of these forms (comments and literals are not read):
  - an assignment to a status argument: `*status = N`, `status[0] = N`
    (also `*ierr`, `*ier`, `*iret`, `*istat`, `*icod`, `*message`);
  - a call of a failure helper with N in its status position. A helper is
    any function, lambda or macro of the scanned sources that hands one of
    its parameters on as a status (assigned as above, or passed in the
    status position of another helper): `kov::fail(status, N, diag, tag)`,
    `kov::fail_quietly(status, N)`, and the local helpers built on them,
    whatever their argument order;
  - an assignment of a call whose routine answers status numbers
    (`*status = message_of(st)`): the numbers that routine returns;
  - a code handed back through an argument of another name: a routine
    that passes a local by address (`somier(node, &mode, &none, &code,
    &st)`) and sets its status from that local answers what the callee
    stores through that parameter (`*code_out = 469`, or a local set from
    a routine that answers numbers, `found = check(kind, record)`), and
    what the routines it hands the parameter on to store.
N is an integer literal, a named constant of the file or of a header it
includes (`constexpr int32_t kNotServed = 3999`, an enumerator), or either
branch of a conditional (`c != 0 ? c : 3999`). 0 (success) is not a status.

A status handed on from a callee reaches the caller's status: a routine
that passes its own status argument to a callee, or sets its status from a
local variable (`*status = st`, `kov::fail(status, st, ...)`) that it passed
by address to a callee, answers what that callee answers. The entries that
can answer a number are the exported routines from which such a chain
reaches a place that sets it. Statuses of the host's routines (the
stand-ins under host/) are not followed.
"""

import os
import re
from collections import defaultdict

SCANNED_ROOTS = ("legacy", "exchange")
SOURCE_SUFFIXES = (".h", ".cpp", ".inc")
STATUS_NAMES = ("status", "ierr", "ier", "iret", "istat", "icod", "message")
# The symbol lists of the deliverables whose routines a host calls.
SYMBOL_LISTS = ("legacy/system/KovLxSystem.symbols", "legacy/maths/KovLxMaths.symbols",
                "legacy/procedural/KovLxProcedural.symbols", "exchange/apiaccess/ZylAPIAccess.symbols",
                "exchange/import/ZylImport.symbols", "exchange/export/ZylExport.symbols")

KEYWORDS = {"if", "while", "for", "switch", "return", "sizeof", "catch", "alignof", "decltype",
            "static_assert", "defined", "do", "else", "case", "new", "delete", "throw", "operator",
            "static_cast", "reinterpret_cast", "const_cast", "dynamic_cast"}


STRIP_RE = re.compile(r'//[^\n]*|/\*.*?(?:\*/|\Z)|R"([^(\s]*)\(.*?\)\1"|"(?:\\.|[^"\\\n])*"?|(?<![0-9])\'(?:\\.|[^\'\\\n])*\'?', re.S)


def _blank(m):
    t = m.group(0)
    if t.startswith("//") or t.startswith("/*"):
        return "".join("\n" if ch == "\n" else " " for ch in t)
    if t.startswith("R"):
        return "R" + "".join("\n" if ch == "\n" else " " for ch in t[1:])
    # a literal keeps its quotes, its contents are blanked
    q = t[0]
    inner = t[1:-1] if len(t) > 1 and t[-1] == q else t[1:]
    return q + "".join("\n" if ch == "\n" else " " for ch in inner) + (q if len(t) > 1 and t[-1] == q else "")


def strip(text):
    """The text with comments and string and character literals blanked, lines kept."""
    return STRIP_RE.sub(_blank, text)


def match_close(text, i, open_ch, close_ch):
    """Index just past the bracket that closes the one at i (or len(text))."""
    depth = 0
    n = len(text)
    while i < n:
        c = text[i]
        if c == open_ch:
            depth += 1
        elif c == close_ch:
            depth -= 1
            if depth == 0:
                return i + 1
        i += 1
    return n


def split_top(text, sep=","):
    """text split at the separators outside brackets."""
    parts, depth, cur = [], 0, []
    for c in text:
        if c in "([{":
            depth += 1
        elif c in ")]}":
            depth -= 1
        if c == sep and depth == 0:
            parts.append("".join(cur))
            cur = []
        else:
            cur.append(c)
    parts.append("".join(cur))
    return parts


def expression_at(text, i):
    """The expression that starts at i and ends at a top-level ; , or closing bracket."""
    depth = 0
    j = i
    n = len(text)
    while j < n:
        c = text[j]
        if c in "([{":
            depth += 1
        elif c in ")]}":
            if depth == 0:
                break
            depth -= 1
        elif c in ";," and depth == 0:
            break
        j += 1
    return text[i:j]


def unwrap(e):
    e = e.strip()
    while e.startswith("(") and match_close(e, 0, "(", ")") == len(e):
        e = e[1:-1].strip()
    m = re.fullmatch(r"static_cast\s*<[^<>]*>\s*(\(.*\))", e, re.S)
    if m and match_close(m.group(1), 0, "(", ")") == len(m.group(1)):
        return unwrap(m.group(1))
    return e


def branches(expr):
    """The values an expression can take: the branches of its conditionals."""
    e = unwrap(expr)
    depth = 0
    for k, c in enumerate(e):
        if c in "([{":
            depth += 1
        elif c in ")]}":
            depth -= 1
        elif c == "?" and depth == 0:
            rest = e[k + 1:]
            d2 = nested = 0
            for kk, cc in enumerate(rest):
                if cc in "([{":
                    d2 += 1
                elif cc in ")]}":
                    d2 -= 1
                elif d2 == 0 and cc == "?":
                    nested += 1
                elif d2 == 0 and cc == ":" and rest[kk + 1:kk + 2] != ":" and rest[kk - 1:kk] != ":":
                    if nested == 0:
                        return branches(rest[:kk]) + branches(rest[kk + 1:])
                    nested -= 1
            return [e]
    return [e]


class Unit:
    """One definition: a function, a member function, a lambda or a macro."""

    def __init__(self, path, qual, params, min_args, start, body_start, end, kind):
        self.path, self.qual, self.params, self.min_args = path, qual, params, min_args
        self.name = qual.split("::")[-1]
        self.start, self.body_start, self.end, self.kind = start, body_start, end, kind
        self.code_positions = set()  # parameters handed on as a status
        self.mapped = None           # the numbers it returns, when it maps statuses
        self.parent = None           # the unit whose body holds a lambda
        self.numbers = {}            # number -> first (path, line) where this unit sets it
        self.flows = set()           # the units whose statuses reach this one's

    def arity_ok(self, nargs):
        return self.min_args <= nargs <= len(self.params)

    def outer(self):
        u = self
        while u.parent is not None:
            u = u.parent
        return u

    def __repr__(self):
        return "%s:%s" % (self.path, self.qual)


DEF_RE = re.compile(r"(?<![\w.>])((?:\w+::)*~?\w+)\s*\(")
LAMBDA_RE = re.compile(r"\bauto\s+(\w+)\s*=\s*\[[^\]]*\]\s*\(")
DEFINE_RE = re.compile(r"^[ \t]*#[ \t]*define[ \t]+(\w+)\(([^)]*)\)", re.M)
CONST_RE = re.compile(r"\b(?:constexpr|const)\s+(?:static\s+)?(?:std::)?(?:u?int(?:8|16|32|64)?_t|int|long|short|auto)\s+"
                      r"(\w+\s*(?:=\s*-?\d+|\{\s*-?\d+\s*\})(?:\s*,\s*\w+\s*(?:=\s*-?\d+|\{\s*-?\d+\s*\}))*)\s*;")
ENUM_RE = re.compile(r"\benum\b[^{;()]*\{([^}]*)\}")
INCLUDE_RE = re.compile(r'^[ \t]*#[ \t]*include[ \t]+"([^"]+)"', re.M)
ASSIGN_RE = re.compile(r"(?:\*\s*(?:%s)\b|(?<![\w.>])(?:%s)\s*\[\s*0\s*\])\s*=(?!=)" % (("|".join(STATUS_NAMES),) * 2))
MACRO_ASSIGN_RE = re.compile(r"\*\s*\w+\s*##\s*\w+\s*=(?!=)")
CALL_RE = re.compile(r"(?<![\w])((?:\w+::)*\w+)\s*\(")
ADDRESS_ARG_RE = re.compile(r"^&\s*(\w+)$")


OBJECT_MACRO_RE = re.compile(r"^[ \t]*#[ \t]*define[ \t]+(\w+)[ \t]+((?:[^\n]*\\\n)*[^\n]*)", re.M)


def object_macros(text):
    """name -> expansion of the macros without parameters of a text."""
    return {m.group(1): m.group(2).replace("\\\n", " ") for m in OBJECT_MACRO_RE.finditer(text)}


def expand(text, macros):
    """text with the macros without parameters it names expanded (twice at most)."""
    for _ in range(2):
        new = re.sub(r"\b[A-Z_][A-Z0-9_]*\b", lambda m: macros.get(m.group(0), m.group(0)), text)
        if new == text:
            break
        text = new
    return text


class Source:
    def __init__(self, root, rel, macros=None, raw=None, text=None):
        self.rel = rel
        if raw is None:
            with open(os.path.join(root, rel), encoding="utf-8", errors="replace") as f:
                raw = f.read()
        self.raw = raw
        self.text = strip(raw) if text is None else text
        self.macros = dict(macros or {})
        self.macros.update(object_macros(self.text))
        self.line_starts = [0] + [m.end() for m in re.finditer("\n", self.text)]
        self.includes = INCLUDE_RE.findall(self.raw)
        self.units = []
        self.find_units()
        self.units.sort(key=lambda u: u.body_start)
        # named constants: those of the file's scope, and those declared in
        # a body (kept apart: a body's constants hold in that body only)
        self.constants = {}
        self.local_constants = []  # (unit, name, value)
        for m in CONST_RE.finditer(self.text):
            unit = self.innermost(m.start())
            for item in split_top(m.group(1)):
                mm = re.match(r"\s*(\w+)\s*(?:=\s*|\{\s*)(-?\d+)", item)
                if not mm:
                    continue
                if unit is None or unit.kind == "macro":
                    self.constants.setdefault(mm.group(1), int(mm.group(2)))
                else:
                    lo, hi = self.block_of(m.start())
                    self.local_constants.append((m.start(), hi, mm.group(1), int(mm.group(2))))
        for m in ENUM_RE.finditer(self.text):
            value = -1
            for item in split_top(m.group(1)):
                item = item.strip()
                if not item:
                    continue
                if "=" in item:
                    name, v = (s.strip() for s in item.split("=", 1))
                    try:
                        value = int(v, 0)
                    except ValueError:
                        value = None
                        continue
                else:
                    name = item
                    value = value + 1 if value is not None else None
                if re.fullmatch(r"\w+", name) and value is not None:
                    self.constants.setdefault(name, value)

    def block_of(self, pos):
        """The span of the innermost brace block around pos."""
        if not hasattr(self, "_blocks"):
            self._blocks, stack = [], []
            for i, c in enumerate(self.text):
                if c == "{":
                    stack.append(i)
                elif c == "}" and stack:
                    self._blocks.append((stack.pop(), i))
        best = (0, len(self.text))
        for lo, hi in self._blocks:
            if lo < pos < hi and lo > best[0]:
                best = (lo, hi)
        return best

    def line_of(self, pos):
        lo, hi = 0, len(self.line_starts) - 1
        while lo < hi:
            mid = (lo + hi + 1) // 2
            if self.line_starts[mid] <= pos:
                lo = mid
            else:
                hi = mid - 1
        return lo + 1

    def find_units(self):
        t = self.text
        lambda_starts = set()
        for m in LAMBDA_RE.finditer(t):
            p0 = m.end() - 1
            p1 = match_close(t, p0, "(", ")")
            rest = re.match(r"\s*(?:mutable\s*)?(?:noexcept\s*)?(?:->\s*[\w:<>\s\*&]+?)?\s*\{", t[p1:])
            if not rest:
                continue
            b = p1 + rest.end() - 1
            self.add_unit(m.group(1), t[p0 + 1:p1 - 1], m.start(), b, match_close(t, b, "{", "}"), "lambda")
            lambda_starts.add(p0)
        for m in DEFINE_RE.finditer(t):
            e = m.end()
            while True:  # the body runs over the continued lines
                nl = t.find("\n", e)
                if nl < 0:
                    e = len(t)
                    break
                if t[nl - 1] == "\\":
                    e = nl + 1
                    continue
                e = nl
                break
            self.add_unit(m.group(1), m.group(2), m.start(), m.end(), e, "macro")
        for m in DEF_RE.finditer(t):
            qual = m.group(1)
            if qual.split("::")[-1] in KEYWORDS:
                continue
            before = t[max(0, m.start() - 120):m.start()]
            # the name of a definition follows its type (a word, *, &, >)
            # or starts a line (a constructor); a call follows an operator
            if not re.search(r"(?:[\w\*&>]\s+|[\*&]|^|\n\s*)$", before):
                continue
            prev = re.search(r"(\w+)\s*$", before)
            if prev and prev.group(1) in KEYWORDS | {"return"}:
                continue
            p0 = m.end() - 1
            p1 = match_close(t, p0, "(", ")")
            rest = re.match(r"\s*(?:const\s*)?(?:noexcept\s*)?(?:override\s*)?(?:final\s*)?"
                            r"(?:->\s*[\w:<>\s\*&]+?)?\s*(?::\s*[\w:]+\s*[({][^;{]*?)?\{", t[p1:])
            if not rest:
                continue
            b = p1 + rest.end() - 1
            self.add_unit(qual, t[p0 + 1:p1 - 1], m.start(), b, match_close(t, b, "{", "}"), "function")

    def add_unit(self, qual, params, start, body_start, end, kind):
        if kind != "macro":
            params = expand(params, self.macros)
        names = []
        min_args = 0
        if params.strip() not in ("", "void", "..."):
            for p in split_top(params):
                has_default = "=" in p
                p = p.split("=")[0].strip()
                fp = re.search(r"\(\s*[\*&]\s*(\w+)\s*\)\s*\(", p)
                if fp:
                    names.append(fp.group(1))
                elif kind == "macro":
                    names.append(p)
                else:
                    mm = re.search(r"[\s\*&](\w+)\s*(?:\[[^\]]*\]\s*)*$", p)
                    names.append(mm.group(1) if mm else None)
                if not has_default:
                    min_args += 1
        self.units.append(Unit(self.rel, qual, names, min_args, start, body_start, end, kind))

    def innermost(self, pos):
        """The innermost unit whose body holds pos."""
        best = None
        for u in self.units:
            if u.body_start > pos:
                break
            if pos < u.end:
                best = u
        return best


class Scan:
    def __init__(self, root):
        self.root = root
        self.sources = {}
        paths = []
        for top in SCANNED_ROOTS + ("include",):
            for d, _, files in os.walk(os.path.join(root, top)):
                for f in sorted(files):
                    if f.endswith(SOURCE_SUFFIXES):
                        paths.append(os.path.relpath(os.path.join(d, f), root))
        # the macros without parameters that headers define once, for the
        # argument and parameter lists written with them
        texts = {}
        for rel in paths:
            with open(os.path.join(root, rel), encoding="utf-8", errors="replace") as f:
                raw = f.read()
            texts[rel] = (raw, strip(raw))
        shared, seen = {}, defaultdict(int)
        for rel in paths:
            if rel.endswith(".h"):
                for k, v in object_macros(texts[rel][1]).items():
                    seen[k] += 1
                    shared[k] = v
        shared = {k: v for k, v in shared.items() if seen[k] == 1}
        for rel in paths:
            self.sources[rel] = Source(root, rel, shared, *texts[rel])
        self.by_base = defaultdict(list)
        for rel in self.sources:
            self.by_base[os.path.basename(rel)].append(rel)
        self.by_name = defaultdict(list)
        for s in self.sources.values():
            for u in s.units:
                if u.kind != "lambda":
                    self.by_name[u.name].append(u)
        self.visible = {rel: self.headers_of(rel) for rel in self.sources}
        self.run()

    # -------------------------------------------------------------- names
    def resolve_include(self, rel, inc):
        for c in (os.path.join(os.path.dirname(rel), inc), os.path.join("include", inc)):
            c = os.path.normpath(c)
            if c in self.sources:
                return c
        # a header of another folder's include path: the one of that name
        cands = [r for r in self.by_base.get(os.path.basename(inc), []) if r.endswith(inc)]
        return cands[0] if len(cands) >= 1 else None

    def headers_of(self, rel):
        seen, todo = [], [rel]
        while todo:
            r = todo.pop(0)
            if r in seen:
                continue
            seen.append(r)
            for inc in self.sources[r].includes:
                h = self.resolve_include(r, inc)
                if h and h not in seen:
                    todo.append(h)
        return seen

    def constant(self, rel, name, pos=None):
        if pos is not None:  # a constant of a block that holds pos, the nearest
            best = None
            for at, end, n, v in self.sources[rel].local_constants:
                if n == name and at < pos < end and (best is None or at > best[0]):
                    best = (at, v)
            if best:
                return best[1]
        for r in self.visible[rel]:
            v = self.sources[r].constants.get(name)
            if v is not None:
                return v
        return None

    def resolve(self, rel, pos, qual, nargs):
        """The unit that a call of qual at pos of rel reaches, or None."""
        name = qual.split("::")[-1]
        src = self.sources[rel]
        best = None
        for u in src.units:  # a lambda of an enclosing body, the nearest before the call
            if u.kind == "lambda" and u.name == name and u.start < pos and u.arity_ok(nargs):
                lo, hi = (u.parent.body_start, u.parent.end) if u.parent else (0, len(src.text))
                if lo <= pos < hi and (best is None or u.start > best.start):
                    best = u
        if best:
            return best
        for r in self.visible[rel]:  # the file itself, then the headers it includes
            for u in self.sources[r].units:
                if u.kind != "lambda" and u.name == name and u.arity_ok(nargs):
                    return u
        cands = [u for u in self.by_name.get(name, []) if u.arity_ok(nargs)]
        if "::" in qual:
            narrowed = [u for u in cands if u.qual.endswith(qual.split("::", 1)[-1]) or u.path.startswith("include")]
            cands = narrowed or cands
        if len(cands) == 1:
            return cands[0]
        # one definition per library of an extern "C" routine: prefer the caller's own library
        same = [u for u in cands if u.path.split("/")[:2] == rel.split("/")[:2]]
        return same[0] if len(same) == 1 else None

    def values(self, rel, unit, expr, pos=None):
        """The values of an expression set as a status:
        ("literal", n), ("param", (unit, i)), ("local", name), ("call", qual, nargs)."""
        out = []
        for b in branches(expr):
            b = unwrap(b)
            if re.fullmatch(r"-?\d+", b):
                out.append(("literal", int(b)))
            elif re.fullmatch(r"\*?\s*[\w:]+", b):
                deref = b.startswith("*")
                short = b.lstrip("*").strip().split("::")[-1]
                chain = unit
                while chain is not None:
                    if short in chain.params:
                        if not deref:
                            out.append(("param", (chain, chain.params.index(short))))
                        break
                    chain = chain.parent
                else:
                    v = self.constant(rel, short, pos)
                    if v is not None:
                        out.append(("literal", v))
                    elif not deref:
                        out.append(("local", short))
            else:
                m = re.fullmatch(r"((?:\w+::)*\w+)\s*\((.*)\)", b, re.S)
                if m and match_close(b, b.index("("), "(", ")") == len(b):
                    out.append(("call", m.group(1), len(split_top(m.group(2))) if m.group(2).strip() else 0))
        return out

    # --------------------------------------------------------------- scan
    def run(self):
        for s in self.sources.values():
            for u in s.units:
                if u.kind == "lambda":
                    par = None
                    for v in s.units:
                        if v is not u and v.kind != "macro" and v.body_start < u.start < v.end and \
                                (par is None or v.body_start > par.body_start):
                            par = v
                    u.parent = par
        sites = []   # (rel, pos, unit, expr): a status assignment
        calls = []   # (rel, pos, unit, qual, args)
        for rel, s in self.sources.items():
            t = s.text
            starts = {u.start for u in s.units}
            for m in ASSIGN_RE.finditer(t):
                sites.append((rel, m.start(), s.innermost(m.start()), expression_at(t, m.end())))
            for u in s.units:
                if u.kind == "macro":
                    body = t[u.body_start:u.end]
                    for mm in MACRO_ASSIGN_RE.finditer(body):
                        sites.append((rel, u.body_start + mm.start(), u, expression_at(body, mm.end())))
            for m in CALL_RE.finditer(t):
                qual = m.group(1)
                if qual.split("::")[-1] in KEYWORDS:
                    continue
                p0 = m.end() - 1
                p1 = match_close(t, p0, "(", ")")
                args = expand(t[p0 + 1:p1 - 1], s.macros)
                unit = s.innermost(m.start())
                if unit is not None and unit.start == m.start():
                    continue  # the definition itself
                if m.start() in starts:
                    continue
                calls.append((rel, m.start(), unit, qual, split_top(args) if args.strip() else []))
        resolved = {}
        for rel, pos, unit, qual, args in calls:
            resolved[(rel, pos)] = self.resolve(rel, pos, qual, len(args))
        # helpers: the parameters handed on as statuses, to a fixpoint
        changed = True
        while changed:
            changed = False
            for rel, pos, unit, expr in sites:
                for v in self.values(rel, unit, expr, pos):
                    if v[0] == "param" and v[1][1] not in v[1][0].code_positions:
                        v[1][0].code_positions.add(v[1][1])
                        changed = True
            for rel, pos, unit, qual, args in calls:
                target = resolved[(rel, pos)]
                if target is None:
                    continue
                for i in list(target.code_positions):
                    if i < len(args):
                        for v in self.values(rel, unit, args[i], pos):
                            if v[0] == "param" and v[1][1] not in v[1][0].code_positions:
                                v[1][0].code_positions.add(v[1][1])
                                changed = True
        # the numbers each routine sets, and the locals it sets its status from
        from_locals = defaultdict(set)  # outer unit -> local names
        self.sites = defaultdict(list)   # number -> [(rel, line, routine)]

        def owner(rel, pos, unit):
            if unit is None:
                return None
            return unit.outer()

        def take(rel, pos, unit, vals, macro_target=None):
            o = owner(rel, pos, unit)
            for v in vals:
                nums = []
                if v[0] == "literal":
                    nums = [v[1]]
                elif v[0] == "call":
                    target = self.resolve(rel, pos, v[1], v[2])
                    if target is not None and target.kind != "macro":
                        nums = sorted(self.mapped_numbers(target))
                elif v[0] == "local" and o is not None:
                    from_locals[o].add(v[1])
                for n in nums:
                    if n == 0:
                        continue
                    where = (rel, self.sources[rel].line_of(pos))
                    name = macro_target or (o.qual if o else None)
                    self.sites[n].append(where + (name,))
                    if o is not None:
                        o.numbers.setdefault(n, where)
                    elif macro_target:
                        self.macro_numbers[macro_target].setdefault(n, where)

        self.macro_numbers = defaultdict(dict)
        for rel, pos, unit, expr in sites:
            if unit is not None and unit.kind == "macro":
                continue  # a macro's own body sets its parameters, per use below
            take(rel, pos, unit, self.values(rel, unit, expr, pos))
        for rel, pos, unit, qual, args in calls:
            target = resolved[(rel, pos)]
            if target is None or not target.code_positions:
                continue
            macro_target = None
            if target.kind == "macro" and unit is None and args:
                macro_target = args[0].strip()  # a macro that defines a routine
            for i in target.code_positions:
                if i < len(args):
                    take(rel, pos, unit, self.values(rel, unit, args[i], pos), macro_target)
        # the flows: own status argument passed on, or a local passed by address
        for rel, pos, unit, qual, args in calls:
            target = resolved[(rel, pos)]
            if unit is None or target is None or target.kind == "macro":
                continue
            o = unit.outer()
            if target.outer() is o:
                continue
            for a in args:
                a = a.strip()
                if a in STATUS_NAMES or a.rstrip("0[] ") in STATUS_NAMES and a.endswith("]"):
                    o.flows.add(target)
                    break
                m = ADDRESS_ARG_RE.match(a)
                if m and m.group(1) in from_locals.get(o, ()):
                    o.flows.add(target)
                    break
        self.follow_out_codes(calls, resolved, from_locals)
        # what each routine can answer
        units = [u for s in self.sources.values() for u in s.units if u.kind == "function"]
        self.answers = {}
        for u in units:
            self.answers[u] = set(u.numbers)
        changed = True
        while changed:
            changed = False
            for u in units:
                acc = self.answers[u]
                before = len(acc)
                for t in u.flows:
                    acc |= self.answers.get(t, set())
                if len(acc) != before:
                    changed = True

    def follow_out_codes(self, calls, resolved, from_locals):
        """Codes handed back through an argument of another name: a routine
        that passes a local by address (`somier(node, &mode, &none, &code,
        &st)`) and answers that local as its status answers the numbers the
        callee stores through that parameter (`*code_out = 469`, also from a
        local set by a routine that answers numbers, `found = check(...)`),
        and those of the routines the callee hands the parameter on to."""
        by_unit = defaultdict(list)  # unit -> its calls
        for rel, pos, unit, qual, args in calls:
            if unit is not None:
                by_unit[unit.outer()].append((rel, pos, qual, args))
        todo = []
        for rel, pos, unit, qual, args in calls:
            target = resolved[(rel, pos)]
            if unit is None or target is None or target.kind != "function":
                continue
            o = unit.outer()
            for i, a in enumerate(args):
                m = ADDRESS_ARG_RE.match(a.strip())
                if m and m.group(1) in from_locals.get(o, ()) and i < len(target.params) and \
                        target.params[i] and target.params[i] not in STATUS_NAMES:
                    todo.append((target, i, o))
        done = set()
        while todo:
            f, i, o = todo.pop()
            if (f, i, o) in done:
                continue
            done.add((f, i, o))
            name = f.params[i]
            src = self.sources[f.path]
            body = src.text[f.body_start:f.end]
            store = re.compile(r"(?:\*\s*%s\b|(?<![\w.>])%s\s*\[\s*0\s*\])\s*=(?!=)" % (name, name))
            for m in store.finditer(body):
                pos = f.body_start + m.start()
                for n in self.code_numbers(f, body, expression_at(body, m.end()), pos):
                    where = (f.path, src.line_of(pos))
                    self.sites[n].append(where + (o.qual,))
                    o.numbers.setdefault(n, where)
            for rel, pos, qual, args in by_unit.get(f, ()):
                g = resolved.get((rel, pos))
                if g is None or g.kind != "function":
                    continue
                for j, a in enumerate(args):
                    if a.strip() == name and j < len(g.params) and g.params[j]:
                        if g.params[j] in STATUS_NAMES:
                            o.flows.add(g)
                        else:
                            todo.append((g, j, o))

    def code_numbers(self, unit, body, expr, pos):
        """The numbers an expression stored as a code can take: literals and
        constants, the numbers of a routine that answers numbers, and those
        of a local the body sets from such a routine."""
        out = set()
        for v in self.values(unit.path, unit, expr, pos):
            calls = []
            if v[0] == "literal":
                out.add(v[1])
            elif v[0] == "call":
                calls.append((v[1], v[2]))
            elif v[0] == "local":
                for m in re.finditer(r"(?<![\w.>])%s\s*=(?!=)" % re.escape(v[1]), body):
                    for w in self.values(unit.path, unit, expression_at(body, m.end()), pos):
                        if w[0] == "call":
                            calls.append((w[1], w[2]))
                        elif w[0] == "literal":
                            out.add(w[1])
            for qual, nargs in calls:
                target = self.resolve(unit.path, pos, qual, nargs)
                if target is not None and target.kind != "macro":
                    out |= self.mapped_numbers(target)
        out.discard(0)
        return sorted(out)

    def mapped_numbers(self, unit):
        """The numbers a routine that maps statuses returns (none for a 0/1 result)."""
        if unit.mapped is None:
            unit.mapped = set()
            body = self.sources[unit.path].text[unit.body_start:unit.end]
            vals = set()
            for m in re.finditer(r"\breturn\b", body):
                for v in self.values(unit.path, unit, expression_at(body, m.end()), unit.body_start + m.end()):
                    if v[0] == "literal":
                        vals.add(v[1])
            if vals - {0, 1}:
                unit.mapped = vals
        return unit.mapped

    # ------------------------------------------------------------ entries
    def entry_answers(self):
        """number -> sorted names of the exported entries that set it, in
        their own body or through the internal routines that hand their
        status on to them."""
        exported = exported_entries(self.root)
        units = [u for s in self.sources.values() for u in s.units if u.kind == "function"]

        def is_entry(u):
            if u.name not in exported:
                return False
            quals = exported[u.name]
            return not quals or any(u.qual.endswith(q) or q.endswith(u.qual) for q in quals) or "::" not in u.qual
        callers = defaultdict(set)
        for u in units:
            for t in u.flows:
                callers[t].add(u)
        nearest = {}

        def entries_of(u, stack=()):
            if u in nearest:
                return nearest[u]
            if is_entry(u):
                nearest[u] = {u.name}
                return nearest[u]
            if u in stack:
                return set()
            acc = set()
            for c in callers.get(u, ()):
                acc |= entries_of(c, stack + (u,))
            if not stack:
                nearest[u] = acc
            return acc
        self._entries_of = entries_of
        out = defaultdict(set)
        for u in units:
            if u.numbers:
                names = entries_of(u)
                for n in u.numbers:
                    out[n] |= names
        for name, nums in self.macro_numbers.items():
            if name in exported:
                for n in nums:
                    out[n].add(name)
        return {n: sorted(v) for n, v in out.items()}

    def routine_entries(self, name):
        """The exported entries that a routine's status reaches (itself when exported)."""
        if not hasattr(self, "_entries_of"):
            self.entry_answers()
        out = set()
        for u in self.by_name.get(name, []):
            if u.kind == "function":
                out |= self._entries_of(u)
        return sorted(out)

    def numbers(self):
        return {n: sites for n, sites in self.sites.items()}


def demangle_name(sym):
    """(routine name, qualified name) of a C or simple C++ symbol."""
    if not sym.startswith("_Z"):
        return sym, None
    s = sym[2:]
    parts = []
    if s.startswith("N"):
        s = s[1:]
        while s and s[0] in "KVr":
            s = s[1:]
        while s and s[0].isdigit():
            m = re.match(r"(\d+)", s)
            k = int(m.group(1))
            parts.append(s[len(m.group(1)):len(m.group(1)) + k])
            s = s[len(m.group(1)) + k:]
        if s.startswith("C1") or s.startswith("C2"):
            parts.append(parts[-1])
        elif s.startswith("D0") or s.startswith("D1") or s.startswith("D2"):
            parts.append("~" + parts[-1])
    else:
        m = re.match(r"(\d+)", s)
        if not m:
            return None, None
        k = int(m.group(1))
        parts.append(s[len(m.group(1)):len(m.group(1)) + k])
    if not parts:
        return None, None
    return parts[-1], "::".join(parts[-2:]) if len(parts) > 1 else None


def exported_entries(root):
    """routine name -> set of qualified names (empty for a C routine)."""
    out = defaultdict(set)
    for rel in SYMBOL_LISTS:
        path = os.path.join(root, rel)
        if not os.path.exists(path):
            continue
        with open(path) as f:
            for line in f:
                sym = line.strip()
                if not sym or sym.startswith("#"):
                    continue
                name, qual = demangle_name(sym)
                if name:
                    out[name]
                    if qual:
                        out[name].add(qual)
    return out
