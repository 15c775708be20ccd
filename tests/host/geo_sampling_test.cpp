// Point counts along lines of a patch (mages1): the step along the line's
// length and the sag by its second differences, along iso-lines of u and of
// v and across the patch.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "kov/kovcurves.h"
#include "kovfixtures.h"
#include "kovgeometry.h"
#include "kovmaths_curves.h"

namespace {

namespace cv = kov::curves;

// The line mages1 reads: header word, patch (i, j), u = a + b t, v = c + d t.
std::vector<double> line(double a, double b, double c, double d) {
  std::vector<double> w(6, 0.0);
  const int16_t head[4] = {6, 2, 0, 0}, patch[4] = {1, 1, 0, 0};
  std::memcpy(&w[0], head, 8);
  std::memcpy(&w[1], patch, 8);
  w[2] = a, w[3] = b, w[4] = c, w[5] = d;
  return w;
}

int32_t count(const std::vector<double>& surface, const std::vector<double>& l, double sag, double step) {
  const double t0 = 0, t1 = 1;
  return mages1(l.data(), surface.data(), &t0, &t1, &sag, &step);
}

// The patch with u and v exchanged.
kov::fx::Patch transposed(const kov::fx::Patch& p) {
  kov::fx::Patch q{p.nv, p.nu, {}, {}, {}};
  const std::vector<double>* from[3] = {&p.x, &p.y, &p.z};
  std::vector<double>* to[3] = {&q.x, &q.y, &q.z};
  for (int c = 0; c < 3; ++c) {
    to[c]->assign(from[c]->size(), 0.0);
    for (int j = 0; j < p.nv; ++j)
      for (int i = 0; i < p.nu; ++i) (*to[c])[j + p.nv * i] = (*from[c])[i + p.nu * j];
  }
  return q;
}

TEST(PatchLineCounts, TheBowlAlongItsIsoLinesAndAcross) {
  // x = u, y = v, z = u^2 + v^2: along an iso-line the samples lie on a
  // parabola of second derivative 2 and of length 1.4787 (16 chords); along
  // the diagonal on one of second derivative 4 and length 2.5614.
  kov::fx::Patch bowl{3, 3, std::vector<double>(9, 0.0), std::vector<double>(9, 0.0), std::vector<double>(9, 0.0)};
  bowl.x[1] = 1, bowl.y[3] = 1, bowl.z[2] = 1, bowl.z[6] = 1;
  const std::vector<double> surface = kov::fx::patchwork_record(1, 1, {bowl});
  struct Case {
    std::string what;
    std::vector<double> l;
    int32_t fine_sag, coarse_sag, short_step, long_step;
  };
  const std::vector<Case> cases = {
      {"v = 0", line(0, 1, 0, 0), 49, 6, 16, 6},      {"v = 0.5", line(0, 1, 0.5, 0), 49, 6, 16, 6},
      {"v = 1", line(0, 1, 1, 0), 49, 6, 16, 6},      {"u = 0", line(0, 0, 0, 1), 49, 6, 16, 6},
      {"u = 0.5", line(0.5, 0, 0, 1), 49, 6, 16, 6},  {"u = 1", line(1, 0, 0, 1), 49, 6, 16, 6},
      {"diagonal", line(0, 1, 0, 1), 69, 8, 27, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(count(surface, c.l, 1.1e-4, 1e6), c.fine_sag);
    EXPECT_EQ(count(surface, c.l, 0.012, 1e6), c.coarse_sag);
    EXPECT_EQ(count(surface, c.l, 0.0, 0.1), c.short_step);
    EXPECT_EQ(count(surface, c.l, 0.0, 0.3), c.long_step);
    // Neither bound: the two ends.
    EXPECT_EQ(count(surface, c.l, 0.0, 0.0), 2);
  }
}

TEST(PatchLineCounts, AnIsoLineOfVCountsAsTheSameLineOfUOnThePatchTurned) {
  // The two iso-line roads sum in different orders: on patches of up to 21
  // terms (the cylinder's quarter and a patch of hashed terms) a line of v
  // gives the count of the same line as a line of u on the patch with u and
  // v exchanged.
  std::vector<std::pair<std::string, kov::fx::Patch>> patches;
  {
    const std::vector<double> rec = kov::fx::cylinder_patchwork(1.0, 2.0, 21);
    int32_t i = 1, j = 1, adr = 0;
    adrcar(rec.data(), &i, &j, &adr);
    const double* patch = rec.data() + (adr - 1);
    kov::fx::Patch p{cv::field(patch, 1, 2), cv::field(patch, 1, 3), {}, {}, {}};
    const double* block = patch + (cv::kPatchCoefficients - 1);
    const int nn = p.nu * p.nv;
    p.x.assign(block, block + nn), p.y.assign(block + nn, block + 2 * nn), p.z.assign(block + 2 * nn, block + 3 * nn);
    patches.push_back({"cylinder", p});
  }
  {
    kov::fx::Patch p{21, 19, {}, {}, {}};
    unsigned k = 3;
    for (auto* b : {&p.x, &p.y, &p.z})
      for (int j = 0; j < p.nv; ++j)
        for (int i = 0; i < p.nu; ++i) {
          k = k * 1103515245u + 12345u;
          b->push_back((static_cast<double>((k >> 8) % 2001) / 1000.0 - 1.0) * (i + j < 4 ? 1.0 : 0.05));
        }
    patches.push_back({"hashed 21 x 19", p});
  }
  int distinct = 0;
  for (const auto& [what, p] : patches) {
    const std::vector<double> plain = kov::fx::patchwork_record(1, 1, {p});
    const std::vector<double> turned = kov::fx::patchwork_record(1, 1, {transposed(p)});
    for (const double c : {0.0, 0.37, 1.0})
      for (const double sag : {0.0, 0.1, 0.01, 1e-3, 1e-4})
        for (const double step : {0.0, 0.5, 0.05}) {
          SCOPED_TRACE(what + " at " + std::to_string(c) + " sag " + std::to_string(sag) + " step " +
                       std::to_string(step));
          const int32_t along_v = count(plain, line(0, 1, c, 0), sag, step);
          EXPECT_EQ(along_v, count(turned, line(c, 0, 0, 1), sag, step));
          // And the other way round.
          EXPECT_EQ(count(plain, line(c, 0, 0, 1), sag, step), count(turned, line(0, 1, c, 0), sag, step));
          if (along_v > 2) ++distinct;
        }
  }
  EXPECT_GT(distinct, 40);
}

}  // namespace
