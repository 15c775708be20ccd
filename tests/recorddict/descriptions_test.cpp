// The reader of the table descriptions: a well-formed text is read into its
// tree, a malformed one is refused with a message naming file and line.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "descparse.h"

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
