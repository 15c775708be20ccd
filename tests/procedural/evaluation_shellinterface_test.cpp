// The shell interface: its refusals, and the thickening of a planar face
// and of a skin of one face by the offset of the face. The face built on
// the offset plane is a host computation (scripted); the plane's offset is
// the geometry's own.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "cdbtable.h"
#include "kov/gmacer.h"
#include "kov/sharedwords.h"
#include "kovcdbentity.h"
#include "kovevaluation.h"
#include "kovfixtures.h"
#include "kovlxgutil.h"
#include "kovmaths_core.h"
#include "kovtopology.h"
#include "poolcount.h"
#include "toposcript.h"
#include "tracehook.h"

using kov::test::traced;

namespace {

class ShellInterface : public ::testing::Test {
 protected:
  void SetUp() override {
    kov::test::traces().clear();
    kov::topo::clear_script();
    kov::shw::clear_temporary_flag();
    kov::lxg::reset_frontier_settings();
    model.tolerance_set({1e-6, 1e-6, 1e6, 1e-12, 1e-9});
  }
  void TearDown() override {
    kov::topo::clear_script();
    kov::lxg::reset_frontier_settings();
    kov::shw::clear_temporary_flag();
    EXPECT_EQ(kov::fx::verify(), std::vector<std::string>{});
  }

  int32_t elements() const { return static_cast<int32_t>(kov::cdb::table().size()); }

  int32_t thicken(int32_t element, double thickness, int32_t* result, int32_t* status) {
    const int32_t context = 1, id = model.id(element);
    *result = -1;
    return gssosk(&context, &id, &thickness, result, status);
  }

  // The plane x = a the newest plane of the model lies on (0 when none).
  double newest_plane_x() {
    double x = 0.0;
    for (const auto& e : kov::cdb::table()) {
      int32_t n = e.first, type = 0, sub = 0;
      lectyp(&n, &type, &sub);
      if (type != 4) continue;
      double a = 0, b = 0, c = 0, d = 0;
      eqcarp(model.record(n, 2), &a, &b, &c, &d);
      x = -d / a;
    }
    return x;
  }

  kov::fx::Model model;
};

// Without the switch nothing is read: 1708 with the switch's name as the
// one text of the error record. A temporary-result flag gives 48 and is
// cleared; an element other than a face, a surface or a skin gives 27.
TEST_F(ShellInterface, RefusalsBeforeAnyWork) {
  const kov::fx::Solid cube = model.cube();
  int32_t result = 0, status = 0;
  const int32_t before = elements();
  EXPECT_EQ(thicken(cube.faces[0], 0.5, &result, &status), 1);
  EXPECT_EQ(status, 1708);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(kov::gm::bytes()), 8), "GSSOSK  ");
  EXPECT_EQ(kov::gm::get(kov::gm::kTextCount), 1);
  EXPECT_EQ(kov::gm::get(kov::gm::kTextLenFirst), 16);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(kov::gm::text(1)), 80), "KOV_SHELL" + std::string(71, ' '));
  EXPECT_TRUE(traced(1708 + 2000, "GSSOSK  "));

  model.set_switch("KOV_SHELL", true);
  kov::shw::set_temporary_flag();
  EXPECT_EQ(thicken(cube.faces[0], 0.5, &result, &status), 1);
  EXPECT_EQ(status, 48);
  EXPECT_FALSE(kov::shw::temporary_flag());

  EXPECT_EQ(thicken(cube.volume, 0.5, &result, &status), 1);
  EXPECT_EQ(status, 27);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(elements(), before);

  // A thickness that is no number: refused before the element is read,
  // nothing made, the value in the error record.
  for (const double bad : {std::nan(""), HUGE_VAL, -HUGE_VAL}) {
    EXPECT_EQ(thicken(cube.faces[0], bad, &result, &status), 1) << bad;
    EXPECT_EQ(status, 3999) << bad;
    EXPECT_EQ(result, 0);
    EXPECT_EQ(kov::gm::get(kov::gm::kErrorWord), 23);
    EXPECT_EQ(kov::gm::get(kov::gm::kRealCount), 1);
    EXPECT_TRUE(kov::gm::real(1) == bad || std::isnan(bad));
    EXPECT_EQ(elements(), before);
  }
}

// The offset steps refuse what they cannot resolve, each under its own
// name.
TEST_F(ShellInterface, OffsetStepsRefuseAnUnknownSupport) {
  const int32_t unknown = 987654, mode = 1;
  const double distance = 0.5, tolerance = 1e-5;
  int32_t result = -1, status = -1;
  double used = 0.0;
  EXPECT_EQ(ysofsf(&unknown, &distance, &tolerance, &mode, &result, &used, &status), 1);
  EXPECT_EQ(status, 14);
  EXPECT_TRUE(traced(14 + 1000, " YSOFSF ;"));
  double options[10] = {};
  int32_t surface = 0, faces[4] = {}, count = 0, edges[8] = {}, edge_count = 0;
  EXPECT_EQ(prfofb(&unknown, options, &surface, faces, &count, edges, &edge_count, &status), 1);
  EXPECT_EQ(status, 14);
  EXPECT_TRUE(traced(14 + 1000, "PRFOFB  "));
}

// A face on a plane is offset along its plane's normal by the thickness;
// with the host's mode bit clear, a skin of one face by the thickness
// signed by its record 31 (e x f > 0, or f > 0 with e = 0: as given;
// otherwise negated), and the result is a skin of the offset face.
TEST_F(ShellInterface, PlanarFaceAndSkinOfOneFaceAreOffset) {
  model.set_switch("KOV_SHELL", true);
  kov::lxg::frontier_settings().fan = false;
  const kov::fx::Solid cube = model.cube();
  int32_t face = 0;
  double normal_x = 0.0;  // the x of the face plane's unit normal
  for (int32_t f : cube.faces) {
    int32_t plane = 0, kind = 0;
    recfon(&f, &plane, &kind);
    double a = 0, b = 0, c = 0, d = 0;
    eqcarp(model.record(plane, 2), &a, &b, &c, &d);
    if (std::fabs(std::fabs(a) - 1.0) < 1e-12 && std::fabs(d) > 0.5) face = f, normal_x = a;  // the face x = 1
  }
  ASSERT_NE(face, 0);
  struct Case {
    const char* what;
    bool skin;
    int16_t e;
    float f;
    double sign;  // of the offset along the plane's normal
  };
  const Case cases[] = {
      {"face", false, 0, 0.0f, 1.0},
      {"skin, e = 0, f > 0", true, 0, 1.0f, 1.0},
      {"skin, e x f > 0", true, -1, -2.0f, 1.0},
      {"skin, e x f < 0", true, -1, 2.0f, -1.0},
      {"skin, e = 0, f < 0", true, 0, -1.0f, -1.0},
  };
  for (const Case& c : cases) {
    int32_t element = face;
    if (c.skin) {
      std::vector<double> r31(2, 0.0);
      kov::store<int16_t>(r31.data(), 0, c.e);
      kov::store<float>(r31.data(), 8, c.f);
      element = model.tree(13, 0, {kov::fx::Son{face}}, {{31, r31}});
    }
    // The face the host builds on the offset plane: one the topology
    // library made, as a skin takes only those.
    const int32_t made = model.cube().faces[0];
    kov::topo::script("worefa", {0, 0, {made, 0}, {}});
    int32_t result = 0, status = -1;
    EXPECT_EQ(thicken(element, 0.25, &result, &status), 0) << c.what;
    EXPECT_EQ(status, 0) << c.what;
    EXPECT_NEAR(newest_plane_x(), 1.0 + c.sign * 0.25 * normal_x, 1e-12) << c.what;
    int32_t out = 0, st = 0, type = 0, sub = 0;
    ASSERT_EQ(giucnz(&result, &out, &st), 0) << c.what;
    lectyp(&out, &type, &sub);
    if (c.skin) {
      EXPECT_EQ(type, 13) << c.what;
      int32_t n = 0, son = 0;
      lecnpa(&out, &n);
      EXPECT_EQ(n, 1) << c.what;
      const int32_t first = 1, zero = 0;
      lecpar(&out, &first, &son, &zero);
      EXPECT_EQ(son, made) << c.what;
      mbueff(&out, &st);
    } else {
      EXPECT_EQ(out, made) << c.what;
    }
    EXPECT_EQ(kov::shw::state_byte(kov::shw::kStateDoneByte), 0xFF) << c.what;
  }
}

// A skin of several faces, or of one face with the host's mode bit set,
// goes to the shell of the feature operations, which is not built yet: its
// refusal is mapped to 3999 and nothing is kept.
TEST_F(ShellInterface, SkinsOfSeveralFacesGoToTheShell) {
  model.set_switch("KOV_SHELL", true);
  const kov::fx::Solid cube = model.cube();
  using kov::fx::Son;
  const int32_t one = model.tree(13, 0, {Son{cube.faces[0]}});
  const int32_t two = model.tree(13, 0, {Son{cube.faces[0]}, Son{cube.faces[1]}});
  for (int32_t skin : {one, two}) {
    const int32_t before = elements(), tables = kov::test::pool_blocks(1);
    kov::test::traces().clear();
    int32_t result = 0, status = 0;
    EXPECT_EQ(thicken(skin, 0.25, &result, &status), 1);
    EXPECT_EQ(status, 3999);
    // The skin's topology as loaded here has no face: the shell runs
    // through and the library refuses to make a new volume without faces,
    // reported from its first entity.
    EXPECT_TRUE(traced(2, "ISTKRE  "));
    EXPECT_TRUE(traced(10, "YSHELL  "));
    EXPECT_EQ(result, 0);
    EXPECT_EQ(elements(), before);
    EXPECT_EQ(kov::test::pool_blocks(1), tables);
  }
}

}  // namespace
