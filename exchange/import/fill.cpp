// The area fill importer: the polygons of a fill boundary as drawing lines,
// joined at their shared points, filled with a solid colour or one of
// sixteen hatch patterns.
#include <cmath>
#include <new>
#include <string>
#include <vector>

#include "kovdrafting_dimensions.h"
#include "zylimport_dimensions.h"
#include "zylimport_units.h"

namespace {

// The trace channel through which ProcessElement reports a fill that it refuses for size.
KovTrace g_trace3("ZylImport3", "ZylImport3 Trace ", 0, "STDERR", 1024);

using zylimport_units::mm;

// Returns null when there is no current container or when the container has no drawing factory
// interface, so ImportPolygon tests the result before each use.
KovIDrwFactory* feature_factory() {
  KovIContainer_var c = ZylImportStatics().container;
  return c ? c->QueryInterface<KovIDrwFactory>() : nullptr;
}

// One family of parallel lines in a pattern. A pattern is one to four of these, and ImportPolygon
// hands i1 and i2 on to SetHatching unchanged.
struct Hatch {
  float offset, angle, pitch;
  int i1, i2;
};

// The hatchings of pattern code 1..16 at scale s, angle a (degrees) and
// ratio q.
std::vector<Hatch> hatchings(int code, double s, double a, double q) {
  // The formulas are worked out in double and narrowed to float only here, so each row below can
  // mix s, a and q freely without casts.
  auto h = [](double o, double an, double p, int i1, int i2) {
    return Hatch{static_cast<float>(o), static_cast<float>(an), static_cast<float>(p), i1, i2};
  };
  switch (code) {
    case 1: return {h(s, a, 3 * s, 1, 1)};
    // Two crossed families, where q stretches the spacing of the second one only: s = 1, a = 0 and
    // q = 0.5 give lines at 90 degrees with pitch 3 and lines at 0 degrees with pitch 1.5.
    case 2: return {h(0, a + 90, 3 * s, 1, 1), h(0, a, 3 * q * s, 1, 1)};
    case 3: return {h(0.21 * s, a, 4.8 * s, 1, 1), h(1.79 * s, a, 4.8 * s, 1, 1)};
    case 4: return {h(s, a, 3 * s, 2, 1)};
    case 5: case 6: case 7: case 8: return {h(s, a + 45, 3, 1, 1)};
    case 9: return {h(0, a, 5.6 * s, 1, 1), h(2.8, a, 5.6 * s, 2, 1)};
    case 10:
      // Four lines close together and then a gap, made by giving four families the same pitch and
      // staggered offsets: s = 2 puts them at 2.1, 4.7, 7.3 and 9.9 in a period of 17.8.
      return {h(1.05 * s, a, 8.9 * s, 1, 1), h(2.35 * s, a, 8.9 * s, 1, 1),
              h(3.65 * s, a, 8.9 * s, 1, 1), h(4.95 * s, a, 8.9 * s, 1, 1)};
    case 11: return {h(1.05 * s, a, 3 * s, 1, 1), h(1.0, a + 90, 3 * s, 3, 1)};
    case 12: return {h(0, a, 7.7 * s, 1, 1), h(1.3, a, 7.7 * s, 1, 1), h(2.6, a, 7.7 * s, 1, 1)};
    case 13: return {h(0, a, 7.7 * s, 1, 1), h(1.3, a, 7.7 * s, 2, 1), h(2.6, a, 7.7 * s, 1, 1)};
    case 14:
      return {h(0, a + 60, 7.6 * s, 1, 1), h(0.86 * s, a + 60, 7.6 * s, 1, 1),
              h(3.8 * s, a + 60, 7.6 * s, 1, 1), h(s, a, 0.75 * s, 1, 1)};
    case 15: return {h(s, a, 25.4 * s, 1, 1)};
    case 16: return {h(s, a, 25.4 * s, 1, 1), h(q * s, a + 90, 25.4 * q * s, 1, 1)};
    // A code outside the table gives no hatching at all; ImportPolygon asks only for codes 1 to
    // 16.
    default: return {};
  }
}

// Packed colour of a legacy colour index; false when it is not to be used.
bool packed_colour(int32_t index, int& packed) {
  int rgb[3];
  // On false, packed is left untouched, so the caller's starting value stands.
  if (!ZylImportColour(index, rgb)) return false;
  EncodeRGB(rgb[0], rgb[1], rgb[2], 255, packed);
  return true;
}

}  // namespace

ZylImportableAreaFill::~ZylImportableAreaFill() {
  // The area is only let go of here, not deleted; the hatching is the one thing this object
  // deletes itself.
  area_fill = nullptr;
  delete hatching;
  hatching = nullptr;
}

// Finds the boundary among the fill's members, reads its parameters, then walks its polygons
// twice: once to check that each fits the buffer, once to build them through ImportPolygon.
// Returns 1 when the fill is refused and 0 when it was carried through, but Process does not look
// at the result.
int ZylImportableAreaFill::ProcessElement() {
  Zylapi* api = Zylapi::CurAPI;
  int32_t option = 0, n = 0, word = 0;
  api->MemCnt(&handle, &option, &n, &word);
  // The member array below has two places, so a fill with more members must be turned away before
  // GetMem writes to it.
  if (n > 2) return 1;
  ZylElmPtr member[2] = {};
  if (n > 0) api->GetMem(&handle, n, 0, member);
  ZylElmPtr boundary{0, 0};
  int32_t c = 0;
  for (int32_t i = 0; i < n; ++i) {
    int32_t type = 0, subtype = 0;
    api->ElmTyp(&member[i], &type, &subtype);
    // The colour of the hatch lines is taken from the boundary member, not from the fill element
    // itself.
    if (type == 2010) boundary = member[i], c = api->ElmCol(&member[i]);
  }
  // Still zero when there was no member or none of type 2010.
  if (boundary.first == 0) return 1;
  FillIntOut ints{};
  FillDouble reals{};
  int32_t status = 0;
  api->RtFill(&boundary, &ints, &reals, &status);
  if (status != 0) return 1;

  std::vector<double> points(kMaxPolygonReals);
  // Reads polygon k into points: its number of reals, the integer that comes
  // with it and whether it is the last one; false when it does not fit.
  auto read = [&](int32_t k, int32_t& m, int32_t& integer, bool& last) {
    int32_t data = 0, room = kMaxPolygonReals;
    // These are cleared before each call because status is shared by reference with the enclosing
    // method and would otherwise carry over from the previous polygon.
    m = 0, integer = 0, status = 0;
    api->rtFPol(&data, &boundary, &k, &room, points.data(), &m, &integer, &status);
    // Either of these two status values marks the final polygon and ends the loops, even if the
    // announced count is higher.
    last = status == -1 || status == -3;
    return m <= room;
  };
  // A polygon longer than the buffer refuses the whole fill before anything
  // is made of it.
  bool last = false;
  int32_t m = 0, integer = 0;
  // Polygons are numbered from 1.
  for (int32_t k = 1; k <= ints.w[6] && !last; ++k) {
    if (!read(k, m, integer, last)) {
      g_trace3.Trace("Area fill refused: polygon " + std::to_string(k) + " of " + std::to_string(m) +
                     " reals, room for " + std::to_string(kMaxPolygonReals));
      return 1;
    }
  }

  area_fill = nullptr;
  // Null means that no polygon has been hatched yet. ImportPolygon creates the hatching for the
  // first one and takes its presence as the sign to add the later ones to the same area.
  hatching = nullptr;
  last = false;
  for (int32_t k = 1; k <= ints.w[6] && !last; ++k) {
    read(k, m, integer, last);
    // Points are pairs of reals, so 8 reals make 4 points.
    ImportPolygon(m / 2, points.data(), ints.w[2], ints.w[3], ints.w[4], reals.r[3], reals.r[4],
                  reals.r[5], integer, c);
  }
  // This has to wait until after the last polygon, since ImportPolygon reads the pointer on each
  // call to tell a first polygon from a later one.
  delete hatching;
  hatching = nullptr;
  return 0;
}

int ZylImportableAreaFill::ImportPolygon(int n, const double* pts, int f, int v, int p, double angle,
                                         double s, double q, int /*word*/, int c) {
  // A polygon of no point makes nothing (and has no first or last point).
  if (n <= 0) return 0;
  Zylapi* api = Zylapi::CurAPI;
  int32_t show = api->ElmSho(&handle);
  KovI2DWFFactory* factory = ZylImportStatics().factory;
  std::vector<KovBaseUnknown*> outline;
  const double p0[2] = {mm(pts[0]), mm(pts[1])};
  double current[2] = {p0[0], p0[1]};
  KovI2DCurve* first = nullptr;
  KovI2DCurve* previous = nullptr;
  for (int i = 1; i <= n; ++i) {
    const double from[2] = {current[0], current[1]};
    if (i == n)
      current[0] = p0[0], current[1] = p0[1];
    else
      current[0] = mm(pts[2 * i]), current[1] = mm(pts[2 * i + 1]);
    KovI2DCurve* line = factory ? factory->CreateLine(from, current) : nullptr;
    // SetGraphicProperties works on the object member, so each line has to be put there before the
    // call.
    object = line;
    SetGraphicProperties();
    if (line) {
      outline.push_back(line);
      // Must follow SetGraphicProperties, which sets the show state from the element and would
      // make the line visible again.
      if (v == 0 || show == 0) HideGeometry(line);
      if (i > 1 && previous) {
        KovI2DPoint* start = previous->GetStartPoint();
        KovI2DPoint* end = previous->GetEndPoint();
        // The line takes over the end point of the one before it, so that the two share one point
        // instead of having two at the same place.
        line->SetStartPoint(end);
        HideGeometry(end);
        HideGeometry(start);
      }
    }
    if (i == 1) first = line;
    previous = line;
  }
  // The loop joins each line only to its predecessor, so the last and first lines are joined here,
  // provided that the last stored point repeats the first. The tolerance of 0.001 is in the
  // element's own units, before mm.
  if (first && previous && std::fabs(pts[0] - pts[2 * (n - 1)]) < 0.001 &&
      std::fabs(pts[1] - pts[2 * (n - 1) + 1]) < 0.001) {
    KovI2DPoint* end = previous->GetEndPoint();
    first->SetStartPoint(end);
    HideGeometry(end);
  }

  int add = hatching ? 1 : 0;
  KovIDrwFactory* df = feature_factory();
  // Pattern 0 with a positive f is a solid fill, patterns 1 to 16 are hatched, and other
  // combinations leave the outline unfilled. A hidden element gets no fill either.
  if (p == 0 && f > 0 && show != 0) {
    if (KovIDrwPattern* pattern = df ? df->CreateDrwColoringPattern() : nullptr) {
      int packed = 0;
      if (packed_colour(f, packed)) pattern->SetColor(packed);
      KovDrwAreaFillCompute::ComputeDrwArea(pattern, add, outline, nullptr, area_fill);
    }
  } else if (p > 0 && show != 0) {
    int colour = 0;
    // The result is not needed: colour stays 0 when the index gives no usable colour.
    packed_colour(c, colour);
    if (p <= 16) {
      if (hatching) {
        // A later polygon brings no pattern of its own and is passed with area_fill and the value
        // 1, where the first one passes its pattern and 0.
        KovDrwAreaFillCompute::ComputeDrwArea(nullptr, 1, outline, nullptr, area_fill);
      } else {
        hatching = new (std::nothrow) KovHatchingPattern(0);
        if (hatching) {
          // The angle arrives in radians and the table works in degrees: a quarter turn becomes
          // 90.
          std::vector<Hatch> table = hatchings(p, s, angle * KovRadianToDegree, q);
          int count = static_cast<int>(table.size());
          // All the places are made before any is filled. InitHatch counts from 1, while
          // SetHatching below counts from 0.
          for (int k = 1; k <= count; ++k) {
            hatching->SetHatchingCount(k);
            hatching->InitHatch(k);
          }
          for (int k = 0; k < count; ++k) {
            const Hatch& h = table[static_cast<std::size_t>(k)];
            hatching->SetHatching(k, h.offset, h.angle, h.pitch, h.i1, h.i2, colour);
          }
          KovBaseUnknown* made = df ? df->CreateObject("KovIDrwPattern") : nullptr;
          if (auto* pattern = made ? made->QueryInterface<KovIDrwPattern>() : nullptr) {
            pattern->SetHatching(hatching);
            KovDrwAreaFillCompute::ComputeDrwArea(pattern, 0, outline, nullptr, area_fill);
          }
        }
      }
    }
  }
  // Process calls SetGraphicProperties once more after ProcessElement. With no object it returns
  // early, so a line hidden above is not shown again.
  object = nullptr;
  return 0;
}

// Serves both points and lines: each of the two property interfaces is tried on its own, and the
// change event is sent only after the property has been set.
void ZylImportableAreaFill::HideGeometry(KovBaseUnknown_var o) {
  if (!o) return;
  KovPathElement path(o);
  if (auto* pp = o->QueryInterface<KovIPointGraphicProperties>()) {
    pp->SetDisplay(0);
    if (auto* ev = o->QueryInterface<KovIModelEvents>())
      ev->Dispatch(KovModifyAttribut(o, pp, "KovIPointGraphicProperties", 0));
  }
  if (auto* lp = o->QueryInterface<KovILineicGraphicProperties>()) {
    lp->SetShow(0);
    if (auto* ev = o->QueryInterface<KovIModelEvents>())
      ev->Dispatch(KovModifyAttribut(o, lp, "KovILineicGraphicProperties", 0));
  }
}

// Gives null when memory runs out, which CreateImportableElement takes as no element from this
// row.
ZylImportableElement* fctZylImportableFill(int32_t a, int32_t b) {
  return new (std::nothrow) ZylImportableAreaFill(a, b);
}
