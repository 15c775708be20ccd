// The dimension importer: whether a legacy dimension can be made a drawing
// dimension, the geometry it is built on, its creation and placement, and
// the explode fall-back that imports its members as plain elements.
#include <cmath>
#include <memory>
#include <new>
#include <vector>

#include "kovdrafting_dimensions.h"
#include "zylimport_dimensions.h"
#include "zylimport_units.h"

namespace {

using zylimport_units::distance;
using zylimport_units::ends;
using zylimport_units::mm;
using zylimport_units::Point;
using zylimport_units::view_scale;

// Slope of a segment, 999 for one that is about vertical.
double slope(const Point& a, const Point& b) {
  double dx = b.x - a.x;
  return std::fabs(dx) <= 0.001 ? 999.0 : (b.y - a.y) / dx;
}

// Orientation code of a segment that lies along an axis: 2 for vertical,
// 1 for horizontal, 0 for neither.
int axis_orientation(const Point& a, const Point& b) {
  // Vertical is tested first, so a segment shorter than 0.01 in both directions counts as
  // vertical.
  if (std::fabs(a.x - b.x) < 0.01) return 2;
  if (std::fabs(a.y - b.y) < 0.01) return 1;
  return 0;
}

KovBaseUnknown* make_line(const Point& a, const Point& b) {
  KovI2DWFFactory* f = ZylImportStatics().factory;
  const double p[2] = {a.x, a.y}, q[2] = {b.x, b.y};
  return f ? f->CreateLine(p, q) : nullptr;
}

}  // namespace

// Forgets the pointer without deleting what it points to; the drawing dimension stays in the
// drawing.
ZylImportableDimension::~ZylImportableDimension() { dimension = nullptr; }

// A dimension already created is taken out of the drawing before the base class imports the
// members, otherwise the drawing would show both.
int ZylImportableDimension::ExpandMembers() {
  if (dimension) DeleteDimension();
  return ZylImportableAnnotation::ExpandMembers();
}

// Removes the dimension by asking its parent to drop it as a child. The two pointers are cleared
// even when no parent answers, so later calls see no dimension.
void ZylImportableDimension::DeleteDimension() {
  if (!dimension) return;
  auto* spec = object ? object->QueryInterface<KovIDrwDimSpec>() : nullptr;
  KovBaseUnknown* parent = spec ? spec->GetParent() : nullptr;
  if (auto* p = parent ? parent->QueryInterface<KovIDrwDimParent>() : nullptr) p->RemoveChild(object);
  dimension = nullptr;
  object = nullptr;
}

// The 1 returned here is passed on by ProcessElement and tells its caller that the members were
// imported instead of a dimension.
int ZylImportableDimension::Explode() {
  ExpandMembers();
  return 1;
}

// Returns 0 when a drawing dimension was made and 1 when the element was exploded. It reads the
// legacy data, settles the orientation, finds or builds the geometry to dimension, creates the
// dimension, places it and then dresses it up. A step that cannot be carried over leaves through
// Explode, which also cleans up a dimension made so far.
int ZylImportableDimension::ProcessElement() {
  Zylapi* api = Zylapi::CurAPI;
  if (ZylImportGetDimensionExplode() != 0) return Explode();
  ZylImportableModel* model = ZylImportableModel::Current();
  standard = model ? model->GetStandard() : 3;
  // Without a current model, or with a code outside 1 to 3, the standard is taken as 3, the value
  // the dress-up methods test for.
  if (standard < 1 || standard > 3) standard = 3;
  int32_t status = 0;
  api->DMbrak(&handle, &status);
  if (status != 0) return Explode();
  int k = GetDimensionKind();
  if (k == 20 || k == 17) return Explode();

  ZylElmPtr part[8] = {};
  api->DMprim(&handle, part);
  int32_t sclg = 0;
  api->DMsclg(&sclg);
  // The flag is read again by SetDimensionValue, which then shows the legacy text in place of the
  // measured value, and by SetDimensionTexts, which then adds no texts.
  fake_value = sclg != 0 ? 1 : 0;

  int32_t word = 0, b = 0;
  double r[16] = {};
  api->BrkDim(&handle, &word, &b, r);
  Point p1, p2, centre;  // centre in legacy units
  if (k == 2 || k == 4) p1 = {mm(r[3]), mm(r[4])}, p2 = {mm(r[5]), mm(r[6])};
  if (k == 5 || k == 9) {
    TRNAXIS axis{0, 0, 1, 0, 1};
    api->GetPax(&handle, &axis);
    // An axis without a scale places nothing: the dimension is imported
    // from its members.
    if (axis.scale == 0) return Explode();
    // Takes the point into the axis system: subtract the origin, rotate back, divide by the scale.
    // With origin (10, 0), cosine 0, sine 1 and scale 2, the point (10, 4) gives dx 0 and dy 4,
    // hence a centre of (2, 0).
    double dx = r[5] - axis.x, dy = r[6] - axis.y;
    centre = {(axis.cosine * dx + axis.sine * dy) / axis.scale,
              (axis.cosine * dy - axis.sine * dx) / axis.scale};
  }

  auto present = [](const ZylElmPtr& e) { return e.first != 0; };
  Point a, bb;
  if (b == 3) {
    // Orientation 3 is kept when the flag is set. Otherwise the dimension line decides: lying
    // along an axis, it turns b into 1 or 2; lying askew, it must have the slope of p1 to p2
    // within 0.01, or the dimension is exploded.
    int32_t f = 0;
    api->DMlfgg(&f);
    if (f == 0) {
      if (!present(part[0])) return Explode();
      ends(part[0], a, bb);
      if (int o = axis_orientation(a, bb))
        b = o;
      else if (std::fabs(slope(p1, p2) - slope(a, bb)) > 0.01)
        return Explode();
    }
  } else if (b == 7) {
    // Orientation 7 cannot be passed on as it is: the dimension line has to lie along an axis and
    // replace it by 1 or 2.
    if (!present(part[0])) return Explode();
    ends(part[0], a, bb);
    if (int o = axis_orientation(a, bb))
      b = o;
    else
      return Explode();
  }
  const double position[2] = {mm(r[0]), mm(r[1])};

  ZylElmPtr assoc[2] = {};
  int32_t code = 34001, option = 0, three = 3, zero = 0;
  api->AssGet(&code, &option, &handle, &three, &zero, assoc, &status);
  int n = 0;
  // Counts the associated elements, 0 to 2. A failed query counts as none, which leads to
  // substitute geometry below.
  if (status == 0) n = (assoc[0].second != 0) + (assoc[1].second != 0);
  // A kind 2 dimension whose two associations name the same element measures that single element,
  // so it is selected once and without a point.
  if (n == 2 && k == 2 && assoc[0].second == assoc[1].second) n = 1;

  KovBaseUnknown* g[3] = {nullptr, nullptr, nullptr};
  // With no associated element there is nothing in the drawing to attach to, so geometry is built
  // here: a line for kind 2, a circle for kinds 5 and 9, two legs from the vertex for kind 4.
  // CreateDimension hides it afterwards.
  if (n == 0) {
    if (k == 2) {
      g[0] = make_line(p1, p2);
    } else if (k == 5 || k == 9) {
      if (fake_value == 1 && r[2] > -0.0001 && r[2] < 0.0001) return Explode();
      KovI2DWFFactory* f = ZylImportStatics().factory;
      const double c[2] = {mm(centre.x), mm(centre.y)};
      g[0] = f ? f->CreateCircle(c, mm(r[7]) / view_scale()) : nullptr;
    } else if (k == 4 && present(part[0])) {
      double vr[2] = {0, 0};
      api->RetrvE(&part[0], 2, 0, vr);
      Point v{mm(vr[0]), mm(vr[1])};
      ends(part[0], a, bb);
      // In standard 3 the dimension line may come in two parts; the second leg then ends where the
      // second part ends.
      if (present(part[1]) && standard == 3) {
        Point c2, d2;
        ends(part[1], c2, d2);
        bb = d2;
      }
      double rr = distance(v, bb);
      // Keeps p if it is more than 0.1 from the vertex and nearer to the arc end than the vertex
      // is. Otherwise p moves to 0.1 from the vertex towards that end: with the vertex at (0, 0)
      // and the end at (30, 40), len is 50 and p becomes (0.06, 0.08). p is a reference, so p1 and
      // p2 change as well and reach CreateDimension in their new place.
      auto leg = [&](Point& p, const Point& end) {
        if (!(distance(p, v) > 0.1 && distance(p, end) < rr)) {
          double len = distance(end, v);
          // Keeps the division below from running into a zero length when the end falls on the
          // vertex.
          if (len < 0.0001) len = 0.1;
          p = {v.x + 0.1 * (end.x - v.x) / len, v.y + 0.1 * (end.y - v.y) / len};
        }
        return make_line(v, p);
      };
      g[0] = leg(p1, a);
      g[1] = leg(p2, bb);
    } else {
      return Explode();
    }
  }

  // For an angle between two associated elements the selection words tell which end of each
  // element to use: 1 its start, 2 its end. sel[1] decides p1 and sel[0] decides p2; another value
  // leaves the point as read from the dimension.
  if (n == 2 && k == 4) {
    int32_t xcode = 34010, i = 0, one = 1, count = 0, w1 = 0, w2 = 0;
    int16_t sel[2] = {0, 0};
    api->Extrtv(&handle, &xcode, &i, &one, &i, &count, sel, &w1, &w2);
    if (present(assoc[0]) && present(assoc[1])) {
      Point s, e;
      ends(assoc[0], s, e);
      if (sel[1] == 1) p1 = s;
      if (sel[1] == 2) p1 = e;
      ends(assoc[1], s, e);
      if (sel[0] == 1) p2 = s;
      if (sel[0] == 2) p2 = e;
    }
  }

  // Copied this late because both the leg construction and the associated ends above may have
  // moved p1 and p2.
  const double q1[2] = {p1.x, p1.y}, q2[2] = {p2.x, p2.y};
  if (CreateDimension(b, k, n, assoc, g, q1, q2, part[5], position) != 0) return Explode();

  Point t;
  const ZylElmPtr* line = present(part[0]) ? &part[0] : present(part[6]) ? &part[6] : nullptr;
  if (line) {
    Point e1, e2;
    ends(*line, e1, e2);
    t = e1;
    // On kinds 5 and 9 a line may start at the centre, which says nothing about where the
    // dimension sits, so its other end is taken.
    if ((k == 5 || k == 9) && distance(e1, {mm(centre.x), mm(centre.y)}) < 0.01) t = e2;
  }
  const double place[2] = {t.x, t.y};
  dimension->PlacePoint(place, 2);

  // The calls run in this order and stop at the first that returns nonzero. The order matters:
  // SetDimensionLineLeader may replace the representation chosen by SetDimensionLine, and
  // SetDimensionTexts relies on the dual value that SetDimensionValue switches on. After a refusal
  // Explode removes the partly dressed dimension.
  if (SetDimensionLine(b, part[0], part[1], part[2], part[6], part[7]) != 0 ||
      SetDimensionValue(part[5]) != 0 || SetDimensionLineLeader(b, part[6], part[7]) != 0 ||
      SetDimensionTexts(part[5]) != 0 || SetExtensionLines(part[3], part[4]) != 0)
    return Explode();

  if (auto* spec = object ? object->QueryInterface<KovIDrwDimSpec>() : nullptr) spec->Update();
  if (auto* mdl = object ? object->QueryInterface<KovIDrwDimDimensionMdl>() : nullptr) mdl->Final();
  return 0;
}

int ZylImportableDimension::CreateDimension(int b, int k, int n, const ZylElmPtr a[2],
                                            KovBaseUnknown* const g[3], const double p1[2],
                                            const double p2[2], ZylElmPtr /*text*/,
                                            const double position[2]) {
  // Folds the legacy orientation into three codes: 1 and 4 give 1, 2 and 5 give 2, the rest give
  // 3.
  int o = (b == 1 || b == 4) ? 1 : (b == 2 || b == 5) ? 2 : 3;
  KovIView_var view = ZylImportStatics().view;
  double plane[9] = {};
  if (n >= 0 && n <= 2) KovGetGenerPlane(view, plane);
  // sel owns the selections while list merely borrows their addresses, so sel must stay filled
  // until KovCreateDimension has returned.
  std::vector<std::unique_ptr<KovAnnSelection>> sel;
  auto select = [&](KovBaseUnknown* on, const double* point) {
    sel.push_back(std::make_unique<KovAnnSelection>(plane, on, point, 2));
  };
  ZylImportableModel* model = ZylImportableModel::Current();
  auto imported = [&](const ZylElmPtr& e) -> KovBaseUnknown* {
    return model ? model->FindImportedObject(e) : nullptr;
  };
  if (n == 0) {
    if (g[0]) select(g[0], p1);
    if (g[1]) select(g[1], p2);
    if (sel.size() == 2 && k == 2) k = 0;
  } else if (n == 1) {
    // An associated element that has no imported object is left out of the selection.
    if (KovBaseUnknown* o1 = imported(a[0])) select(o1, nullptr);
  } else if (n == 2) {
    KovBaseUnknown* o1 = imported(a[0]);
    KovBaseUnknown* o2 = imported(a[1]);
    if (o1) select(o1, p1);
    // For kind 4 an object that answers for both associations is selected once.
    if (o2 && !(k == 4 && o2 == o1)) select(o2, p2);
    // Kind 2 measures a single element; between two elements the dimension is created as kind 0.
    if (k == 2) k = 0;
  }
  std::vector<KovAnnSelection*> list;
  for (auto& s : sel) list.push_back(s.get());
  KovIDrwDimDimension* d = KovCreateDimension(view, list.data(), static_cast<int>(list.size()), k,
                                              position, o, 0);
  // Substitute geometry stays in the view hidden. Its lines answer the
  // lineic graphic properties only, which HideObject falls back on where an
  // object has no general ones.
  if (n == 0)
    for (int i = 0; i < 2; ++i)
      if (g[i]) HideObject(g[i]);
  sel.clear();
  // The members are set after a successful creation alone, so on failure ProcessElement explodes
  // with no dimension to delete.
  if (!d) return 1;
  dimension = d;
  object = d;
  return 0;
}

// ---------------------------------------------------------------------------
// Factories.

namespace {
// Shared body of the factories below; the result is null when there is no memory for the object.
template <typename T>
ZylImportableElement* make(int32_t a, int32_t b) {
  return new (std::nothrow) T(a, b);
}
}  // namespace

ZylImportableElement* fctZylImportableDimension2(int32_t a, int32_t b) { return make<ZylImportableDimension2>(a, b); }
ZylImportableElement* fctZylImportableDimension17(int32_t a, int32_t b) { return make<ZylImportableDimension17>(a, b); }
ZylImportableElement* fctZylImportableDimension4(int32_t a, int32_t b) { return make<ZylImportableDimension4>(a, b); }
ZylImportableElement* fctZylImportableDimension5(int32_t a, int32_t b) { return make<ZylImportableDimension5>(a, b); }
ZylImportableElement* fctZylImportableDimension9(int32_t a, int32_t b) { return make<ZylImportableDimension9>(a, b); }
ZylImportableElement* fctZylImportableDimension20(int32_t a, int32_t b) { return make<ZylImportableDimension20>(a, b); }
ZylImportableElement* fctZylImportableDimension14(int32_t a, int32_t b) { return make<ZylImportableDimension14>(a, b); }
