#!/usr/bin/env python3
"""The shared-words checker on small trees of its own: reaches through the
names pass, each kind of raw reach fails and names the file and the line,
and comments, literals, members and a file's own variables are left alone."""

import importlib.util
import os
import tempfile
import unittest

CHECKER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "check_sharedwords.py")
_found = importlib.util.spec_from_file_location("check_sharedwords", CHECKER)
check_sharedwords = importlib.util.module_from_spec(_found)
_found.loader.exec_module(check_sharedwords)


def run(files):
    with tempfile.TemporaryDirectory() as top:
        for rel, text in files.items():
            path = os.path.join(top, rel)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
        return check_sharedwords.check_tree(top)


class SharedWords(unittest.TestCase):
    def test_reaches_through_the_names_pass(self):
        clean = """\
#include "kov/sharedwords.h"
// toler[decale[4]] was the old way; "ges[1]" in a text is no reach.
double t() { return kov::shw::tolerance(2); }
int32_t w() { return kov::shw::model_word_at_byte(kov::shw::kModelWorkspaceByte); }
struct S { int ges[3]; };
int32_t m(S* s, S& r) { return s->ges[1] + r.ges[2]; }
int32_t a(const char* c) { return c['['] + 1; }
void n() { memall(2, ensor, 3, 4, 0, 0); }
"""
        self.assertEqual(run({"legacy/x/clean.cpp": clean}), [])

    def test_a_files_own_variable_is_not_the_block(self):
        own = "void f() {\n  double toler[4] = {};\n  toler[1] = 2.0;\n}\n"
        self.assertEqual(run({"legacy/x/own.cpp": own}), [])

    def test_each_raw_reach_is_named_with_its_line(self):
        cases = [
            ("double t = toler[decale[4] + 1];", ["`decale`", "`toler`"]),
            ("int32_t w = ges[decale[1] + 156];", ["`decale`", "`ges`"]),
            ("unsigned char* b = reinterpret_cast<unsigned char*>(ensor) + 34;", ["cast of the address of `ensor`"]),
            ("double* r = data + 0; int32_t* g = ges + 40;", ["arithmetic on the address of `ges`"]),
            ("int32_t v = kov::word(ges, 160);", ["`ges` handed to a byte or word accessor"]),
            ("kov::store<unsigned char>(decalv, 36, 255);", ["`decalv` handed to a byte or word accessor"]),
            ("std::memcpy(saved, gmacer, 592);", ["`gmacer` handed to a byte or word accessor"]),
        ]
        for line, whats in cases:
            with self.subTest(line=line):
                out = run({"host/model/m/f.cpp": "// one reach\n" + line + "\n"})
                self.assertEqual(len(out), len(whats), out)
                for got, what in zip(sorted(out), sorted(whats)):
                    self.assertTrue(got.startswith("host/model/m/f.cpp:2: "), got)
                self.assertTrue(all(any(w in o for o in out) for w in whats), out)

    def test_the_layout_files_are_where_the_words_live(self):
        raw = "int32_t f() { return decale[1]; }\n"
        files = {
            "include/kov/sharedwords.h": raw,
            "host/base/lxsyscomd/blocks.cpp": raw,
            "tests/procedural/t.cpp": raw,
            "tests/fixtures/fx.cpp": raw,
        }
        self.assertEqual([o.split(":")[0] for o in run(files)], ["tests/fixtures/fx.cpp"])


if __name__ == "__main__":
    unittest.main()
