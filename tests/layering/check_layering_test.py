#!/usr/bin/env python3
"""The layering checker on small trees of its own: a tree that keeps to its
layers passes; each kind of breach fails and names the file and the line."""

import contextlib
import importlib.util
import io
import os
import subprocess
import sys
import tempfile
import textwrap
import unittest

CHECKER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "check_layering.py")
_found = importlib.util.spec_from_file_location("check_layering", CHECKER)
check_layering = importlib.util.module_from_spec(_found)
_found.loader.exec_module(check_layering)

LAYERS = """\
group base :
group kernel : base
group exchange : base
lib Base  base/b   base :
lib Kern  k/kern   kernel : Base
lib Model k/model  kernel : Kern Base
lib Exch  x/exch   exchange : Base
shared kov/kernonly.h kernel
open tests/kern : Kern
open tests/exch : Exch
support tests/support
"""

# A tree that keeps to LAYERS.
FILES = {
    "include/kov/common.h": "#pragma once\n",
    "include/kov/kernonly.h": '#pragma once\n#include "kov/common.h"\n',
    "base/b/include/b.h": '#pragma once\n#include "kov/common.h"\n',
    "base/b/b.cpp": '#include "b.h"\n#include <vector>\n',
    "k/kern/include/kern.h": '#pragma once\n#include "b.h"\n',
    "k/kern/priv.h": "#pragma once\n",
    "k/kern/core/kern.cpp": '#include "kern.h"\n#include "priv.h"\n#include "kov/kernonly.h"\n',
    "k/model/model.cpp": '#include "kern.h"\n#include <b.h>\n',
    "x/exch/exch.cpp": '#include "b.h"\n#include "kov/common.h"\n',
    "tests/support/helper.h": "#pragma once\n",
    "tests/kern/kern_test.cpp": '#include "priv.h"\n#include "kern.h"\n#include "helper.h"\n'
                                '#include "kov/kernonly.h"\n#include "exch_test.h"\n',
    "tests/kern/exch_test.h": "#pragma once\n",
    "tests/exch/exch_test.cpp": '#include "b.h"\n#include "kern.h"\n',
    "k/kern/CMakeLists.txt": "add_library(kern_objs OBJECT core/kern.cpp)\n"
                             "add_library(Kern SHARED $<TARGET_OBJECTS:kern_objs>)\n"
                             "target_link_libraries(Kern PUBLIC Base)\n",
    "x/exch/CMakeLists.txt": "add_library(Exch SHARED exch.cpp)\ntarget_link_libraries(Exch PUBLIC Base)\n",
}

# name, type, folder, links, interface links, object libraries
LINKS = [
    ("Base", "SHARED_LIBRARY", "base/b", "", "", ""),
    ("kern_objs", "OBJECT_LIBRARY", "k/kern", "Base", "", ""),
    ("Kern", "SHARED_LIBRARY", "k/kern", "::@(0x1);Base;::@", "Base", "$<TARGET_OBJECTS:kern_objs>"),
    ("Model", "SHARED_LIBRARY", "k/model", "Kern;m", "", ""),
    ("Exch", "SHARED_LIBRARY", "x/exch", "Base;dl", "Base", ""),
    ("kern_test", "EXECUTABLE", "tests/kern", "Kern;Model;Exch;GTest::gtest", "", ""),
]


class Tree:
    """The files, layers and links of one case, laid out in one temporary
    folder that all cases share: each case rewrites only what differs from
    the case before."""

    folder = None
    on_disk = {}

    def __init__(self, files=FILES, layers=LAYERS, links=LINKS):
        if Tree.folder is None:
            Tree.folder = tempfile.TemporaryDirectory()
        self.root = Tree.folder.name
        wanted = dict(files)
        wanted["layers.txt"] = layers
        wanted["links.tsv"] = "".join("\t".join(row) + "\n" for row in links)
        for path in [p for p in Tree.on_disk if p not in wanted]:
            os.remove(os.path.join(self.root, path))
            del Tree.on_disk[path]
        for path, text in wanted.items():
            if Tree.on_disk.get(path) != text:
                full = os.path.join(self.root, path)
                os.makedirs(os.path.dirname(full), exist_ok=True)
                with open(full, "w", encoding="utf-8") as f:
                    f.write(text)
                Tree.on_disk[path] = text

    def arguments(self):
        return ["--layers", os.path.join(self.root, "layers.txt"), "--source", self.root,
                "--links", os.path.join(self.root, "links.tsv")]

    def check(self):
        """The checker's answer and what it printed."""
        out = io.StringIO()
        with contextlib.redirect_stdout(out):
            code = check_layering.main(self.arguments())
        return code, out.getvalue()

    def run_checker(self):
        """The same, from the command line, as ctest runs it."""
        run = subprocess.run([sys.executable, CHECKER] + self.arguments(), capture_output=True, text=True)
        return run.returncode, run.stdout + run.stderr


def with_line(path, line):
    """FILES with one more line at the end of path (or a new file)."""
    files = dict(FILES)
    files[path] = files.get(path, "") + line + "\n"
    return files


class LayeringChecker(unittest.TestCase):
    def assertBreach(self, tree, expected):
        code, out = tree.check()
        self.assertEqual(code, 1, out)
        self.assertIn(expected, out)

    def test_a_tree_that_keeps_to_its_layers_passes(self):
        self.assertEqual(Tree().check(), (0, ""))

    def test_a_breach_fails_from_the_command_line(self):
        code, out = Tree(files=with_line("x/exch/exch.cpp", '#include "kern.h"')).run_checker()
        self.assertEqual(code, 1)
        self.assertIn("x/exch/exch.cpp:3: Exch includes k/kern/include/kern.h", out)
        self.assertIn("1 breach(es) of the layering", out)

    def test_each_kind_of_include_breach_names_file_and_line(self):
        cases = [
            ("x/exch/exch.cpp", '#include "kern.h"',
             "x/exch/exch.cpp:3: Exch includes k/kern/include/kern.h of Kern, a library it may not link"),
            ("k/model/model.cpp", '#include "priv.h"',
             "k/model/model.cpp:3: Model includes k/kern/priv.h, a private header of Kern"),
            ("base/b/b.cpp", '#include "kern.h"',
             "base/b/b.cpp:3: Base includes k/kern/include/kern.h of Kern, a library it may not link"),
            ("base/b/b.cpp", '#include "kov/kernonly.h"',
             "base/b/b.cpp:3: Base (group base) includes include/kov/kernonly.h, a shared header of the kernel group"),
            ("x/exch/exch.cpp", "  #  include <kov/kernonly.h>",
             "x/exch/exch.cpp:3: Exch (group exchange) includes include/kov/kernonly.h"),
            ("tests/exch/exch_test.cpp", '#include "priv.h"',
             "tests/exch/exch_test.cpp:3: tests/exch includes k/kern/priv.h, a private header of Kern "
             "(only its own tests may)"),
            ("tests/exch/exch_test.cpp", '#include "exch_test.h"',
             "tests/exch/exch_test.cpp:3: tests/exch includes tests/kern/exch_test.h, a header of the folder tests/kern"),
            ("k/kern/core/kern.cpp", '#include "../../../x/exch/exch.cpp"',
             "k/kern/core/kern.cpp:4: Kern includes x/exch/exch.cpp, a private header of Exch"),
            ("x/exch/exch.cpp", '#include "nowhere.h"',
             'x/exch/exch.cpp:3: #include "nowhere.h" names no header of the tree'),
            ("include/kov/common.h", '#include "b.h"',
             "include/kov/common.h:2: a shared header of include/ includes base/b/include/b.h"),
            ("k/orphan/orphan.cpp", '#include "kern.h"',
             "k/orphan/orphan.cpp:1: the folder k/orphan has no line in"),
        ]
        for path, line, expected in cases:
            with self.subTest(path=path, line=line):
                self.assertBreach(Tree(files=with_line(path, line)), expected)

    def test_each_kind_of_link_breach_names_the_build_file(self):
        cases = [
            # The kernel and the exchange never meet.
            (("Kern", "SHARED_LIBRARY", "k/kern", "Base;Exch", "", ""),
             "k/kern/CMakeLists.txt:1: Kern links Exch, which it may not link (it may link: Base); "
             "the kernel group may not depend on the exchange group"),
            # A library links another one's inner target instead of the library.
            (("Model", "SHARED_LIBRARY", "k/model", "Kern;kern_objs", "", ""),
             "k/model/CMakeLists.txt:1: Model links kern_objs, an inner target of Kern: link Kern itself"),
            # Objects of another library fed in as sources.
            (("Exch", "SHARED_LIBRARY", "x/exch", "Base", "", "$<TARGET_OBJECTS:kern_objs>"),
             "x/exch/CMakeLists.txt:1: Exch links kern_objs (Kern), which it may not link"),
            # A dependency through the interface only.
            (("Base", "SHARED_LIBRARY", "base/b", "", "$<LINK_ONLY:Kern>", ""),
             "base/b/CMakeLists.txt:1: Base links Kern, which it may not link (it may link: nothing)"),
            # A library named by a bare -l option.
            (("Exch", "SHARED_LIBRARY", "x/exch", "Base;-lKern", "", ""),
             "x/exch/CMakeLists.txt:1: Exch links Kern, which it may not link"),
            # A library links a test program's helper.
            (("Kern", "SHARED_LIBRARY", "k/kern", "Base;kern_test", "", ""),
             "k/kern/CMakeLists.txt:1: Kern links kern_test of the folder tests/kern"),
            # A target in a folder the layers do not know.
            (("Stray", "SHARED_LIBRARY", "k/orphan", "Base", "", ""),
             "k/orphan/CMakeLists.txt:1: target Stray: the folder k/orphan has no line in"),
        ]
        for row, expected in cases:
            with self.subTest(row=row):
                links = [r for r in LINKS if r[0] != row[0]] + [row]
                self.assertBreach(Tree(links=links), expected)

    def test_a_link_breach_names_the_line_that_declares_it(self):
        files = with_line("x/exch/CMakeLists.txt", "target_link_libraries(Exch PRIVATE Kern)  # Exch")
        links = [r for r in LINKS if r[0] != "Exch"] + [("Exch", "SHARED_LIBRARY", "x/exch", "Base;Kern", "", "")]
        self.assertBreach(Tree(files=files, links=links), "x/exch/CMakeLists.txt:3: Exch links Kern,")

    def test_layers_that_break_their_own_rules_are_refused(self):
        cases = [
            ("lib Exch  x/exch   exchange : Base", "lib Exch  x/exch   exchange : Base Kern",
             "layers.txt:7: Exch (group exchange) may not depend on Kern (group kernel)"),
            ("lib Kern  k/kern   kernel : Base", "lib Kern  k/kern   kernel : Base Model",
             "the libraries depend on each other: Kern -> Model -> Kern"),
            ("lib Base  base/b   base :", "lib Base  base/b   base : Nobody",
             "layers.txt:4: Base may link Nobody, which has no lib line"),
            ("open tests/kern : Kern", "open tests/kern : Kernel",
             "tests/kern tests Kernel, which has no lib line"),
            ("support tests/support", "support tests/support : Kern", "layers.txt:11: cannot read this line"),
        ]
        for old, new, expected in cases:
            with self.subTest(new=new):
                self.assertIn(old, LAYERS)
                self.assertBreach(Tree(layers=LAYERS.replace(old, new)), expected)


def tearDownModule():
    if Tree.folder is not None:
        Tree.folder.cleanup()


if __name__ == "__main__":
    unittest.main(verbosity=1)
