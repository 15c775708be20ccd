// Recording dimensions, their components, selections and hatching records.
#include <algorithm>
#include <cstring>

#include "kovdrafting.h"
#include "kovdrafting_dimensions.h"

// Keeps what callers set on drafting dimensions, their selections and their hatching as plain
// records; nothing here measures or draws. KovCreateDimension checks the view and kind, makes a
// container and a dimension in the view's drawing, copies the selections and hands the dimension
// to the view. Callers then set it up through small adapter objects that hold references into the
// dimension, so a setter writes straight into its fields. Removal through the container takes the
// dimension off the view's list and marks it.
KovAnnSelection::KovAnnSelection(const double p[9], KovBaseUnknown* g, const double* point, int i)
    : geometry(g), info(i) {
  if (p) std::copy_n(p, 9, plane.begin());
  // The commas keep all three assignments under the if, so without a point has_point and the
  // coordinates keep their defaults.
  if (point) has_point = true, this->point[0] = point[0], this->point[1] = point[1];
}

// Succeeds only when n equals the pattern's own count; on refusal nothing changes. A repeated call
// keeps the values already set, since resizing to the same size fills nothing.
bool KovHatchingPattern::InitHatch(int n) {
  if (n < 0 || n != count) return false;
  for (auto* v : {&offset, &angle, &pitch}) v->resize(static_cast<std::size_t>(n), 0.0f);
  for (auto* v : {&i1, &i2, &colour}) v->resize(static_cast<std::size_t>(n), 0);
  ++inits;
  return true;
}

// The index is 0-based: with three hatchings 0 to 2 are accepted, while 3 or -1 returns false and
// writes nothing.
bool KovHatchingPattern::SetHatching(int i, float o, float a, float p, int j1, int j2, int c) {
  if (i < 0 || i >= Size()) return false;
  auto k = static_cast<std::size_t>(i);
  offset[k] = o, angle[k] = a, pitch[k] = p, i1[k] = j1, i2[k] = j2, colour[k] = c;
  return true;
}

// Stores a copy, so later changes to the caller's pattern do not show here; null clears the stored
// one.
void KovDrwPattern::SetHatching(KovHatchingPattern* h) {
  hatching = h ? std::make_shared<KovHatchingPattern>(*h) : nullptr;
}

// ---------------------------------------------------------------------------

namespace {

struct Line : KovIDrwDimDimensionLine {
  KovDimLineRecord& r;
  explicit Line(KovDimLineRecord& r) : r(r) {}
  void SetRepresentation(int v) override { r.representation = v; }
  void SetFirstSetting(int v) override { r.first = v; }
  void SetSecondSetting(int v) override { r.second = v; }
  // The extended flag tells an extension set to length 0 from one never set.
  void SetExtension(double l, int s) override { r.extension = l, r.side = s, r.extended = true; }
  void SetSymbols(int a, int b) override { r.symbol1 = a, r.symbol2 = b; }
  void SetSymbolPlacement(int p) override { r.placement = p; }
};

struct Format : KovIDrwDimFormat {
  KovDimFormatRecord& r;
  explicit Format(KovDimFormatRecord& r) : r(r) {}
  void SetFormat(int c, double p) override { r.code = c, r.precision = p; }
};

struct Component : KovIDrwDimValueComponent {
  Format format;
  explicit Component(KovDimFormatRecord& r) : format(r) {}
  // Only format 1 exists; another number gives null, which callers must check.
  KovIDrwDimFormat* GetFormat(int n) override { return n == 1 ? &format : nullptr; }
};

struct Text : KovIDrwDimText {
  KovDimTextRecord& r;
  explicit Text(KovDimTextRecord& r) : r(r) {}
  void SetTexts(const KovUnicodeString& a, const KovUnicodeString& b, const KovUnicodeString& c,
                const KovUnicodeString& d) override {
    r.texts = {a, b, c, d};
  }
  // Replaces the whole list, so a third and fourth text from an earlier SetTexts do not survive.
  void SetTwoTexts(const KovUnicodeString& a, const KovUnicodeString& b) override { r.texts = {a, b}; }
};

}  // namespace

// One object answers five interfaces of the dimension, which is why several getters return this.
// The pointers handed out belong to the dimension and die with it.
struct KovDrwDimension::Parts : KovIDrwDimValue,
                                KovIDrwDimFakeComponent,
                                KovIDrwDimDressUp,
                                KovIDrwDimFrame,
                                KovIDrwDimExtensionLine {
  KovDrwDimension& d;
  Line line;
  Component main, dual;
  Text text, dual_text;
  explicit Parts(KovDrwDimension& d)
      : d(d), line(d.line), main(d.main_format), dual(d.dual_format), text(d.text),
        dual_text(d.dual_text) {}
  // Value.
  void SetFirstSetting(int v) override { d.value_first = v; }
  void SetSecondSetting(int v) override { d.value_second = v; }
  KovIDrwDimValueComponent* GetValueComponent() override { return &main; }
  // Null until SetDualValue has been called with a nonzero value, so switch the dual value on
  // before asking for its component or text.
  KovIDrwDimValueComponent* GetDualComponent() override { return d.dual ? &dual : nullptr; }
  void SetDualValue(int on) override { d.dual = on; }
  bool HasDualValue() const override { return d.dual != 0; }
  KovIDrwDimFakeComponent* GetFakeComponent() override { return this; }
  KovIDrwDimText* GetText() override { return &text; }
  KovIDrwDimText* GetDualText() override { return d.dual ? &dual_text : nullptr; }
  KovIDrwDimDressUp* GetDressUp() override { return this; }
  // Fake component.
  void SetMode(int m) override { d.fake_mode = m; }
  // fake_set records that a value was given, even an empty one; the mode is set separately.
  void SetFakeValue(const KovUnicodeString& t) override { d.fake_value = t, d.fake_set = true; }
  // Dress-up and frame.
  void SetFontName(const std::string& n) override { d.font = n; }
  void SetHeight(double h) override { d.height = h; }
  KovIDrwDimFrame* GetFrame() override { return this; }
  void SetFrame(int a, int b, int c) override { d.frame[0] = a, d.frame[1] = b, d.frame[2] = c; }
  // Extension lines.
  void SetGap(double g) override { d.gap = g, d.extension_set = true; }
  void SetOverrun(double o) override { d.overrun = o, d.extension_set = true; }
  // Only marks the lines as removed; gap and overrun keep their values.
  void Remove() override { d.extension_removed = true; }
};

KovDrwDimension::KovDrwDimension(KovDrawing* dr, KovBaseUnknown* p, int k, int o, const double pos[2])
    : KovDrwObject(dr, "dimension"), parent(p), kind(k), orientation(o), position{pos[0], pos[1]},
      parts_(new Parts(*this)) {}

KovDrwDimension::~KovDrwDimension() { delete parts_; }

KovIDrwDimDimensionLine* KovDrwDimension::GetDimensionLine() { return &parts_->line; }
KovIDrwDimValue* KovDrwDimension::GetValue() { return parts_; }
KovIDrwDimExtensionLine* KovDrwDimension::GetExtensionLines() { return parts_; }

// Values and codes are stored interleaved: u, k1, l, k2.
void KovDrwDimension::SetTolerance(double u, int k1, double l, int k2) {
  tolerance_set = true;
  tolerance[0] = u, tolerance[1] = k1, tolerance[2] = l, tolerance[3] = k2;
}

// Each call appends an entry, with the mode as third number: point (10, 5) with mode 2 becomes
// {10, 5, 2}. The second point below is overwritten instead.
void KovDrwDimension::PlacePoint(const double p[2], int mode) { placed.push_back({p[0], p[1], double(mode)}); }

void KovDrwDimension::PlaceSecondPoint(const double p[2]) {
  second_placed = true;
  second_point[0] = p[0], second_point[1] = p[1];
}

void KovDrwDimension::SetColor(int r, int g, int b) {
  graphics_.red = r, graphics_.green = g, graphics_.blue = b;
}

// Erases every occurrence of the child from the view's list without deleting the object. A
// dimension is marked removed even if the list did not hold it.
void KovDrwDimContainer::RemoveChild(KovBaseUnknown* child) {
  auto& o = view->objects;
  o.erase(std::remove(o.begin(), o.end(), child), o.end());
  if (auto* d = dynamic_cast<KovDrwDimension*>(child)) d->removed = true;
}

KovIDrwDimDimension* KovCreateDimension(KovBaseUnknown* view, KovAnnSelection* const* selections,
                                        int count, int kind, const double position[2],
                                        int orientation, int /*option*/) {
  auto* v = view ? view->QueryInterface<KovDrwView>() : nullptr;
  if (!v || !v->Drawing()) return nullptr;
  // Unlisted kinds, such as 3, are refused before anything is made, so a failed call leaves no
  // stray container in the drawing.
  switch (kind) {
    case 0: case 2: case 4: case 5: case 9: case 14: case 17: case 20: break;
    default: return nullptr;
  }
  KovDrawing* d = v->Drawing();
  auto* parent = d->Make<KovDrwDimContainer>(v);
  auto* dim = d->Make<KovDrwDimension>(parent, kind, orientation, position);
  // Selections are copied by value and null entries skipped, so the dimension may hold fewer than
  // count.
  for (int i = 0; i < count; ++i)
    if (selections && selections[i]) dim->selections.push_back(*selections[i]);
  // Handed over last, so the view receives a dimension that already has its selections.
  v->Receive(dim);
  return dim;
}

// Without a KovDrwView it returns false and leaves the caller's array untouched; otherwise the
// array needs room for nine values.
bool KovGetGenerPlane(KovBaseUnknown* view, double plane[9]) {
  auto* v = view ? view->QueryInterface<KovDrwView>() : nullptr;
  if (!v) return false;
  std::copy(v->plane.begin(), v->plane.end(), plane);
  return true;
}
