// The dumps of the tessellation's output tables and of mesh structures.
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "kov/lxsyscomd.h"
#include "kov/meshheader.h"
#include "kovlxsystem_tables.h"
#include "kovmeshstructure.h"
#include "kovtessellation.h"
#include "tess_fixture.h"

namespace {

// Checks the text that the two dump routines print, by capturing standard output, splitting it
// into lines and comparing counts, fixed columns or whole lines. The table tests fill small
// vectors by hand and pass them through one fixture helper, which returns the printout, result and
// status together. The structure test instead builds a mesh structure in pool tables, so it needs
// the pool started first and ended last.
std::vector<std::string> lines_of(const std::string& s) {
  std::vector<std::string> out;
  std::istringstream in(s);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

// With a start position of 0, rfind can match only at the beginning of the line, so this is a
// prefix test whose true or false adds 1 or 0.
int count_starting(const std::vector<std::string>& lines, const std::string& head) {
  int n = 0;
  for (const auto& l : lines) n += l.rfind(head, 0) == 0;
  return n;
}

class Dumps : public kov::test::MesherTest {
 protected:
  // ysygc0 on the tables given, its printout and status.
  int32_t dump(int32_t option, std::vector<double>& p, std::vector<double>& n, std::vector<int32_t>& t,
               std::vector<int32_t>& c, std::vector<int32_t>& r, std::string* out, int32_t* status) {
    // The handle's bytes are the letters ABCD; stored low byte first they print as DCBA, which the
    // expected header lines rely on.
    const int32_t handle = 0x41424344, zero = 0;
    // Counts are in vector elements, not points or records. The closing pair of c is left out of
    // its count, so c must hold at least two elements: c(2, 0) gives 0, and 40 elements give 38.
    const int32_t pc = static_cast<int32_t>(p.size()), nc = static_cast<int32_t>(n.size()),
                  tc = static_cast<int32_t>(t.size()), cc = static_cast<int32_t>(c.size()) - 2,
                  rc = static_cast<int32_t>(r.size());
    testing::internal::CaptureStdout();
    // The option is a bit mask: bit 0 selects points, 1 normals, 2 triangles, 3 interface
    // correspondences and 4 seams.
    const int32_t result = ysygc0(&option, p.data(), &handle, &zero, &pc, n.data(), &handle, &zero, &nc, t.data(),
                                  &handle, &zero, &tc, c.data(), &handle, &zero, &cc, r.data(), &handle, &zero, &rc,
                                  status);
    *out = testing::internal::GetCapturedStdout();
    return result;
  }
};

TEST_F(Dumps, AnEmptyTableEndsTheDumpAfterItsHeaderWith3999) {
  std::vector<double> p(9, 1.0), n;
  std::vector<int32_t> t, c(2, 0), r;
  std::string out;
  int32_t status = 0;
  // Normals and triangles are both selected and both empty; the dump stops at the first of them,
  // so the filled point table plays no part.
  EXPECT_EQ(dump(1 << 1 | 1 << 2, p, n, t, c, r, &out, &status), 1);
  EXPECT_EQ(status, 3999);
  const auto lines = lines_of(out);
  ASSERT_EQ(lines.size(), 3u);  // the new line and the two header lines; no triangle section
  EXPECT_EQ(lines[1], " TABLE DES NORMALES");
  EXPECT_EQ(lines[2], " IALNOR =       DCBA IOFNOR =          0 LNBNOR =          0 NBNOR  =          0");
  // The trace carries the status plus 1000, here 4999.
  EXPECT_TRUE(kov::test::tess_traced(3999 + 1000, "  (YSYGC0);"));
}

TEST_F(Dumps, PointsComeInGroupsOfTenWithTheTenthNumbered) {
  // 25 points: two numbered lines (10, 20) and 25 lines in all.
  std::vector<double> p(75), n;
  // Each coordinate equals its own index, so the tenth point starts at 3 * 9 = 27, the value
  // looked for below.
  for (size_t k = 0; k < p.size(); ++k) p[k] = static_cast<double>(k);
  std::vector<int32_t> t, c(2, 0), r;
  std::string out;
  int32_t status = 0;
  EXPECT_EQ(dump(1 | 1 << 8, p, n, t, c, r, &out, &status), 0) << status;  // bit 0 wins over bit 8
  const auto lines = lines_of(out);
  ASSERT_EQ(lines.size(), 4u + 25u);
  // The header gives 25 points although 75 doubles were passed.
  EXPECT_EQ(lines[2].substr(lines[2].size() - 11), "         25");
  EXPECT_EQ(count_starting(lines, " (   10)"), 1);
  EXPECT_EQ(count_starting(lines, " (   20)"), 1);
  EXPECT_EQ(lines[4 + 9].substr(0, 9), " (   10) ");
  EXPECT_EQ(lines[4 + 9].substr(9, 21), " 2.7000000000000E+01 ");
  EXPECT_EQ(lines[4 + 24].substr(0, 9), std::string(9, ' '));
}

TEST_F(Dumps, InterfaceCorrespondencesCountTheirClosingPair) {
  // 19 pairs and the closing one: one whole group numbered 1, then the
  // line of the last group, numbered 21, without pairs.
  std::vector<double> p, n;
  std::vector<int32_t> t, r, c;
  // The pairs are (1, 10) to (19, 190); the closing pair repeats the last second value, 190, after
  // a 0.
  for (int k = 1; k <= 19; ++k) c.push_back(k), c.push_back(10 * k);
  c.push_back(0), c.push_back(190);
  std::string out;
  int32_t status = 0;
  EXPECT_EQ(dump(1 << 3, p, n, t, c, r, &out, &status), 0) << status;
  const auto lines = lines_of(out);
  ASSERT_EQ(lines.size(), 4u + 5u + 1u);
  EXPECT_EQ(lines[4].substr(0, 8), "  (   1)");
  EXPECT_EQ(lines[8].substr(lines[8].size() - 20), "          0    190  ");
  EXPECT_EQ(lines[9], "  (  21)");
}

TEST_F(Dumps, TrianglesAndSeamsInTheInterfaceLayout) {
  std::vector<double> p, n;
  float rgb[3] = {1.0f, 0.5f, 0.25f};
  // A triangle record is six words, then its point numbers. The seam record is also six words, two
  // of them faces 3 and 4 and the fifth its pair count 2, then the pairs (7, 8) and (9, 10).
  std::vector<int32_t> t(6 + 12), c(2, 0), r = {3, 4, 0, 0, 2, 0, 7, 8, 9, 10};
  t[0] = -1;
  // Copying the bytes keeps the float bit patterns in the integer table; assigning would convert
  // 0.5 to 0.
  std::memcpy(&t[1], rgb, sizeof rgb);
  t[4] = 2, t[5] = 12;
  for (int k = 0; k < 12; ++k) t[6 + k] = k + 1;
  std::string out;
  int32_t status = 0;
  EXPECT_EQ(dump(1 << 2 | 1 << 4, p, n, t, c, r, &out, &status), 0) << status;
  const auto lines = lines_of(out);
  const std::vector<std::string> expect = {
      "",
      " TABLE DES TRIANGLES",
      " IALTRI =       DCBA IOFTRI =          0 NBTRI  =         18",
      " (     0) COLTOK =-1 TYPE   =          2 NPTS   =         12",
      "    RED = 1.00000000 GREEN  = 0.50000000 BLUE   = 0.25000000",
      "    NU SOM :        1     2     3     4     5     6     7     8     9    10 ",
      "                   11    12 ",
      "",
      " TABLE DES REDGES",
      " IALRAC =       DCBA IOFRAC =          0 NBRAC  =         10",
      " (     1)            JFAC1  =          3 JFAC2  =          4",
      "                     JARE1  =          0 JARE2  =          0",
      "                     NBPTS  =          2 ISUIV  =          0",
      " NUPT1 NUPT2   NUPT1 NUPT2   NUPT1 NUPT2   NUPT1 NUPT2   NUPT1 NUPT2  ",
      "     7     8       9    10  ",
  };
  // Whole lines are compared, so trailing blanks count. Twelve point numbers wrap after the tenth.
  EXPECT_EQ(lines, expect);
}

TEST_F(Dumps, StructureDumpVerifiesAndPrintsItsSections) {
  int32_t st = 0;
  ASSERT_EQ(yszyui(&st), 0);
  using namespace kov::mesh;
  int32_t header = 0, verts = 0;
  const int32_t four = 4, rows = kHeaderRows, vlen = 24, nv = 25;
  ASSERT_EQ(yutinis(&four, &rows, &header, &st), 0);
  ASSERT_EQ(yutinis(&vlen, &nv, &verts, &st), 0);
  // Gives the address of a table's first element: element length times element offset, from the
  // pool's base. The product is widened to 64 bits so that it cannot overflow, and the address is
  // looked up again at each use rather than kept.
  auto first = [](int32_t id) {
    int32_t l = 0, o = 0, c = 0, s = 0;
    yuttab(&id, &l, &o, &c, &s);
    return dynar + static_cast<int64_t>(l) * o;
  };
  std::memset(first(header), 0, 4 * kHeaderRows);
  // Header rows are numbered from 1 and four bytes wide, hence the minus one. The rows not stored
  // here stay zero from the memset.
  kov::store<int32_t>(first(header), 4 * (kVertices - 1), nv);
  kov::store<int32_t>(first(header), 4 * (kVertexTable - 1), verts);
  std::memset(first(verts), 0, 24 * nv);
  int32_t status = 0;
  // Nothing for the identifiers 0 and -1.
  for (int32_t id : {0, -1}) {
    testing::internal::CaptureStdout();
    // Bits 0 to 8 are all set, so the empty output does not come from an unselected section.
    const int32_t all = 0x1FF;
    EXPECT_EQ(ysymi0(&all, &id, &status), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  }
  // Mode 0 only verifies; a structure without parameter values is sound.
  const int32_t verify = 0, vertices = 1 << 1;
  testing::internal::CaptureStdout();
  EXPECT_EQ(ysymi0(&verify, &header, &status), 0) << status;
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  testing::internal::CaptureStdout();
  EXPECT_EQ(ysymi0(&vertices, &header, &status), 0) << status;
  const auto lines = lines_of(testing::internal::GetCapturedStdout());
  ASSERT_EQ(lines.size(), 3u + 25u);
  EXPECT_EQ(lines[0], " TABLE DES SOMMETS");
  EXPECT_EQ(count_starting(lines, "(   10)"), 1);
  EXPECT_EQ(count_starting(lines, "(   20)"), 1);
  // Of 25 vertex lines, two carry a number, leaving 23 that start with blanks, plus the column
  // line: 24.
  EXPECT_EQ(count_starting(lines, "       "), 25 - 2 + 1);  // the column line too
  // A row naming no structured table stops the dump with 65.
  kov::store<int32_t>(first(header), 4 * (kBarTable - 1), 987654);
  testing::internal::CaptureStdout();
  EXPECT_EQ(ysymi0(&verify, &header, &status), 1);
  // The text is not compared, but the capture must be ended before standard output is normal
  // again.
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(status, 65);
  EXPECT_TRUE(kov::test::tess_traced(65 + 1000, "( YSYMI0  );"));
  yszyuf(&st);
}

}  // namespace
