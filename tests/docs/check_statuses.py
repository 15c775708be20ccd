#!/usr/bin/env python3
"""Checks the status reference (docs/statuses.md) against the code.

  check_statuses.py --source <tree> [--doc docs/statuses.md] [--update]

Every status number that the code of legacy/ and exchange/ sets (the forms
statusscan.py reads) must have a row in the reference, with a meaning; every
row must name a number that the code sets. A row of a number that the code
computes (`*status = code + 3933`) says so in its meaning, as
"computed: `routine`, 169-181 + 3933": the routine must exist and its file
must add that offset. The exchange's HRESULT failures (E_FAIL, S_FALSE, ...)
are checked the same way against the names the exchange code uses.

Prints one line per fault and answers 1 when there is one, 0 otherwise.
--update rewrites the Entries column from the code (the exported entries
that set each number, in their own body or through internal routines) and
adds a row without meaning for each number not described yet, under
"## Not described yet", for a person to write.
"""

import argparse
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import statusscan  # noqa: E402

ROW_RE = re.compile(r"^\|\s*(-?\d+|[ES]_[A-Z_]+)\s*\|(.*)\|(.*)\|\s*$")
COMPUTED_RE = re.compile(r"computed:\s*`(\w+)`,\s*(-?\d+)(?:\s*-\s*(-?\d+))?\s*\+\s*(\d+)")
HRESULT_RE = re.compile(r"\b(E_[A-Z_]+|S_FALSE)\b")
PENDING = "## Not described yet"
# The entries a host calls first, named before the others in a long list.
MAIN_ENTRIES = ("gcwsvo", "sogenr", "prxcre", "gcwtri", "gcwtrs", "gcwtrr", "gsdifv", "yszbcv", "StartComputation",
                "gsscc2", "ytedep", "yshell", "inikovlx", "gcwbox", "gsoppz", "gcwsru")
LISTED = 8


def read_rows(path):
    """[(line number, key, meaning, entries)] of the reference's table rows."""
    rows = []
    with open(path, encoding="utf-8") as f:
        for i, line in enumerate(f, 1):
            m = ROW_RE.match(line.rstrip("\n"))
            if m:
                rows.append((i, m.group(1), m.group(2).strip(), m.group(3).strip()))
    return rows


def hresults(scan):
    """HRESULT name -> [(file, line, routine)] of the exchange code."""
    out = {}
    for rel, src in scan.sources.items():
        if not rel.startswith("exchange"):
            continue
        for m in HRESULT_RE.finditer(src.text):
            u = src.innermost(m.start())
            o = u.outer() if u else None
            out.setdefault(m.group(1), []).append((rel, src.line_of(m.start()), o.qual if o else None))
    return out


def entries_text(names):
    if not names:
        return "(internal routines only)"
    ordered = [n for n in MAIN_ENTRIES if n in names] + sorted(n for n in names if n not in MAIN_ENTRIES)
    shown = ", ".join("`%s`" % n for n in ordered[:LISTED])
    if len(ordered) <= LISTED:
        return shown
    return "%d entries, among them %s" % (len(ordered), shown)


def where(sites):
    rel, line, routine = sites[0]
    more = len(sites) - 1
    return "%s:%d%s%s" % (rel, line, " (%s)" % routine if routine else "", ", and %d more" % more if more else "")


def check(root, doc):
    scan = statusscan.Scan(root)
    numbers = scan.numbers()
    names = hresults(scan)
    rows = read_rows(doc)
    faults = []
    seen = {}
    rel_doc = os.path.relpath(doc, root)
    for line, key, meaning, _ in rows:
        if key in seen:
            faults.append("%s:%d: status %s is described twice (first at line %d)" % (rel_doc, line, key, seen[key]))
            continue
        seen[key] = line
        if not meaning:
            faults.append("%s:%d: status %s has no meaning" % (rel_doc, line, key))
        if key[0] in "ES":
            if key not in names:
                faults.append("%s:%d: %s is described but the exchange code answers it nowhere" % (rel_doc, line, key))
            continue
        n = int(key)
        if n in numbers:
            continue
        c = COMPUTED_RE.search(meaning)
        if c:
            routine, lo, hi, offset = c.group(1), int(c.group(2)), int(c.group(3) or c.group(2)), int(c.group(4))
            units = [u for u in scan.by_name.get(routine, []) if u.kind == "function"]
            if not units:
                faults.append("%s:%d: status %d is computed in `%s`, which the code does not define"
                              % (rel_doc, line, n, routine))
            elif not lo <= n - offset <= hi:
                faults.append("%s:%d: status %d is not %d-%d + %d" % (rel_doc, line, n, lo, hi, offset))
            elif not any(re.search(r"\+\s*%d\b" % offset, scan.sources[u.path].text) for u in units):
                faults.append("%s:%d: status %d: the file of `%s` adds no %d"
                              % (rel_doc, line, n, routine, offset))
            continue
        faults.append("%s:%d: status %d is described but set nowhere in legacy/ or exchange/" % (rel_doc, line, n))
    for n in sorted(numbers):
        if str(n) not in seen:
            faults.append("%s: status %d is set in %s but not described in %s" % (rel_doc, n, where(numbers[n]), rel_doc))
    for k in sorted(names):
        if k not in seen:
            faults.append("%s: %s is answered in %s but not described in %s" % (rel_doc, k, where(names[k]), rel_doc))
    return faults, scan, numbers, names


def update(doc, scan, numbers, names):
    entries = scan.entry_answers()
    with open(doc, encoding="utf-8") as f:
        lines = f.read().split("\n")
    described = set()
    for i, line in enumerate(lines):
        m = ROW_RE.match(line)
        if not m:
            continue
        key = m.group(1)
        described.add(key)
        if key[0] in "ES":
            text = ", ".join(sorted({"`%s`" % r for _, _, r in names.get(key, []) if r}))
        else:
            c = COMPUTED_RE.search(m.group(2))
            n = int(key)
            text = entries_text(entries.get(n, []) if n in numbers or not c else scan.routine_entries(c.group(1)))
        lines[i] = "| %s | %s | %s |" % (key, m.group(2).strip(), text)
    new = [n for n in sorted(numbers) if str(n) not in described]
    new_names = [k for k in sorted(names) if k not in described]
    if new or new_names:
        if PENDING not in lines:
            while lines and lines[-1] == "":
                lines.pop()
            lines += ["", PENDING, "", "| Status | Meaning | Entries |", "|---|---|---|"]
        at = len(lines)
        while at > 0 and lines[at - 1] == "":
            at -= 1
        rows = ["| %d |  | %s |" % (n, entries_text(entries.get(n, []))) for n in new]
        rows += ["| %s |  |  |" % k for k in new_names]
        lines[at:at] = rows
    with open(doc, "w", encoding="utf-8") as f:
        f.write("\n".join(lines).rstrip("\n") + "\n")
    return new + new_names


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--source", required=True)
    ap.add_argument("--doc")
    ap.add_argument("--update", action="store_true")
    args = ap.parse_args()
    doc = args.doc or os.path.join(args.source, "docs", "statuses.md")
    faults, scan, numbers, names = check(args.source, doc)
    if args.update:
        added = update(doc, scan, numbers, names)
        print("%s: entries rewritten; %d rows added under \"%s\"" % (doc, len(added), PENDING))
        faults, _, _, _ = check(args.source, doc)
    for f in faults:
        print(f)
    if faults:
        print("%d faults; after a change of statuses in the code, describe the new numbers in docs/statuses.md "
              "(check_statuses.py --update adds their rows and refreshes the Entries column)" % len(faults))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
