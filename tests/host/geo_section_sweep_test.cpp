// The assembly of the sections a sweep placed at its stations into a
// patchwork: the frames the frame callback writes, the conics taken from
// the sweep's tables, and the paths across the stations of each group.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "kov/kovcurves.h"
#include "kov/legacy.h"
#include "kov/lxsyscomd.h"
#include "kovfixtures.h"
#include "kovgeometry.h"
#include "kovlxsystem.h"
#include "sweep_testing.h"

namespace cv = kov::curves;

namespace {

using V3 = std::array<double, 3>;
using kov::test::patch_point;

struct SectionSweep : ::testing::Test {
  kov::fx::Model m;
  void SetUp() override {
    inikovlx();
    m.tolerance_set({1e-6, 1e-6, 1e6, 1e-12});
  }
  void TearDown() override { EXPECT_TRUE(kov::fx::verify().empty()); }
  // A sweep table of `count` reals in `dynar`, its index and handle in
  // `utili5` words w and w + 10.
  double* table(int w, int32_t count) {
    const int32_t type = w == 423 ? 2 : 3;
    int32_t index = 0, handle = 0;
    EXPECT_EQ(altes(dynar, &type, &count, &index, &handle), 0);
    kov::set_word(utili5, w, index);
    kov::set_word(utili5, w + 10, handle);
    return reinterpret_cast<double*>(dynar) + (index - 1);
  }
  // The sweep's short-arc bytes: a table of one-byte elements, its index
  // and handle in `utili5` words 421 and 431.
  unsigned char* bytes(int32_t count) {
    const int32_t type = 0;
    int32_t index = 0, handle = 0;
    EXPECT_EQ(altes(dynar, &type, &count, &index, &handle), 0);
    kov::set_word(utili5, 421, index);
    kov::set_word(utili5, 431, handle);
    return reinterpret_cast<unsigned char*>(dynar) + (index - 1);
  }
  // The group list of the sweep: the first station of each group.
  void groups(std::initializer_list<int32_t> starts) {
    table(423, static_cast<int32_t>(starts.size()) + 1);
    int32_t* list = reinterpret_cast<int32_t*>(dynar) + (kov::word(utili5, 423) - 1);
    list[0] = static_cast<int32_t>(starts.size());
    int k = 1;
    for (int32_t s : starts) list[k++] = s;
  }
  // The surface wlcofi makes for a request of that kind and flags with the
  // callback; empty when it fails (its status in `status`).
  std::vector<double> assemble(kov_geo_frame_proc proc, int32_t kind, std::array<int8_t, 3> flags, int32_t n,
                               int32_t* status, int32_t frames = 1, int32_t sections = 1) {
    int8_t f[8] = {flags[0], flags[1], flags[2], 0, 0, 0, 0, 0}, bytes[8] = {};
    int32_t request[7] = {kind, 1, 1, 8, 5, 5, 1}, stations = n, zero = 0, continuity = 0, k = 4, handle = 0,
            index = 0, out1 = 0, out2 = 0;
    double tolerance = 0.01, span = 10.0;
    *status = -1;
    wlcofi(proc, f, request, &tolerance, &stations, &span, &frames, &zero, &continuity, &sections, &k, bytes,
           &tolerance, bytes, reinterpret_cast<unsigned char*>(dynar), &handle, &index, &out1, &out2, status);
    EXPECT_EQ(tolerance, 0.01) << "the surface tolerance is the caller's";
    for (int w = 429; w <= 435; ++w) EXPECT_EQ(kov::word(utili5, w), 0) << "the sweep's tables are given back";
    if (*status != 0) {
      EXPECT_EQ(handle, 0);
      return {};
    }
    const double* rec = reinterpret_cast<double*>(dynar) + index;
    std::vector<double> out(rec, rec + out2);
    detes(&handle);
    return out;
  }
};

// The frame callback of the constant ratio law: the stored conic frames
// copied (the first vector, the fourth, the second), from slot 2 on for a
// batch that does not start at station 1.
int32_t copy_frames(void*, void*, double*, int32_t* first, int32_t* count, int32_t*, int32_t*, int32_t* status) {
  const double* stored = reinterpret_cast<double*>(dynar) + (kov::word(utili5, 419) - 1);
  double* out = reinterpret_cast<double*>(dynar) + (kov::word(utili5, 422) - 1);
  const int from[3] = {0, 9, 3};
  for (int32_t i = *first == 1 ? 1 : 2; i <= *count; ++i)
    for (int v = 0; v < 3; ++v)
      for (int c = 0; c < 3; ++c) out[(i - 1) + *count * (3 * v + c)] = stored[12 * (*first + i - 2) + from[v] + c];
  *status = 0;
  return 0;
}
int32_t no_frames(void*, void*, double*, int32_t*, int32_t*, int32_t*, int32_t*, int32_t* status) {
  *status = 61;
  return 1;
}
// Segment frames: the two ends of each station, a unit chord along y
// rising on the parabola z = x^2 / 10 at x = the station's x.
std::vector<double> segment_x;
int32_t segment_frames(void*, void*, double* data, int32_t* first, int32_t* count, int32_t*, int32_t*, int32_t* status) {
  data[0] = 0.0;
  double* out = reinterpret_cast<double*>(dynar) + (kov::word(utili5, 422) - 1);
  for (int32_t i = 1; i <= *count; ++i) {
    const double x = segment_x[static_cast<std::size_t>(*first + i - 2)];
    const double p[6] = {x, 0, x * x / 10, x, 1, x * x / 10};
    for (int r = 0; r < 6; ++r) out[(i - 1) + *count * r] = p[r];
  }
  *status = 0;
  return 0;
}

TEST_F(SectionSweep, ConicsOfAConstantLawOrAllDegeneratedAreTakenFromTheStoredFrames) {
  // Three stations at x = 0, 5, 10. A constant ratio law (flag byte 1):
  // the stored frames hold the two ends (x, 1, 0) and (x, -1, 0), the
  // shoulder and the apex (x, 0, 1), and the callback copies ends and apex,
  // the parabola's control points, whose middle lies half-way to the apex.
  // Sections that all degenerated (every shape value 0): the stored frames
  // hold the origin and the chord (0, -2, 0), the section is the chord.
  struct Case {
    bool constant;
    double middle_z;
  };
  for (const Case& c : {Case{true, 0.5}, Case{false, 0.0}}) {
    SCOPED_TRACE(c.constant);
    const int32_t n = 3;
    double* points = table(419, 12 * n);
    double* reals = table(420, 3 * n);
    bytes(n);
    for (int s = 0; s < n; ++s) {
      const double x = 5.0 * s;
      const double constant[12] = {x, 1, 0, x, -1, 0, x, 0, 0.5, x, 0, 1};
      const double chord[12] = {x, 1, 0, 0, -2, 0, 0, 0, 2, x, 0, 1};
      std::copy(c.constant ? constant : chord, (c.constant ? constant : chord) + 12, points + 12 * s);
      reals[3 * s] = c.constant ? 0.75 : 0.0;
    }
    int32_t status = 0;
    const std::vector<double> rec = assemble(c.constant ? copy_frames : no_frames, 3, {-1, c.constant ? int8_t(-1) : int8_t(0), -1}, n, &status);
    ASSERT_EQ(status, 0);
    const int rows = cv::field(rec.data(), 1, 1), columns = cv::field(rec.data(), 1, 2);
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(columns, 1);
    for (int i = 1; i <= rows; ++i)
      for (double u : {0.0, 0.3, 1.0}) {
        const V3 start = patch_point(rec.data(), i, 1, u, 0), middle = patch_point(rec.data(), i, 1, u, 0.5),
                 end = patch_point(rec.data(), i, 1, u, 1);
        EXPECT_NEAR(start[0], 5.0 * (i - 1 + u), 1e-9);
        EXPECT_NEAR(start[1], 1.0, 1e-9);
        EXPECT_NEAR(end[1], -1.0, 1e-9);
        EXPECT_NEAR(middle[1], 0.0, 1e-9);
        EXPECT_NEAR(middle[2], c.middle_z, 1e-9);
      }
  }
  // A callback that fails ends the assembly with its status.
  const int32_t n = 2;
  table(419, 12 * n);
  double* reals = table(420, 3 * n);
  table(421, n);
  reals[0] = reals[3] = 0.7;
  int32_t status = 0;
  EXPECT_TRUE(assemble(no_frames, 3, {-1, 0, -1}, n, &status, 1, 5).empty());
  EXPECT_EQ(status, 61);
}

TEST_F(SectionSweep, TheSurfaceFollowsTheSectionsSmoothlyWithinEachGroupOfStations) {
  // Segments rising on the parabola z = x^2 / 10 at stations x = 0, 1, 2.5,
  // 4, 6, 8: through every section, the tangent along the sweep continuous
  // from row to row, and between the stations on the parabola to within
  // the spline's error (linear joins would miss it by up to 0.1). With a
  // second group from station 4 on, the rows of each group follow only its
  // own stations: those of the first are the surface of stations 1 to 4
  // alone.
  segment_x = {0, 1, 2.5, 4, 6, 8};
  const int32_t n = 6;
  auto sweep = [&](int32_t count, bool grouped) {
    table(419, 6 * count);
    if (grouped) groups({1, 4});
    int32_t status = 0;
    std::vector<double> rec = assemble(segment_frames, 1, {-1, 0, 0}, count, &status);
    EXPECT_EQ(status, 0);
    return rec;
  };
  const std::vector<double> whole = sweep(n, false);
  ASSERT_EQ(cv::field(whole.data(), 1, 1), n - 1);
  double off = 0.0, turn = 0.0;
  for (int i = 1; i < n; ++i) {
    for (double v : {0.0, 1.0}) {
      EXPECT_NEAR(patch_point(whole.data(), i, 1, 0, v)[0], segment_x[i - 1], 1e-12);
      EXPECT_NEAR(patch_point(whole.data(), i, 1, 1, v)[0], segment_x[i], 1e-12);
    }
    for (int k = 0; k <= 20; ++k) {
      const V3 p = patch_point(whole.data(), i, 1, k / 20.0, 0.5);
      off = std::max(off, std::fabs(p[2] - p[0] * p[0] / 10));
    }
    if (i + 1 < n) {
      const V3 a = patch_point(whole.data(), i, 1, 1, 0.5, 1), b = patch_point(whole.data(), i + 1, 1, 0, 0.5, 1);
      turn = std::max(turn, std::fabs(a[0] * b[2] - a[2] * b[0]) / std::hypot(a[0], a[2]) / std::hypot(b[0], b[2]));
    }
  }
  EXPECT_LT(off, 0.02);
  EXPECT_LT(turn, 1e-12);
  const std::vector<double> grouped = sweep(n, true), first = sweep(4, false);
  ASSERT_EQ(cv::field(grouped.data(), 1, 1), n - 1);
  for (int i = 1; i <= 3; ++i)
    for (double u : {0.25, 0.5, 0.75}) {
      const V3 a = patch_point(grouped.data(), i, 1, u, 0.5), b = patch_point(first.data(), i, 1, u, 0.5);
      for (int c = 0; c < 3; ++c) EXPECT_NEAR(a[c], b[c], 1e-12) << i << " " << u;
    }
}

TEST_F(SectionSweep, CircleFramesPlaceEachStationsArcAndRefuseAStationWithoutOne) {
  // Two stations x = 0 and 4 of the half circle of radius 2 about
  // (x, 0, 0) from (x, 0, 2) to (x, 0, -2), as the sweep stores it: chord
  // midpoint, half chord, half chord x the plane's normal (1, 0, 0), the
  // radius and the short-arc flag. A station whose chord has no length
  // makes the frames fail (14).
  for (bool broken : {false, true}) {
    SCOPED_TRACE(broken);
    const int32_t n = 2;
    double* points = table(419, 9 * n);
    double* reals = table(420, n);
    unsigned char* flags = bytes(n);
    for (int s = 0; s < n; ++s) {
      const double x = 4.0 * s;
      // M = (x, 0, 0), H = (0, 0, -2), H x T with T = (1, 0, 0): (0, -2, 0).
      const double p[9] = {x, 0, 0, 0, 0, broken && s == 1 ? 0.0 : -2.0, 0, -2, 0};
      std::copy(p, p + 9, points + 9 * s);
      reals[s] = 2.0;
    }
    flags[0] = flags[1] = 0;
    int32_t status = 0;
    const std::vector<double> rec = assemble(reper3, 2, {-1, 0, 0}, n, &status);
    if (broken) {
      EXPECT_EQ(status, 14);
      continue;
    }
    ASSERT_EQ(status, 0);
    const int columns = cv::field(rec.data(), 1, 2);
    ASSERT_EQ(cv::field(rec.data(), 1, 1), 1);
    for (int j = 1; j <= columns; ++j)
      for (double u : {0.0, 0.5, 1.0})
        for (double v : {0.0, 0.4, 1.0}) {
          const V3 p = patch_point(rec.data(), 1, j, u, v);
          EXPECT_NEAR(p[0], 4.0 * u, 1e-9);
          EXPECT_NEAR(std::hypot(p[1], p[2]), 2.0, 1e-7);
        }
    const V3 a = patch_point(rec.data(), 1, 1, 0, 0), b = patch_point(rec.data(), 1, columns, 0, 1);
    EXPECT_NEAR(a[2], 2.0, 1e-9);
    EXPECT_NEAR(b[2], -2.0, 1e-9);
  }
}

TEST_F(SectionSweep, MarchedCircleSectionsAreLaidOutInTheSweepsTablesForTheFrames) {
  // The stations of a CIRCLE march (one surface), as the march stores
  // them a column per coordinate: the axis, the chord's start and end and
  // the centre, here the half circle of radius 2 about (x, 0, 0) at x = 0
  // and 4. The sections become the rows the frames read, and the short-arc
  // flags one byte a station in a table of one-byte elements.
  const int32_t n = 2, cap = 4;
  std::vector<double> st(12 * cap, 0.0);
  for (int s = 0; s < n; ++s) {
    const double x = 4.0 * s;
    const double row[12] = {1, 0, 0, x, 0, 2, x, 0, -2, x, 0, 0};
    for (int c = 0; c < 12; ++c) st[c * cap + s] = row[c];
  }
  int32_t request[7] = {9, 1, 1, 0, 5, 5, 1}, status = -1;
  ASSERT_EQ(pnt2x6(st.data(), &n, &cap, request, &status), 0);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(request[3], 1);
  int32_t handle = kov::word(utili5, 431), again = 0;
  const int32_t index = kov::word(utili5, 421), one_byte = 0;
  ASSERT_EQ(altes(dynar, &one_byte, &n, &again, &handle), 0);  // the same length: kept where it is
  EXPECT_EQ(again, index) << "the flags' index counts bytes";
  const unsigned char* flags = reinterpret_cast<unsigned char*>(dynar) + (again - 1);
  EXPECT_EQ(flags[0], 0xFF);
  EXPECT_EQ(flags[1], 0xFF);
  const double* points = reinterpret_cast<double*>(dynar) + (kov::word(utili5, 419) - 1);
  const double* radii = reinterpret_cast<double*>(dynar) + (kov::word(utili5, 420) - 1);
  for (int s = 0; s < n; ++s) {
    const double want[9] = {4.0 * s, 0, 0, 0, 0, -2, 0, -2, 0};
    for (int k = 0; k < 9; ++k) EXPECT_NEAR(points[9 * s + k], want[k], 1e-15) << s << " " << k;
    EXPECT_EQ(radii[s], 2.0);
  }
  status = -1;
  const std::vector<double> rec = assemble(reper3, 2, {-1, 0, 0}, n, &status);
  ASSERT_EQ(status, 0);
  for (int j = 1; j <= cv::field(rec.data(), 1, 2); ++j)
    for (double u : {0.0, 0.5, 1.0})
      for (double v : {0.0, 0.4, 1.0}) EXPECT_NEAR(std::hypot(patch_point(rec.data(), 1, j, u, v)[1],
                                                           patch_point(rec.data(), 1, j, u, v)[2]),
                                                2.0, 1e-7);
}

}  // namespace
