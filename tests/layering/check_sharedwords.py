#!/usr/bin/env python3
"""Checks that the shared data blocks are reached only through their names.

  check_sharedwords.py --source <tree>

The words of `decale`, `decalv`, `toler`, `ges` and `gmacer` and the bytes
of the system state area in `ensor` are read and written through
include/kov/sharedwords.h (and include/kov/gmacer.h for the error record).
In the sources of the libraries, the stand-ins, the fixtures and the sample
host, any other reach into those blocks is a breach:
  - an index into the block: decale[...], toler[...], ges[...], ...;
  - arithmetic on the block's address: ensor + ..., ges + ...;
  - a cast of the block's address: reinterpret_cast<...>(ensor);
  - the block handed to a byte or word accessor: kov::word(ges, ...),
    kov::store<...>(decalv, ...), std::memcpy(..., decalv, ...).
Comments and literals are not read; a name that a file declares for itself
(a local variable or a parameter) is not the block. The block definitions
(host/base/lxsyscomd) and the two headers are where the layout lives.
Prints one line per breach, as <file>:<line>: <what>, and answers 1 when
there is one, 0 otherwise.
"""

import argparse
import os
import re
import sys

SCANNED_ROOTS = ("legacy", "host", "exchange", "apps", "bench", "fuzz", os.path.join("tests", "fixtures"))
SOURCE_SUFFIXES = (".h", ".hh", ".hpp", ".inc", ".ipp", ".c", ".cc", ".cpp", ".cxx")
EXEMPT_FILES = {
    os.path.join("include", "kov", "sharedwords.h"),
    os.path.join("include", "kov", "gmacer.h"),
    os.path.join("include", "kov", "lxsyscomd.h"),
}
EXEMPT_DIRS = (os.path.join("host", "base", "lxsyscomd"),)

# Blocks whose every word is named; `ensor` also carries the named areas and
# work tables, so only a reach by address arithmetic or a cast counts there.
WORD_BLOCKS = ("decale", "decalv", "toler", "ges", "gmacer")
ADDRESS_BLOCKS = WORD_BLOCKS + ("ensor",)

NOT_MEMBER = r"(?<![\w.>:])"  # not a member (a.ges, p->ges, x::ges) nor part of a name
ACCESSORS = r"\b(?:word|set_word|load\s*<[^;>]*>|store\s*<[^;>]*>|memcpy|memset|memcmp|memmove)\s*\("


SPECIAL = re.compile(r"//|/\*|[\"']")


def strip(text):
    """The text with comments and string and character literals blanked, lines kept."""
    out = []
    i, n = 0, len(text)
    while i < n:
        # Ordinary text up to the next comment or literal is kept as it is.
        m = SPECIAL.search(text, i)
        if m is None:
            out.append(text[i:])
            break
        out.append(text[i:m.start()])
        i = m.start()
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
            out.append(" " * (j - i))
            i = j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append("".join(ch if ch == "\n" else " " for ch in text[i:j]))
            i = j
        else:
            # A raw string R"(...)" is blanked to its closing delimiter.
            if c == '"' and i > 0 and text[i - 1] == "R":
                k = text.find("(", i)
                delim = ")" + text[i + 1:k] + '"'
                j = text.find(delim, k)
                j = n if j < 0 else j + len(delim)
            else:
                j = i + 1
                while j < n and text[j] != c and text[j] != "\n":
                    j += 2 if text[j] == "\\" else 1
                j = min(j + 1, n)
            out.append(c + "".join(ch if ch == "\n" else " " for ch in text[i + 1:j - 1]) + (c if j - 1 > i else ""))
            i = j
    return "".join(out)


def declared(code, name):
    """True when the file declares `name` itself (a variable or a parameter)."""
    decl = re.compile(
        r"\b(?:int\d*_t|uint\d*_t|int|double|float|char|bool|auto|size_t|std::\w+(?:<[^;>]*>)?)\b[\s*&]*(?:const\s+)?"
        + NOT_MEMBER + name + r"\s*(?:\[[^\]]*\]\s*)?[=;,)\[{(]")
    for m in decl.finditer(code):
        # The block's own declaration (extern, or the exported definition) does not count.
        line_start = code.rfind("\n", 0, m.start()) + 1
        line = code[line_start:code.find("\n", m.start())]
        if "extern" in line or "KOV_COMD_API" in line or "KOV_EXPORT" in line:
            continue
        return True
    return False


def rules(name):
    n = NOT_MEMBER + name
    found = [
        (re.compile(n + r"\s*\["), "raw index into `%s`" % name),
        (re.compile(n + r"\s*[-+](?![-+=])"), "arithmetic on the address of `%s`" % name),
        (re.compile(r"_cast\s*<[^;>]*>\s*\(\s*&?\s*" + n + r"\s*\)"), "cast of the address of `%s`" % name),
        (re.compile(ACCESSORS + r"(?:[^;()]*(?:\([^;()]*\))?[^;()]*?,\s*)?&?\s*" + n + r"\s*[,)]"),
         "`%s` handed to a byte or word accessor" % name),
    ]
    return found if name in WORD_BLOCKS else found[1:3]


def check_file(path, rel, out):
    with open(path, encoding="utf-8", errors="replace") as f:
        code = strip(f.read())
    breaches = 0
    for name in ADDRESS_BLOCKS:
        if not re.search(NOT_MEMBER + name + r"\b", code) or declared(code, name):
            continue
        for rx, what in rules(name):
            for m in rx.finditer(code):
                line = code.count("\n", 0, m.start()) + 1
                out.append("%s:%d: %s; use include/kov/sharedwords.h" % (rel, line, what))
                breaches += 1
    return breaches


def check_tree(source):
    out = []
    for root in SCANNED_ROOTS:
        top = os.path.join(source, root)
        for dirpath, dirnames, filenames in os.walk(top):
            dirnames.sort()
            rel_dir = os.path.relpath(dirpath, source)
            if any(rel_dir == d or rel_dir.startswith(d + os.sep) for d in EXEMPT_DIRS):
                continue
            for fn in sorted(filenames):
                if not fn.endswith(SOURCE_SUFFIXES):
                    continue
                rel = os.path.join(rel_dir, fn)
                if rel in EXEMPT_FILES:
                    continue
                check_file(os.path.join(dirpath, fn), rel, out)
    return out


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--source", required=True)
    args = ap.parse_args(argv)
    out = check_tree(args.source)
    for line in out:
        print(line)
    return 1 if out else 0


if __name__ == "__main__":
    sys.exit(main())
