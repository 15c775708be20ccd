// Geometry importers: points, lines with their arrow ends, circles and arcs,
// conics, splines and polylines, with the solid fills of circles and closed
// polylines.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "zylimport.h"
#include "zylimport_interfaces.h"

namespace {

// Reports splines and polylines that are cut to the size of their buffers.
KovTrace g_trace3("ZylImport3", "ZylImport3 Trace ", 0, "STDERR", 1024);

// Sizes the work arrays of the spline importer and also limits how many poles it uses.
constexpr int kMaxPoles = 200;

// Falls back to 25.4 without a current model, so that mm then leaves values as they are.
double upi() {
  ZylImportableModel* m = ZylImportableModel::Current();
  return m ? m->units_per_inch : 25.4;
}
// With 1 unit per inch, 2 becomes 50.8.
double mm(double v) { return v * 25.4 / upi(); }

KovI2DWFFactory* factory() { return ZylImportStatics().factory; }

// Scale of the current view's make-up; 1 when it has none.
double view_scale() {
  // Used both to divide paper distances and to multiply spline offsets.
  KovIDftViewMakeUp* m = KovFindViewMakeUp(ZylImportStatics().view);
  return m ? m->GetScale() : 1.0;
}

// Null without a container or without the interface; the fills are then skipped, while the outline
// itself is still made.
KovIDrwFactory* feature_factory() {
  KovIContainer_var c = ZylImportStatics().container;
  return c ? c->QueryInterface<KovIDrwFactory>() : nullptr;
}

// The solid fill of a closed outline, in the element's legacy colour.
void solid_fill(KovIDrwPattern* pattern, ZylElmPtr handle,
                const std::vector<KovBaseUnknown*>& outline) {
  if (!pattern) return;
  int rgb[3];
  // Without a usable colour the area is still filled, with the colour the pattern already has.
  if (ZylImportColour(Zylapi::CurAPI->ElmCol(&handle), rgb)) {
    int packed = 0;
    EncodeRGB(rgb[0], rgb[1], rgb[2], 255, packed);
    pattern->SetColor(packed);
  }
  // Each solid fill is an area of its own, so the pointer starts at null and is not kept
  // afterwards.
  KovBaseUnknown* fill = nullptr;
  KovDrwAreaFillCompute::ComputeDrwArea(pattern, 0, outline, nullptr, fill);
}

// Both points must already be in millimetres, as they are for arrow.
KovBaseUnknown* line(const double a[2], const double b[2]) {
  KovI2DWFFactory* f = factory();
  return f ? f->CreateLine(a, b) : nullptr;
}

// The order is tail first, then head. It depends on the current view and not on the wireframe
// factory, and gives null when the view has no annotation factory.
KovBaseUnknown* arrow(int symbol, const double tail[2], const double head[2]) {
  KovIView_var v = ZylImportStatics().view;
  auto* f = v ? v->QueryInterface<KovIDrwAnnotationFactory>() : nullptr;
  return f ? f->CreateArrow(symbol, tail, head) : nullptr;
}

// Does nothing for an object that is not a 2D curve.
void hide_ends(KovBaseUnknown* curve) {
  auto* c = ZylInterfaceOf<KovI2DCurve>(curve);
  if (!c) return;
  HidePoint(c->GetStartPoint());
  HidePoint(c->GetEndPoint());
}

// A point of a spline bay at parameter t, moved by offset along the bay's
// left normal. The coefficient rows are the bay's x and y polynomials
// c0 + c1 t + c2 t^2 + c3 t^3.
void bay_point(double t, double* rows, double offset, double xy[2]) {
  double xyz[3] = {0, 0, 0};
  Zylapi::CurAPI->BayPt(&t, rows, xyz);
  xy[0] = xyz[0], xy[1] = xyz[1];
  // Without an offset the direction is not needed.
  if (offset == 0) return;
  // First derivatives of the two polynomials; x has its coefficients in rows 0 to 3 and y in rows
  // 4 to 7.
  double dx = rows[1] + 2 * rows[2] * t + 3 * rows[3] * t * t;
  double dy = rows[5] + 2 * rows[6] * t + 3 * rows[7] * t * t;
  double n = std::hypot(dx, dy);
  // The direction turned a quarter to the left and scaled to the offset: a derivative of (3, 4)
  // with offset 10 moves the point by (-8, 6). Where the derivative is zero there is no normal,
  // and the point stays where it is.
  if (n > 0) xy[0] -= offset * dy / n, xy[1] += offset * dx / n;
}

}  // namespace

// Sorts end codes by how the line importer draws them: 1 is an arrow along the line itself, 2 a
// short arrow placed outside the end, and 0 no arrow. Codes 9 and 10 give 0 because they are
// handled separately, for subtypes 2 and 3.
int GetEndClass(int code) {
  switch (code) {
    case 1: case 2: case 5: case 6: case 11: case 12: case 13: case 14: case 15: case 16:
    case 17: case 18: case 23: case 24: case 33: case 34:
      return 1;
    case 3: case 4: case 7: case 8: case 19: case 20: case 25: case 26: case 41: case 42:
      return 2;
    default:
      return 0;
  }
}

// Null is accepted, so callers can pass the result of GetStartPoint or GetEndPoint directly.
void HidePoint(KovI2DPoint* point) {
  if (!point) return;
  if (auto* p = ZylInterfaceOf<KovIPointGraphicProperties>(point)) {
    p->SetDisplay(0);
    if (auto* ev = ZylInterfaceOf<KovIModelEvents>(point))
      ev->Dispatch(KovModifyAttribut(point, p, "KovIPointGraphicProperties", 0));
  }
}

int ZylImportablePoint::ProcessElement() {
  double xy[2] = {0, 0};
  Zylapi::CurAPI->RetrvE(&handle, 2, 0, xy);
  if (KovI2DWFFactory* f = factory()) object = f->CreatePoint(mm(xy[0]), mm(xy[1]));
  return 0;
}

// The reals are the centre at 0 and 1, the radius at 2 and the two angles at 3 and 4. A full turn
// becomes a circle, anything else an arc.
int ZylImportableCircle::ProcessElement() {
  Zylapi* api = Zylapi::CurAPI;
  double c[2] = {0, 0}, r = 0, angles[2] = {0, 0};
  api->RetrvE(&handle, 2, 0, c);
  api->RetrvE(&handle, 1, 2, &r);
  api->RetrvE(&handle, 2, 3, angles);
  KovI2DWFFactory* f = factory();
  if (!f) return 0;
  const double centre[2] = {mm(c[0]), mm(c[1])};
  // Angles are compared with a tolerance, since a stored full turn need not equal 2 pi exactly: 0
  // to 6.2832 still counts as a circle.
  if (std::fabs(Kov2PI - angles[1]) <= 0.001 && std::fabs(angles[0]) <= 0.001)
    object = f->CreateCircle(centre, mm(r));
  else
    object = f->CreateArc(centre, mm(r), angles[0], angles[1]);
  int32_t type = 0, subtype = 0;
  api->ElmTyp(&handle, &type, &subtype);
  // Only a visible circle of subtype 2 with style -1 is filled. The curve must exist already,
  // because it is the whole outline of the fill.
  if (object && type == 3 && subtype == 2 && api->ElmStl(&handle) == -1 && api->ElmSho(&handle) != 0) {
    KovIDrwFactory* df = feature_factory();
    KovBaseUnknown* p = df ? df->CreateObject("KovIDrwPattern") : nullptr;
    solid_fill(p ? p->QueryInterface<KovIDrwPattern>() : nullptr, handle, {object});
  }
  return 0;
}

int ZylImportableConic::ProcessElement() {
  double r[8] = {};
  int32_t option = 1, status = 0;
  Zylapi::CurAPI->CvRpEl(&option, &handle, r, &status);
  // The first six values are the centre and the two axis vectors, which are lengths. The last two
  // are the ends of the arc along the curve and must not be converted.
  for (int k = 0; k < 6; ++k) r[k] = mm(r[k]);
  double a = std::sqrt(r[2] * r[2] + r[3] * r[3]);
  double b = std::sqrt(r[4] * r[4] + r[5] * r[5]);
  double start = r[6], end = r[7];
  // The sign follows the cross product of the two axes. When the second axis lies clockwise from
  // the first, the ends are swapped: (2, 0) and (0, -1) give -2, so the arc starts at r[7].
  if (std::atan2(r[2] * r[5] - r[3] * r[4], r[2] * r[3] + r[4] * r[5]) < 0) start = r[7], end = r[6];
  const double centre[2] = {r[0], r[1]}, direction[2] = {r[2], r[3]};
  if (KovI2DWFFactory* f = factory()) object = f->CreateEllipseArc(centre, direction, a, b, start, end);
  return 0;
}

// Chooses between a plain line and one or two arrows by the classes of the two end codes. Where
// several objects are made, each but the last gets its properties here, and Process handles the
// last one.
int ZylImportableLine::ProcessElement() {
  Zylapi* api = Zylapi::CurAPI;
  int32_t e1 = api->ElmEC1(&handle), e2 = api->ElmEC2(&handle);
  int32_t type = 0, subtype = 0, status = 0;
  api->ElmTyp(&handle, &type, &subtype);
  double p1[2] = {0, 0}, p2[2] = {0, 0};
  api->EndPts(&handle, &p1[0], &p1[1], &p2[0], &p2[1], &status);
  for (double* p : {p1, p2}) p[0] = mm(p[0]), p[1] = mm(p[1]);
  int c1 = GetEndClass(e1), c2 = GetEndClass(e2);
  // Points from p2 towards p1, which fixes the signs of all the shifts below.
  double d[2] = {p1[0] - p2[0], p1[1] - p2[1]};
  double dist = std::hypot(d[0], d[1]);
  // Keeps the divisions below from dividing by zero when both ends coincide.
  if (dist < 0.0001) dist = 0.1;

  if (subtype == 2 || subtype == 3) {
    double k = 3.0 / view_scale();
    // A step of 3 divided by the view scale. Code 10 draws p1 in and code 9 pushes it out: with p1
    // at (10, 0), p2 at (0, 0) and scale 1 it moves to (7, 0) or (13, 0).
    if (e1 == 10) p1[0] -= k * d[0] / dist, p1[1] -= k * d[1] / dist;
    if (e1 == 9) p1[0] += k * d[0] / dist, p1[1] += k * d[1] / dist;
    object = line(p1, p2);
    hide_ends(object);
    return 0;
  }
  if (c1 == 0 && c2 == 0) {
    object = line(p1, p2);
    // End points are hidden along with a hidden line, and also when the line belongs to another
    // element.
    if (api->ElmSho(&handle) == 0 || owner.second != 0) hide_ends(object);
    return 0;
  }
  int a1, a2, a3, a4, a5;
  if (c1 == 1 && c2 == 0) {
    // The head goes to the end that carries the symbol, so the points are passed in reverse here.
    object = arrow(GetEndSymbol(e1, a1, a2, a3, a4, a5), p2, p1);
  } else if (c1 == 0 && c2 == 1) {
    object = arrow(GetEndSymbol(e2, a1, a2, a3, a4, a5), p1, p2);
  } else if (c1 == 2 || c2 == 2) {
    int32_t ot = 0, os = 0;
    api->ElmTyp(&owner, &ot, &os);
    // For these two owner types the line itself is drawn as well; for others only the short arrows
    // are made.
    if (ot == 3015 || ot == 3020) {
      object = line(p1, p2);
      // Needed now, because object is about to be replaced by an arrow.
      SetGraphicProperties();
    }
    // The arrows are 3.8 mm long and start outside the line, pointing inwards: with p1 at (10, 0)
    // and p2 at (0, 0) the tails are at (13.8, 0) and (-3.8, 0).
    double u[2] = {d[0] * 3.8 / dist, d[1] * 3.8 / dist};
    if (c1 == 2) {
      const double tail[2] = {p1[0] + u[0], p1[1] + u[1]};
      object = arrow(GetEndSymbol(e1, a1, a2, a3, a4, a5), tail, p1);
      SetGraphicProperties();
    }
    if (c2 == 2) {
      const double tail[2] = {p2[0] - u[0], p2[1] - u[1]};
      object = arrow(GetEndSymbol(e2, a1, a2, a3, a4, a5), tail, p2);
    }
  } else {
    // Both ends have class 1, so two arrows run from the middle outwards. They use symbol 1
    // whatever the end codes are.
    const double m[2] = {(p1[0] + p2[0]) / 2, (p1[1] + p2[1]) / 2};
    object = arrow(1, m, p1);
    SetGraphicProperties();
    object = arrow(1, m, p2);
  }
  return 0;
}

// Collects points along the spline and passes a new spline through them. The part used runs from
// parameter t1 in bay f to t2 in bay l, shifted sideways by o. Kind 1 is sampled by parameter;
// other kinds use the stored poles between the two ends.
int ZylImportableSpline::ProcessElement() {
  Zylapi* api = Zylapi::CurAPI;
  int32_t kind = 0, f = 0, l = 0;
  double t1 = 0, t2 = 0, o = 0;
  api->Spinfo(&handle, &kind, &f, &t1, &l, &t2, &o);
  // The arrays are static and keep the values of earlier splines, so only the first have entries
  // may be read.
  static Point2D points[kMaxPoles];
  static Vector2D tangents[kMaxPoles];
  static double reals[kMaxPoles];
  // Going in, count tells GetPC how much room there is; afterwards it is checked against that room
  // again.
  int32_t option = 1, count = kMaxPoles, status = 0;
  ZylElmPtr other{0, 0};
  api->GetPC(&option, &handle, &count, points, tangents, reals, &other, &status);
  // The work arrays hold 200 poles: a longer spline is cut there.
  int32_t have = std::clamp(count, 0, kMaxPoles);
  if (count > kMaxPoles)
    g_trace3.Trace("Spline of " + std::to_string(count) + " poles cut to " +
                   std::to_string(kMaxPoles));
  o *= view_scale();

  KovI2DWFFactory* fac = factory();
  if (!fac) return 0;
  KovListValKovI2DPoint_var list;
  auto add = [&](const double xy[2]) {
    // A point that could not be made is left out of the list.
    if (KovI2DPoint* p = fac->CreatePoint(mm(xy[0]), mm(xy[1]))) list.push_back(p);
  };
  double rows[8] = {}, bay[8] = {}, s[2] = {0, 0}, e[2] = {0, 0};
  // Sets s and e to the shifted end points. It leaves the coefficients of bay l in rows, and the
  // sampling for kind 1 relies on that, so it must be called first.
  auto bay_ends = [&] {
    api->Getbay(&handle, &f, bay);
    api->BlnBay(bay, rows);
    bay_point(t1, rows, o, s);
    api->Getbay(&handle, &l, bay);
    api->BlnBay(bay, rows);
    bay_point(t2, rows, o, e);
  };
  if (kind == 1) {
    bay_ends();
    double inner[7][2];
    // Seven points divide the range into eight equal steps: from 0 to 1 they lie at 0.125, 0.25
    // and so on up to 0.875.
    for (int k = 1; k <= 7; ++k) bay_point(t1 + k * (t2 - t1) / 8, rows, o, inner[k - 1]);
    add(s);
    // The difference is taken in 64 bits so that extreme bay numbers cannot overflow, then held
    // between 0 and 200.
    int32_t bays = std::min<int64_t>(std::max<int64_t>(int64_t{l} - f + 1, 0), kMaxPoles);
    for (int32_t b = 0; b < bays; ++b)
      for (auto& p : inner) add(p);
    add(e);
  } else {
    // The inner poles are first up to but not including last, kept within what was read: f = 1 and
    // l = 4 use poles 1, 2 and 3. An empty range leaves just the two ends.
    int32_t first = std::max(f, 0), last = std::min(l, have);
    if (o == 0) {
      api->EndPts(&handle, &s[0], &s[1], &e[0], &e[1], &status);
      add(s);
      for (int32_t i = first; i < last; ++i) {
        const double xy[2] = {points[i].x, points[i].y};
        add(xy);
      }
    } else {
      bay_ends();
      add(s);
      for (int32_t i = first; i < last; ++i) {
        double tx = tangents[i].x, ty = tangents[i].y, n = tx * tx + ty * ty;
        // A pole without a tangent has no side to be shifted to, so it is left out.
        if (n == 0) continue;
        const double xy[2] = {points[i].x - o * ty / n, points[i].y + o * tx / n};
        add(xy);
      }
    }
    add(e);
  }
  object = fac->CreateSpline(list, 0);
  return 0;
}

// Finds where the coordinates begin in the element's reals, reads them and leaves the drawing to
// BuildPolyline.
int ZylImportablePolyline::ProcessElement() {
  Zylapi* api = Zylapi::CurAPI;
  int32_t type = 0, subtype = 0, word = 0, n = 0;
  api->GetHdr(&handle, &type, &subtype, &word, &n);
  int32_t first;
  if (type == 21)
    first = 1;
  else if (type == 12 && subtype == 3)
    first = 4;
  else
    return 0;
  int32_t wanted = n - first;
  if (wanted <= 0) return 0;
  // The buffer holds 800 reals: a longer element is cut there.
  if (wanted > kMaxReals) {
    g_trace3.Trace("Polyline of " + std::to_string(wanted) + " reals cut to " +
                   std::to_string(kMaxReals));
    wanted = kMaxReals;
  }
  static double reals[kMaxReals];
  api->RetrvE(&handle, wanted, first, reals);
  return BuildPolyline(wanted / 2, reals);
}

// Draws count - 1 lines through the points, makes neighbours share their end points and fills the
// outline if the style asks for it. The array r holds x and y in turn, in the element's own units.
int ZylImportablePolyline::BuildPolyline(int count, const double* r) {
  Zylapi* api = Zylapi::CurAPI;
  int32_t type = 0, subtype = 0;
  api->ElmTyp(&handle, &type, &subtype);
  int32_t fill = 0;
  // The style counts as a fill only for visible elements of type 21 with subtype 1 or 5; otherwise
  // fill stays 0 and no area is made.
  if (type == 21 && (subtype == 1 || subtype == 5) && api->ElmSho(&handle) != 0) fill = api->ElmStl(&handle);
  KovI2DWFFactory* f = factory();
  if (!f || count < 2) return 0;
  std::vector<KovBaseUnknown*> outline;
  KovI2DCurve* first = nullptr;
  KovI2DCurve* previous = nullptr;
  for (int i = 1; i < count; ++i) {
    const double a[2] = {mm(r[2 * i - 2]), mm(r[2 * i - 1])};
    const double b[2] = {mm(r[2 * i]), mm(r[2 * i + 1])};
    KovI2DCurve* c = f->CreateLine(a, b);
    object = c;
    if (fill == -1 && c) outline.push_back(c);
    // Each line needs its own call, since object is replaced on the next turn.
    SetGraphicProperties();
    if (!c) continue;
    if (!first) first = c;
    if (i >= 2 && previous) {
      // The new line takes over the end point of the previous one, and the points that are now
      // inside the polyline are hidden.
      c->SetStartPoint(previous->GetEndPoint());
      HidePoint(previous->GetEndPoint());
      HidePoint(previous->GetStartPoint());
    }
    previous = c;
  }
  // Compares the first point with the last one; with 5 points those are r[0], r[1] and r[8], r[9].
  // Only then do the first and last lines share a point too, while an open polyline keeps its
  // outer end point visible.
  if (first && previous && std::fabs(r[0] - r[2 * count - 2]) < 0.001 &&
      std::fabs(r[1] - r[2 * count - 1]) < 0.001) {
    first->SetStartPoint(previous->GetEndPoint());
    HidePoint(previous->GetEndPoint());
  }
  // Leaves the last line for Process, or null if no line could be made.
  object = previous;
  if (fill == -1) {
    KovIDrwFactory* df = feature_factory();
    solid_fill(df ? df->CreateDrwColoringPattern() : nullptr, handle, outline);
  }
  return 0;
}

// The leading :: reaches the free function; without it the method would call itself without end.
void ZylImportablePolyline::HidePoint(KovI2DPoint* point) { ::HidePoint(point); }
