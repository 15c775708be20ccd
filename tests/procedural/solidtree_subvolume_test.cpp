// The faces of a solid's sub-volumes collected by selector and join
// number, and the face kind code of a support.
#include <vector>

#include "kovsolidtree.h"
#include "kov/lxsyscomd.h"
#include "solidtree_paths_support.h"

namespace {

using kov::fx::Rec;
using kov::fx::Son;
using kov::test::Words;

// A face entry: selector, join number, pass-over flag and its parameter
// indexes.
struct Face {
  int32_t selector, join;
  bool pass_over;
  std::vector<int32_t> parameters;
};

// A sub-volume record with count c = 1 (its face entries from word 9).
Words subvolume(std::initializer_list<Face> faces) {
  Words w;
  w.flat(0, {1, static_cast<int32_t>(faces.size())});
  size_t at = 9;
  for (const Face& f : faces) {
    const int32_t length = 2 + static_cast<int32_t>(f.parameters.size() + 1) / 2;
    w.half(at, 1, length).half(at, 2, static_cast<int32_t>(f.parameters.size()));
    w.i32(at, 2, f.pass_over ? 1 << 15 : 0);
    w.half(at + 1, 1, f.selector).half(at + 1, 2, f.join);
    for (size_t g = 0; g < f.parameters.size(); ++g) w.i32(at + 2 + g / 2, 1 + static_cast<int>(g % 2), f.parameters[g]);
    at += static_cast<size_t>(length);
  }
  return w;
}

std::vector<int32_t> values(const int32_t* d) {
  std::vector<int32_t> out;
  const unsigned char* base = reinterpret_cast<const unsigned char*>(dynar);
  for (int32_t k = 1; k <= d[3]; ++k) out.push_back(kov::load<int32_t>(base + 4 * (static_cast<std::ptrdiff_t>(d[1]) + k - 1), 0));
  return out;
}

class SubVolumes : public kov::test::NodeTest {
 protected:
  void SetUp() override {
    NodeTest::SetUp();
    for (int i = 0; i < 3; ++i) faces.push_back(model.element(6));
    // Two sub-volumes: ordinals 1 to 3 and 4 to 5.
    const int32_t first = model.tree(254, 0, {Son{faces[0]}, Son{faces[1]}},
                                     {Rec{2, subvolume({{1, 5, false, {1}}, {1, 6, true, {2}}, {2, 7, false, {1, 2}}})}});
    const int32_t second = model.tree(254, 0, {Son{faces[2]}},
                                      {Rec{2, subvolume({{1, 8, false, {1}}, {0, 9, false, {}}})}});
    solid = model.tree(17, 0, {Son{first}, Son{second}});
  }
  std::vector<int32_t> faces;
  int32_t solid = 0;
};

TEST_F(SubVolumes, CollectedBySelectorAndJoin) {
  struct Case {
    int32_t selector, join;
    std::vector<int32_t> ordinals, joins;
  } cases[] = {
      {1, 0, {1, 4}, {5, 8}},  // the passed-over face still counts as ordinal 2
      {2, 0, {3}, {7}},
      {0, 0, {5}, {9}},
      {1, 7, {}, {}},          // join 7 carries selector 2
      {0, 7, {3}, {}},
      {0, 6, {}, {}},          // passed over
  };
  for (const Case& c : cases) {
    int32_t o[5] = {0, 0, 0, 0, 2}, v[5] = {0, 0, 0, 0, 2}, status = -1;
    EXPECT_EQ(socssv(&solid, &c.selector, &c.join, o, dynar, v, dynar, &status), 0);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(values(o), c.ordinals) << c.selector << " " << c.join;
    EXPECT_EQ(values(v), c.joins) << c.selector << " " << c.join;
    detes(&o[0]);
    detes(&v[0]);
  }
  // The parameters of the matching faces with their join numbers.
  const int32_t two = 2, zero = 0, seven = 7;
  int32_t v[5], p[5], status = -1;
  ASSERT_EQ(socss1(&solid, &two, &zero, v, dynar, p, dynar, &status), 0);
  EXPECT_EQ(values(p), (std::vector<int32_t>{faces[0], faces[1]}));
  EXPECT_EQ(values(v), (std::vector<int32_t>{7, 7}));
  detes(&v[0]);
  detes(&p[0]);
  EXPECT_EQ(socss1(&solid, &two, &seven, v, dynar, p, dynar, &status), 1);
  EXPECT_EQ(status, 36);
  EXPECT_EQ(v[0] + p[0], 0);
  // A solid without sub-volumes succeeds with empty tables.
  const int32_t empty = model.element(17);
  int32_t o[5] = {0, 0, 0, 0, 2}, w[5] = {0, 0, 0, 0, 2};
  EXPECT_EQ(socssv(&empty, &two, &zero, o, dynar, w, dynar, &status), 0);
  EXPECT_EQ(o[3] + w[3], 0);
  // An entry count past the record is not read past.
  Words liar = subvolume({{1, 5, false, {1}}});
  liar.flat(0, {1, 40});
  const int32_t bad = model.tree(17, 0, {Son{model.tree(254, 0, {Son{faces[0]}}, {Rec{2, liar}})}});
  const int32_t one = 1;
  EXPECT_EQ(socssv(&bad, &one, &zero, o, dynar, w, dynar, &status), 1);
  EXPECT_EQ(status, 27);
  detes(&o[0]);
  detes(&w[0]);
}

// The tables grow when they lack room for what is appended, by the
// sub-volume's face-entry count + 10 (ordinals) or its parameter count
// + 10 (join numbers and parameters): the twelve matching faces of a
// sub-volume of three parameters fit tables of 22 ordinals and of 13
// values.
TEST_F(SubVolumes, TablesGrowByTheSubVolumesCounts) {
  std::vector<Face> twelve;
  for (int32_t k = 0; k < 12; ++k) twelve.push_back({1, 2, false, {1 + k % 3}});
  Words w;  // count c = 1: the entries, three words each, from word 9
  w.flat(0, {1, 12});
  size_t at = 9;
  for (const Face& f : twelve) {
    w.half(at, 1, 3).half(at, 2, 1).i32(at, 2, 0);
    w.half(at + 1, 1, f.selector).half(at + 1, 2, f.join);
    w.i32(at + 2, 1, f.parameters[0]);
    at += 3;
  }
  const int32_t many = model.tree(17, 0, {Son{model.tree(254, 0, {Son{faces[0]}, Son{faces[1]}, Son{faces[2]}},
                                                        {Rec{2, w}})}});
  const int32_t one = 1, zero = 0;
  int32_t status = -1;
  {
    int32_t o[5] = {0, 0, 0, 0, 2}, v[5] = {0, 0, 0, 0, 2};
    ASSERT_EQ(socssv(&many, &one, &zero, o, dynar, v, dynar, &status), 0);
    EXPECT_EQ(o[3], 12);
    EXPECT_EQ(o[2], 22) << "ordinals: one growth by 12 + 10";
    EXPECT_EQ(v[3], 12);
    EXPECT_EQ(v[2], 13) << "join numbers: one growth by 3 + 10";
    const int32_t two = 2;
    detes(&o[0]);
    o[2] = o[3] = 0;
    ASSERT_EQ(socssv(&many, &zero, &two, o, dynar, v, dynar, &status), 0);
    EXPECT_EQ(o[3], 12);
    EXPECT_EQ(o[2], 22) << "ordinals by join number";
    detes(&o[0]);
    detes(&v[0]);
  }
  {
    int32_t v[5], p[5];
    ASSERT_EQ(socss1(&many, &one, &zero, v, dynar, p, dynar, &status), 0);
    EXPECT_EQ(p[3], 12);
    EXPECT_EQ(p[2], 13) << "parameters: one growth by 3 + 10";
    EXPECT_EQ(v[3], 12);
    EXPECT_EQ(v[2], 13);
    detes(&v[0]);
    detes(&p[0]);
  }
  {
    int32_t o[5] = {0, 0, 0, 0, 2};
    ASSERT_EQ(socssw(&many, &one, &zero, o, dynar, &status), 0);
    EXPECT_EQ(o[3], 12);
    EXPECT_EQ(o[2], 22);
    detes(&o[0]);
  }
}

TEST_F(SubVolumes, FaceKindOfASupport) {
  struct Case {
    int32_t type, code51, code, status;
  } cases[] = {{5, 5, 1, 0}, {5, 7, 2, 0}, {5, 9, 3, 0}, {5, 11, 4, 0}, {5, 6, 5, 0}, {5, 8, 21, 0},
               {5, 0, 21, 0}, {4, 0, 10, 0}, {6, 0, 21, 27}};
  for (const Case& c : cases) {
    int32_t e = c.code51 != 0 ? model.element(c.type, 0, {Rec{51, Words().half(1, 1, c.code51)}})
                              : model.element(c.type);
    int32_t code = -1, status = -1;
    EXPECT_EQ(sotysu(&e, &code, &status), 0) << "the status tells";
    EXPECT_EQ(code, c.code) << c.type << " " << c.code51;
    EXPECT_EQ(status, c.status);
  }
  // A plane of subtype 24 is made an ordinary plane of its frame, the old
  // one erased; without its frame it is refused with 202.
  Words frame;
  frame.reals(1, {0, 1, 0, 0, 0, 1, 2, 0, 0});
  const int32_t marked = model.element(4, 24, {Rec{2, frame}});
  int32_t e = marked, code = -1, status = -1;
  EXPECT_EQ(sotysu(&e, &code, &status), 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(code, 10);
  ASSERT_NE(e, marked);
  int32_t type = 0, subtype = 0;
  lectyp(&e, &type, &subtype);
  EXPECT_EQ(type, 4);
  EXPECT_NE(subtype, 24);
  const double* made = model.record(e, 2);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(std::vector<double>(made, made + 9), (std::vector<double>{0, 1, 0, 0, 0, 1, 2, 0, 0}));
  const kov::cdb::Element* old = kov::cdb::find(marked);
  EXPECT_TRUE(old == nullptr || !old->defined) << "the subtype-24 plane erased";
  int32_t st = 0;
  mbueff(&e, &st);
  int32_t bare = model.element(4, 24);
  status = -1;
  EXPECT_EQ(sotysu(&bare, &code, &status), 0);
  EXPECT_EQ(status, 202);
}

}  // namespace
