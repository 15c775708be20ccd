// The support of a face of a generated solid, and the evaluation of the
// face a point path names along its history.
#include <algorithm>
#include <vector>

#include "kov/gmacer.h"
#include "kovevaluation.h"
#include "kovgeneration.h"
#include "kovlxgutil.h"
#include "kovsolidtree.h"
#include "kovtopology.h"
#include "solidtree_paths_support.h"
#include "tracehook.h"

namespace {

using kov::fx::Rec;
using kov::test::Words;

const std::vector<double> kUnit = {1, 0, 0, 0, 1, 0, 0, 0, 1};

class FaceSupport : public kov::test::NodeTest {
 protected:
  void SetUp() override {
    NodeTest::SetUp();
    model.tolerance_set({1e-6, 1e-6, 1e6, 1e-12, 1e-9});
  }
  int32_t cube_node() {
    std::vector<double> r(16, 0.0);
    for (int k = 0; k < 9; ++k) r[6 + k] = kUnit[k];
    // The two-unit attribute record the node makers write.
    return model.element(255, 3, {{14, r}, {172, {0.0, 0.0}}});
  }
  int32_t cylinder_node() {
    std::vector<double> r(12, 0.0);
    kov::store<int32_t>(r.data(), 24, 1);
    r[4] = 1.0;
    r[11] = 2.0;
    return model.element(255, 7, {{14, r}, {172, {0.0, 0.0}}});
  }
  // The volume the exact creation makes of a node.
  static int32_t volume_of(int32_t node) {
    const double identity[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    const int32_t descriptor[4] = {101, 4, 0, 1};
    int32_t result = 0, auxiliary = 0, status = -1;
    prxcre(&node, identity, prmvis, &result, &auxiliary, descriptor, &status);
    EXPECT_EQ(status, 0);
    return result;
  }
  // A point path over the elements with its parameter record.
  int32_t path(std::initializer_list<int32_t> elements, std::initializer_list<int32_t> record) {
    return point_path(elements, record);
  }
};

TEST_F(FaceSupport, PlanesOfACube) {
  int32_t volume = volume_of(cube_node()), faces = 0;
  lecnpa(&volume, &faces);
  ASSERT_EQ(faces, 6);
  const int32_t before = static_cast<int32_t>(kov::cdb::table().size());
  for (int32_t p = 1; p <= faces; ++p) {
    const int32_t one = 1, zero = 0, own = -22;
    int32_t support = -7, side = 0, code = 0, under = 0, status = -1;
    // Find only: the code of a plane, the support left as it was.
    // The support and code come before the side value, which the topology
    // stand-in gives only for some faces of a volume without a record of
    // shells (27 otherwise).
    EXPECT_EQ(solijo(&volume, &one, &zero, &p, &support, &side, &code, &under, &status), 0);
    EXPECT_TRUE(status == 0 || status == 27) << status;
    EXPECT_EQ(code, 10);
    EXPECT_EQ(support, -7);
    int32_t type = 0, subtype = 0;
    lectyp(&under, &type, &subtype);
    EXPECT_EQ(type, 4);
    // The face's own support.
    EXPECT_EQ(solijo(&volume, &one, &own, &p, &support, &side, &code, &under, &status), 0);
    EXPECT_EQ(support, under);
    EXPECT_EQ(code, 10);
  }
  EXPECT_EQ(static_cast<int32_t>(kov::cdb::table().size()), before) << "no element made";
}

TEST_F(FaceSupport, SurfacesOfACylinder) {
  int32_t volume = volume_of(cylinder_node()), faces = 0;
  lecnpa(&volume, &faces);
  ASSERT_EQ(faces, 4);
  std::vector<int32_t> codes;
  for (int32_t p = 1; p <= faces; ++p) {
    const int32_t one = 1, zero = 0, own = -22;
    int32_t support = -7, side = 0, code = 0, under = 0, status = -1;
    EXPECT_EQ(solijo(&volume, &one, &zero, &p, &support, &side, &code, &under, &status), 0);
    int32_t type = 0, subtype = 0;
    lectyp(&under, &type, &subtype);
    // A surface gives no support when only found.
    EXPECT_EQ(support, type == 5 ? 0 : -7);
    codes.push_back(code);
    EXPECT_EQ(solijo(&volume, &one, &own, &p, &support, &side, &code, &under, &status), 0);
    EXPECT_EQ(support, under);
  }
  EXPECT_EQ(codes, (std::vector<int32_t>{10, 10, 2, 2}));
}

TEST_F(FaceSupport, CopiedPlaneThroughAPointOfTheFace) {
  int32_t volume = volume_of(cube_node()), faces = 0;
  lecnpa(&volume, &faces);
  const int32_t one = 1, kind = 1;
  for (int32_t p = 1; p <= faces; ++p) {
    int32_t support = 0, side = 0, code = 0, under = 0, status = -1, face = 0;
    const int32_t zero = 0;
    lecpar(&volume, &p, &face, &zero);
    const int32_t before = static_cast<int32_t>(kov::cdb::table().size());
    EXPECT_EQ(solijo(&volume, &one, &kind, &p, &support, &side, &code, &under, &status), 0);
    EXPECT_TRUE(status == 0 || status == 27) << status;
    ASSERT_NE(support, 0);
    ASSERT_NE(support, under) << "a copy, not the face's own plane";
    EXPECT_EQ(code, 10);
    EXPECT_EQ(static_cast<int32_t>(kov::cdb::table().size()), before + 1);
    int32_t type = 0, subtype = 0;
    lectyp(&support, &type, &subtype);
    EXPECT_EQ(type, 4);
    // The directions of the face's plane, the origin a point of the face.
    const double* made = model.record(support, 2);
    const double* own = model.record(under, 2);
    double point[3] = {0, 0, 0};
    int32_t st = 0;
    ASSERT_EQ(facpt(&face, point, &st), 0);
    for (int row = 0; row < 3; ++row) {
      EXPECT_DOUBLE_EQ(made[3 * row], point[row]) << p;
      EXPECT_DOUBLE_EQ(made[3 * row + 1], own[3 * row + 1]) << p;
      EXPECT_DOUBLE_EQ(made[3 * row + 2], own[3 * row + 2]) << p;
    }
    mbueff(&support, &st);
  }
  // A face on neither a surface nor a plane.
  const int32_t odd = model.element(254);
  const int32_t face = model.element(7);
  const int32_t n = 1, code0 = 0;
  int32_t first = 0, count = 0, st = 0, support = 0, side = 0, code = 0, under = 0, status = 0;
  ajopar(&odd, &n, &code0, &face, &first, &count, &st);
  EXPECT_EQ(solijo(&odd, &one, &kind, &one, &support, &side, &code, &under, &status), 0);
  EXPECT_EQ(status, 27);
}

TEST_F(FaceSupport, CopiedSurfaceGetsTheDisplayRecords) {
  int32_t volume = volume_of(cylinder_node()), faces = 0;
  lecnpa(&volume, &faces);
  kov::lxg::DisplaySettings& host = kov::lxg::display_settings();
  host = kov::lxg::DisplaySettings{};
  host.nu = 3;
  host.nv = 1;
  host.boundary = true;
  host.boundary_type = 1;
  host.face_anchor = true;
  int32_t copies = 0;
  for (int32_t p = 1; p <= faces; ++p) {
    const int32_t one = 1, kind = 1;
    int32_t support = 0, side = 0, code = 0, under = 0, status = -1;
    EXPECT_EQ(solijo(&volume, &one, &kind, &p, &support, &side, &code, &under, &status), 0);
    int32_t type = 0, subtype = 0;
    lectyp(&under, &type, &subtype);
    if (type != 5) {
      int32_t st = 0;
      mbueff(&support, &st);
      continue;
    }
    ++copies;
    EXPECT_TRUE(status == 0 || status == 27) << status;
    ASSERT_NE(support, under);
    EXPECT_EQ(code, 2);
    const double* geometry = model.record(support, 2);
    const int32_t cu = kov::load<int16_t>(geometry, 0), cv = kov::load<int16_t>(geometry, 2);
    int32_t address = 0, words = 0;
    const int32_t iso = 29, edge = 30;
    ASSERT_EQ(adres1(&support, &iso, &address, &words), 0);
    ASSERT_EQ(words, 5);
    const double* lines = model.record(support, 29);
    // Three lines across the first direction at quarters, one across the
    // second at the half.
    for (int k = 1; k <= 3; ++k) {
      const double h = k * cu / 4.0;
      EXPECT_EQ(kov::load<int16_t>(&lines[k], 0), 0);
      EXPECT_EQ(kov::load<int16_t>(&lines[k], 2), static_cast<int32_t>(h) + 1);
      EXPECT_FLOAT_EQ(kov::load<float>(&lines[k], 4), static_cast<float>(h - static_cast<int32_t>(h)));
    }
    EXPECT_EQ(kov::load<int16_t>(&lines[4], 0), 1);
    EXPECT_EQ(kov::load<int16_t>(&lines[4], 2), static_cast<int32_t>(cv / 2.0) + 1);
    ASSERT_EQ(adres1(&support, &edge, &address, &words), 0);
    ASSERT_EQ(words, 5);
    const double* bounds = model.record(support, 30);
    EXPECT_EQ(kov::load<int16_t>(&bounds[1], 2), cu);
    EXPECT_EQ(kov::load<int16_t>(&bounds[2], 2), cv);
    EXPECT_FLOAT_EQ(kov::load<float>(&bounds[1], 4), 1.0f);
    EXPECT_EQ(kov::load<int16_t>(&bounds[3], 2), 1);
    EXPECT_FLOAT_EQ(kov::load<float>(&bounds[4], 4), 0.0f);
    // Once there, the records are not made again.
    host.nu = 7;
    int32_t st = -1;
    EXPECT_EQ(sordis(&support, &st), 0);
    EXPECT_EQ(st, 0);
    adres1(&support, &iso, &address, &words);
    EXPECT_EQ(words, 5);
    host.nu = 3;
    mbueff(&support, &st);
  }
  EXPECT_EQ(copies, 2);
  EXPECT_EQ(host.recorded.size(), 2u) << "each copied surface recorded";
  kov::lxg::reset_display_settings();
}

TEST_F(FaceSupport, DisplaySettingsOfAVolume) {
  const kov::fx::Solid cube = model.cube();
  kov::lxg::DisplaySettings& host = kov::lxg::display_settings();
  host = kov::lxg::DisplaySettings{};
  host.face_anchor = true;
  const int32_t id = model.id(cube.volume), one = 1;
  int32_t status = -1;
  EXPECT_EQ(sordep(&id, &one, &status), 0);
  EXPECT_EQ(status, 0);
  // Each face gets its anchor (a point of it in words 2 to 4) and is
  // recorded; the planes of a cube get no display records.
  for (int32_t f : cube.faces) {
    int32_t address = 0, words = 0, st = 0;
    const int32_t anchor = 4;
    ASSERT_EQ(adres1(&f, &anchor, &address, &words), 0);
    EXPECT_EQ(words, 5);
    double point[3];
    facpt(&f, point, &st);
    EXPECT_EQ(model.record(f, 4)[1], point[0]);
    EXPECT_EQ(model.record(f, 4)[3], point[2]);
  }
  EXPECT_EQ(host.recorded.size(), cube.faces.size());
  // A second pass adds nothing; an anchor the host makes of another
  // length is refused.
  EXPECT_EQ(sordep(&id, &one, &status), 0);
  const int32_t face = cube.faces[0];
  int32_t st = 0;
  const int32_t anchor = 4;
  int32_t address = 0, words = 0;
  adres1(&face, &anchor, &address, &words);
  EXPECT_EQ(words, 5);
  const kov::fx::Solid other = model.cube();
  host.anchor_length = 4;
  EXPECT_EQ(sordtf(&other.faces[0], &st), 1);
  EXPECT_EQ(st, 3999);
  EXPECT_NE(adres1(&other.faces[0], &anchor, &address, &words), 0);
  // An identifier that names nothing.
  const int32_t nothing = 987654;
  EXPECT_EQ(sordep(&nothing, &one, &status), 1);
  EXPECT_EQ(status, 27);
  // Mode 0 of the transfer does nothing.
  const int32_t zero = 0;
  EXPECT_EQ(sotrsf(&nothing, &zero, &status), 0);
  EXPECT_EQ(status, 0);
  kov::lxg::reset_display_settings();
}

TEST_F(FaceSupport, FaceEntriesByReference) {
  const int32_t node = cube_node();
  int32_t volume = volume_of(node), faces = 0;
  lecnpa(&volume, &faces);
  // Joins of two references of the node.
  struct Ref {
    int32_t kind, index, join;
  } refs[] = {{10, 1, 0}, {10, 2, 0}};
  for (Ref& r : refs) {
    int32_t st = 0;
    soljrf(&node, &r.kind, &r.index, &r.join, &st);
    ASSERT_EQ(st, 0);
  }
  // A sub-volume record over the cube's faces: c = 0, then entries of three
  // words (length, 1 parameter), (selector 0, join), parameter index; the
  // second reference's face at parameter 4, the first's at parameter 2.
  kov::test::Words record;
  record.half(1, 1, 0).half(1, 2, 3);
  const int32_t joins[3] = {99, refs[1].join + 2, refs[0].join + 2};
  const int32_t params[3] = {1, 4, 2};
  for (int e = 0; e < 3; ++e) {
    const size_t w = 6 + 3 * static_cast<size_t>(e);
    record.half(w, 1, 3).half(w, 2, 1).half(w + 1, 2, joins[e]).i32(w + 2, 1, params[e]);
  }
  // The sub-volume holds the cube's faces as its parameters, in one shell.
  const int32_t sub =
      model.element(254, 0, {kov::fx::Rec{2, record}, kov::fx::Rec{59, kov::test::Words().half(1, 1, 1).half(1, 2, 6)}});
  for (int32_t p = 1; p <= faces; ++p) {
    int32_t face = 0, first = 0, count = 0, st = 0;
    const int32_t zero = 0, n = 1;
    lecpar(&volume, &p, &face, &zero);
    ajopar(&sub, &n, &zero, &face, &first, &count, &st);
  }
  const int32_t two = 2, kinds[2] = {refs[0].kind, refs[1].kind}, indexes[2] = {refs[0].index, refs[1].index};
  const int32_t own = -22;
  int32_t parameter = -1, supports[2] = {0, 0}, sides[2], codes[2] = {0, 0}, under[2] = {0, 0}, status = -1;
  EXPECT_EQ(solijf(&node, &sub, &two, &two, kinds, indexes, &own, &parameter, supports, sides, codes, under,
                   &status),
            0);
  EXPECT_EQ(status, 0);
  for (int i = 0; i < 2; ++i) {
    int32_t face = 0, support = 0, type = 0;
    const int32_t zero = 0, p = params[2 - i];
    lecpar(&sub, &p, &face, &zero);
    recfon(&face, &support, &type);
    EXPECT_EQ(supports[i], support) << i;
    EXPECT_EQ(codes[i], 10) << i;
  }
  EXPECT_EQ(parameter, 4) << "the last face handled";
  // A reference on no entry: message 3469 and 202.
  const int32_t lone = 1, missing = 10, index = 6;
  kov::lxg::reset_display_settings();
  EXPECT_EQ(solijf(&node, &sub, &two, &lone, &missing, &index, &own, &parameter, supports, sides, codes, under,
                   &status),
            0);
  EXPECT_EQ(status, 202);
  EXPECT_EQ(kov::lxg::display_settings().messages, (std::vector<int32_t>{3469}));
  // No sub-volume record: nothing done, no failure.
  const int32_t bare = model.element(254);
  EXPECT_EQ(solijf(&node, &bare, &two, &lone, kinds, indexes, &own, &parameter, supports, sides, codes, under,
                   &status),
            0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(parameter, 0);
}

TEST_F(FaceSupport, EvaluationAlongAPath) {
  const int32_t node = cube_node();
  const int32_t solid = generate(node);
  const int32_t bare_solid = model.element(17);
  const int32_t move = model.element(28, 0, {Rec{2, {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}}});
  struct Case {
    const char* what;
    int32_t id, kind, status;
  } cases[] = {
      // The generated solid is not in exact form for this model: no face.
      {"generated cube", path({solid, node}, {-5, 10, 1}), 0, 0},
      {"solid not evaluated", path({bare_solid, node}, {-5, 10, 1}), 0, 0},
      {"own support through a transformation", path({move, solid, node}, {-5, 10, 1}), -22, 27},
      {"own support of nothing found", path({bare_solid, node}, {-5, 10, 1}), -22, 27},
      {"no solid on the path", path({node}, {-5, 10, 1}), 0, 27},
  };
  for (const Case& c : cases) {
    const int32_t none = 0;
    int32_t support = -1, sign = -1, code = -1, spare = -1, status = -1;
    double real = 1, three[3] = {1, 1, 1};
    EXPECT_EQ(soevfs(&c.id, &none, &none, &c.kind, &support, &sign, &code, &spare, &real, three, &status), 0);
    EXPECT_EQ(status, c.status) << c.what;
    EXPECT_EQ(support, 0) << c.what;
    EXPECT_EQ(sign, 0) << c.what;
    EXPECT_EQ(spare + real + three[0] + three[1] + three[2], 0) << c.what;
  }
  // No point path and no stacks.
  const int32_t none = 0, zero = 0;
  int32_t support = 0, sign = 0, code = 0, spare = 0, status = 0;
  double real = 0, three[3];
  EXPECT_EQ(soevfs(&none, &none, &none, &zero, &support, &sign, &code, &spare, &real, three, &status), 0);
  EXPECT_EQ(status, 27);
  // Stacks that hold no face reference.
  const int32_t stack = kov::test::make_stack({model.id(solid), model.id(node)});
  const int32_t refs = kov::test::make_stack({});
  EXPECT_EQ(soevfs(&none, &stack, &refs, &zero, &support, &sign, &code, &spare, &real, three, &status), 0);
  EXPECT_EQ(status, 344);
  int32_t s = stack, r = refs;
  finpil(&s);
  finpil(&r);
}

TEST_F(FaceSupport, FaceKindOfAnEvaluatedFace) {
  const int32_t cube = cube_node(), cylinder = cylinder_node();
  const int32_t cube_solid = generate(cube), cylinder_solid = generate(cylinder);
  const int32_t context = 0, two = 2;
  struct Case {
    const char* what;
    int32_t id, kind, status;
  } cases[] = {
      {"cube, face 1", path({cube_solid, cube}, {-5, 10, 1}), 10, 0},
      {"cube, face 6", path({cube_solid, cube}, {-5, 10, 6}), 10, 0},
      {"cylinder, end", path({cylinder_solid, cylinder}, {-5, 10, 2}), 10, 0},
      {"cylinder, side", path({cylinder_solid, cylinder}, {-5, 2, 1}), 2, 0},
      // A face the node never made: nothing found, no failure.
      {"cube, no such face", path({cube_solid, cube}, {-5, 10, 9}), 0, 0},
      // A path whose last entry is a transformation names no node's face.
      {"path ending at a transformation", path({cube_solid, model.element(28)}, {-5, 10, 1}), 0, 27},
      {"solid never evaluated", path({model.element(17), cube}, {-5, 10, 1}), 0, 0},
  };
  for (const Case& c : cases) {
    int32_t kind = -1, status = -1;
    girfty(&context, &c.id, &two, &kind, &status);
    EXPECT_EQ(status, c.status) << c.what;
    EXPECT_EQ(kind, c.kind) << c.what;
    if (c.status != 0) {
      EXPECT_EQ(kov::gm::get(kov::gm::kErrorWord), c.status) << c.what;
    }
  }
}

// The plane's normal (the cross product of its two directions) and a
// point of it, from its frame record.
void plane_of(const double* frame, double normal[3], double point[3]) {
  const double u[3] = {frame[1], frame[4], frame[7]}, v[3] = {frame[2], frame[5], frame[8]};
  normal[0] = u[1] * v[2] - u[2] * v[1];
  normal[1] = u[2] * v[0] - u[0] * v[2];
  normal[2] = u[0] * v[1] - u[1] * v[0];
  point[0] = frame[0];
  point[1] = frame[3];
  point[2] = frame[6];
}

// The second form collects the faces in the solid remembered apart: with
// the path's solid remembered it gives what the first form gives; with
// another cube generated alike remembered, that cube's own plane of the
// face; with a solid of no sub-volumes remembered, the face is found by
// its join number in the path's solid.
TEST_F(FaceSupport, SecondFormEvaluatesInTheRememberedSolid) {
  const int32_t node = cube_node();
  const int32_t solid = generate(node);
  const int32_t other = generate(cube_node());
  const int32_t bare = model.element(17);
  int32_t remembered = 0;
  const int32_t one = 1, two = 2;
  sovou1(&one, &remembered);
  const int32_t kind = -22, none = 0;
  for (int32_t f = 1; f <= 6; ++f) {
    const int32_t id = path({solid, node}, {-5, 10, f});
    int32_t first = 0, first_sign = 0, first_code = 0, spare = 0, status = -1;
    double real = 0, three[3];
    EXPECT_EQ(soevfs(&id, &none, &none, &kind, &first, &first_sign, &first_code, &spare, &real, three, &status), 0);
    ASSERT_EQ(status, 0) << f;
    ASSERT_NE(first, 0) << f;
    struct Case {
      const char* what;
      int32_t remembered;
      bool same;
    } cases[] = {{"the path's solid", solid, true}, {"another cube", other, false}, {"no sub-volumes", bare, true}};
    for (const Case& c : cases) {
      int32_t held = c.remembered, support = 0, sign = 0, code = 0;
      sovou1(&two, &held);
      status = -1;
      EXPECT_EQ(soevfu(&id, &none, &none, &kind, &support, &sign, &code, &spare, &real, three, &status), 0);
      EXPECT_EQ(status, 0) << f << " " << c.what;
      ASSERT_NE(support, 0) << f << " " << c.what;
      EXPECT_EQ(support == first, c.same) << f << " " << c.what;
      EXPECT_EQ(sign, first_sign) << f << " " << c.what;
      EXPECT_EQ(code, first_code) << f << " " << c.what;
      EXPECT_EQ(std::vector<double>(model.record(support, 2), model.record(support, 2) + 9),
                std::vector<double>(model.record(first, 2), model.record(first, 2) + 9))
          << f << " " << c.what;
    }
  }
  sovou1(&two, &remembered);
}

TEST_F(FaceSupport, SupportAndSignOfEachFaceOfAGeneratedCube) {
  const int32_t node = cube_node();
  const int32_t solid = generate(node);
  const double shift = 5.0;
  const int32_t move = model.element(28, 0, {Rec{2, {1, 0, 0, 0, 1, 0, 0, 0, 1, shift, 0, 0}}});
  std::vector<int32_t> own;
  for (int32_t f = 1; f <= 6; ++f) {
    const int32_t id = path({solid, node}, {-5, 10, f}), none = 0;
    int32_t support = 0, sign = 0, code = 0, spare = 0, status = -1;
    double real = 0, three[3];
    // The face's own plane: the support of the generated face, the sign
    // that turns the plane's normal outward.
    const int32_t kind = -22;
    EXPECT_EQ(soevfs(&id, &none, &none, &kind, &support, &sign, &code, &spare, &real, three, &status), 0);
    ASSERT_EQ(status, 0) << f;
    EXPECT_EQ(code, 10) << f;
    ASSERT_NE(support, 0) << f;
    own.push_back(support);
    double n[3], p[3];
    plane_of(model.record(support, 2), n, p);
    const double outward = n[0] * (p[0] - 0.5) + n[1] * (p[1] - 0.5) + n[2] * (p[2] - 0.5);
    EXPECT_GT(sign * outward, 0.0) << f;

    // Along a path through a translation: a new plane, moved with it, the
    // same sign; the copy the evaluation worked on does not stay.
    const int32_t moved = path({move, solid, node}, {-5, 10, f}), two = 2;
    const int32_t before = static_cast<int32_t>(kov::cdb::table().size());
    int32_t made = 0, made_sign = 0;
    EXPECT_EQ(soevfs(&moved, &none, &none, &two, &made, &made_sign, &code, &spare, &real, three, &status), 0);
    ASSERT_EQ(status, 0) << f;
    ASSERT_NE(made, 0) << f;
    EXPECT_NE(made, support) << f;
    EXPECT_EQ(made_sign, sign) << f;
    EXPECT_EQ(static_cast<int32_t>(kov::cdb::table().size()), before + 1) << f;
    double mn[3], mp[3];
    plane_of(model.record(made, 2), mn, mp);
    for (int k = 0; k < 3; ++k) EXPECT_DOUBLE_EQ(mn[k], n[k]) << f;
    // The moved plane lies where the face's plane lies after the move.
    const double offset = mn[0] * (mp[0] - p[0] - shift) + mn[1] * (mp[1] - p[1]) + mn[2] * (mp[2] - p[2]);
    EXPECT_NEAR(offset, 0.0, 1e-12) << f;
    int32_t st = 0;
    mbueff(&made, &st);
  }
  // Six distinct planes.
  std::sort(own.begin(), own.end());
  EXPECT_EQ(std::unique(own.begin(), own.end()), own.end());
}

TEST_F(FaceSupport, OwnSupportsOfAGeneratedCylinder) {
  const int32_t node = cylinder_node();
  const int32_t solid = generate(node);
  struct Case {
    int32_t reference, index, type, code;
  } cases[] = {{10, 1, 4, 10}, {10, 2, 4, 10}, {2, 1, 5, 2}};
  for (const Case& c : cases) {
    const int32_t id = path({solid, node}, {-5, c.reference, c.index}), none = 0, own = -22;
    int32_t support = 0, sign = 0, code = 0, spare = 0, status = -1;
    double real = 0, three[3];
    EXPECT_EQ(soevfs(&id, &none, &none, &own, &support, &sign, &code, &spare, &real, three, &status), 0);
    ASSERT_EQ(status, 0) << c.reference << "/" << c.index;
    int32_t type = 0, subtype = 0;
    lectyp(&support, &type, &subtype);
    EXPECT_EQ(type, c.type) << c.reference << "/" << c.index;
    EXPECT_EQ(code, c.code) << c.reference << "/" << c.index;
    EXPECT_EQ(std::abs(sign), 1) << c.reference << "/" << c.index;
    if (type == 4) {
      // An end plane turned outward: away from the middle of the axis.
      double n[3], p[3];
      plane_of(model.record(support, 2), n, p);
      EXPECT_GT(sign * (n[0] * p[0] + n[1] * p[1] + n[2] * (p[2] - 1.0)), 0.0) << c.index;
    }
  }
}

TEST_F(FaceSupport, MovedSurfaceOfACylinderIsANewSurface) {
  const int32_t node = cylinder_node();
  const int32_t solid = generate(node);
  const int32_t move = model.element(28, 0, {Rec{2, {1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 0, 0}}});
  const int32_t id = path({move, solid, node}, {-5, 2, 1}), none = 0, two = 2;
  auto defined = []() {
    int32_t n = 0;
    for (const auto& [number, e] : kov::cdb::table()) n += e.defined ? 1 : 0;
    return n;
  };
  const int32_t before = defined();
  int32_t support = -1, sign = -1, code = -1, spare = 0, status = 0;
  double real = 0, three[3];
  // The lateral face's surface is copied and moved with its exact form:
  // one new surface, the cylinder's first centre one unit further along x.
  ASSERT_EQ(soevfs(&id, &none, &none, &two, &support, &sign, &code, &spare, &real, three, &status), 0);
  ASSERT_EQ(status, 0);
  ASSERT_NE(support, 0);
  int32_t type = 0, subtype = 0;
  ASSERT_EQ(lectyp(&support, &type, &subtype), 0);
  EXPECT_EQ(type, 5);
  EXPECT_EQ(std::abs(sign), 1);
  EXPECT_EQ(defined(), before + 1);
  const double* form = model.record(support, 51);
  ASSERT_NE(form, nullptr);
  EXPECT_NEAR(form[1], 1.0, 1e-12);
}

}  // namespace
