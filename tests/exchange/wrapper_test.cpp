/*
 * Runs the Zylapi wrapper against a library that reports its calls through a hook. The fixture
 * stores the reported names and argument addresses in seen, and the tests compare them with what
 * they handed to the wrapper. Two further tests work without the fixture: one moves elements
 * between axes directly and through telem and cpdtl2, the other reads method positions out of
 * member pointers. The hook, the current model and Zylapi::CurAPI are global, so whatever a test
 * sets there must be undone before the next one.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "kovtrace.h"
#include "trace_lines.h"
#include "zylapi.h"
#include "zylapiaccess.h"
#include "zylmodel.h"
#include "zyltext.h"

namespace {

// One reported call. The addresses in args may point at temporaries of the wrapper, so after the
// call they are fit only for comparison; first_ints is therefore filled while the call is still
// running.
struct Seen {
  std::string name;
  std::vector<void*> args;
  std::vector<int32_t> first_ints;  // value behind each argument read as an integer
};

class WrapperTest : public testing::Test {
 protected:
  // Init comes before the hook, so its own library calls do not appear in seen.
  void SetUp() override {
    api.Init();
    zyl::SetCallHook([this](const char* name, void* const* args, int n) {
      Seen s{name, {args, args + n}, {}};
      // A null argument is recorded as 0, which keeps first_ints at the same indexes as args. For
      // an argument that is not an integer the entry is just its first four bytes.
      for (int i = 0; i < n; ++i) s.first_ints.push_back(args[i] ? *static_cast<int32_t*>(args[i]) : 0);
      seen.push_back(s);
      // Writes through the address of getmem's count, playing a callee that changes its argument.
      if (clobber && s.name == "getmem") *static_cast<int32_t*>(args[1]) = 77;
    });
  }
  // The hook holds this and CurAPI points at the api member, so both must be dropped before the
  // fixture object is destroyed.
  void TearDown() override {
    zyl::SetCallHook(nullptr);
    zyl::Reset();
    Zylapi::CurAPI = nullptr;
  }
  Zylapi api;
  std::vector<Seen> seen;
  bool clobber = false;
};

TEST_F(WrapperTest, InitMakesTheObjectCurrentAndDeclaresTheApplication) {
  EXPECT_EQ(Zylapi::CurAPI, &api);
  seen.clear();
  zyl::Reset();
  Zylapi second;
  second.Init();
  EXPECT_EQ(Zylapi::CurAPI, &second);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].name, "zylblkinit");
  EXPECT_EQ(seen[1].name, "miappl");
  // Comparing the whole vector also fixes the number of arguments at three.
  EXPECT_EQ(seen[1].first_ints, (std::vector<int32_t>{0, 1, 0}));
}

TEST_F(WrapperTest, ElmLocRemapsOnlyThirteenAndFifteen) {
  // 14 lies between the two remapped values and stays 14. 3 and 5 stay as well, so a stored 3 and
  // a stored 13 both read as 3.
  const int32_t cases[][2] = {{13, 3}, {15, 5}, {14, 14}, {3, 3}, {5, 5}, {1, 1}, {6, 6}};
  for (auto c : cases) {
    zyl::Element e;
    e.type = 2;
    e.location = c[0];
    ZylElmPtr id = zyl::Add(e), owner{9, 9};
    int32_t loc = -1;
    api.ElmLoc(&id, &owner, &loc);
    EXPECT_EQ(loc, c[1]) << c[0];
  }
}

TEST_F(WrapperTest, ValueArgumentsArriveByAddressAndCalleeWritesAreLost) {
  zyl::Element group;
  group.members = {{1, 5}, {1, 6}, {1, 7}, {1, 8}};
  ZylElmPtr g = zyl::Add(group);
  ZylElmPtr out[4] = {};
  int32_t count = 4, first = 0;
  clobber = true;
  seen.clear();
  // GetMem takes count and first by value and passes the addresses of its own copies. The 77 lands
  // in such a copy; with a reference parameter, count would be 77 afterwards.
  api.GetMem(&g, count, first, out);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].name, "getmem");
  EXPECT_EQ(seen[0].first_ints[1], 4);
  EXPECT_EQ(seen[0].first_ints[2], 0);
  EXPECT_EQ(count, 4);
  clobber = false;
  api.GetMem(&g, count, first, out);
  // With the hook passive, four members from index 0 fill out completely, so out[3] is the last
  // one, {1, 8}.
  EXPECT_EQ(out[3].second, 8);
}

TEST_F(WrapperTest, PointerArgumentsPassUnchangedInOrder) {
  ZylElmPtr elm{1, 1};
  int32_t i[5] = {};
  int32_t buffer[4] = {};
  int32_t a1[2] = {}, a2[2] = {};
  seen.clear();
  api.Extrtv(&elm, &i[0], &i[1], &i[2], &i[3], &i[4], buffer, a1, a2);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].name, "extrtv");
  std::vector<void*> expected = {&elm, &i[0], &i[1], &i[2], &i[3], &i[4], buffer, a1, a2};
  EXPECT_EQ(seen[0].args, expected);

  // Texts go as the object's own address; ReplacE reaches replce.
  ZylString name;
  int32_t status = -1;
  seen.clear();
  api.UGtNam(&elm, &name, &status);
  EXPECT_EQ(seen[0].args[1], static_cast<void*>(&name));
  double r[2] = {};
  api.ReplacE(&elm, 2, 0, r);
  EXPECT_EQ(seen.back().name, "replce");
}

TEST_F(WrapperTest, CurUpiIsPassedAsA64BitReal) {
  // One third has no exact binary form, so a detour through a 32-bit float would change the value
  // and the exact comparison would fail.
  double upi = 1000.0 + 1.0 / 3.0;
  api.Chunit(&upi);
  EXPECT_EQ(api.CurUPI(), upi);
}

TEST_F(WrapperTest, StatusesAndResultsAreHandedBackUntouched) {
  ZylElmPtr nothing{1, 42};
  int32_t status = 0;
  api.Erasee(&nothing, &status);
  EXPECT_EQ(status, kZylBadElement);
  // A function the library does not provide answers with its own status.
  ZylElmPtr out{};
  double reals[8] = {};
  int32_t option = 1, count = 0;
  api.PtxSpl(&option, reals, &out, reals, nullptr, nullptr, &count, reals, &status);
  EXPECT_EQ(status, kZylUnsupported);
  zyl::Element e;
  e.type = 2;
  e.colour = 12;
  e.show = 0;
  ZylElmPtr id = zyl::Add(e);
  EXPECT_EQ(api.ElmCol(&id), 12);
  EXPECT_EQ(api.ElmSho(&id), 0);
}

}  // namespace

namespace {

// The view transformation refuses an element holding fewer reals than its
// type needs and leaves it as it was; a detail expansion leaves such an
// element out, with a trace line.
TEST(StandInGeometry, ElementsTooShortForTheirTypeAreNotMoved) {
  // The two axes differ in all five fields, so a transformation that is carried out has to change
  // the reals.
  const TRNAXIS from{10, 20, 0, 1, 2}, to{0, 0, 1, 0, 1};
  struct {
    int32_t type, subtype;
    std::size_t needed;
  } cases[] = {{1, 0, 2}, {2, 0, 4}, {3, 0, 5}, {12, 1, 6}, {12, 2, 3},
               {12, 4, 3}, {12, 3, 4}, {21, 1, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + "/" + std::to_string(c.subtype));
    zyl::Element e;
    e.type = c.type, e.subtype = c.subtype;
    EXPECT_EQ(zyl::GeometryReals(e), c.needed);
    // One real too few: a type 2 element gets three instead of four, and 21/1 gets none at all.
    e.reals.assign(c.needed - 1, 1.0);
    zyl::Element before = e;
    EXPECT_FALSE(zyl::Transform(e, from, to));
    EXPECT_EQ(e.reals, before.reals);
    e.reals.assign(c.needed + 2, 1.0);  // a point more than the header of a polyline
    EXPECT_TRUE(zyl::Transform(e, from, to));
    EXPECT_NE(e.reals, std::vector<double>(c.needed + 2, 1.0));
  }
  // Through telem and cpdtl2.
  zyl::Reset();
  kovtrace::ClearAll();
  zyl::AddView(zyl::kTypeMainView, u"V", {0, 0, 1, 0, 1});
  zyl::Element detail;
  detail.type = zyl::kTypeDetail;
  ZylElmPtr d = zyl::Add(detail);
  zyl::Element spline;
  spline.type = 12, spline.subtype = 2, spline.owner = d;
  ZylElmPtr s = zyl::Add(spline);
  zyl::Element line;
  line.type = 2, line.reals = {0, 0, 1, 0}, line.owner = d;
  zyl::Add(line);
  TRNAXIS a = from, b = to;
  telem(&b, &a, &s);
  EXPECT_TRUE(tracefx::has_line("ZylAPI", "telem: element 3 of type 12/2 with 0 reals refused: too short for its type"));
  int32_t code = 105, option = 0, flag = 1, status = -1;
  ZylElmPtr owner{1, 1};
  cpdtl2(&code, &d, &option, &a, &flag, &owner, &status);
  // Leaving out the spline does not make the expansion fail; only the trace line tells of it.
  EXPECT_EQ(status, 0);
  ASSERT_EQ(zyl::Current().elements.size(), 5u);  // the line alone was copied
  EXPECT_EQ(zyl::Current().elements.back().type, 2);
  EXPECT_TRUE(tracefx::has_line("ZylAPI", "cpdtl2: element 3 of type 12/2 with 0 reals refused: too short for its type"));
  zyl::Reset();
}

// Slot of a virtual operation in the table (Itanium C++ ABI: a pointer to a
// virtual member holds 1 plus the byte offset of its slot).
template <typename M>
long slot(M m) {
  struct {
    std::ptrdiff_t ptr, adj;
  } raw;
  static_assert(sizeof m == sizeof raw);
  std::memcpy(&raw, &m, sizeof raw);
  // With 8-byte pointers, slot 11 is held as 1 + 88 = 89, and (89 - 1) / 8 gives 11 again.
  return static_cast<long>((raw.ptr - 1) / static_cast<std::ptrdiff_t>(sizeof(void*)));
}

// A compiled caller reaches a virtual method by its position, so inserting, removing or reordering
// one shifts those after it. The checks are spread over the table so that a shift shows up at the
// next checked name.
TEST(WrapperSlots, OperationsKeepTheirPlacesInTheTable) {
  EXPECT_EQ(slot(&Zylapi::Init), 0);
  EXPECT_EQ(slot(&Zylapi::ActivV), 1);
  EXPECT_EQ(slot(&Zylapi::CurUPI), 11);
  EXPECT_EQ(slot(&Zylapi::DMbrak), 14);
  EXPECT_EQ(slot(&Zylapi::DMtypg), 17);
  EXPECT_EQ(slot(&Zylapi::DMichg), 73);
  EXPECT_EQ(slot(&Zylapi::DMicag), 79);
  EXPECT_EQ(slot(&Zylapi::ElmCol), 80);
  EXPECT_EQ(slot(&Zylapi::ReplacE), 116);
  EXPECT_EQ(slot(&Zylapi::RetrvE), 117);
  EXPECT_EQ(slot(&Zylapi::StartV), 122);
  EXPECT_EQ(slot(&Zylapi::Spinfo), 123);
  EXPECT_EQ(slot(&Zylapi::WdtMod), 132);
  // The object is nothing but its table pointer; a data member added to Zylapi would break this.
  EXPECT_EQ(sizeof(Zylapi), sizeof(void*));
}

}  // namespace
