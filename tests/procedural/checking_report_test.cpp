// The checker's report and the block dumps: the boxed lines printed on
// standard output for a sound cube and for blocks spoilt for one step, the
// options' level, mode and dump, the title, and the dumps' stops.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "checking_blocks.h"
#include "kov/polyblock.h"
#include "kovchecking.h"
#include "kovfixtures.h"

namespace {

namespace pb = kov::pb;

std::vector<std::string> lines_of(const std::string& out) {
  std::vector<std::string> v;
  std::istringstream in(out);
  for (std::string l; std::getline(in, l);) v.push_back(l);
  return v;
}

bool has(const std::vector<std::string>& v, const std::string& line) {
  return std::find(v.begin(), v.end(), line) != v.end();
}
bool has_prefix(const std::vector<std::string>& v, const std::string& prefix) {
  return std::any_of(v.begin(), v.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
}

// A boxed line as printed: tag, text, blanks and "|" in column 77.
std::string boxed(const std::string& tag, const std::string& text) {
  std::string s = " |" + tag + "|" + text;
  s.resize(76, ' ');
  return s + "|";
}
std::string info(const std::string& text) { return boxed("      ", "  " + text); }
const std::string kRule = " |======|" + std::string(67, '=') + "|";
const std::string kEnd = " |==FIN=|" + std::string(67, '=') + "|";

struct Report : ::testing::Test {
  kov::fx::Model m;
  void SetUp() override { m.tolerance_set({1e-6, 1e-6, 1e6, 1e-10, 0, 0, 0, 0, 0, 0, 0, 1e-12}); }
  void TearDown() override { EXPECT_TRUE(kov::fx::verify().empty()); }
  // chtest's lines and result.
  static std::vector<std::string> run(int32_t option, std::vector<double>& block, const std::string& title,
                                      int32_t* result, int32_t len = -1) {
    testing::internal::CaptureStdout();
    *result = -1;
    EXPECT_EQ(chtest(&option, block.data(), title.c_str(), result, len < 0 ? static_cast<int32_t>(title.size()) : len),
              0);
    return lines_of(testing::internal::GetCapturedStdout());
  }
};

std::vector<double> cube_with_vertex() {
  std::vector<kov::fx::Vec3> v = kov::test::kCubeVertices;
  v.push_back({0.5, 0.5, 0.5});
  return kov::test::block_of(v, kov::test::kCubeFaces);
}

TEST_F(Report, SoundCubeInMode2) {
  std::vector<double> block = kov::test::cube_block();
  const std::vector<double> copy = block;
  int32_t result = 0;
  const auto l = run(8, block, "CUBE;", &result);
  EXPECT_EQ(result, 0);
  const std::vector<std::string> want = {
      "",
      "",
      kRule,
      " |CHDUMP|  CUBE" + std::string(60, ' ') + " |",
      kRule,
      info("LA DISPERSION MAXIMUM AUTOUR D'UN PLAN MOYEN VAUT     0.00000000"),
      info("L'ECART MINIMUM ENTRE DEUX SOMMETS VAUT       1.0000"),
      info("BLOC MATHEMATIQUE CORRECT"),
      kEnd,
  };
  EXPECT_EQ(l, want);
  EXPECT_EQ(block, copy);
}

TEST_F(Report, OptionsChooseLevelModeAndDump) {
  struct Case {
    int32_t option;
    bool dump, mode2;
    int32_t result;  // on the cube with an isolated vertex: 35 below level 3
  };
  const Case cases[] = {
      {27, false, false, 0}, {16, true, true, 35}, {0, true, false, 35}, {-5, true, false, 35},
      {7, false, false, 35}, {8, false, true, 35}, {26, true, true, 0},  {18, false, true, 35},
  };
  for (const Case& c : cases) {
    std::vector<double> block = cube_with_vertex();
    int32_t result = 0;
    const auto l = run(c.option, block, "CUBE 9;", &result);
    EXPECT_EQ(result, c.result) << c.option;
    EXPECT_EQ(has_prefix(l, " |    1 |"), c.dump) << c.option;
    EXPECT_EQ(has_prefix(l, " |      |  L'ECART MINIMUM"), c.mode2) << c.option;
    EXPECT_EQ(has(l, info("BLOC MATHEMATIQUE CORRECT")), c.result == 0) << c.option;
    if (c.result == 35) {
      EXPECT_TRUE(has(l, " SOVET5 IER1 =          5"));
      EXPECT_TRUE(has(l, info("IL EXISTE   1 SOMMETS ISOLES RELIE(S) A AUCUNE BARRE")));
      EXPECT_TRUE(has(l, info("EXEMPLE: SOMMET NUMERO    9")));
    }
    EXPECT_EQ(l.back(), kEnd);
  }
}

TEST_F(Report, TitleEndsAtItsSemicolonOrItsLength) {
  struct Case {
    std::string title;
    int32_t len;
    std::string printed;
  };
  const std::string seventy(70, 'T');
  const Case cases[] = {
      {"ABCDEFGHI;AND MORE", -1, "ABCDEFGHI"},
      {seventy, -1, std::string(64, 'T')},
      // A title shorter than 64 and without ";" is read no further than
      // its own length.
      {"ENGINE BLOCK   17XXXXXXXX", 17, "ENGINE BLOCK   17"},
  };
  for (const Case& c : cases) {
    std::vector<double> block = kov::test::cube_block();
    int32_t result = 0;
    const auto l = run(7, block, c.title, &result, c.len);
    ASSERT_GT(l.size(), 3u);
    EXPECT_EQ(l[3], " |CHDUMP|  " + c.printed + std::string(64 - c.printed.size(), ' ') + " |");
  }
}

TEST_F(Report, StructureFailureWithoutDump) {
  std::vector<double> block = kov::test::cube_block();
  kov::store<int16_t>(block.data(), pb::kNvByte, 0);  // no vertices
  for (int32_t option : {7, 8}) {
    int32_t result = 0;
    const auto l = run(option, block, "BAD;", &result);
    EXPECT_EQ(result, 1);
    const std::vector<std::string> want = {
        "", "", kRule, " |CHDUMP|  BAD" + std::string(61, ' ') + " |", kRule,
        boxed("ERREUR", "  NOMBRE DE SOMMETS INVALIDE"), info("DUMP INTERROMPU A LA LIGNE NO           1"), kEnd};
    EXPECT_EQ(l, want);
  }
}

TEST_F(Report, FindingsOfTheSteps) {
  // A vertex outside the stored box (check 19), then a face normal of
  // length 2 (check 38): the report goes on, the later finding of the same
  // code word replacing the earlier.
  std::vector<double> block = kov::test::cube_block();
  const pb::Block b(block.data());
  const int32_t f = b.first_subvolume_unit() + pb::kSvFirstFaceUnit - 1;
  block[static_cast<size_t>(f) + 2] *= 2.0;  // the first face's normal, z
  float xmin = 0.25f;
  std::memcpy(reinterpret_cast<unsigned char*>(block.data()) + pb::kBoxByte, &xmin, 4);
  int32_t result = 0;
  const auto l = run(8, block, "CUBE;", &result);
  EXPECT_EQ(result, 38);
  EXPECT_TRUE(has(l, info("LE BLOC D'ENCOMBREMENT EST FAUX")));
  EXPECT_TRUE(has(l, info("LA FACE (  1,   1) POSSEDE UN VECTEUR NORMAL NON UNITAIRE")));
  EXPECT_FALSE(has(l, info("BLOC MATHEMATIQUE CORRECT")));
  EXPECT_EQ(l.back(), kEnd);
  for (const std::string& line : l) {
    if (!line.empty()) {
      EXPECT_EQ(line.size(), 77u) << line;
    }
  }
}

// ------------------------------------------------------------- dumps

std::vector<std::string> dump(std::vector<double>& block, int32_t position, int32_t level, int32_t* status) {
  testing::internal::CaptureStdout();
  const auto* w = reinterpret_cast<const int32_t*>(block.data());
  const auto* h = reinterpret_cast<const int16_t*>(block.data());
  chdunf(block.data(), w, h, &position, &level, status);
  return lines_of(testing::internal::GetCapturedStdout());
}

int32_t walk_position(std::vector<double>& block) {
  int32_t position = 0, findings[10], status = 0, flag = 0;
  sovec2(reinterpret_cast<const int32_t*>(block.data()), reinterpret_cast<const int16_t*>(block.data()), &position,
         findings, &status, &flag);
  EXPECT_EQ(status, 0);
  return position;
}

TEST_F(Report, CheckerDumpOfASoundBlock) {
  std::vector<double> block = kov::test::cube_block();
  const pb::Block b(block.data());
  int32_t status = -1;
  const auto l = dump(block, walk_position(block), 1, &status);
  EXPECT_EQ(status, 0);
  ASSERT_FALSE(l.empty());
  EXPECT_EQ(l[0], " |    1 |         8      |         1      |        12      |         0      |");
  // Vertex 1 (0, 0, 0): its second line carries its number.
  EXPECT_TRUE(has(l, " |    7 |" + std::string(12, ' ') + "     1" + std::string(16, ' ') + "     0.00000" +
                         std::string(21, ' ') + "|"));
  // The last line is the last bar unit; no raw table.
  const int32_t last = b.ibar() + (3 * b.nb() - 1) / 4;
  char prefix[16];
  std::snprintf(prefix, sizeof prefix, " |%5d |", last);
  EXPECT_EQ(l.back().rfind(prefix, 0), 0u) << l.back();
  EXPECT_FALSE(has_prefix(l, " |      |   HEXADECIMAL"));
  for (const std::string& line : l) EXPECT_EQ(line.size(), 77u) << line;
  // A level out of range prints nothing.
  EXPECT_TRUE(dump(block, 40, 4, &status).empty());
  EXPECT_EQ(status, 1);
}

TEST_F(Report, CheckerDumpStopsAtItsPosition) {
  std::vector<double> block = kov::test::cube_block();
  int32_t status = -1;
  const auto l = dump(block, 40, 3, &status);
  EXPECT_EQ(status, 0);
  const auto at = std::find(l.begin(), l.end(),
                            " |      |" + std::string(17, '-') + " DUMP INTERROMPU A LA LIGNE   40 " +
                                std::string(17, '-') + "|");
  ASSERT_NE(at, l.end());
  EXPECT_EQ((at - 1)->substr(0, 9), " |   40 |");
  // The raw head, then ten raw units 41 to 50, each after a raw rule.
  ASSERT_EQ(l.end() - at, 1 + 1 + 20);
  EXPECT_EQ(*(at + 1), " |      |   HEXADECIMAL    ||           INTEGER*2           ||    REAL*8    |");
  for (int32_t k = 0; k < 10; ++k) {
    const std::string& raw = *(at + 3 + 2 * k);
    char prefix[16];
    std::snprintf(prefix, sizeof prefix, " |%5d | ", 41 + k);
    EXPECT_EQ(raw.rfind(prefix, 0), 0u) << raw;
    EXPECT_EQ(raw.size(), 77u);
  }
}

TEST_F(Report, EngineDumpOfABlock) {
  std::vector<double> block = kov::test::cube_block();
  const pb::Block b(block.data());
  testing::internal::CaptureStdout();
  jfdum2(block.data(), block.data(), block.data(), block.data());
  const auto l = lines_of(testing::internal::GetCapturedStdout());
  ASSERT_GT(l.size(), 3u);
  EXPECT_EQ(l[0], kRule);
  EXPECT_EQ(l[1], " |     1|         8      |         1      |        12      |         0      |");
  EXPECT_EQ(l.back(), kRule);
  // Bar units: the first begins bars 1 and 2, the second bar 3, the third bar 4.
  char first[16];
  std::snprintf(first, sizeof first, " |%6d|", b.ibar());
  const auto at = std::find_if(l.begin(), l.end(), [&](const std::string& s) { return s.rfind(first, 0) == 0; });
  ASSERT_NE(at, l.end());
  EXPECT_NE(at->find("(   1)"), std::string::npos) << *at;
  EXPECT_NE(at->find("(   2)"), std::string::npos) << *at;
  EXPECT_NE((at + 2)->find("(  3)"), std::string::npos) << *(at + 2);
  EXPECT_NE((at + 4)->find("(  4)"), std::string::npos) << *(at + 4);
  EXPECT_EQ(std::count_if(l.begin(), l.end(), [](const std::string& s) { return s.find("DUMP SOUS VOLUMES") != s.npos; }),
            0);
}

TEST_F(Report, EngineDumpEntriesAndTheirLimits) {
  std::vector<double> block = kov::test::cube_block();
  const pb::Block b(block.data());
  const int32_t f = b.first_subvolume_unit() + 2;  // the first face
  const auto numbered = [](const std::vector<std::string>& l, int32_t unit) {
    char head[16];
    std::snprintf(head, sizeof head, " |%6d|", unit);
    const auto at = std::find_if(l.begin(), l.end(), [&](const std::string& s) { return s.rfind(head, 0) == 0; });
    return at == l.end() ? std::string() : *at;
  };
  // Entry 0 prints the normals as reals, labelled "(sv, face)" with a blank.
  testing::internal::CaptureStdout();
  jfdump(block.data(), block.data(), block.data(), block.data());
  auto l = lines_of(testing::internal::GetCapturedStdout());
  char normal[80];
  std::snprintf(normal, sizeof normal, " |%6d|     (  1,   1)%15s%12.5f", f + 2, "", b.fa_normal(f, 1));
  EXPECT_EQ(numbered(l, f + 2).rfind(normal, 0), 0u) << numbered(l, f + 2);
  // Entry 1 takes its start and stop from the limits' fourth and third
  // words: interrupted before the first face's second normal unit.
  const int32_t limits[4] = {0, 0, f + 2, b.first_subvolume_unit()};
  testing::internal::CaptureStdout();
  jfdum1(block.data(), block.data(), limits, block.data());
  l = lines_of(testing::internal::GetCapturedStdout());
  EXPECT_FALSE(numbered(l, f + 1).empty());
  // The bars follow from the stop unit.
  EXPECT_NE(numbered(l, f + 2).find("(   1)"), std::string::npos) << numbered(l, f + 2);
  char stop[16];
  std::snprintf(stop, sizeof stop, "%6d", f + 1);
  EXPECT_TRUE(has(l, " |      |" + std::string(17, '-') + " DUMP SOUS VOLUMES INTERROMPU A LA LIGNE " + stop + " " +
                         std::string(4, '-') + "|"));
  EXPECT_EQ(l.back(), kRule);
}

// The stop of the limits ends the sub-volume part only: every vertex is
// printed before it, even when the stop lies among the vertices' units.
TEST_F(Report, EngineDumpPrintsEveryVertexBeforeAnEarlyStop) {
  std::vector<double> block = kov::test::cube_block();
  const pb::Block b(block.data());
  const int32_t limits[4] = {0, 0, 10, b.first_subvolume_unit()};
  testing::internal::CaptureStdout();
  jfdum1(block.data(), block.data(), limits, block.data());
  const auto l = lines_of(testing::internal::GetCapturedStdout());
  for (int32_t v = 1; v <= b.nv(); ++v) {
    char second[40];
    std::snprintf(second, sizeof second, " |%6d|            %6d", 3 * v + 4, v);
    EXPECT_TRUE(has_prefix(l, second)) << "vertex " << v;
  }
  EXPECT_TRUE(has(l, " |      |" + std::string(17, '-') + " DUMP SOUS VOLUMES INTERROMPU A LA LIGNE      9 " +
                         std::string(4, '-') + "|"));
  // A header whose vertex count runs past its own bar block is printed up to
  // that block only, whatever the limits.
  // (The block is as long as its vertex table would then be, so that
  // nothing but the dump's own bound keeps it from the bar units.)
  std::vector<double> damaged = block;
  const int32_t nv = static_cast<int32_t>((damaged.size() - 5) / 3);
  ASSERT_GE(3 * nv + 5, b.ibar());
  kov::store<int16_t>(damaged.data(), 0, static_cast<int16_t>(nv));
  testing::internal::CaptureStdout();
  jfdum1(damaged.data(), damaged.data(), limits, damaged.data());
  const auto d = lines_of(testing::internal::GetCapturedStdout());
  char last[40];
  std::snprintf(last, sizeof last, " |%6d|            %6d", 3 * nv + 4, nv);
  EXPECT_FALSE(has_prefix(d, last));
}

TEST(IntegerDump, FiveToALine) {
  const int32_t v[7] = {1, -2, 3, 40000, 5, 6, 7}, n = 7;
  testing::internal::CaptureStdout();
  dumi4(v, &n, "TABLE;IGNORED", 13);
  const auto l = lines_of(testing::internal::GetCapturedStdout());
  const std::string stars = " *" + std::string(71, '=') + "*";
  const std::vector<std::string> want = {
      "",
      stars,
      " *    DUMP     7 ENTIERS*4:  TABLE" + std::string(35, ' ') + "    *",
      stars,
      " *     1 **           1          -2           3       40000           5  *",
      " *     6 **           6           7" + std::string(36, ' ') + "  *",
      stars,
  };
  EXPECT_EQ(l, want);
}

}  // namespace
