// Section-line and centre-line exportables: a section callout becomes a
// legacy section line with two arrow annotations and its texts, a centre
// line a cross of two legacy lines.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "kovdrafting_texts.h"
#include "zylexport.h"

namespace {

KovTrace g_trace1("ZylExport1", "ZylExport1 Trace ", 0, "STDERR", 1024);
KovTrace g_trace2("ZylExport2", "ZylExport2 Trace ", 0, "STDERR", 1024);
KovTrace g_trace3("ZylExport3", "ZylExport3 Trace ", 0, "STDERR", 1024);

constexpr double kPi12 = 3.141592653589;  // the constant of the degree conversion

ZylElmPtr temporary_point(const double xy[2]) {
  int32_t header[8] = {1, 0, 0, 0, 0, 0, 0, 0}, count = 2, word = 0, status = 0;
  double reals[2] = {xy[0], xy[1]};
  ZylElmPtr p{0, 0};
  Zylapi::CurAPI->Stoelm(header, &count, reals, &word, &p, &status);
  return p;
}

void erase(ZylElmPtr p) {
  int32_t status = 0;
  Zylapi::CurAPI->Erasee(&p, &status);
}

int32_t zero_width_class() {
  int32_t mode = 3, word = 1, cls = 0, word2 = 1, status = 0;
  float width = 0.0f;
  Zylapi::CurAPI->WdtMod(&mode, &word, &cls, &word2, &width, &status);
  return cls;
}

// A centre line's horizontal or vertical stroke from a to b (sheet): two
// temporary points, Line, the width class for a width of 0.0, then the third
// and colour words that `words` gives, the line stored and the points
// erased.
template <typename Words>
void stroke(const double a[2], const double b[2], Words&& words) {
  Zylapi* api = Zylapi::CurAPI;
  ZylElmPtr p1 = temporary_point(a), p2 = temporary_point(b);
  double s[2] = {a[0], a[1]}, e[2] = {b[0], b[1]}, reals[5] = {};
  int32_t status = 0;
  api->Line(&p1, &p2, s, e, reals, &status);
  const int32_t line_status = status;
  const int32_t cls = zero_width_class();
  int32_t third = 0, colour = 0;
  words(third, colour);
  // A line that Line refused has no reals: storing it would store a wrong
  // element, so it is not stored.
  if (line_status == 0) {
    int32_t header[8] = {2, 0, third, 4, cls, colour, 0, 0}, count = 5, word = 0;
    ZylElmPtr elm{0, 0};
    api->Stoelm(header, &count, reals, &word, &elm, &status);
  } else {
    g_trace3.Trace("ZylExportableCenterLine: Line failed, status " + std::to_string(line_status));
  }
  erase(p1);
  erase(p2);
}

// Makes one callout text (mode 1) and gives it the colour index.
void callout_text(KovBaseUnknown* item, KovDrwCoordConverter& converter, int32_t colour,
                  const ZylElementAttributes& record) {
  auto* text = item ? item->QueryInterface<KovIDrwText>() : nullptr;
  double at[2], origin[2];
  if (!text || !KovTextPosition(item, at)) return;
  converter.ViewToSheet(at, origin);
  KovUnicodeString s;
  text->GetString(s);
  std::vector<uint16_t> units(s.begin(), s.end());
  VexioString legacy;
  legacy.ConvertToUniCode(static_cast<int32_t>(units.size()), units.data());
  TextData params{};
  int32_t mode = 1, type[2] = {1002, 0}, word = 0, status = 0;
  ZylElmPtr elm{0, 0};
  Zylapi::CurAPI->MakTxt(&mode, type, origin, &params, &word, &legacy, &elm, &status);
  // The status is not acted on: the header is rewritten on the handle MakTxt
  // left (the library refuses a handle of no element).
  int32_t header[8] = {1002, 0, 1, 1, 1, colour, record.GetSeventhWord(), record.GetEighthWord()};
  Zylapi::CurAPI->ReplcH(&elm, header);
}

}  // namespace

ZylExportableElement* fctZylExportableSectionLine(KovBaseUnknown_var item) {
  return new (std::nothrow) ZylExportableSectionLine(item);
}
ZylExportableElement* fctZylExportableCenterLine(KovBaseUnknown_var item) {
  return new (std::nothrow) ZylExportableCenterLine(item);
}

int ZylExportableSectionLine::ProcessElement() {
  g_trace2.Trace("--> ZylExportableSectionLine::ProcessElement");
  auto* callout = item ? item->QueryInterface<KovIDrwSectionCallout>() : nullptr;
  if (!callout) return 0;
  KovIDrwMarkupArrow *first = nullptr, *second = nullptr;
  callout->GetArrows(first, second);
  if (!first || !second) {
    g_trace3.Trace("ZylExportableSectionLine: callout without its two arrows, not exported");
    return 0;
  }
  double p1[2], p2[2];
  first->GetPoint(p1);
  second->GetPoint(p2);
  const double length = first->GetLength(), theta = first->GetAngle();
  // The make-up angle is in radians, the arrow's in degrees.
  KovIDftViewMakeUp* m = line_view ? KovFindViewMakeUp(line_view) : nullptr;
  const double a = m ? m->GetAngle() * 180.0 / kPi12 : 0.0;
  KovDrwCoordConverter converter(line_view);

  double s1[2], s2[2];
  converter.ViewToSheet(p1, s1);
  converter.ViewToSheet(p2, s2);
  const double beta = (a + theta) * kPi12 / 180;
  const double d[2] = {length * std::cos(beta), length * std::sin(beta)};
  double t1[2] = {s1[0] - d[0], s1[1] - d[1]}, t2[2] = {s2[0] - d[0], s2[1] - d[1]};

  Zylapi* api = Zylapi::CurAPI;
  ZylElmPtr q1 = temporary_point(s1), q2 = temporary_point(t1), q3 = temporary_point(s2),
            q4 = temporary_point(t2);
  double reals[5] = {};
  int32_t status = 0;
  api->Line(&q1, &q3, t1, t2, reals, &status);
  const int32_t cls = zero_width_class();
  // A line that Line refused has no reals: storing it would store a wrong
  // element, so it is not stored.
  if (status == 0) {
    int32_t header[8] = {2, 0, 1, 4, cls, 0, 0, 0}, count = 5, word = 0;
    api->Stoelm(header, &count, reals, &word, &stored, &status);
  } else {
    g_trace3.Trace("ZylExportableSectionLine: Line failed, status " + std::to_string(status));
  }
  for (ZylElmPtr q : {q1, q2, q3, q4}) erase(q);

  for (const double* ends : {s1, s2}) {
    const double* tail = ends == s1 ? t1 : t2;
    double r[4] = {ends[0], ends[1], tail[0], tail[1]};
    TextData params{};
    VexioString empty;
    int32_t mode = 3, type[2] = {3018, 1}, word = 0;
    ZylElmPtr elm{0, 0};
    api->MakTxt(&mode, type, r, &params, &word, &empty, &elm, &status);
  }

  auto* texts = item->QueryInterface<KovIDrwCallout>();
  if (!texts) return 0;
  ZylElementAttributes record;
  int32_t colour = 0;
  if (KovBaseUnknown* t1item = texts->GetText(1)) {
    KovGraphics g;
    if (t1item->QueryInterface<KovIGraphicProperties>() && KovQueryGraphics(t1item, g)) {
      // The proposed index is the sum of the components as they are.
      int32_t proposed = g.red + g.green + g.blue;
      if (proposed > 100) proposed %= 101;
      record.SetColour(ZylExportPercent(g.red), ZylExportPercent(g.green), ZylExportPercent(g.blue),
                       std::abs(proposed));
      colour = record.GetColour();
    } else {
      std::printf("NO COLOR IN FIRST ARROW\n");
    }
    callout_text(t1item, converter, colour, record);
  }
  if (KovBaseUnknown* t2item = texts->GetText(2)) callout_text(t2item, converter, colour, record);
  return 0;
}

int ZylExportableCenterLine::ProcessElement() {
  g_trace2.Trace("--> ZylExportableCenterLine::ProcessElement");
  auto* centre = item ? item->QueryInterface<KovIDrwCenterLine>() : nullptr;
  if (!centre) return 0;
  std::vector<double> lists[6], second;
  centre->GetFirstQuery(lists);
  centre->GetSecondQuery(second);
  if (lists[0].empty() || lists[1].empty() || lists[4].empty() || second.empty()) {
    g_trace3.Trace("ZylExportableCenterLine: centre line without its values, not exported");
    return 0;
  }
  const double a = lists[0][0], b = lists[1][0], h = lists[4][0] + second[0];
  KovDrwCoordConverter converter(line_view);

  // The third and colour words come from the lineic graphic properties,
  // read once the horizontal line has been computed.
  ZylElementAttributes record;
  bool read = false;
  int32_t third = 0;
  auto words = [&](int32_t& w3, int32_t& colour) {
    KovGraphics g;
    if (!read && item->QueryInterface<KovILineicGraphicProperties>() && KovQueryGraphics(item, g)) {
      third = g.show;
      const int32_t r = ZylExportPercent(g.red), gr = ZylExportPercent(g.green),
                    bl = ZylExportPercent(g.blue);
      int32_t proposed = r + gr + bl;
      if (proposed > 100) proposed %= 101;
      record.SetColour(r, gr, bl, std::abs(proposed));
    }
    read = true;
    w3 = third;
    colour = record.GetColour();
  };
  const double ends[2][2][2] = {{{a - h, b}, {a + h, b}}, {{a, b - h}, {a, b + h}}};
  for (const auto& e : ends) {
    double s[2], t[2];
    converter.ViewToSheet(e[0], s);
    converter.ViewToSheet(e[1], t);
    stroke(s, t, words);
  }
  return 0;
}
