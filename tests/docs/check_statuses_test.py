#!/usr/bin/env python3
"""The status check on a small tree of its own: the forms in which the code
sets a status are all found (and a step or diagnostic number is not taken
for one); a reference that describes them passes; a number missing, one
described but never set, a computed number that does not add up, a row
twice or without meaning each fail and say where."""

import contextlib
import io
import os
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import check_statuses  # noqa: E402
import statusscan  # noqa: E402

# The small tree takes the real failure helpers, so the check is tried on
# the forms the code calls.
with open(os.path.join(HERE, "..", "..", "include", "kov", "fail.h"), encoding="utf-8") as f:
    FAIL_H = f.read()

# Each routine sets its statuses in one of the forms the scan reads; the
# comments say which numbers must be found, and which must not.
ENTRY_CPP = """\
#include "kov/fail.h"
#include "local.h"

namespace {
constexpr int32_t kNoRoom = 36, kRelimit = 481;  // several constants in one line
enum Code : int32_t { kFirst = 4771, kSecond, kThird };  // 4772, 4773

// An internal routine: its statuses reach the entries that hand theirs on.
int32_t inner(int32_t* status) {
  if (*status > 0) return kov::fail(status, 27, 1027, "INNER   ");  // 27, not the diagnostic 1027
  return kov::fail_quietly(status, kNoRoom);                       // 36
}

// Maps an internal status to an interface message.
int32_t message_of(int32_t s) {
  switch (s) {
    case 200: return 7;
    case 36: return 36;
    default: return 3960;
  }
}
}  // namespace

int32_t entry_one(int32_t* status) {
  // A helper whose step comes first and status second.
  auto failed = [&](int32_t step, int32_t code) { return kov::fail(status, code, step, "ENTRY1  "); };
  if (inner(status) != 0) return 1;
  if (*status == 1) return failed(12, 4775);  // 4775, not the step 12
  if (*status == 2) return failed(13, kRelimit);  // 481
  int32_t st = 0;
  if (local_helper(&st, kSecond) != 0) {
    *status = st != 0 ? st : 3999;  // 3999; st is the callee's
    return 1;
  }
  return 0;
}

int32_t entry_two(int32_t* status) {
  int32_t st = 0;
  {
    const int32_t code = 17;  // a constant of its own block
    (void)code;
  }
  const int32_t code = st;
  if (code != 0) return kov::fail(status, code, 5, "ENTRY2  ");  // the callee's, not 17
  *status = message_of(st);  // 7, 36, 3960
  status[0] = kThird;        // 4773
  return 1;
}

// A check that answers what it finds as a code, which reaches the entry
// through an argument of another name, two routines down.
int32_t finding(int32_t kind) {
  switch (kind) {
    case 1: return 286;
    case 2: return 303;
    default: return 0;
  }
}
void check_record(int32_t kind, int32_t* code) {
  const int32_t found = finding(kind);
  if (found != 0) *code = found;  // 286, 303
}
void check_node(int32_t kind, int32_t* code_out) {
  if (kind > 5) *code_out = 469;  // 469
  check_record(kind, code_out);
}
void counted(int32_t* n) { *n = 5; }  // a count, not a status

int32_t entry_three(int32_t kind, int32_t* status) {
  int32_t code = 0, count = 0;
  check_node(kind, &code);
  counted(&count);  // 5 is never answered: not taken
  if (code != 0) {
    *status = code;
    return 1;
  }
  return count;
}
"""

LOCAL_H = """\
#pragma once
#include <cstdint>
// A helper of a header, its status second.
inline int32_t local_helper(int32_t* status, int32_t code) {
  *status = code;
  return 1;
}
"""

SYMBOLS = "entry_one\nentry_two\nentry_three\n"

EXPECTED = {7, 27, 36, 286, 303, 469, 481, 3960, 3999, 4772, 4773, 4775}

DOC = """\
# Statuses

| Status | Meaning | Entries |
|---|---|---|
| 7 | a refusal | |
| 27 | wrong type | |
| 36 | no room | |
| 286 | a degenerate record | |
| 303 | a record too large | |
| 469 | an inconsistent record | |
| 481 | relimitation | |
| 3960 | data fault | |
| 3999 | internal | |
| 4772 | second | |
| 4773 | third | |
| 4775 | no triangles | |
| 4790 | a computed one (computed: `entry_two`, 4770-4780 + 20) | |
"""


def write_tree(root, files):
    for rel, text in files.items():
        path = os.path.join(root, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as f:
            f.write(text)


class StatusScanTest(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.root = self.tmp.name
        write_tree(self.root, {
            "include/kov/fail.h": FAIL_H,
            "legacy/procedural/sub/entry.cpp": ENTRY_CPP + "int32_t offset(int32_t c) { return c + 20; }\n",
            "legacy/procedural/sub/local.h": LOCAL_H,
            "legacy/procedural/KovLxProcedural.symbols": SYMBOLS,
            "docs/statuses.md": DOC,
        })
        self.doc = os.path.join(self.root, "docs", "statuses.md")

    def tearDown(self):
        self.tmp.cleanup()

    def run_check(self, *extra):
        out = io.StringIO()
        argv = sys.argv
        sys.argv = ["check_statuses.py", "--source", self.root] + list(extra)
        try:
            with contextlib.redirect_stdout(out):
                code = check_statuses.main()
        finally:
            sys.argv = argv
        return code, out.getvalue()

    def test_every_form_is_found_and_no_step_is_taken_for_a_status(self):
        scan = statusscan.Scan(self.root)
        self.assertEqual(set(scan.numbers()), EXPECTED)

    def test_a_status_reaches_the_entries_that_hand_theirs_on(self):
        entries = statusscan.Scan(self.root).entry_answers()
        self.assertEqual(entries[27], ["entry_one"])   # set in `inner`, handed on by entry_one
        self.assertEqual(entries[36], ["entry_one", "entry_two"])
        self.assertEqual(entries[4772], ["entry_one"])  # set by the header's helper
        # codes handed back through an argument that the entry answers
        self.assertEqual(entries[286], ["entry_three"])
        self.assertEqual(entries[469], ["entry_three"])

    def test_the_reference_that_describes_every_number_passes(self):
        code, out = self.run_check()
        self.assertEqual(code, 0, out)

    def test_each_fault_is_named_with_its_place(self):
        cases = [
            ("a number set but not described", "| 481 | relimitation | |\n", "",
             "status 481 is set in legacy/procedural/sub/entry.cpp:"),
            ("a number described but never set", "| 7 | a refusal | |\n", "| 7 | a refusal | |\n| 8 | spare | |\n",
             "docs/statuses.md:6: status 8 is described but set nowhere"),
            ("a row twice", "| 27 | wrong type | |\n", "| 27 | wrong type | |\n| 27 | again | |\n",
             "status 27 is described twice"),
            ("a row without meaning", "| 36 | no room | |\n", "| 36 |  | |\n", "status 36 has no meaning"),
            ("a computed number outside its range", "4770-4780 + 20", "4775-4780 + 20", "status 4790 is not 4775-4780 + 20"),
            ("a computed number of a routine that is not there", "`entry_two`", "`entry_nine`",
             "which the code does not define"),
        ]
        for what, old, new, message in cases:
            with self.subTest(what):
                with open(self.doc, "w") as f:
                    f.write(DOC.replace(old, new))
                code, out = self.run_check()
                self.assertEqual(code, 1, out)
                self.assertIn(message, out)

    def test_update_fills_the_entries_and_adds_the_rows_to_write(self):
        with open(self.doc, "w") as f:
            f.write(DOC.replace("| 481 | relimitation | |\n", ""))
        code, out = self.run_check("--update")
        self.assertEqual(code, 1, out)
        self.assertIn("status 481 has no meaning", out)
        with open(self.doc) as f:
            text = f.read()
        self.assertIn("| 36 | no room | `entry_one`, `entry_two` |", text)
        self.assertIn("## Not described yet", text)
        self.assertIn("| 481 |  | `entry_one` |", text)


if __name__ == "__main__":
    unittest.main()
