#!/usr/bin/env python3
"""The symbols check on built libraries: a list that matches passes, a
missing or an extra name fails with a diff, a library whose own calls go
through the procedure linkage table fails, and what the toolchain and the
standard library add, and the vague-linkage copies of C++, stay out of the
lists.

  check_symbols_test.py <readelf> <a library linked as the deliverables are> <a library linked without -Bsymbolic-functions>
"""

import contextlib
import importlib.util
import io
import os
import sys
import tempfile
import unittest

CHECKER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "check_symbols.py")
_found = importlib.util.spec_from_file_location("check_symbols", CHECKER)
check_symbols = importlib.util.module_from_spec(_found)
_found.loader.exec_module(check_symbols)

READELF, BOUND, UNBOUND = sys.argv[1:4]


def run(*args):
    out = io.StringIO()
    with contextlib.redirect_stdout(out):
        code = check_symbols.main(["--readelf", READELF] + list(args))
    return code, out.getvalue()


class SymbolsCheck(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.addCleanup(self.dir.cleanup)
        self.list = os.path.join(self.dir.name, "Lib.symbols")

    def write_list(self, library):
        self.assertEqual(run("--library", library, "--list", self.list, "--update")[0], 0)
        with open(self.list, encoding="utf-8") as f:
            return f.read().splitlines()

    def test_the_generated_list_is_sorted_and_passes(self):
        names = self.write_list(BOUND)
        self.assertTrue(names)
        self.assertEqual(names, sorted(names))
        self.assertEqual(run("--library", BOUND, "--list", self.list), (0, ""))

    def test_a_missing_or_extra_name_fails_with_a_diff(self):
        names = self.write_list(BOUND)
        dropped = names[len(names) // 2]
        edited = sorted([n for n in names if n != dropped] + ["kov_no_such_routine"])
        with open(self.list, "w", encoding="utf-8") as f:
            f.writelines(n + "\n" for n in edited)
        code, out = run("--library", BOUND, "--list", self.list, "--hint", "run update_symbols")
        self.assertEqual(code, 1)
        self.assertIn("\n+" + dropped + "\n", out)
        self.assertIn("\n-kov_no_such_routine\n", out)
        self.assertIn("1 listed name(s) not exported, 1 exported name(s) not listed", out)
        self.assertIn("run update_symbols", out)

    def test_no_list_fails(self):
        code, out = run("--library", BOUND, "--list", self.list, "--hint", "run update_symbols")
        self.assertEqual(code, 1)
        self.assertIn("no list of the names", out)

    def test_own_calls_through_the_linkage_table_fail(self):
        self.write_list(UNBOUND)
        code, out = run("--library", UNBOUND, "--list", self.list)
        self.assertEqual(code, 1)
        self.assertIn("its own calls of kov_unbound_leaf go through the procedure linkage table", out)
        self.assertNotIn("kov_unbound_caller go", out)

    def test_the_hooks_of_a_dynamic_list_may_go_through_the_linkage_table(self):
        self.write_list(UNBOUND)
        hooks = os.path.join(os.path.dirname(self.list), "hooks.list")
        with open(hooks, "w", encoding="utf-8") as f:
            f.write("/* a host may take it */\n{\n  kov_unbound_leaf;\n};\n")
        code, out = run("--library", UNBOUND, "--list", self.list, "--hooks", hooks)
        self.assertEqual(code, 0, out)
        self.assertNotIn("procedure linkage table", out)

    def test_toolchain_and_standard_library_names_stay_out(self):
        kept = ["bftier", "pipe2@@KOVLXMATHS_1", "_ZN9ZylString9CharCountEt",
                "_ZThn8_N16KovZylNxDocumentD0Ev", "_ZN6Zylapi6CurAPIE"]
        left_out = ["_init", "_fini", "__bss_start", "_edata", "_end", "__asan_report_load8", "__odr_asan_gen_x",
                    "__ubsan_handle_add_overflow", "__sanitizer_cov_trace_pc", "__gcov_dump",
                    "_ZZNSt8__detail18__to_chars_10_implIjEEvPcjT_E8__digits",
                    "_ZTISt16_Sp_counted_baseILN9__gnu_cxx12_Lock_policyE2EE", "_ZNSaIcED2Ev",
                    "_ZNKSt6vectorIiSaIiEE4sizeEv", "_ZGVZNSt6locale5facetE", "_ZN9__gnu_cxx13new_allocatorIcED2Ev",
                    "_ZTI24KovIDrwAnnotationFactory", "_ZTS6Zylapi", "_ZTC16KovZylNxDocument0_20KovDrwImportDocument"]
        for name in kept + left_out:
            with self.subTest(name=name):
                self.assertEqual(check_symbols.keeps(name), name in kept)
        # A class's virtual table and type information, strong with one
        # compiler and vague linkage (weak or unique) with another.
        for binding in ("GLOBAL", "WEAK", "UNIQUE"):
            self.assertFalse(check_symbols.keeps("_ZTV17ZylImportableRoot", binding))
        for name in self.write_list(BOUND):
            self.assertTrue(check_symbols.keeps(name), name)

    def test_constructor_variants_count_as_one_name(self):
        # One compiler emits the complete-object constructor as an alias of
        # the base-object one, another only the latter.
        both = ["_ZN20ZylImportableElementC1Eii", "_ZN20ZylImportableElementC2Eii"]
        one = ["_ZN20ZylImportableElementC2Eii"]
        self.assertEqual({check_symbols.canonical(n) for n in both}, {check_symbols.canonical(n) for n in one})
        self.assertNotEqual(check_symbols.canonical("_ZN3FooD0Ev"), check_symbols.canonical("_ZN3FooD1Ev"))
        self.assertEqual(check_symbols.canonical("bftier"), "bftier")
        # The version node as one reader or the other prints it.
        self.assertEqual(check_symbols.canonical("KOVLXMATHS_1@@KOVLXMATHS_1"), "KOVLXMATHS_1")
        self.assertEqual(check_symbols.canonical("pipe2@@KOVLXMATHS_1"), "pipe2@@KOVLXMATHS_1")


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=1)
