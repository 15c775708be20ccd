// The tessellation interface on surfaces, the options and the driver's checks.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "kov/gmacer.h"
#include "kov/lxsyscomd.h"
#include "kovfixtures.h"
#include "kovlxsystem.h"
#include "kovtessellation.h"
#include "poolcount.h"
#include "tess_traces.h"

namespace {

// Drives the tessellation entry points on one flat patch and on an element they refuse, then calls
// the option setter, the mesh driver and the mesher's nested use directly. The fixture makes the
// elements and searches the traces, while run calls an interface variant and leaves its handles,
// offsets and counts in a Tables, whose blocks must be released before pool counts are compared.
// Options, traces and use levels are held outside the fixture, so the order of calls within a test
// matters.
int blocks_in_pool1() { return kov::test::pool_blocks(1); }

// Each output table is a handle, an offset and a count. Its first element is at base + offset,
// counted in elements of the base's type, so the triangle base must be an int32_t pointer for its
// offset to count 4-byte words.
struct Tables {
  int32_t ph = 0, po = 0, pc = 0, nh = 0, no = 0, nc = 0, th = 0, to = 0, tc = 0, status = 0;
  double* pbase = utili1;
  double* nbase = utili2;
  int32_t* tbase = reinterpret_cast<int32_t*>(utili3);
  // Skips zero handles, so it also suits a run that filled only some tables. There is no
  // destructor: a test that gets tables calls this itself.
  void release() {
    for (int32_t* h : {&ph, &nh, &th})
      if (*h) detes(h);
  }
};

using Tri = int32_t (*)(KOV_GCWTRI_ARGS);

// Returns the entry point's own result; the detailed code stays in t.status, so a test can check
// both.
int32_t run(Tri f, int32_t id, Tables& t, double sag = 0.01, double step = 10.0) {
  const int32_t context = 0;
  return f(&context, &id, &sag, &step, t.pbase, &t.ph, &t.po, &t.pc, t.nbase, &t.nh, &t.no, &t.nc, t.tbase, &t.th,
           &t.to, &t.tc, &t.status);
}

class Tessellation : public ::testing::Test {
 protected:
  void SetUp() override {
    m.tolerance_set({0.1, 1e-6, 1e6, 1e-12, 0.0, 0.01, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0});
    kov::test::tess_traces().clear();
  }
  int32_t flat_surface() {
    return m.id(m.surface(kov::fx::patchwork_record(1, 1, {kov::fx::flat_patch({0, 0, 0}, {1, 0, 0}, {0, 1, 0})})));
  }
  // The code must match exactly but the text only in part. Traces pile up until cleared, so clear
  // them before the call under test or an earlier match will satisfy this.
  bool traced(int32_t code, const std::string& text) {
    for (auto& t : kov::test::tess_traces())
      if (t.first == code && t.second.find(text) != std::string::npos) return true;
    return false;
  }
  kov::fx::Model m;
};

TEST_F(Tessellation, FlatSurfaceGivesOneStripOfFourPoints) {
  const int32_t id = flat_surface();
  const int before = blocks_in_pool1();
  Tables t;
  ASSERT_EQ(run(gcwtri, id, t), 0) << t.status;
  EXPECT_EQ(t.pc, 12);
  EXPECT_EQ(t.nc, 12);
  // Ten words: w[0], three colour floats in w[1] to w[3], w[4], the point count in w[5], and four
  // point numbers counted from 1.
  ASSERT_EQ(t.tc, 10);
  const int32_t* w = t.tbase + t.to;
  float rgb[3];
  std::memcpy(rgb, w + 1, sizeof rgb);
  EXPECT_EQ(w[0], 1);
  EXPECT_EQ(w[4], 1);
  EXPECT_EQ(w[5], 4);
  EXPECT_EQ(std::vector<int32_t>(w + 6, w + 10), (std::vector<int32_t>{1, 2, 3, 4}));
  for (float c : rgb) EXPECT_FLOAT_EQ(c, 1.0f);
  // Points of the strip (a, b), (a + 1, b) in grid order, normals along +z.
  const double* p = t.pbase + t.po;
  // The first direction runs fastest: (0,0), (1,0), (0,1), (1,1). Strip 1 2 3 4 thus gives
  // triangles 1 2 3 and 2 3 4, which cover the square.
  const double expect[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0};
  for (int k = 0; k < 12; ++k) EXPECT_NEAR(p[k], expect[k], 1e-12) << k;
  const double* n = t.nbase + t.no;
  for (int k = 0; k < 4; ++k) EXPECT_NEAR(n[3 * k + 2], 1.0, 1e-12);
  t.release();
  EXPECT_EQ(blocks_in_pool1(), before);
  EXPECT_TRUE(kov::fx::verify().empty());
}

TEST_F(Tessellation, VariantTwoWidensPointsWithZeroParameters) {
  const int32_t id = flat_surface();
  Tables t;
  ASSERT_EQ(run(gcwtri2, id, t), 0) << t.status;
  ASSERT_EQ(t.pc, 24);
  const double* p = t.pbase + t.po;
  EXPECT_NEAR(p[6], 1.0, 1e-12);  // second point's x, at word 7
  // Words 3 to 5 of each six-word point are compared as bits, since a comparison of doubles would
  // also accept -0.0.
  for (int k = 0; k < 4; ++k)
    for (int w = 3; w < 6; ++w) {
      uint64_t bits;
      std::memcpy(&bits, &p[6 * k + w], 8);
      EXPECT_EQ(bits, 0u);
    }
  t.release();
}

TEST_F(Tessellation, TypeNotTakenGives27WithItsReport) {
  const int32_t el = m.element(12, 3);
  const int32_t id = m.id(el);
  const int before = blocks_in_pool1();
  Tables t;
  EXPECT_EQ(run(gcwtri1, id, t), 1);
  EXPECT_EQ(t.status, 27);
  EXPECT_EQ(kov::gm::get(kov::gm::kIntCount), 3);
  EXPECT_EQ(kov::gm::get(kov::gm::kIntFirst), id);
  EXPECT_EQ(kov::gm::get(kov::gm::kIntFirst + 1), 12);
  EXPECT_EQ(kov::gm::get(kov::gm::kIntFirst + 2), 3);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(kov::gm::bytes()), 8), "GCWTRI1 ");
  EXPECT_EQ(t.pc + t.nc + t.tc + t.ph + t.nh + t.th, 0);
  EXPECT_TRUE(traced(1027, "( GCWTRI1 );"));
  EXPECT_EQ(blocks_in_pool1(), before);
}

TEST_F(Tessellation, OptionsOutOfRangeGive4775) {
  struct Case {
    std::vector<int32_t> codes, values;
    int32_t step;
  };
  // Option values travel as 32-bit words, so a real option is passed as the bit pattern of its
  // float, not converted to an integer.
  auto real = [](float f) {
    int32_t w;
    std::memcpy(&w, &f, 4);
    return w;
  };
  const std::vector<Case> cases = {
      {{}, {}, 1},
      {{4}, {real(0.29999f)}, 2},
      {{5}, {real(1.00001f)}, 2},
      {{12}, {32}, 2},
      {{3}, {3}, 2},
      {{6, 0}, {3, 0}, 3},
      {{7}, {0}, 3},
  };
  for (const Case& c : cases) {
    kov::test::tess_traces().clear();
    int32_t status = 0;
    const int32_t n = static_cast<int32_t>(c.codes.size());
    EXPECT_EQ(ysyopt(&n, c.codes.data(), c.values.data(), &status), 1);
    EXPECT_EQ(status, 4775);
    // The trace code carries the refusing step in its thousands: step 2 gives 4775 + 2000 = 6775.
    EXPECT_TRUE(traced(4775 + 1000 * c.step, "YSYOPT")) << c.step;
  }
  int32_t status = 0;
  // The lower limit of option 4 is itself accepted, whereas 0.29999 was refused above.
  const int32_t n = 1, code = 4, ok = real(0.3f);
  EXPECT_EQ(ysyopt(&n, &code, &ok, &status), 0);
}

TEST_F(Tessellation, DriverRefusals) {
  int32_t status = 0, d[5] = {0, 1, 0, 0, 3};
  const double sag = 0.01, step = 1.0;
  const int32_t zero = 0;
  const int32_t surface = flat_surface(), other = m.id(m.element(12));
  const int before = blocks_in_pool1();
  // One descriptor d serves all five tables, which is enough because every call here is expected
  // to be refused. The item count n is 0 each time.
  auto mesh = [&](int32_t id, int32_t n) {
    return ysymsh(&id, &n, &id, &sag, &step, utili1, d, utili2, d, nullptr, d, nullptr, d, nullptr, d, &status);
  };
  // No output kind set.
  const int32_t two = 2, reset[2] = {0, 6}, none[2] = {0, 0};
  int32_t st = 0;
  const int32_t one = 1;
  // Settings persist between calls and are not arguments of ysymsh, so each refusal below is
  // reached from the state the previous steps left.
  ASSERT_EQ(ysyopt(&one, reset, none, &st), 0);
  kov::test::tess_traces().clear();
  EXPECT_EQ(mesh(surface, 0), 1);
  EXPECT_EQ(status, 3999);
  EXPECT_TRUE(traced(3999 + 24000, "( YSYMSH  );"));
  // Structure mode without items.
  const int32_t zero_flag = 0;
  ASSERT_EQ(ysyohl(&zero_flag, &st), 0);
  kov::test::tess_traces().clear();
  EXPECT_EQ(mesh(surface, zero), 1);
  EXPECT_EQ(status, 3999);
  EXPECT_TRUE(traced(3999 + 18000, "( YSYMSH  );"));
  // A type the mesher does not take.
  const int32_t a = 0;
  ASSERT_EQ(ysyotr(&a, &a, &a, &st), 0);
  kov::test::tess_traces().clear();
  EXPECT_EQ(mesh(other, 0), 1);
  EXPECT_EQ(status, 27);
  EXPECT_TRUE(traced(27 + 3000, "( YSYMSH  );"));
  (void)two;
  EXPECT_EQ(blocks_in_pool1(), before);
}

TEST_F(Tessellation, MesherUseNestsAndCaches) {
  int32_t status = 0;
  const int32_t m1 = 1, m2 = 2;
  // The table zone of the mesh builder is not built yet: the first open reports it.
  ysyvin(&m1, &status);
  EXPECT_EQ(ysyvin(&m1, &status), 1);
  EXPECT_EQ(status, 3999);
  // Mode 2 nests where a second mode 1 was refused, leaving two levels open for the ysyvou calls
  // below.
  EXPECT_EQ(ysyvin(&m2, &status), 0);
  const int32_t k = 5, s = 7, v = 99, expected = 250;
  EXPECT_EQ(ysyvec(&k, &s, &v, &expected, &status), 0);
  int32_t found = 0, value = 0;
  EXPECT_EQ(ysyvlc(&k, &s, &found, &value, &status), 0);
  EXPECT_TRUE(kov::is_true(found));
  EXPECT_EQ(value, 99);
  const int32_t other = 8, bigger = 6;
  ysyvlc(&k, &other, &found, &value, &status);
  EXPECT_FALSE(kov::is_true(found));
  // value still held 99 from the hit, so the zero shows that a miss overwrites it.
  EXPECT_EQ(value, 0);
  ysyvlc(&bigger, &s, &found, &value, &status);
  EXPECT_FALSE(kov::is_true(found));
  EXPECT_EQ(ysyvou(&status), 0);
  ysyvou(&status);  // last level: cache freed, zone emptied
  EXPECT_EQ(ysyvou(&status), 1);
  EXPECT_EQ(status, 3999);
  // With no level open the lookup itself fails, unlike a miss, which only clears found.
  EXPECT_EQ(ysyvlc(&k, &s, &found, &value, &status), 1);
}

}  // namespace
