#!/usr/bin/env python3
"""Compares what a shared library exports with the list checked in beside it.

  check_symbols.py --readelf <readelf> --library <lib.so> --list <Lib.symbols> [--update]

The list holds one exported name a line, sorted, mangled as the linker sees
it, with its symbol version when it has one (pipe2@@KOVLXMATHS_1). What the
toolchain adds to every library (_init, _fini, the section bounds, the
sanitizers' and coverage's entry points) and the instances of the standard
library's templates, and the weak and unique copies that C++ leaves in
every library that uses a class or an inline function (virtual tables,
type information, local statics: vague linkage, emitted or not as the
optimiser and the sanitizers need them) are left out: they are no part of
the interface and change with the compiler's options. A missing
or extra name fails with a diff; --update rewrites the list instead.

Virtual tables, type information and construction tables of the library's
own classes (_ZTV, _ZTI, _ZTS, _ZTT, _ZTC) are left out as well: whether a
compiler emits them strong or as vague linkage differs between compilers.
The complete-object and base-object forms of a constructor or destructor
(C1/C2, D1/D2) count as one name, as a compiler may emit either alone
when they are the same code.

It also checks that the library binds its own calls: no call of a routine
it defines goes through the procedure linkage table, where a library loaded
before it could take the call (every library is linked with
-Wl,-Bsymbolic-functions), but for the hooks of the --hooks list (a linker
dynamic list: names between braces, each ended by a semicolon), which a
host may define for itself and which every library reaches through it.
"""

import argparse
import difflib
import re
import subprocess
import sys

TOOLCHAIN = {"_init", "_fini", "__bss_start", "_edata", "_end", "__end__", "_DYNAMIC",
             "_GLOBAL_OFFSET_TABLE_", "_PROCEDURE_LINKAGE_TABLE_"}
TOOLCHAIN_PREFIXES = ("__asan", "___asan", "__odr_asan", "__ubsan", "__sanitizer", "__lsan",
                      "__tsan", "__msan", "__gcov", "__llvm", "__profc", "__profd")
# Entities of the standard library (std::, __gnu_cxx::, and the std::
# abbreviations Sa Sb Ss Si So Sd), also inside guard variables, typeinfo,
# vtables and the local statics of their functions.
STANDARD = re.compile(r"^_Z(?:GV|TV|TI|TS|TT|Z)*N?[KVr]*(?:St|S[absiod]|9__gnu_cxx)")


def readelf_lines(readelf, option, library):
    return subprocess.run([readelf, option, "--wide", library], check=True,
                          capture_output=True, text=True).stdout.splitlines()


def defined_symbols(readelf, library):
    """(name with its version, type, binding) of every symbol the library defines."""
    symbols = []
    for line in readelf_lines(readelf, "--dyn-syms", library):
        fields = line.split()
        # Num: Value Size Type Bind Vis Ndx Name
        if len(fields) < 8 or not fields[0].endswith(":") or not fields[0][:-1].isdigit():
            continue
        if fields[6] == "UND" or fields[4] == "LOCAL":
            continue
        symbols.append((fields[7], fields[3], fields[4]))
    return symbols


def calls_through_plt(readelf, library):
    """The routines of the library that its own code reaches through the PLT or the GOT."""
    own = {name.split("@", 1)[0] for name, kind, _ in defined_symbols(readelf, library)
           if kind in ("FUNC", "IFUNC")}
    bound = set()
    for line in readelf_lines(readelf, "--relocs", library):
        fields = line.split()
        if len(fields) >= 5 and ("JUMP_SLOT" in fields[2] or "GLOB_DAT" in fields[2]):
            name = fields[4].split("@", 1)[0]
            if name in own:
                bound.add(name)
    return sorted(bound)


# Type information and virtual tables of any class.
TYPE_DATA = re.compile(r"^_ZT[VISTC]")
# The constructor and destructor variants of one entity.
STRUCTORS = re.compile(r"([CD])[12](E|I)")


def hook_names(path):
    """The names of a linker dynamic list."""
    if not path:
        return set()
    with open(path, encoding="utf-8") as f:
        text = re.sub(r"/\*.*?\*/", " ", f.read(), flags=re.S)
    inside = text[text.find("{") + 1:text.rfind("}")]
    return {n.strip() for n in inside.split(";") if n.strip()}


def canonical(name):
    """The name with its constructor or destructor variant made one; a
    version's own definition (some readers print it as NAME@@NAME) is its
    bare name."""
    bare, sep, version = name.partition("@@")
    if sep and bare == version:
        name = bare
    return STRUCTORS.sub(r"\1*\2", name)


def keeps(name, binding="GLOBAL"):
    """Whether an exported name belongs in the list."""
    bare = name.split("@", 1)[0]
    return bool(bare) and binding == "GLOBAL" and bare not in TOOLCHAIN and not bare.startswith(TOOLCHAIN_PREFIXES) \
        and not STANDARD.match(bare) and not TYPE_DATA.match(bare)


def exported(readelf, library):
    return sorted({name for name, _, binding in defined_symbols(readelf, library) if keeps(name, binding)})


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--readelf", required=True)
    parser.add_argument("--library", required=True)
    parser.add_argument("--list", required=True)
    parser.add_argument("--update", action="store_true")
    parser.add_argument("--hint", default="")
    parser.add_argument("--hooks", default="")
    args = parser.parse_args(argv)

    names = exported(args.readelf, args.library)
    hooks = hook_names(args.hooks)
    unbound = [n for n in calls_through_plt(args.readelf, args.library) if n not in hooks]
    for name in unbound:
        print("%s: its own calls of %s go through the procedure linkage table, where another library "
              "can take them: link it with -Wl,-Bsymbolic-functions" % (args.library, name))
    if args.update:
        with open(args.list, "w", encoding="utf-8") as f:
            f.writelines(n + "\n" for n in names)
        print("%s: %d names" % (args.list, len(names)))
        return 0
    try:
        with open(args.list, encoding="utf-8") as f:
            listed = [line.strip() for line in f if line.strip()]
    except FileNotFoundError:
        print("%s: no list of the names %s exports. %s" % (args.list, args.library, args.hint))
        return 1
    if listed == names or sorted({canonical(n) for n in listed}) == sorted({canonical(n) for n in names}):
        return 1 if unbound else 0
    diff = difflib.unified_diff(listed, names, fromfile=args.list, tofile=args.library, lineterm="")
    print("\n".join(diff))
    missing = len(set(listed) - set(names))
    extra = len(set(names) - set(listed))
    print("%s: %d listed name(s) not exported, %d exported name(s) not listed. "
          "If the change of the interface is meant: %s" % (args.list, missing, extra, args.hint))
    return 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
