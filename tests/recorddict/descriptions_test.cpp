// The reader of the table descriptions: a well-formed text is read into its
// tree, a malformed one is refused with a message naming file and line.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "descparse.h"
#include "tablereader.h"
#include "tablebuilder.h"

namespace {

const char* const kGood =
    "# a comment\n"
    "root TOP {\n"
    "  field N   I4  default 2  label \"COUNT\"\n"
    "  index K   I4\n"
    "  group REP {\n"
    "    init  K 1\n"
    "    step\n"
    "    until K > N or K = 9\n"
    "    align 8\n"
    "    field V  R8  default 0.5\n"
    "    short S  I2  label \"SHORT ONE\"\n"
    "  }\n"
    "}\n";

// What only the large tables use, read and laid out.
const char* const kLarge =
    "root TOP {\n"
    "  field NB  I4\n"
    "  index NO  I4\n"
    "  field LG  I2\n"
    "    domain LG >= 0 and LG <= 80\n"
    "  field TX  TEXT length LG  label \"TEXTE\"\n"
    "  fields RES 3 I1 default 0\n"
    "  field VAL R8\n"
    "    descriptor POL_DESC1 FMT\n"
    "  field FMT I4\n"
    "    descriptor POL_DESC2 VAL\n"
    "  field ONE I4\n"
    "    descriptor POL_DESC4 name \"FMTSTD\"\n"
    "  use F {\n"
    "    init  NO 1\n"
    "    step\n"
    "    until NO > NB or (NO > 4 and LG = 0)\n"
    "  }\n"
    "  group F {\n"  // a group of the same name, not free-standing
    "    field Y I4\n"
    "  }\n"
    "}\n"
    "free F {\n"
    "  group G {\n"
    "    field X I4\n"
    "  }\n"
    "}\n"
    "root CUR {\n"
    "  use F\n"
    "}\n";

TEST(Descriptions, LargeTableStatementsAreReadAndLaidOut) {
  wobgrpt::Table t = wobgrpt::parse_table("largest", kLarge, "large.txt");
  ASSERT_EQ(t.roots.size(), 3u);
  EXPECT_TRUE(t.roots[1].freestanding);
  EXPECT_FALSE(t.roots[1].root);
  const wobgrpt::Group& top = t.roots[0];
  ASSERT_EQ(top.fields.size(), 10u);
  EXPECT_EQ(top.fields[5].name, "RES2");
  EXPECT_EQ(top.fields[5].type, wobgrpt::I1);
  EXPECT_EQ(top.fields[5].def, wobgrpt::Field::INT);
  EXPECT_EQ(top.fields[3].type, wobgrpt::VARTEXT);
  EXPECT_EQ(top.fields[3].length_field, "LG");
  ASSERT_EQ(top.freerefs.size(), 1u);
  const wobgrpt::FreeRef& ref = top.freerefs[0];
  EXPECT_EQ(ref.group, "F");
  EXPECT_EQ(ref.init_field, "NO");
  EXPECT_TRUE(ref.step);
  ASSERT_EQ(ref.end.nested.size(), 2u);
  EXPECT_EQ(ref.end.join, wobgrpt::OR);
  EXPECT_EQ(ref.end.nested[1].join, wobgrpt::AND);

  // The layout passes the outside walk, with the flags that the
  // references set.
  std::vector<uint64_t> words = wobgrpt::build(t);
  tablereader::WalkResult w = tablereader::walk(words.data());
  for (const auto& f : w.faults) ADD_FAILURE() << f;
  EXPECT_EQ(w.fields, 12);
  EXPECT_EQ(w.groups, 3);
  EXPECT_EQ(w.free_groups, 1);
  EXPECT_EQ(w.descriptors, 3);
  tablereader::Reader r{words.data()};
  EXPECT_EQ(r.text(r.units(), 8), "LARGEST ");
  uint32_t val = r.find(0x04, "VAL"), fmt = r.find(0x04, "FMT"), one = r.find(0x04, "ONE");
  EXPECT_EQ(r.flags(r.find(0x04, "LG")), 0x09);  // operand, holds a length
  EXPECT_EQ(r.flags(val), 0x80 | 0x40);          // named, and a descriptor of its own
  EXPECT_EQ(r.flags(fmt), 0x80 | 0x40);
  EXPECT_EQ(r.flags(one), 0);
  // The descriptor of one name.
  EXPECT_EQ(r.kind(one + 4), 0x22);
  EXPECT_EQ(r.a(one + 4), 18);
  EXPECT_EQ(r.len(one + 4), 4);
  EXPECT_EQ(r.text(one + 5, 16), "POL_DESC4       ");
  EXPECT_EQ(r.text(one + 7, 8), "FMTSTD  ");
  // The roots list TOP and CUR; the free-standing F lies between them, and
  // both references lead to it, not to TOP's own group F.
  ASSERT_EQ(r.roots(), 2u);
  uint32_t inner = r.find(0x0c, "F"), free = r.find(0x0c, "F", inner + 1);
  EXPECT_EQ(r.parent(inner), r.lo(3));
  EXPECT_EQ(r.parent(free), 0u);
  EXPECT_EQ(r.lo(3) + r.hi(3), free);
  EXPECT_EQ(r.lo(5), r.find(0x0b, "CUR"));
  uint32_t ref1 = r.find(0x03, "F"), ref2 = r.find(0x03, "F", ref1 + 1);
  EXPECT_EQ(r.hi(ref1 + 2), free);
  EXPECT_EQ(r.hi(ref2 + 2), free);
}

TEST(Descriptions, RecordTooLongForItsLengthByteIsRefused) {
  // 128 comparisons are 256 items: the end condition would not fit the
  // one-byte record length.
  std::string until = "    until N = 0";
  for (int i = 1; i < 128; ++i) until += " or N = " + std::to_string(i);
  std::string text = "root TOP {\n  field N I4\n  group G {\n" + until + "\n  }\n}\n";
  wobgrpt::Table t = wobgrpt::parse_table("longst", text, "long.txt");
  EXPECT_THROW(wobgrpt::build(t), std::runtime_error);
  // 127 comparisons still fit.
  text.resize(text.rfind(" or N = 127"));
  text += "\n  }\n}\n";
  std::vector<uint64_t> words = wobgrpt::build(wobgrpt::parse_table("longst", text, "long.txt"));
  EXPECT_TRUE(tablereader::walk(words.data()).faults.empty());
}

TEST(Descriptions, WellFormedTextIsRead) {
  wobgrpt::Table t = wobgrpt::parse_table("goodst", kGood, "good.txt");
  EXPECT_EQ(t.name, "goodst");
  ASSERT_EQ(t.roots.size(), 1u);
  const wobgrpt::Group& top = t.roots[0];
  EXPECT_TRUE(top.root);
  ASSERT_EQ(top.fields.size(), 2u);
  EXPECT_EQ(top.fields[0].def, wobgrpt::Field::INT);
  EXPECT_EQ(top.fields[0].ival, 2);
  EXPECT_EQ(top.fields[0].label, "COUNT");
  EXPECT_EQ(top.fields[1].kind, 0x05);
  ASSERT_EQ(top.children.size(), 1u);
  const wobgrpt::Group& rep = top.children[0];
  EXPECT_EQ(rep.init_field, "K");
  EXPECT_TRUE(rep.step);
  EXPECT_TRUE(rep.has_end);
  EXPECT_EQ(rep.end.join, wobgrpt::OR);
  ASSERT_EQ(rep.end.cmps.size(), 2u);
  EXPECT_TRUE(rep.end.cmps[0].rhs_is_field);
  EXPECT_EQ(rep.end.cmps[1].rhs_value, 9);
  EXPECT_EQ(rep.align, 8);
  ASSERT_EQ(rep.fields.size(), 2u);
  EXPECT_EQ(rep.fields[0].rval, 0.5);
  EXPECT_EQ(rep.fields[1].kind, 0x01);
}

struct Broken {
  const char* text;
  int line;  // of the fault, in the message
};

TEST(Descriptions, MalformedTextIsRefusedWithFileAndLine) {
  const Broken cases[] = {
      {"root TOP {\n  field N I3\n}\n", 2},                         // unknown type
      {"root TOP {\n  field N I4\n", 2},                            // not closed
      {"root TOP {\n}\n}\n", 3},                                    // stray brace
      {"root TOP {\n  field N I4 label \"OPEN\n}\n", 2},            // unterminated text
      {"root TOP {\n  field N I4 default x\n}\n", 2},               // bad integer
      {"root TOP {\n  field N R8 default 1.5z\n}\n", 2},            // bad real
      {"root TOP {\n  field N I4 label COUNT\n}\n", 2},             // label not quoted
      {"root TOP {\n  field TOOLONGNAME I4\n}\n", 2},               // name too long
      {"root TOP {\n  field n I4\n}\n", 2},                         // lower case name
      {"root TOP {\n  align 8\n}\n", 2},                            // rule on a root
      {"root TOP {\n  field N I4\n  group G {\n    occurs M\n  }\n}\n", 4},  // unknown field
      {"root TOP {\n  field N I4\n  group G {\n    until N >> 1\n  }\n}\n", 4},
      {"root TOP {\n  field N I4\n  group G {\n    until N > 1 or N < 0 and N = 3\n  }\n}\n", 4},
      {"root TOP {\n  field N I4\n  group G {\n    align 8\n    align 4\n  }\n}\n", 5},
      {"root TOP {\n  group G {\n    step\n  }\n}\n", 4},              // step without init
      {"root TOP {\n  frobnicate\n}\n", 2},                         // unknown statement
      {"field N I4\n", 1},                                          // outside a root
      {"# nothing\n", 1},                                           // no root
      // Trailing statements, texts of variable length, runs.
      {"root TOP {\n  domain N > 1\n}\n", 2},                       // domain without a field
      {"root TOP {\n  field N I4\n  group G {\n  }\n  domain N > 1\n}\n", 5},
      {"root TOP {\n  field N I4\n  domain N > 1\n  domain N < 9\n}\n", 4},
      {"root TOP {\n  field T TEXT\n}\n", 2},                      // no length
      {"root TOP {\n  field N I4\n  field T I4 length N\n}\n", 3},  // length of a fixed type
      {"root TOP {\n  field N I4\n  descriptor POL_DESCX N\n}\n", 3},
      {"root TOP {\n  field N I4\n  descriptor POL_DESC1\n}\n", 3},
      {"root TOP {\n  field N I4\n  descriptor POL_DESC1 name \"TOOLONGNAME\"\n}\n", 3},
      {"root TOP {\n  fields ABCDEFG 12 I4\n}\n", 2},               // names past 8 characters
      {"root TOP {\n  fields A 0 I4\n}\n", 2},
      {"root TOP {\n  fields A 3 I4 label \"L\"\n}\n", 2},
      // Parentheses.
      {"root TOP {\n  field N I4\n  group G {\n    until (N > 1 or N < 0\n  }\n}\n", 4},
      {"root TOP {\n  field N I4\n  group G {\n    until N > 1 )\n  }\n}\n", 4},
      {"root TOP {\n  field N I4\n  group G {\n    until (N > 1)\n  }\n}\n", 4},
      {"root TOP {\n  field N I4\n  group G {\n    until N > 1 or (N < 0 and N = 3) and N = 4\n  }\n}\n", 4},
      // Free-standing groups and their references.
      {"root TOP {\n  use F\n}\n", 2},                               // no such group
      {"root TOP {\n  use F\n  field N I4\n}\nfree F {\n}\n", 3},  // field after a use
      {"root TOP {\n  field N I4\n  use F {\n    occurs N\n  }\n}\nfree F {\n}\n", 4},
      {"root TOP {\n  index N I4\n  use F {\n    step\n  }\n}\nfree F {\n}\n", 5},
      {"root TOP {\n  use F {\n}\nfree F {\n}\n", 4},               // block not closed
      {"root TOP {\n  free F {\n  }\n}\n", 2},                       // free inside a root
      {"free F {\n}\nfree F {\n}\nroot TOP {\n}\n", 3},
      {"free F {\n}\n", 2},                                           // no root block
  };
  for (const Broken& b : cases) {
    SCOPED_TRACE(b.text);
    try {
      wobgrpt::parse_table("badst", b.text, "bad.txt");
      ADD_FAILURE() << "accepted";
    } catch (const std::runtime_error& e) {
      std::string want = "bad.txt:" + std::to_string(b.line) + ": ";
      EXPECT_EQ(std::string(e.what()).substr(0, want.size()), want) << e.what();
    }
  }
}

}  // namespace
