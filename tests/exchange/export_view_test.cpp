// The exportable view: the legacy view opened from the make-up, and the
// lists of exportables it owns.
#include <cmath>

#include "export_fixture.h"

namespace {

using exportfx::ExportTest;

TEST_F(ExportTest, ViewMakeUpGivesAxisMatrixAndViewRecord) {
  StartLegacy();
  struct Case {
    double x, y, scale, angle;
    std::vector<double> expected;  // 12 matrix reals, then 6 view reals
  } cases[] = {
      {10, 20, 0.5, 0, {1, 0, 0, 0, 1, 0, 0, 0, 1, 10, 20, 0, 10, 20, 1, 0, 0.5, 0}},
      // The second row stays (0, 1, 0); the sine is repeated last.
      {3, 4, 2, M_PI / 2, {0, 1, 0, 0, 1, 0, 0, 0, 1, 3, 4, 0, 3, 4, 0, 1, 2, 1}},
  };
  for (const Case& c : cases) {
    calls_.clear();
    KovDrwView* v = AddView(c.x, c.y, c.scale, c.angle);
    ZylExportableView view(v);
    EXPECT_EQ(view.Translate(v, "07vu"), 0);
    ASSERT_EQ(Count("startv"), 1u);
    const exportfx::Call call = CallsOf("startv")[0];
    EXPECT_EQ(call.text, "07vu");
    for (std::size_t i = 0; i < c.expected.size(); ++i) EXPECT_NEAR(call.reals[i], c.expected[i], 1e-15) << i;
    // The view started is the one that receives what is stored next.
    ASSERT_EQ(Count("activv"), 1u);
    EXPECT_TRUE(view.started);
    int32_t header[8] = {1, 0, 0, 0, 0, 0, 0, 0}, n = 2, word = 0, status = 0;
    double xy[2] = {1, 2};
    ZylElmPtr p{0, 0};
    Zylapi::CurAPI->Stoelm(header, &n, xy, &word, &p, &status);
    EXPECT_EQ(zyl::Find(p)->owner.second, view.legacy_view.second);
  }
}

TEST_F(ExportTest, ViewWithoutMakeUpStartsNothing) {
  StartLegacy();
  KovDrwView* v = AddView();
  v->makeup = nullptr;
  ZylExportableView view(v);
  view.Translate(v, "01vu");
  EXPECT_EQ(Count("startv"), 0u);
  EXPECT_EQ(Count("activv"), 0u);
  EXPECT_FALSE(view.started);
  // The element template does nothing for a view.
  EXPECT_EQ(view.ZylExportableElement::Translate(), 0);
  EXPECT_TRUE(calls_.empty());
}

// Counts the exportables alive.
int g_alive = 0;
struct Counted : ZylExportableElement {
  Counted() : ZylExportableElement(nullptr) { ++g_alive; }
  ~Counted() override { --g_alive; }
  int ProcessElement() override { return 0; }
};

TEST(ExportView, AttachAppendsToNumberedListsAndDeleteFreesThem) {
  g_alive = 0;
  {
    ZylExportableView view(nullptr);
    Counted* a = new Counted;
    Counted* b = new Counted;
    Counted* c = new Counted;
    EXPECT_TRUE(view.Attach(a, 1));
    EXPECT_TRUE(view.Attach(b, 1));
    EXPECT_TRUE(view.Attach(c, 1));
    EXPECT_EQ(view.head[0], a);
    EXPECT_EQ(view.tail[0], c);
    EXPECT_EQ(a->next, b);
    EXPECT_EQ(c->previous, b);
    EXPECT_EQ(b->owner, &view);
    Counted* d = new Counted;
    EXPECT_TRUE(view.Attach(d, 6));
    for (int bad : {7, 0, -1}) {
      Counted e;
      EXPECT_FALSE(view.Attach(&e, bad));
      EXPECT_EQ(e.owner, nullptr);
    }
    for (int k = 1; k < 5; ++k) EXPECT_EQ(view.head[k], nullptr);
    EXPECT_EQ(view.head[5], d);
    EXPECT_EQ(g_alive, 4);
  }
  EXPECT_EQ(g_alive, 0);
}

}  // namespace
