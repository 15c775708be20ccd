// The support of a face of a generated solid, and the evaluation of the
// face a point path names along its history.
#include <vector>

#include "kov/gmacer.h"
#include "kovgeneration.h"
#include "kovlxgutil.h"
#include "kovsolidtree.h"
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
  // The polyhedral solid generated from a node.
  int32_t generate(int32_t node) {
    const int32_t option = -1;
    int32_t solid = 0, status = -1;
    EXPECT_EQ(sogenr(&node, prxcre, &option, &solid, &status), 0);
    EXPECT_EQ(status, 0);
    return solid;
  }
  int32_t cube_node() {
    std::vector<double> r(16, 0.0);
    for (int k = 0; k < 9; ++k) r[6 + k] = kUnit[k];
    return model.element(255, 3, {{14, r}});
  }
  int32_t cylinder_node() {
    std::vector<double> r(12, 0.0);
    kov::store<int32_t>(r.data(), 24, 1);
    r[4] = 1.0;
    r[11] = 2.0;
    return model.element(255, 7, {{14, r}});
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

TEST_F(FaceSupport, CopiesThisModelCannotMake) {
  int32_t volume = volume_of(cube_node());
  const int32_t one = 1, kind = 1;
  int32_t support = 0, side = 0, code = 0, under = 0, status = 0;
  const int32_t before = static_cast<int32_t>(kov::cdb::table().size());
  EXPECT_EQ(solijo(&volume, &one, &kind, &one, &support, &side, &code, &under, &status), 0);
  EXPECT_EQ(status, 3999);
  EXPECT_EQ(static_cast<int32_t>(kov::cdb::table().size()), before);
  // A face on neither a surface nor a plane.
  const int32_t odd = model.element(254);
  const int32_t face = model.element(7);
  const int32_t n = 1, code0 = 0;
  int32_t first = 0, count = 0, st = 0;
  ajopar(&odd, &n, &code0, &face, &first, &count, &st);
  EXPECT_EQ(solijo(&odd, &one, &kind, &one, &support, &side, &code, &under, &status), 0);
  EXPECT_EQ(status, 27);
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
  const int32_t node = cube_node();
  const int32_t solid = generate(node);
  const int32_t context = 0, two = 2;
  struct Case {
    int32_t id, status, error;
  } cases[] = {
      {path({solid, node}, {-5, 10, 1}), 0, 0},
      // A path whose last entry is a transformation names no node's face.
      {path({solid, model.element(28)}, {-5, 10, 1}), 0, 0},
      {path({model.element(17), node}, {-5, 10, 1}), 0, 0},
  };
  for (const Case& c : cases) {
    int32_t kind = -1, status = -1;
    girfty(&context, &c.id, &two, &kind, &status);
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(kind, 0);
    if (c.status != 0) {
      EXPECT_EQ(kov::gm::get(kov::gm::kErrorWord), c.error);
    }
  }
}

}  // namespace
