// Geometry exportables: points, lines, circles and arcs, ellipses, parabolas,
// hyperbolas and splines of a drawing view, generated edges and sketch
// elements alike, converted from view to sheet coordinates.
#include <algorithm>
#include <cmath>
#include <new>
#include <string>

#include "zylexport.h"

namespace {

KovTrace g_trace1("ZylExport1", "ZylExport1 Trace ", 0, "STDERR", 1024);
KovTrace g_trace2("ZylExport2", "ZylExport2 Trace ", 0, "STDERR", 1024);
KovTrace g_trace3("ZylExport3", "ZylExport3 Trace ", 0, "STDERR", 1024);

// Entry and exit lines of ProcessElement.
struct Scope {
  explicit Scope(const char* cls) : cls(cls) {
    g_trace2.Trace(std::string("--> ") + cls + "::ProcessElement");
  }
  ~Scope() { g_trace2.Trace(std::string("<-- ") + cls + "::ProcessElement"); }
  const char* cls;
};

// Scale and angle of a view's make-up; 1 and 0 for a view without one.
struct Frame {
  double scale = 1.0, angle = 0.0;
};
Frame frame_of(KovIView_var view) {
  Frame f;
  if (KovIDftViewMakeUp* m = view ? KovFindViewMakeUp(view) : nullptr) {
    f.scale = m->GetScale();
    f.angle = m->GetAngle();
  }
  return f;
}

// The curve of a generated edge when it is of type T; null otherwise.
template <typename T>
T* edge_curve(KovBaseUnknown* item, bool& generated) {
  auto* edge = item ? item->QueryInterface<KovIDrawEdge>() : nullptr;
  generated = edge != nullptr;
  KovBaseUnknown* g = edge ? edge->GetGeometry() : nullptr;
  return g ? dynamic_cast<T*>(g) : nullptr;
}

bool coordinates(const KovI2DPoint* p, double xy[2]) {
  if (!p) return false;
  p->GetCoordinates(xy);
  return true;
}

const int32_t kTemporaryPoint[8] = {1, 0, 0, 0, 0, 0, 0, 0};

}  // namespace

#define ZYL_FACTORY(name)                                           \
  ZylExportableElement* fct##name(KovBaseUnknown_var item) {        \
    return new (std::nothrow) name(item);                           \
  }
ZYL_FACTORY(ZylExportablePoint)
ZYL_FACTORY(ZylExportableLine)
ZYL_FACTORY(ZylExportableCircle)
ZYL_FACTORY(ZylExportableEllipse)
ZYL_FACTORY(ZylExportableParaSpline)
ZYL_FACTORY(ZylExportableHyperSpline)
ZYL_FACTORY(ZylExportableCurveSpline)
#undef ZYL_FACTORY

int ZylExportablePoint::ProcessElement() {
  Scope scope("ZylExportablePoint");
  bool generated = false;
  double v[2];
  if (auto* p = edge_curve<KovPPoint>(item, generated)) {
    v[0] = p->uv[0], v[1] = p->uv[1];
  } else if (generated || !coordinates(item ? item->QueryInterface<KovI2DPoint>() : nullptr, v)) {
    return 0;
  }
  double s[2];
  KovDrwCoordConverter(view).ViewToSheet(v, s);
  attributes.SetCount(2);
  attributes.SetType(1);
  attributes.SetReals(s);
  return 0;
}

int ZylExportableLine::ProcessElement() {
  Scope scope("ZylExportableLine");
  bool generated = false;
  double a[2], b[2];
  if (auto* l = edge_curve<KovPLine>(item, generated)) {
    a[0] = l->start[0], a[1] = l->start[1], b[0] = l->end[0], b[1] = l->end[1];
  } else {
    auto* c = generated || !item ? nullptr : item->QueryInterface<KovI2DCurve>();
    if (!c || !coordinates(c->GetStartPoint(), a) || !coordinates(c->GetEndPoint(), b)) return 0;
  }
  KovDrwCoordConverter converter(view);
  double points[4];
  converter.ViewToSheet(a, points);
  converter.ViewToSheet(b, points + 2);

  Zylapi* api = Zylapi::CurAPI;
  int32_t header[8], count = 2, word = 0, status = 0;
  ZylElmPtr p1{0, 0}, p2{0, 0};
  std::copy_n(kTemporaryPoint, 8, header);
  api->Stoelm(header, &count, points, &word, &p1, &status);
  std::copy_n(kTemporaryPoint, 8, header);
  count = 2;
  api->Stoelm(header, &count, points + 2, &word, &p2, &status);
  double reals[5] = {};
  status = 0;
  api->Line(&p1, &p2, points, points + 2, reals, &status);
  // A line that Line refused has no reals: storing its record would store a
  // wrong element, so the record stays unfilled and nothing is stored.
  if (status == 0) {
    attributes.SetCount(5);
    attributes.SetType(2);
    attributes.SetReals(reals);
  } else {
    g_trace3.Trace("ZylExportableLine: Line failed, status " + std::to_string(status));
  }
  api->Erasee(&p1, &status);
  api->Erasee(&p2, &status);
  return 0;
}

int ZylExportableCircle::ProcessElement() {
  Scope scope("ZylExportableCircle");
  bool generated = false;
  double c[2], r, t0, t1;
  if (auto* k = edge_curve<KovPCircle>(item, generated)) {
    c[0] = k->centre[0], c[1] = k->centre[1], r = k->radius, t0 = k->t0, t1 = k->t1;
  } else if (auto* k = generated || !item ? nullptr : dynamic_cast<Kov2DCircle*>(item)) {
    c[0] = k->cx, c[1] = k->cy, r = k->radius, t0 = k->start_angle, t1 = k->end_angle;
  } else {
    return 0;
  }
  const Frame f = frame_of(view);
  double reals[5];
  KovDrwCoordConverter(view).ViewToSheet(c, reals);
  reals[2] = f.scale * r;
  reals[3] = f.angle + t0;
  reals[4] = f.angle + t1;
  attributes.SetCount(5);
  attributes.SetType(3);
  attributes.SetReals(reals);
  return 0;
}

int ZylExportableEllipse::ProcessElement() {
  Scope scope("ZylExportableEllipse");
  bool generated = false;
  const Frame f = frame_of(view);
  double c[2], a, b, phi, t0, t1;
  if (auto* e = edge_curve<KovPEllipse>(item, generated)) {
    c[0] = e->centre[0], c[1] = e->centre[1], a = e->major, b = e->minor;
    phi = e->axis_angle + f.angle;
    t0 = f.angle + e->t0, t1 = f.angle + e->t1;
  } else if (auto* e = generated || !item ? nullptr : dynamic_cast<Kov2DEllipse*>(item)) {
    c[0] = e->cx, c[1] = e->cy, a = e->major;
    const double ratio = e->major != 0 ? e->minor / e->major : 0.0;
    b = a * ratio;
    phi = std::atan2(e->dy, e->dx) + f.angle;
    t0 = e->start_param, t1 = e->end_param;
  } else {
    return 0;
  }
  double reals[8];
  KovDrwCoordConverter(view).ViewToSheet(c, reals);
  const double s = f.scale, cp = std::cos(phi), sp = std::sin(phi);
  reals[2] = s * a * cp, reals[3] = s * a * sp;
  reals[4] = -s * b * sp, reals[5] = s * b * cp;
  reals[6] = t0, reals[7] = t1;
  int32_t status = 0;
  Zylapi::CurAPI->Cvelrp(reals, &legacy, &status);
  // Set whatever Cvelrp reported: the header is then rewritten on the handle
  // it left (none when it stored nothing), and the record is never stored.
  conic_stored = 1;
  if (status != 0)
    g_trace3.Trace("ZylExportableEllipse: Cvelrp failed, status " + std::to_string(status));
  return 0;
}

// No legacy element carries a parabola or a hyperbola: nothing is filled and
// the record is not stored.
int ZylExportableParaSpline::ProcessElement() {
  Scope scope("ZylExportableParaSpline");
  return 0;
}
int ZylExportableHyperSpline::ProcessElement() {
  Scope scope("ZylExportableHyperSpline");
  return 0;
}

int ZylExportableCurveSpline::ProcessElement() {
  Scope scope("ZylExportableCurveSpline");
  bool generated = false;
  KovDrwCoordConverter converter(view);
  std::vector<Point2D> p;
  std::vector<Vector2D> v;
  if (auto* sp = edge_curve<KovPSpline>(item, generated)) {
    const int n = sp->GetNumberOfPoints();
    for (int i = 0; i < n; ++i) {
      double s[2];
      converter.ViewToSheet(sp->points[i].data(), s);
      p.push_back({s[0], s[1]});
      const bool has = i < static_cast<int>(sp->tangents.size());
      v.push_back({has ? sp->tangents[i][0] : 0.0, has ? sp->tangents[i][1] : 0.0});
    }
  } else if (auto* sp = generated || !item ? nullptr : dynamic_cast<Kov2DSpline*>(item)) {
    const int n = static_cast<int>(sp->points.size());
    for (int j = 0; j < n; ++j) {
      double xy[2], s[2], t[2] = {1, 0};
      if (!coordinates(sp->points[j], xy)) continue;
      const double a = frame_of(view).angle;
      converter.ViewToSheet(xy, s);
      KovSplineTangent(sp, j, t);
      const double theta = std::atan2(t[1], t[0]);
      p.push_back({s[0], s[1]});
      v.push_back({std::cos(theta + a), std::sin(theta + a)});
    }
  } else {
    return 0;
  }
  const int32_t n = static_cast<int32_t>(p.size());
  // A spline of no point has no last chord to clear and nothing to store.
  if (n == 0) {
    g_trace3.Trace("ZylExportableCurveSpline: a spline of no point is not stored");
    return 0;
  }
  // StoSpl takes at most 200 points: a longer spline is stored in pieces of
  // at most 200 points, each starting at the last point of the one before.
  if (n > kZylExportSplinePoints)
    g_trace3.Trace("ZylExportableCurveSpline: spline of " + std::to_string(n) +
                   " points stored in pieces of at most " + std::to_string(kZylExportSplinePoints));
  static Point2D P[kZylExportSplinePoints];
  static Vector2D V[kZylExportSplinePoints];
  static double D[kZylExportSplinePoints];
  int32_t begin = 0;
  do {
    int32_t m = std::min(n - begin, kZylExportSplinePoints);
    for (int32_t i = 0; i < m; ++i) P[i] = p[begin + i], V[i] = v[begin + i];
    for (int32_t i = 0; i + 1 < m; ++i) D[i] = std::hypot(P[i + 1].x - P[i].x, P[i + 1].y - P[i].y);
    D[m - 1] = 0;
    ZylElmPtr elm{0, 0};
    int32_t status = 0;
    Zylapi::CurAPI->StoSpl(&m, P, V, D, &elm, &status);
    // Set whatever StoSpl reported: the header is then rewritten on the
    // handle it left (none when it stored nothing), and the record is never
    // stored.
    if (status != 0)
      g_trace3.Trace("ZylExportableCurveSpline: StoSpl failed, status " + std::to_string(status));
    if (begin == 0)
      legacy = elm;
    else
      pieces.push_back(elm);
    spline_stored = 1;
    begin += kZylExportSplinePoints - 1;
  } while (begin < n - 1);
  return 0;
}
