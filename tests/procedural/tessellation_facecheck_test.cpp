// The consistency check of a face's mesh tables on a face broken on
// purpose (a seam of the testing build of the library): each section of the
// check ends at its first error of the kinds that stop it.
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>

#include "facecheck_testing.h"
#include "kov/lxsyscomd.h"
#include "kovfixtures.h"
#include "kovlxsystem.h"
#include "kovtessellation.h"

namespace {

// How many lines of `out` hold `text`.
int lines_with(const std::string& out, const std::string& text) {
  std::istringstream in(out);
  int n = 0;
  for (std::string line; std::getline(in, line);) n += line.find(text) != std::string::npos;
  return n;
}

std::string check() {
  testing::internal::CaptureStdout();
  ysyfd3();
  return testing::internal::GetCapturedStdout();
}

// Phase 1 on the faces of the parameter cube, then the check of its first
// face, sound and with two of its iso lines of each family broken: a broken
// chain ends the check of its family's lines, so it is told once a family.
TEST(FaceCheck, ABrokenIsoLineEndsTheCheckOfItsFamily) {
  kov::fx::Model m;
  m.tolerance_set({0.1, 1e-6, 1e6, 1e-12, 0.0, 0.01, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0});
  const int32_t cube = kov::fx::uv_cube(m), id = m.id(cube), context = 0, zero = 0, one = 1, load = 2,
                release = 3;
  const double sag = 0.01, step = 0.3;
  int32_t ph = 0, po = 0, pc = 0, nh = 0, no = 0, nc = 0, th = 0, to = 0, tc = 0, status = 0;
  // The working values of this sag and step.
  gcwtri(&context, &id, &sag, &step, utili1, &ph, &po, &pc, utili2, &nh, &no, &nc, reinterpret_cast<int32_t*>(utili3),
         &th, &to, &tc, &status);
  for (int32_t* h : {&ph, &nh, &th})
    if (*h) detes(h);
  ysyinc();
  ASSERT_EQ(ysyt01(&id, &zero, nullptr, &status), 0) << status;
  int32_t scratch[18] = {0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0};
  ASSERT_EQ(ysyne1(&one, scratch, &status), 0);
  ASSERT_EQ(status, 0);
  ysysio(&load, &one, &status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(check(), "");
  for (int family = 0; family < 2; ++family)
    for (int32_t line = 1; line <= 2; ++line)
      ASSERT_TRUE(kov::tess::testing::break_iso_line(family, line)) << family << " " << line;
  const std::string out = check();
  EXPECT_EQ(lines_with(out, " YSYFD3 ERREUR DE CHAINAGE ISOPARE U "), 1) << out;
  EXPECT_EQ(lines_with(out, " YSYFD3 ERREUR DE CHAINAGE ISOPARE V "), 1) << out;
  for (int t = 0; t < 6; ++t)
    if (scratch[3 * t]) detes(&scratch[3 * t]);
  ysysi2(&release, &status);
  ysyt03();
  ysyinc();
}

}  // namespace
