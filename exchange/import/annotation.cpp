// Annotation importers: member expansion of composite legacy elements,
// arrows, balloons, delta composites, text lines, delta symbols and the
// composite texts.
#include <cmath>
#include <cstdint>
#include <new>
#include <string>

#include "kovdrafting_texts.h"
#include "zylimport_texts.h"

namespace {

KovTrace g_trace1("ZylImport1", "ZylImport1 Trace ", 0, "STDERR", 1024);
KovTrace g_trace2("ZylImport2", "ZylImport2 Trace ", 0, "STDERR", 1024);
KovTrace g_trace3("ZylImport3", "ZylImport3 Trace ", 0, "STDERR", 1024);

// Turns a legacy length into millimetres. With units_per_inch 1, a stored 2 gives 50.8. Without a
// current model the divisor is 25.4, so the value passes through unchanged.
double mm(double legacy) {
  ZylImportableModel* m = ZylImportableModel::Current();
  return legacy * 25.4 / (m ? m->units_per_inch : 25.4);
}

// Scale and angle (radians) of the current view's make-up; 1 and 0 without.
void view_makeup(double& scale, double& angle) {
  // Set before the lookup so that a view without make-up gives unscaled, unturned geometry. A
  // make-up may still report scale 0, so callers that divide by it have to check.
  scale = 1, angle = 0;
  if (KovIDftViewMakeUp* m = KovFindViewMakeUp(ZylImportStatics().view)) {
    scale = m->GetScale();
    angle = m->GetAngle();
  }
}

// Takes coordinates already in millimetres; callers convert with mm() first. Without a factory the
// result is null, and callers store it in object as it is.
KovBaseUnknown* make_line(double x1, double y1, double x2, double y2) {
  KovI2DWFFactory* f = ZylImportStatics().factory;
  const double a[2] = {x1, y1}, b[2] = {x2, y2};
  return f ? f->CreateLine(a, b) : nullptr;
}

// The last members of two types; second words 0 when there is none.
void last_members(ZylElmPtr handle, int32_t type_a, ZylElmPtr& a, int32_t type_b, ZylElmPtr& b) {
  Zylapi* api = Zylapi::CurAPI;
  // Cleared first so that callers can test the second word of each handle to learn whether the
  // type was met.
  a = b = ZylElmPtr{0, 0};
  int32_t option = 0, n = 0, word = 0;
  api->MemCnt(&handle, &option, &n, &word);
  // The loop runs to the end without stopping at a match, so a later member replaces an earlier
  // one: with types 1002, 3, 1002 the handle for 1002 is that of index 2.
  for (int32_t i = 0; i < n; ++i) {
    ZylElmPtr m{0, 0};
    api->GetMem(&handle, 1, i, &m);
    int32_t type = 0, subtype = 0;
    api->ElmTyp(&m, &type, &subtype);
    if (type == type_a) a = m;
    if (type == type_b) b = m;
  }
}

// A legacy text read and written back: origin, parameters and text.
struct LegacyText {
  ZylElmPtr handle;
  int32_t ints[16] = {};
  double origin[6] = {};
  TextData data{};
  int32_t found = 0, status = 0;
  ZylString text;
  explicit LegacyText(ZylElmPtr h) : handle(h) {
    Zylapi::CurAPI->BrkTxt(0, &handle, ints, origin, &data, &found, &text, &status);
  }
  void Write(int32_t mode) {
    Zylapi::CurAPI->ModTxt(mode, &handle, ints, origin, &data, &found, &text, &status);
  }
};

template <typename T>
ZylImportableElement* make(int32_t first, int32_t second) {
  // A failed allocation gives null instead of an exception; ExpandMembers skips a member for which
  // it gets no importable.
  return new (std::nothrow) T(first, second);
}

}  // namespace

int ZylLeaderHeadSymbol(int code) {
  // Indexed directly by the code, so the range check below has to match the 65 entries. Code 11
  // gives 19; codes such as -1 or 65 give 0, the same as codes whose entry is 0.
  static const int kHeads[65] = {
      0,  14, 17, 14, 17, 14, 17, 14, 17, 0, 0, 19, 20, 18, 20, 14, 14, 15, 17, 15, 17, 0,
      0,  14, 17, 14, 17, 0,  0,  0,  0,  0, 0, 14, 17, 0,  0,  0,  0,  0,  0,  0,  0,  0,
      0,  0,  0,  0,  0,  0,  0,  0,  0,  0, 0, 0,  0,  0,  0,  0,  0,  0,  0,  0,  0};
  return code >= 0 && code <= 64 ? kHeads[code] : 0;
}

ZylImportableElement* fctZylImportableArrow(int32_t a, int32_t b) { return make<ZylImportableArrow>(a, b); }
ZylImportableElement* fctZylImportableBalloon(int32_t a, int32_t b) { return make<ZylImportableBalloon>(a, b); }
ZylImportableElement* fctZylImportableDeltaComp(int32_t a, int32_t b) { return make<ZylImportableDeltaComp>(a, b); }
ZylImportableElement* fctZylImportableTextline(int32_t a, int32_t b) { return make<ZylImportableTextline>(a, b); }
ZylImportableElement* fctZylImportableDelta(int32_t a, int32_t b) { return make<ZylImportableDelta>(a, b); }
ZylImportableElement* fctZylImportableDeltaCross(int32_t a, int32_t b) { return make<ZylImportableDeltaCross>(a, b); }
ZylImportableElement* fctZylImportableDeltaTriangle(int32_t a, int32_t b) {
  return make<ZylImportableDeltaTriangle>(a, b);
}
ZylImportableElement* fctZylImportableCSL(int32_t a, int32_t b) { return make<ZylImportableCSL>(a, b); }
ZylImportableElement* fctZylImportableTOAC(int32_t a, int32_t b) { return make<ZylImportableTOAC>(a, b); }
ZylImportableElement* fctZylImportableTextTable(int32_t a, int32_t b) { return make<ZylImportableTextTable>(a, b); }

// ---------------------------------------------------------------------------

ZylImportableAnnotation::~ZylImportableAnnotation() {
  // The annotation owns its member importables. The next pointer is read before the delete because
  // it lives in the element being freed.
  while (members) {
    ZylImportableElement* n = members->next;
    delete members;
    members = n;
  }
}

namespace {
// Annotations whose members are being imported, outermost first. A member
// that is one of them (a damaged file whose element contains itself, or its
// own owner) is skipped instead of expanded again without end.
std::vector<ZylElmPtr>& expanding() {
  // One stack shared by all annotations, so that a nested expansion sees every annotation still
  // open above it.
  static std::vector<ZylElmPtr> open;
  return open;
}
}  // namespace

// Makes an importable for each usable member and processes it at once. A member that is itself a
// composite comes back into this method through its ProcessElement, so the depth follows the
// nesting of the file. Importers that adjust legacy members must do so before calling this, since
// the members are read from the legacy model here.
int ZylImportableAnnotation::ExpandMembers() {
  Zylapi* api = Zylapi::CurAPI;
  int32_t option = 0, n = 0, word = 0;
  api->MemCnt(&handle, &option, &n, &word);
  std::vector<ZylElmPtr>& open = expanding();
  open.push_back(handle);
  // Pops the handle on every way out, an exception included; a handle left behind would make later
  // expansions skip that element as a cycle.
  struct Close {
    std::vector<ZylElmPtr>& open;
    ~Close() { open.pop_back(); }
  } close{open};
  for (int32_t i = 0; i < n; ++i) {
    // A member the library does not give keeps second word 0: skipped.
    ZylElmPtr m{0, 0};
    api->GetMem(&handle, 1, i, &m);
    if (m.second == 0 || api->ElmSho(&m) == 0) continue;
    bool cycle = false;
    // Both words of the handle must match. If A holds B and B holds A, the stack is A, B while B
    // is expanded, so the inner A is skipped. A member that merely occurs twice side by side is
    // still imported twice, because its handle is popped in between.
    for (const ZylElmPtr& o : open) cycle = cycle || (o.first == m.first && o.second == m.second);
    if (cycle) {
      g_trace1.Trace("Member " + std::to_string(i) + " contains its owner: skipped");
      continue;
    }
    ZylImportableElement* o = CreateImportableElement(m);
    if (!o) continue;
    // Inserted at the head, so the list runs in reverse member order. Linking and setting the
    // owner come before Process, so the element already belongs to this annotation while it is
    // processed.
    o->next = members;
    if (members) members->previous = o;
    members = o;
    o->owner = handle;
    o->Process();
  }
  return 0;
}

// A null object, or one that does not offer KovIModelEvents, is passed over silently.
void ZylImportableAnnotation::NotifyModify(KovBaseUnknown_var o) {
  if (auto* events = o ? o->QueryInterface<KovIModelEvents>() : nullptr)
    events->Dispatch(KovModify(o, "KovModify", 1));
}

// ---------------------------------------------------------------------------

int ZylImportableArrow::ProcessElement() {
  g_trace2.Trace("--> ZylImportableArrow::ProcessElement");
  Zylapi* api = Zylapi::CurAPI;
  LegacyText t(handle);
  double r[6];
  // The six reals are three points: the two ends of the arrow, then the position of the text.
  for (int k = 0; k < 6; ++k) r[k] = mm(t.origin[k]);
  // No text was found, so a bare arrow is made, with the second point passed ahead of the first.
  // Without a view or its annotation factory, object becomes null.
  if (t.found < 1) {
    KovIView_var v = ZylImportStatics().view;
    auto* f = v ? v->QueryInterface<KovIDrwAnnotationFactory>() : nullptr;
    const double first[2] = {r[0], r[1]}, second[2] = {r[2], r[3]};
    object = f ? f->CreateArrow(1, second, first) : nullptr;
  } else {
    double box[8] = {};
    api->TxtBox(&handle, box);
    KovListValKovBaseUnknown_var list = t.text.MakeComplexText(r[4], r[5], t.data, box);
    if (g_trace3.IsActive()) g_trace3.Trace("Size of hNxPtrList = " + std::to_string(list.size()));
    KovIDrwText* text = nullptr;
    for (std::size_t k = 0; k < list.size(); ++k) {
      // Only the first object of the list can become the text that carries the leader.
      if (k == 0 && list[0]) text = list[0]->QueryInterface<KovIDrwText>();
      if (g_trace3.IsActive())
        g_trace3.Trace("NextElement = " + std::to_string(reinterpret_cast<std::uintptr_t>(list[k])));
      // SetAnnotationProperties takes no argument, so each object in turn has to be put in the
      // object field before the call.
      object = list[k];
      SetAnnotationProperties();
    }
    if (text) {
      KovIDrwLeader* leader =
          KovTextFactory::CreateLeader(1, {KovMathPoint2D(r[0], r[1])}, -1, nullptr);
      // A head code outside 0..64 falls back to the second one, and if that is outside too, to 1.
      // Codes 70 and 90 thus end as 1, which the table turns into symbol 14.
      int u = api->ElmEC1(&handle);
      if (u < 0 || u > 64) u = api->ElmEC2(&handle);
      if (u < 0 || u > 64) u = 1;
      if (leader) {
        leader->SetHeadSymbol(ZylLeaderHeadSymbol(u));
        if (auto* with = text->QueryInterface<KovIDrwEltWithLeader>()) with->AddLeader(leader);
        NotifyModify(leader);
      }
    }
    // The loop left the last list entry here; the annotation ends up standing for its text, or
    // null if the first entry was none.
    object = text;
  }
  g_trace2.Trace("<-- ZylImportableArrow::ProcessElement");
  return 0;
}

int ZylImportableBalloon::ProcessElement() {
  g_trace2.Trace("--> ZylImportableBalloon::ProcessElement");
  double k = 1, angle = 0;
  view_makeup(k, angle);
  // The radius is divided by the scale below, so a scale this close to zero skips the adjustment;
  // the members are still imported.
  if (std::abs(k) > 0.001) {
    ZylElmPtr text{0, 0}, circle{0, 0};
    last_members(handle, 1002, text, 3, circle);
    if (text.second > 0 && circle.second > 0 && ZylImportHoldsItsReals(circle)) {
      Zylapi* api = Zylapi::CurAPI;
      double centre[2] = {0, 0}, radius = 0;
      api->RetrvE(&circle, 2, 0, centre);
      api->RetrvE(&circle, 1, 2, &radius);
      LegacyText t(text);
      // The circle and text are changed in the legacy model, in legacy units, so that
      // ExpandMembers then imports the adjusted values. A radius of 10 in a view of scale 2
      // becomes 5.
      double r = radius / k;
      api->ReplacE(&circle, 1, 2, &r);
      double x = centre[0];
      // r / sqrt(2) is half the side of the square inscribed in the circle. Just 0 starts half an
      // HzSpace inside its left side, Just 2 mirrors that on the right, and other values stay at
      // the centre. With r 5 and HzSpace 2, Just 0 gives the centre minus about 2.54.
      if (t.data.Just == 0) x = centre[0] - r / std::sqrt(2.0) + 0.5 * t.data.HzSpace;
      if (t.data.Just == 2) x = centre[0] + r / std::sqrt(2.0) - 0.5 * t.data.HzSpace;
      t.origin[0] = x, t.origin[1] = centre[1];
      t.Write(0);
    }
  }
  ExpandMembers();
  g_trace2.Trace("<-- ZylImportableBalloon::ProcessElement");
  return 0;
}

int ZylImportableDeltaComp::ProcessElement() {
  g_trace2.Trace("--> ZylImportableDeltaComp::ProcessElement");
  ZylElmPtr text{0, 0}, delta{0, 0};
  last_members(handle, 1002, text, 2002, delta);
  if (text.second > 0 && delta.second > 0 && ZylImportHoldsItsReals(delta)) {
    double p[2] = {0, 0};
    Zylapi::CurAPI->RetrvE(&delta, 2, 0, p);
    LegacyText t(text);
    t.origin[0] = p[0], t.origin[1] = p[1];
    // The 2, 2 pair is what the export's anchor table holds for anchor 5; together with the origin
    // it places the text on the delta's point.
    t.data.HzPos = 2, t.data.VPos = 2;
    t.Write(0);
  }
  // Without a member of type 2002 nothing of the composite is imported, its text included.
  if (delta.second > 0) ExpandMembers();
  g_trace2.Trace("<-- ZylImportableDeltaComp::ProcessElement");
  return 0;
}

int ZylImportableTextline::ProcessElement() {
  g_trace2.Trace("--> ZylImportableTextline::ProcessElement");
  Zylapi* api = Zylapi::CurAPI;
  int32_t option = 0, n = 0, word = 0;
  api->MemCnt(&handle, &option, &n, &word);
  // A separate pass ahead of the expansion: every text member must be written back before
  // ExpandMembers reads it.
  for (int32_t i = 0; i < n; ++i) {
    ZylElmPtr m{0, 0};
    api->GetMem(&handle, 1, i, &m);
    int32_t type = 0, subtype = 0;
    api->ElmTyp(&m, &type, &subtype);
    if (type != 1002) continue;
    LegacyText t(m);
    t.data.SclTurn = 3;
    t.Write(2);
  }
  ExpandMembers();
  g_trace2.Trace("<-- ZylImportableTextline::ProcessElement");
  return 0;
}

int ZylImportableCSL::ProcessElement() {
  g_trace2.Trace("--> ZylImportableCSL::ProcessElement");
  // The composite has no geometry of its own; all it yields comes from its members.
  return ExpandMembers();
}

int ZylImportableTOAC::ProcessElement() {
  g_trace2.Trace("--> ZylImportableTOAC::ProcessElement");
  return ExpandMembers();
}

int ZylImportableTextTable::ProcessElement() {
  g_trace2.Trace("--> ZylImportableTextTable::ProcessElement");
  return ExpandMembers();
}

// ---------------------------------------------------------------------------
// Delta symbols.

int ZylImportableDelta::ProcessElement() {
  g_trace2.Trace("--> ZylImportableDelta::ProcessElement");
  // Each row holds centre x, centre y, radius, start angle and end angle in radians, relative to
  // the symbol's point at s = 1. The rows join into one outline with the base line: the corner
  // arcs reach down to -2.159 - 1.143 = -3.302, the height at which that line is drawn.
  static const double kArcs[5][5] = {{4.699, -2.159, 1.143, -1.5708, 0.26233},
                                     {-18.5877, -8.951, 25.4, 0.28356, 0.53368},
                                     {0, 2.032, 3.81, 0.53368, 2.608},
                                     {18.5877, -8.951, 25.4, 2.608, 2.8578},
                                     {-4.699, -2.159, 1.143, 2.8578, 4.71239}};
  Zylapi* api = Zylapi::CurAPI;
  double p[2] = {0, 0}, h = 0;
  api->RetrvE(&handle, 2, 0, p);
  api->RetrvE(&handle, 1, 4, &h);
  double k = 1, a = 0;
  view_makeup(k, a);
  // A zero view scale would put the symbol at infinity: it is drawn unscaled.
  if (k == 0) k = 1;
  bool turned = std::abs(a) >= 0.001;
  // Turned against the view's angle; an angle below 0.001 counts as none.
  double turn = turned ? -a : 0, c = std::cos(turn), s0 = std::sin(turn);
  double x = mm(p[0]), y = mm(p[1]);
  // The outline is drawn for a size of 25.4 mm, so a size of 25.4 mm in a view of scale 2 gives s
  // = 0.5.
  double s = mm(h) / 25.4 / k;
  auto rotated = [&](double px, double py) {
    double dx = px - x, dy = py - y;
    return std::array<double, 2>{x + dx * c - dy * s0, y + dx * s0 + dy * c};
  };
  auto b1 = rotated(x - 4.699 * s, y - 3.302 * s), b2 = rotated(x + 4.699 * s, y - 3.302 * s);
  object = make_line(b1[0], b1[1], b2[0], b2[1]);
  // Called after each piece, because object is overwritten by the next one.
  SetGraphicProperties();
  KovI2DWFFactory* f = ZylImportStatics().factory;
  for (const auto& row : kArcs) {
    auto centre = rotated(x + row[0] * s, y + row[1] * s);
    const double cxy[2] = {centre[0], centre[1]};
    // Rotating the centre does not turn the arc itself, so the same turn is added to both angles.
    object = f ? f->CreateArc(cxy, row[2] * s, row[3] + turn, row[4] + turn) : nullptr;
    SetGraphicProperties();
  }
  g_trace2.Trace("<-- ZylImportableDelta::ProcessElement");
  return 0;
}

int ZylImportableDeltaCross::ProcessElement() {
  Zylapi* api = Zylapi::CurAPI;
  double p[2] = {0, 0}, d[2] = {0, 0}, size = 0;
  api->RetrvE(&handle, 2, 0, p);
  api->RetrvE(&handle, 2, 2, d);
  api->RetrvE(&handle, 1, 4, &size);
  double k = 1, a = 0;
  view_makeup(k, a);
  if (k == 0) k = 1;
  // Half the size, divided by the view scale: 20 mm at scale 2 gives 5. With direction (1, 0) the
  // first line then runs from 5 above the centre to 5 below, and the second from 5 right to 5
  // left.
  double cx = mm(p[0]), cy = mm(p[1]), e = mm(size) * 0.5 / k;
  object = make_line(cx - e * d[1], cy + e * d[0], cx + e * d[1], cy - e * d[0]);
  SetGraphicProperties();
  object = make_line(cx + e * d[0], cy + e * d[1], cx - e * d[0], cy - e * d[1]);
  return 0;
}

int ZylImportableDeltaTriangle::ProcessElement() {
  Zylapi* api = Zylapi::CurAPI;
  double p[2] = {0, 0}, d[2] = {0, 0}, side = 0;
  api->RetrvE(&handle, 2, 0, p);
  api->RetrvE(&handle, 2, 2, d);
  api->RetrvE(&handle, 1, 4, &side);
  double px = mm(p[0]), py = mm(p[1]), l = mm(side);
  int32_t type = 0, subtype = 0;
  api->ElmTyp(&handle, &type, &subtype);
  // The style is asked for only on a type 2002, subtype 4 element for which ElmSho is not 0;
  // otherwise fill stays 0 and just the outline is drawn.
  int32_t fill = type == 2002 && subtype == 4 && api->ElmSho(&handle) != 0 ? api->ElmStl(&handle) : 0;
  double qx = px + l * d[0], qy = py + l * d[1];
  // Height of an equilateral triangle. The third corner lies to the left of the direction: from
  // (0, 0) with direction (1, 0) and side 10 the corners are (10, 0) and (5, 8.66).
  double h = std::sqrt(3.0) / 2 * l;
  double tx = px + 0.5 * l * d[0] - h * d[1], ty = py + 0.5 * l * d[1] + h * d[0];
  std::vector<KovBaseUnknown*> boundary;
  object = make_line(px, py, qx, qy);
  SetGraphicProperties();
  // The sides are collected in drawing order, each starting where the last ended, so they form a
  // closed boundary for the fill.
  if (fill == -1) boundary.push_back(object);
  object = make_line(qx, qy, tx, ty);
  SetGraphicProperties();
  if (fill == -1) boundary.push_back(object);
  object = make_line(tx, ty, px, py);
  if (fill == -1) boundary.push_back(object);
  if (fill != -1) return 0;
  KovIContainer_var container = ZylImportStatics().container;
  auto* factory = container ? container->QueryInterface<KovIDrwFactory>() : nullptr;
  KovBaseUnknown* made = factory ? factory->CreateObject("KovIDrwPattern") : nullptr;
  auto* pattern = made ? made->QueryInterface<KovIDrwPattern>() : nullptr;
  // Without a pattern the outline already drawn stays, unfilled.
  if (!pattern) return 0;
  int rgb[3];
  // If no colour can be had for the element, the pattern keeps the one it was created with.
  if (ZylImportColour(api->ElmCol(&handle), rgb)) {
    int packed = 0;
    EncodeRGB(rgb[0], rgb[1], rgb[2], 255, packed);
    pattern->SetColor(packed);
  }
  KovBaseUnknown* area = nullptr;
  KovDrwAreaFillCompute::ComputeDrwArea(pattern, 0, boundary, nullptr, area);
  return 0;
}
