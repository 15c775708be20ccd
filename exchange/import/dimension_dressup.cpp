// Dimension dress-up: the dimension line's symbols and two-part form, the
// value's font, format, precision, dual value and tolerance, the texts
// written around the value, and the extension lines.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "kovdrafting_dimensions.h"
#include "zylimport_dimensions.h"
#include "zylimport_units.h"

namespace {

KovTrace g_trace3("ZylImport3", "ZylImport3 Trace ", 0, "STDERR", 1024);

using zylimport_units::distance;
using zylimport_units::ends;
using zylimport_units::mm;
using zylimport_units::Point;
using zylimport_units::view_scale;

// Drawing format code by legacy format code 0..9.
constexpr int kFormats[10] = {255, 0, 3, 2, 5, 1, 5, 6, 1, 255};
// Precision by number of decimals 0..4.
constexpr double kPrecisions[5] = {1.0, 0.1, 0.01, 0.001, 0.0001};

// Brings a tolerance given in the unit of legacy format f to millimetres, for example 0.01 in
// format 5 becomes 0.254. Formats without a case keep their number.
double tolerance_factor(int f) {
  switch (f) {
    case 5: case 8: return 25.4;
    case 4: case 6: return 304.8;
    case 2: return 10;
    case 3: return 1000;
    default: return 1;
  }
}

// Units that must not end up in a plain text piece. ScanDimensionText raises found when it meets
// one, and its callers then refuse the text, apart from the places where they clear found on
// purpose.
bool value_like(uint16_t u) {
  switch (u) {
    case 0x005F: case 0xF704: case 0xF705: case 0xF706: case 0xF707: case 0xF708: case 0xF709:
    case 0xF703: case 0xF712: case 0xF713: case 0xF710: case 0xF711: case 0xF714: case 0xF715:
      return true;
    default:
      return false;
  }
}

void update(KovIDrwDimDimension* d) {
  if (auto* spec = d ? d->QueryInterface<KovIDrwDimSpec>() : nullptr) spec->Update();
}

// Decimals 0..4 of a legacy decimals word; -1 for 100 or more.
int decimals(int32_t d) {
  // The result indexes kPrecisions, so values above 4 are capped: 7 becomes 4, precision 0.0001. A
  // negative word falls back to 2 decimals, and the -1 for large ones makes the callers refuse the
  // dimension.
  if (d >= 100) return -1;
  if (d < 0) return 2;
  return std::min(d, 4);
}

// The legacy text of a text element, read with BrkTxt (mode 0).
struct Read {
  ZylString text;
  double origin[6] = {};
  TextData params{};
  int32_t found = 0, status = 0;
  int32_t ints[16] = {};
  // Reads the text as part of construction, so the current API must be set before a Read is made.
  explicit Read(ZylElmPtr e) { Zylapi::CurAPI->BrkTxt(0, &e, ints, origin, &params, &found, &text, &status); }
};

}  // namespace

// Returns nonzero when the line cannot be reproduced, upon which ProcessElement explodes the
// dimension.
int ZylImportableDimension::SetDimensionLine(int b, ZylElmPtr part1, ZylElmPtr /*part2*/,
                                             ZylElmPtr part3, ZylElmPtr part7, ZylElmPtr part8) {
  Zylapi* api = Zylapi::CurAPI;
  if (!dimension) return 1;
  int a1, a2, a3, a4, a5;
  int32_t we = 0;
  api->DMwe1g(&we);
  int s = GetEndSymbol(we, a1, a2, a3, a4, a5), t = s;
  int k = GetDimensionKind();
  // Kinds 5 and 17 may carry their symbol at the second end alone. That symbol then becomes the
  // first one and the other end gets none. The second GetEndSymbol call also overwrites a1, which
  // settles the symbol placement at the end of the method.
  if (s == 0 && (k == 5 || k == 17)) {
    int32_t we2 = 0;
    api->DMwe2g(&we2);
    s = GetEndSymbol(we2, a1, a2, a3, a4, a5);
    t = 0;
  }
  // Orientations 9 and 10 of standard 3 with a seventh part take their second point from the
  // eighth part instead of having an extension computed.
  bool special = standard == 3 && (b == 9 || b == 10) && part7.second != 0;
  KovIDrwDimDimensionLine* line = dimension->GetDimensionLine();
  if (!line) return 0;
  if (part3.second != 0 || special) {
    line->SetRepresentation(1);
    update(dimension);
    line->SetFirstSetting(standard == 3 ? 0 : 2);
    line->SetSecondSetting(0);
    if (special) {
      Point f, g;
      ends(part8, f, g);
      const double p[2] = {f.x, f.y};
      dimension->PlaceSecondPoint(p);
    } else {
      if (part1.second == 0) return 1;
      Point pa, pb, pc, pd;
      ends(part1, pa, pb);
      ends(part3, pc, pd);
      // The third part is the extension of the line; its end farther from pa is where the line
      // stops.
      Point e = distance(pa, pd) >= distance(pa, pc) ? pd : pc;
      // Side 2 means that the extension runs towards larger coordinates, compared in y when pa and
      // e are vertically aligned and in x otherwise. With pa (0, 0), pb (10, 0) and a third part
      // from (10, 0) to (25, 0), e is (25, 0), the side is 2 and the length is the smaller of 25
      // and 15, so 15 before the view scale.
      int side = std::fabs(pa.x - e.x) < 0.01 ? (e.y > pa.y ? 2 : 1) : (e.x > pa.x ? 2 : 1);
      line->SetExtension(view_scale() * std::min(distance(pa, e), distance(pb, e)), side);
    }
    update(dimension);
  }
  line->SetSymbols(s, t);
  line->SetSymbolPlacement(a1 == 0 ? 1 : 2);
  return 0;
}

int ZylImportableDimension::SetDimensionValue(ZylElmPtr part6) {
  Zylapi* api = Zylapi::CurAPI;
  if (!dimension) return 1;
  KovIDrwDimValue* value = dimension->GetValue();
  if (!value) return 0;
  KovIDrwDimValueComponent* component = value->GetValueComponent();
  KovIDrwDimText* text = value->GetText();
  KovIDrwDimDressUp* dress = value->GetDressUp();
  double h = 0;
  api->DMhgtg(&h);
  if (dress) {
    dress->SetFontName("SSS4.font");
    dress->SetHeight(h * 25.4);
  }
  value->SetFirstSetting(standard == 3 ? 0 : 2);
  value->SetSecondSetting(0);
  int32_t f = 0;
  api->DMpung(&f);
  // Keeps f within kFormats; an unknown code is handled like 9.
  if (f < 0 || f > 9) f = 9;

  if (component) {
    int32_t raw = 0;
    api->DMdpcg(&raw);
    int d = decimals(raw);
    if (d < 0) return 1;
    int code;
    // Angles have their own decimals word, which replaces both format and decimals. From -1 up it
    // is code 10 with that many decimals, -1 counting as none; -2 is code 101 without decimals;
    // lower values are code 102 with -3 - a decimals, so -5 gives 2 decimals and precision 0.01.
    if (GetDimensionKind() == 4) {
      int32_t a = 0;
      api->DMdpag(&a);
      if (a >= -1)
        code = 10, d = std::max(a, 0);
      else if (a == -2)
        code = 101, d = 0;
      else
        code = 102, d = -3 - a;
      // Caps the decimals again, because the angle word did not pass through decimals() and d
      // indexes kPrecisions next.
      d = std::min(d, 4);
    } else {
      code = kFormats[f];
    }
    if (KovIDrwDimFormat* format = component->GetFormat(1)) format->SetFormat(code, kPrecisions[d]);
  }

  int32_t g = 0;
  api->DMsung(&g);
  // An unknown dual format counts as 0, which means no dual value, unlike f above, which falls
  // back to 9.
  if (g < 0 || g > 9) g = 0;
  if (g != 0) {
    int32_t raw = 0;
    api->DMsftg(&raw);
    int d2 = decimals(raw);
    if (d2 < 0) return 1;
    value->SetDualValue(1);
    KovIDrwDimValueComponent* dual = value->GetDualComponent();
    if (KovIDrwDimFormat* format = dual ? dual->GetFormat(1) : nullptr)
      format->SetFormat(kFormats[g], kPrecisions[d2]);
  }

  double u = 0, l = 0;
  int32_t t = 0;
  api->DMputg(&u);
  api->DMpltg(&l);
  api->DMpttg(&t);
  // Type 3 is drawn as a frame around the value and has no tolerance figures. For the other
  // nonzero types both limits are scaled by the factor of the main format, and type 2 sets k to 1
  // for both.
  if (t == 3) {
    if (KovIDrwDimFrame* frame = dress ? dress->GetFrame() : nullptr) frame->SetFrame(5, 0, 2);
  } else if (t != 0) {
    double factor = tolerance_factor(f);
    int k = t == 2 ? 1 : 0;
    dimension->SetTolerance(u * factor, k, l * factor, k);
  }

  // The legacy text replaces the measured value. It is scanned once for value-like units, and a
  // hit before the first control unit refuses the dimension.
  if (fake_value == 1) {
    KovIDrwDimFakeComponent* fake = value->GetFakeComponent();
    if (fake) fake->SetMode(2);
    Read r(part6);
    KovUnicodeString whole = r.text.GetKovUnicodeString();
    const std::vector<uint16_t> units(whole.begin(), whole.end());
    int found = 0, end = 0, code = 0;
    ScanDimensionText(units.data(), static_cast<int>(units.size()), 0, found, end, code);
    if (found) return 1;
    // Below 8 the text itself becomes the fake value and the surrounding texts are emptied. From 8
    // up the fake value is a single blank and the text is carried by the first text field.
    if (r.found < 8) {
      if (fake) fake->SetFakeValue(whole);
      if (text) text->SetTexts(u"", u"", u"", u"");
    } else {
      if (fake) fake->SetFakeValue(u" ");
      if (text) text->SetTexts(whole, u"", u"", u"");
    }
  }
  return 0;
}

// Runs after SetDimensionLine, so for a dimension with a seventh part representation 2 replaces
// the 1 that may have been set there. Orientations 9 and 10 of standard 3 are left alone, since
// that method has already used the part for them.
int ZylImportableDimension::SetDimensionLineLeader(int b, ZylElmPtr part7, ZylElmPtr /*part8*/) {
  if (!dimension) return 1;
  if (part7.second != 0 && !(standard == 3 && (b == 9 || b == 10))) {
    if (KovIDrwDimDimensionLine* line = dimension->GetDimensionLine()) line->SetRepresentation(2);
    update(dimension);
  }
  return 0;
}

// Looks from first for the next control unit and reports its position in end and its type in code:
// 1 for 0xF701, 2 for 0xF700, 3 for 0xF70E. Without one, code is 0 and end is the last unit. found
// is reset on entry and so tells whether a value-like unit was met in this stretch, not in the
// whole text.
void ZylImportableDimension::ScanDimensionText(const uint16_t* units, int last, int first,
                                               int& found, int& end, int& code) {
  found = 0;
  code = 0;
  end = last - 1;
  if (last < first || !units) return;
  // The text holds units 0 .. last - 1: nothing at or after last is read.
  for (int i = std::max(first, 0); i < last; ++i) {
    uint16_t u = units[i];
    if (!found && value_like(u)) found = 1;
    if (u == 0xF701) {
      code = 1, end = i;
      return;
    }
    if (u == 0xF700) {
      code = 2, end = i;
      return;
    }
    if (u == 0xF70E) {
      // Blanks after 0xF70E are taken along so that the next piece starts at real text: with the
      // control unit at 1 and blanks at 2 and 3, end is 3 and the caller goes on at 4.
      code = 3, end = i;
      while (end + 1 < last && units[end + 1] == 0x0020) ++end;
      return;
    }
  }
}

// Cuts the legacy text into the pieces around the value by walking from one control unit to the
// next. A pair of 0xF701 encloses the main value and a second pair the dual value; breaks separate
// the text above or below. Returns -1 when a piece holds value-like units or the breaks do not fit
// the pattern, which makes ProcessElement explode the dimension.
int ZylImportableDimension::SetDimensionTexts(ZylElmPtr part6) {
  Zylapi* api = Zylapi::CurAPI;
  if (!dimension) return -1;
  KovIDrwDimValue* value = dimension->GetValue();
  if (!value) return 0;
  int32_t t = 0;
  api->DMpttg(&t);
  KovIDrwDimText* text = value->GetText();
  if (text) text->SetTwoTexts(u"", u"");
  // SetDimensionValue has already written the texts of a fake value; going on would overwrite
  // them.
  if (fake_value == 1) return 0;

  Read r(part6);
  r.text.ConvertKovTextEngSymbols();
  const double origin[2] = {mm(r.origin[0]), mm(r.origin[1])};
  dimension->PlacePoint(origin, 1);
  const KovUnicodeString whole = r.text.GetKovUnicodeString();
  const std::vector<uint16_t> units(whole.begin(), whole.end());
  const uint16_t* u = units.data();
  const int n = static_cast<int>(units.size());
  auto piece = [&](int from, int to) {  // units from .. to, both included
    return from <= to ? whole.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from + 1))
                      : KovUnicodeString();
  };

  // T1 stands before the value, T2 after it, T3 above, T4 below, and T5 follows the dual value.
  KovUnicodeString tx[6];  // T1 .. T5 at 1 .. 5
  bool above_taken = false;
  // State 0 is before the value, 3 inside it, 1 after it, 2 below the break, 4 inside the dual
  // value and 5 after that. For "A", 0xF701, "x", 0xF701, "BB", 0xF700, "C" the states run 0, 3,
  // 1, 2, giving T1 "A", T2 "BB" and, from the remainder, T4 "C".
  int state = 0, start = 0, p = 0;
  int found = 0, e = 0, code = 0;
  while (p < n) {
    ScanDimensionText(u, n, p, found, e, code);
    bool skipped_end = false;
    // With tolerance type 3 the closing 0xF701 may be followed by 0xF703 or 0, which belongs to
    // the marker and not to the text. Both start and p then skip it: with the marker at 3 they go
    // on at 5. At the end of the text the assumed 0xF701 makes sure nothing is skipped.
    auto skip_marker = [&] {
      uint16_t next = e + 1 < n ? u[e + 1] : 0xF701;
      if (t == 3 && (next == 0xF703 || next == 0)) {
        start = e + 2;
        skipped_end = true;
      } else {
        start = e + 1;
      }
    };
    if (code == 1) {
      if (state == 0) {
        int j = e - 1;
        // With tolerance type 3 one such unit right before the value is dropped from T1, and found
        // is cleared so that it does not refuse the text.
        if (t == 3 && j >= 0 && (u[j] == 0xF704 || u[j] == 0xF705 || u[j] == 0xF706)) --j, found = 0;
        state = 3;
        if (j >= start) {
          if (found) return -1;
          tx[1] = piece(start, j);
          found = 0;
        }
      } else if (state == 3) {
        state = 1;
        skip_marker();
      } else if (state == 2) {
        state = 4;
      } else if (state == 4) {
        state = 5;
        skip_marker();
      }
    } else if (code == 2 || code == 3) {
      if (state == 0) {
        // At most one break is accepted before the value, since there is a single field for the
        // text above it.
        if (above_taken || found) return -1;
        tx[3] = piece(start, e - 1);
        above_taken = true;
        found = 0;
        start = e + 1;
      } else if (state == 1) {
        if (found) return -1;
        if (start < e - 1 && u[p] != 0xF70E) {
          tx[2] = piece(start, e - 1);
          found = 0;
        }
        state = 2;
        start = e + 1;
      } else if (state == 2) {
        return -1;
      }
    }
    // e is at least p, so p moves forward in every round and the loop ends; with no control unit
    // left, e is n - 1 and p becomes n.
    p = skipped_end ? e + 2 : e + 1;
  }
  if (start < n) {
    if (t == 3 && (u[start] == 0xF703 || u[start] == 0)) found = 0;
    // The text after the last control unit goes to the field of the state reached. A text without
    // any control unit is still in state 0 and becomes T1. In states 3 and 4 a value is still open
    // and the rest is dropped.
    int slot = state == 0 ? 1 : state == 1 ? 2 : state == 2 ? 4 : state == 5 ? 5 : 0;
    if (slot) {
      if (found) return -1;
      tx[slot] = piece(start, n - 1);
    }
  }
  if (text) text->SetTexts(tx[1], tx[2], tx[3], tx[4]);
  // T5 has a place only if SetDimensionValue switched the dual value on earlier.
  if (value->HasDualValue())
    if (KovIDrwDimText* dual = value->GetDualText()) dual->SetTexts(u"", tx[5], u"", u"");
  return 0;
}

// Sets gap and overrun, then decides whether the legacy extension lines can be shown by a drawing
// dimension. A refusal after the settings are made is harmless to the drawing, since Explode
// removes the dimension.
int ZylImportableDimension::SetExtensionLines(ZylElmPtr /*part4*/, ZylElmPtr /*part5*/) {
  Zylapi* api = Zylapi::CurAPI;
  if (!dimension) return 1;
  KovIDrwDimExtensionLine* ext = dimension->GetExtensionLines();
  if (!ext) return 0;
  int k = GetDimensionKind();
  // Kinds 5 and 9 are drawn without extension lines, so the checks further down do not apply to
  // them.
  if (k == 5 || k == 9) {
    ext->Remove();
    return 0;
  }
  double gap = 0, angle = 0;
  int32_t overrun = 0, es1 = 0, es2 = 0;
  api->DMoe1g(&gap);
  api->DMee1g(&overrun);
  ext->SetGap(view_scale() * gap * 25.4);
  ext->SetOverrun(overrun == 10 ? 2.286 : 0);
  api->DMes1g(&es1);
  api->DMes2g(&es2);
  api->DMoang(&angle);

  int32_t option = 0, n = 0, word = 0;
  api->MemCnt(&handle, &option, &n, &word);
  // The member array has a fixed size and GetMem is asked for n entries, so a larger count has to
  // be refused before the call.
  if (n > kMaxMembers) {
    g_trace3.Trace("Dimension of " + std::to_string(n) + " members refused: room for " +
                   std::to_string(kMaxMembers));
    return 1;
  }
  ZylElmPtr member[kMaxMembers] = {};
  int lines = 0;
  if (n > 0) {
    api->GetMem(&handle, n, 0, member);
    for (int32_t i = 0; i < n; ++i) {
      int32_t type = 0, subtype = 0;
      api->ElmTyp(&member[i], &type, &subtype);
      if (type == 2 && (subtype == 2 || subtype == 3)) ++lines;
    }
  }
  // Accepts the dimension if both extension lines are switched on, their angle is within 0.1 of
  // zero and no more than two line members were counted; a third one would be lost.
  bool ok = es1 != 0 && es2 != 0 && angle >= -0.1 && angle <= 0.1 && lines < 3;
  return ok ? 0 : 1;
}
