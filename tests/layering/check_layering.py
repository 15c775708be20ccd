#!/usr/bin/env python3
"""Checks that the tree keeps to its layering (layers.txt beside this file).

  check_layering.py --layers layers.txt --source <tree> [--links <links.tsv>]

Every #include "..." (and every #include <...> that names a header of the
tree) of the sources under host/, legacy/, exchange/, apps/, tests/, bench/
and include/ must resolve to a header of its own library, to a shared header
of include/ that its group may use, or to a public header (under an include/
folder) of a library it may link. With --links (the file the build writes at
configure time, one target a line), every link of every target of the tree
must be one that layers.txt allows. Prints one line per breach, as
<file>:<line>: <what>, and answers 1 when there is one, 0 otherwise.
"""

import argparse
import os
import re
import sys

SCANNED_ROOTS = ("host", "legacy", "exchange", "apps", "tests", "bench", "include")
SOURCE_SUFFIXES = (".h", ".hh", ".hpp", ".inc", ".ipp", ".c", ".cc", ".cpp", ".cxx")
SHARED_ROOT = "include"
INCLUDE_RE = re.compile(r'^\s*#\s*include\s*([<"])([^">]+)[">]')


class LayersError(Exception):
    pass


class Unit:
    """A library, an open folder (tests, benchmarks, apps) or a support folder."""

    def __init__(self, kind, name, folder, group, names, line):
        self.kind = kind        # "lib", "open" or "support"
        self.name = name        # the library's target name, or the folder
        self.folder = folder
        self.group = group      # libraries only
        self.names = names      # lib: libraries it may link; open: libraries it tests
        self.line = line

    def __repr__(self):
        return self.name


class Layers:
    def __init__(self, path):
        self.path = path
        self.groups = {}        # group -> set of groups it may depend on (itself included)
        self.libs = {}          # library name -> Unit
        self.units = []         # every unit, for the folder lookup
        self.shared = {}        # header under include/ -> group
        self._read(path)
        self._check()

    def _fail(self, line, what):
        raise LayersError("%s:%d: %s" % (self.path, line, what))

    def _read(self, path):
        with open(path, encoding="utf-8") as f:
            for number, raw in enumerate(f, 1):
                words = raw.split("#", 1)[0].split()
                if not words:
                    continue
                head, rest = words[0], words[1:]
                if ":" in rest:
                    cut = rest.index(":")
                    before, after = rest[:cut], rest[cut + 1:]
                else:
                    before, after = rest, None
                if head == "group" and len(before) == 1 and after is not None:
                    self.groups[before[0]] = set(after) | {before[0]}
                elif head == "lib" and len(before) == 3 and after is not None:
                    name, folder, group = before
                    if name in self.libs:
                        self._fail(number, "library %s named twice" % name)
                    unit = Unit("lib", name, folder.rstrip("/"), group, after, number)
                    self.libs[name] = unit
                    self.units.append(unit)
                elif head == "open" and len(before) == 1 and after is not None:
                    self.units.append(Unit("open", before[0], before[0].rstrip("/"), None, after, number))
                elif head == "support" and len(before) == 1 and after is None:
                    self.units.append(Unit("support", before[0], before[0].rstrip("/"), None, [], number))
                elif head == "shared" and len(before) == 2 and after is None:
                    self.shared[before[0]] = (before[1], number)
                else:
                    self._fail(number, "cannot read this line: %s" % raw.strip())

    def _check(self):
        """The data must keep its own rules: known names, groups kept apart, no cycle."""
        for name, deps in self.groups.items():
            for dep in deps:
                if dep not in self.groups:
                    raise LayersError("%s: group %s depends on unknown group %s" % (self.path, name, dep))
        folders = {}
        for unit in self.units:
            if unit.folder in folders:
                self._fail(unit.line, "folder %s is named twice" % unit.folder)
            folders[unit.folder] = unit
        for header, (group, line) in self.shared.items():
            if group not in self.groups:
                self._fail(line, "unknown group %s" % group)
        for lib in self.libs.values():
            if lib.group not in self.groups:
                self._fail(lib.line, "unknown group %s" % lib.group)
            for dep in lib.names:
                other = self.libs.get(dep)
                if other is None:
                    self._fail(lib.line, "%s may link %s, which has no lib line" % (lib.name, dep))
                if other is lib:
                    self._fail(lib.line, "%s names itself" % lib.name)
                if other.group not in self.groups[lib.group]:
                    self._fail(lib.line, "%s (group %s) may not depend on %s (group %s)"
                               % (lib.name, lib.group, dep, other.group))
        for unit in self.units:
            if unit.kind == "open":
                for tested in unit.names:
                    if tested not in self.libs:
                        self._fail(unit.line, "%s tests %s, which has no lib line" % (unit.folder, tested))
        # No cycle among the libraries.
        state = {}

        def visit(lib, path):
            mark = state.get(lib.name)
            if mark == "done":
                return
            if mark == "open":
                cycle = path[path.index(lib.name):] + [lib.name]
                self._fail(lib.line, "the libraries depend on each other: %s" % " -> ".join(cycle))
            state[lib.name] = "open"
            for dep in lib.names:
                visit(self.libs[dep], path + [lib.name])
            state[lib.name] = "done"

        for lib in self.libs.values():
            visit(lib, [])

    def unit_of(self, path):
        """The unit whose folder holds path (the deepest one), or None."""
        best = None
        for unit in self.units:
            if path == unit.folder or path.startswith(unit.folder + "/"):
                if best is None or len(unit.folder) > len(best.folder):
                    best = unit
        return best

    def group_may_use(self, group, other_group):
        return other_group in self.groups[group]


def is_public(unit, path):
    """A header of a library is public when it lies under an include/ folder of its tree."""
    inner = path[len(unit.folder) + 1:]
    return "include" in inner.split("/")[:-1]


def collect_sources(source, layers):
    files = []
    roots = set(SCANNED_ROOTS) | {unit.folder.split("/")[0] for unit in layers.units}
    for root in sorted(roots):
        top = os.path.join(source, root)
        for dirpath, dirnames, filenames in os.walk(top):
            dirnames[:] = sorted(d for d in dirnames if not d.startswith("."))
            for name in sorted(filenames):
                if name.endswith(SOURCE_SUFFIXES):
                    files.append(os.path.relpath(os.path.join(dirpath, name), source).replace(os.sep, "/"))
    return files


class IncludeChecker:
    def __init__(self, layers, source):
        self.layers = layers
        self.source = source
        self.files = collect_sources(source, layers)
        self.known = set(self.files)
        self.by_name = {}
        for path in self.files:
            self.by_name.setdefault(os.path.basename(path), []).append(path)
        self.breaches = []

    def candidates(self, includer, text, quoted):
        if quoted:
            near = os.path.normpath(os.path.join(os.path.dirname(includer), text)).replace(os.sep, "/")
            if near in self.known:
                return [near]
        if text.startswith("/") or ".." in text.split("/"):
            return []
        return [p for p in self.by_name.get(os.path.basename(text), [])
                if p == text or p.endswith("/" + text)]

    def verdict(self, unit, includer, header):
        """None when includer may include header, else the reason it may not."""
        if includer.startswith(SHARED_ROOT + "/"):
            if header.startswith(SHARED_ROOT + "/"):
                return None
            return "a shared header of include/ includes %s, which is not a shared header" % header
        if header.startswith(SHARED_ROOT + "/"):
            reserved = self.layers.shared.get(header[len(SHARED_ROOT) + 1:])
            if reserved is None or unit.kind != "lib":
                return None
            group = reserved[0]
            if self.layers.group_may_use(unit.group, group):
                return None
            return ("%s (group %s) includes %s, a shared header of the %s group"
                    % (unit.name, unit.group, header, group))
        owner = self.layers.unit_of(header)
        if owner is None:
            return "%s lies in a folder that has no line in layers.txt" % header
        if owner is unit:
            return None
        if owner.kind != "lib":
            if owner.kind == "support" and unit.kind != "lib":
                return None
            return "%s includes %s, a header of the folder %s" % (unit.name, header, owner.folder)
        public = is_public(owner, header)
        if unit.kind != "lib":
            if public or owner.name in unit.names:
                return None
            return ("%s includes %s, a private header of %s (only its own tests may)"
                    % (unit.folder, header, owner.name))
        if not public:
            return "%s includes %s, a private header of %s" % (unit.name, header, owner.name)
        if owner.name in unit.names:
            return None
        why = ("%s includes %s of %s, a library it may not link (it may link: %s)"
               % (unit.name, header, owner.name, " ".join(unit.names) or "nothing"))
        if not self.layers.group_may_use(unit.group, owner.group):
            why += "; the %s group may not depend on the %s group" % (unit.group, owner.group)
        return why

    def check_file(self, path):
        unit = self.layers.unit_of(path)
        if unit is None and not path.startswith(SHARED_ROOT + "/"):
            self.breaches.append("%s:1: the folder %s has no line in %s"
                                 % (path, os.path.dirname(path), self.layers.path))
            return
        with open(os.path.join(self.source, path), encoding="utf-8", errors="replace") as f:
            for number, line in enumerate(f, 1):
                m = INCLUDE_RE.match(line)
                if not m:
                    continue
                quoted, text = m.group(1) == '"', m.group(2).strip()
                found = self.candidates(path, text, quoted)
                if not found:
                    if quoted:
                        self.breaches.append('%s:%d: #include "%s" names no header of the tree'
                                             % (path, number, text))
                    continue
                reasons = [self.verdict(unit, path, header) for header in found]
                if None not in reasons:
                    self.breaches.append("%s:%d: %s" % (path, number, reasons[0]))

    def run(self):
        for path in self.files:
            self.check_file(path)
        return self.breaches


# ------------------------------------------------------------------ links
# One line per target, tab separated: name, type, folder (relative to the
# source tree), link libraries (and -l options), the same of the interface,
# sources (the object libraries fed in as $<TARGET_OBJECTS:...>, nothing
# else). Lists use ';'.

GENEX_WRAPPERS = re.compile(r"^\$<(?:LINK_ONLY|TARGET_OBJECTS|BUILD_INTERFACE|TARGET_NAME):(.*)>$")


def clean_items(field):
    items = []
    for item in field.split(";"):
        item = item.strip()
        if not item or item.startswith("::@"):
            continue  # CMake's markers of the directory a link was declared in
        m = GENEX_WRAPPERS.match(item)
        if m:
            item = m.group(1)
        if item.startswith("-l"):
            item = item[2:]
        items.append(item)
    return items


def read_links(path):
    targets = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            fields = line.rstrip("\n").split("\t")
            if len(fields) != 6:
                continue
            name, kind, folder, links, iface, sources = fields
            deps = clean_items(links) + clean_items(iface)
            deps += clean_items(sources)
            targets[name] = (kind, folder, deps)
    return targets


def where_linked(source, folder, dep):
    """The first line of the folder's build files that names dep, as file:line."""
    word = re.compile(r"(?<![\w:-])%s(?![\w-])" % re.escape(dep))
    top = os.path.join(source, folder)
    names = ["CMakeLists.txt"] + sorted(n for n in os.listdir(top) if n.endswith(".cmake")) \
        if os.path.isdir(top) else []
    for name in names:
        path = os.path.join(top, name)
        if not os.path.isfile(path):
            continue
        with open(path, encoding="utf-8") as f:
            for number, line in enumerate(f, 1):
                if word.search(line.split("#", 1)[0]):
                    return "%s/%s:%d" % (folder, name, number)
    return "%s/CMakeLists.txt:1" % folder


def check_links(layers, source, links_path):
    targets = read_links(links_path)
    breaches = []
    for name in sorted(targets):
        kind, folder, deps = targets[name]
        unit = layers.unit_of(folder)
        if unit is None:
            breaches.append("%s/CMakeLists.txt:1: target %s: the folder %s has no line in %s"
                            % (folder, name, folder, layers.path))
            continue
        for dep in deps:
            if dep not in targets:
                continue  # not a target of the tree (the C library, GoogleTest, ...)
            other = layers.unit_of(targets[dep][1])
            if other is unit or other is None:
                continue
            why = None
            who = name if name == unit.name else "%s (%s)" % (name, unit.name)
            if unit.kind != "lib":
                if other.kind == "lib":
                    continue
                why = "%s links %s of the folder %s" % (name, dep, other.folder)
            elif other.kind != "lib":
                why = "%s links %s of the folder %s" % (who, dep, other.folder)
            elif other.name not in unit.names:
                what = dep if dep == other.name else "%s (%s)" % (dep, other.name)
                why = ("%s links %s, which it may not link (it may link: %s)"
                       % (who, what, " ".join(unit.names) or "nothing"))
                if not layers.group_may_use(unit.group, other.group):
                    why += "; the %s group may not depend on the %s group" % (unit.group, other.group)
            elif dep != other.name:
                why = ("%s links %s, an inner target of %s: link %s itself"
                       % (who, dep, other.name, other.name))
            if why:
                breaches.append("%s: %s" % (where_linked(source, folder, dep), why))
    return breaches


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--layers", required=True)
    parser.add_argument("--source", required=True)
    parser.add_argument("--links")
    args = parser.parse_args(argv)
    try:
        layers = Layers(args.layers)
    except LayersError as e:
        print(e)
        return 1
    breaches = IncludeChecker(layers, args.source).run()
    if args.links:
        breaches += check_links(layers, args.source, args.links)
    for b in breaches:
        print(b)
    if breaches:
        print("%d breach(es) of the layering in %s" % (len(breaches), args.layers))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
