// Composite drawing texts from legacy notes: the note cut at its GD&T
// frames into drawing texts and GD&T annotations, laid out line by line in
// the note's box; one GD&T annotation from a frame; the box around a list.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "kovdrafting_texts.h"
#include "zylapiaccess.h"
#include "zyltext.h"

namespace {

KovTrace g_trace1("ZylAPIAccess1", "ZylAPIAccess1 Trace ", 0, "STDERR", 1024);
// Carries the entry and exit lines of the functions below; every path out of them writes its exit
// line.
KovTrace g_trace2("ZylAPIAccess2", "ZylAPIAccess2 Trace ", 0, "STDERR", 1024);
// Carries values and reasons; value and trace_box test IsActive first, so numbers are not
// formatted for a silent trace.
KovTrace g_trace3("ZylAPIAccess3", "ZylAPIAccess3 Trace ", 0, "STDERR", 1024);

constexpr double kPi = 3.14159265358979323846;

std::string num(double v) {
  char b[32];
  std::snprintf(b, sizeof b, "%g", v);
  return b;
}

void value(const std::string& label, double v) {
  if (g_trace3.IsActive()) g_trace3.Trace(label + num(v));
}

void trace_box(const KovMathPoint2D& bl, const KovMathPoint2D& br, const KovMathPoint2D& tl,
               const KovMathPoint2D& tr) {
  if (!g_trace3.IsActive()) return;
  g_trace3.Trace(" Nx TEXT BOX:");
  value("    BottomLeft X  = ", bl.x);
  value("    BottomLeft Y  = ", bl.y);
  value("    BottomRight X = ", br.x);
  value("    BottomRight Y = ", br.y);
  value("    TopLeft X     = ", tl.x);
  value("    TopLeft Y     = ", tl.y);
  value("    TopRight X    = ", tr.x);
  value("    TopRight Y    = ", tr.y);
}

// The box of a drawing text or a GD&T annotation; null for anything else.
KovIDrwAnnotation* boxed(KovBaseUnknown* o) {
  if (!o) return nullptr;
  if (auto* t = o->QueryInterface<KovIDrwText>()) return t;
  if (auto* g = o->QueryInterface<KovIDrwGDT>()) return g;
  return nullptr;
}

// Several units share one symbol number, for instance 0xF049 and 0xF050 both give 3. The answer 0
// means no symbol, on which MakeGDTElement refuses the frame.
int symbol_number(uint16_t u) {
  switch (u) {
    case 0xF063: return 1;
    case 0xF061: return 2;
    case 0xF049: case 0xF050: return 3;
    case 0xF069: case 0xF070: return 4;
    case 0x232D: case 0xF038: return 5;
    case 0x25EF: case 0xF030: return 6;
    case 0xF020: case 0xF021: case 0xF022: return 10;
    case 0xF057: case 0xF058: return 11;
    case 0xF059: case 0xF060: return 12;
    case 0x2316: return 13;
    case 0xF031: case 0xF032: return 14;
    case 0x232F: case 0xF072: return 15;
    case 0x2330: return 20;
    case 0xF027: case 0xF028: return 21;
    default: return 0;
  }
}

// Answers 0 when the unit is no modifier; the caller then leaves its position unchanged, since a
// modifier is optional.
int modifier(uint16_t u) {
  switch (u) {
    case 0xF053: return 30;
    case 0xF054: return 31;
    case 0xF066: return 33;
    default: return 0;
  }
}

bool diameter_mark(uint16_t u) { return u == 0x2300 || u == 0xF045 || u == 0xF046; }

// A line in normal form A x + B y = D; a line through two equal points is
// left degenerate (A = B = 0) and projects every point onto itself.
struct EdgeLine {
  double a = 0, b = 0, d = 0;
  EdgeLine() = default;
  EdgeLine(const KovMathPoint2D& p0, const KovMathPoint2D& p1) {
    double dx = p1.x - p0.x, dy = p1.y - p0.y, l = std::hypot(dx, dy);
    if (l == 0) return;
    // (a, b) is the unit normal, so a x + b y - d is a signed distance. The line from (0,0) to
    // (0,5) gives a = -1, b = 0, d = 0, and the point (3,2) has t = -3 and projects to (0,2).
    a = -dy / l, b = dx / l, d = a * p0.x + b * p0.y;
  }
  KovMathPoint2D Project(const KovMathPoint2D& q) const {
    double t = a * q.x + b * q.y - d;
    return {q.x - t * a, q.y - t * b};
  }
};

double dist(const KovMathPoint2D& p, const KovMathPoint2D& q) { return p.DistanceTo(q); }

}  // namespace

// Answers 0 on success, 2 for an empty list and 1 for an element without a box; after a 1 the
// corners may already hold the box of the elements before it. All growth is measured along the
// first element's left edge, so a rotated line of text keeps a rotated box.
int32_t GetCompositeTextBox(KovListValKovBaseUnknown_var list, KovMathPoint2D& BL,
                            KovMathPoint2D& BR, KovMathPoint2D& TL, KovMathPoint2D& TR) {
  g_trace2.Trace("--> GetCompositeTextBox");
  auto leave = [&](int32_t r, const char* why) {
    g_trace3.Trace(why);
    g_trace2.Trace("<-- GetCompositeTextBox");
    return r;
  };
  if (list.empty()) return leave(2, " GetCompositeTextBox - Invalid element list -> size = 0");
  KovIDrwAnnotation* first = boxed(list.front());
  if (!first) return leave(1, " GetCompositeTextBox - Invalid element in list");
  first->GetBox(BL, BR, TL, TR);
  // The left line stays that of the first element; the right one is rebuilt whenever the box's
  // right side is replaced.
  EdgeLine left(BL, TL), right(BR, TR);
  // Holds while the elements sit side by side; the first one placed lower clears it for the rest
  // of the list.
  bool aligned = true;
  for (std::size_t k = 1; k < list.size(); ++k) {
    KovIDrwAnnotation* e = boxed(list[k]);
    if (!e) return leave(1, " GetCompositeTextBox - Invalid element in list");
    KovMathPoint2D bl, br, tl, tr;
    e->GetBox(bl, br, tl, tr);
    EdgeLine r2(br, tr);
    if (aligned) {
      KovMathPoint2D p = left.Project(tl);
      // An element counts as beside the box if its top, carried to the left edge, is less than 0.9
      // of the box height from TL. With BL (0,0) and TL (0,10), a top at 12 passes (2 < 9) and
      // raises TL to 12; a top at 8 passes too but leaves TL, and TR is sought on the new right
      // edge.
      if (dist(p, TL) < 0.9 * dist(BL, TL)) {
        if (dist(p, BL) < dist(BL, TL)) {
          KovMathPoint2D q = r2.Project(TL);
          TR = dist(tr, br) > dist(q, br) ? tr : q;
        } else {
          TL = p, TR = tr;
        }
        // The height is measured again here from the TL just settled, so the bottom test must
        // follow the top one.
        KovMathPoint2D p2 = left.Project(bl);
        if (dist(p2, TL) < dist(BL, TL)) {
          KovMathPoint2D q2 = r2.Project(BL);
          BR = dist(tr, br) > dist(q2, tr) ? br : q2;
        } else {
          BL = p2, BR = br;
        }
        right = EdgeLine(BR, TR);
        g_trace3.Trace(" RESET LR to UR line data:");
        continue;
      }
      // No continue here: the element that ends the row goes on to the stacking rule below.
      aligned = false;
    }
    // The width is taken before BL moves, because the test for widening compares against the old
    // box.
    double w = dist(BL, BR);
    KovMathPoint2D p = left.Project(bl);
    if (dist(p, TL) > dist(BL, TL)) BL = p;
    KovMathPoint2D q = r2.Project(BL);
    // A wider element moves both right corners to its own right edge; a narrower one can only
    // lower BR along the present edge.
    if (dist(q, BL) > w) {
      BR = q;
      TR = r2.Project(TR);
      right = EdgeLine(BR, TR);
    } else {
      KovMathPoint2D q3 = right.Project(BL);
      if (dist(q3, TR) > dist(BR, TR)) BR = q3;
    }
  }
  value(" GetCompositeTextBox iret  = ", 0);
  trace_box(BL, BR, TL, TR);
  g_trace2.Trace("<-- GetCompositeTextBox");
  return 0;
}

// Reads a frame of up to two rows: symbol, value with optional diameter mark and modifier, then up
// to three datums. A syntax error sets error to 1 and end to the unit before the refused position,
// yet the partly filled annotation is still returned. Null comes back only if the factory makes
// none, and error is then 0.
KovIDrwGDT* ZylString::MakeGDTElement(double x, double y, int32_t index, int32_t length,
                                      int32_t& width, int32_t& end, int32_t& error) {
  g_trace2.Trace("--> ZylString::MakeGDTElement");
  width = end = error = 0;
  Prepare();
  KovIDrwGDT* gdt = KovTextFactory::CreateGDT(nullptr);
  if (!gdt) {
    g_trace3.Trace("*** GD&T NOT CREATED :-(  ***");
    value("      oGDTWidthChar = ", 0);
    g_trace2.Trace("<-- ZylString::MakeGDTElement");
    return nullptr;
  }
  g_trace3.Trace("*** GD&T CREATED :-) !!! ***");
  gdt->SetPosition(x, y, 0);

  // The frame's units; reads outside it answer 0, which no rule accepts.
  int32_t stop = std::min(index + std::max(length, 0), count_);
  auto at = [&](int32_t p) -> uint16_t { return p >= 0 && p < stop ? converted_[p] : 0; };
  auto blanks = [&](int32_t& p) {
    while (at(p) == 0x0020) ++p;
  };
  // A frame opened by this unit states its symbol once: its first row needs one of three further
  // units after the symbol, and its second row reuses the symbol. Otherwise each row reads its
  // own.
  bool marker = at(index) == zylcode::kFrameStart;
  int32_t pos = index + 1;
  // Indexed by row number, so entry 0 stays unused.
  int32_t row_width[3] = {0, 0, 0};
  bool finished = false, failed = false;
  // Kept outside the row loop because the second row of a marked frame takes over the first row's
  // value.
  int symbol = 0;
  auto fail = [&](int32_t e) {
    end = e;
    error = 1;
    failed = true;
  };
  // A material modifier after a value or datum, with the blanks after it.
  auto modifier_at = [&](KovDrwGDTBoxs& box, int row) {
    if (int m = modifier(at(pos))) {
      box.SetReference(m);
      ++row_width[row];
      ++pos;
      blanks(pos);
    }
  };

  for (int row = 1; row <= 2 && !finished && !failed; ++row) {
    if (row == 2) {
      ++pos;
      blanks(pos);
    }
    if (row == 1 || !marker) {
      if (row == 2) ++pos;  // the box start of the second row
      blanks(pos);
      symbol = symbol_number(at(pos));
      if (symbol == 0) {
        fail(pos - 1);
        break;
      }
      ++pos;
      blanks(pos);
      if (row == 1 && marker) {
        uint16_t u = at(pos);
        if (u != 0xF714 && u != 0xF712 && u != 0xF710) {
          fail(pos - 1);
          break;
        }
        ++pos;
        blanks(pos);
      }
    }
    KovDrwGDTBoxs symbol_box(1, row);
    symbol_box.SetSymbol(symbol);
    symbol_box.AddToModel(gdt);
    // The symbol counts as two characters. A row with a diameter mark, 0.05 and datums A and B
    // counts 2 + 1 + 4 + 1 + 2 = 10, each datum after the first adding one more.
    row_width[row] = 2;
    uint16_t u = at(pos);
    if (u == zylcode::kSeparator || u == zylcode::kBoxStart1 || u == zylcode::kBoxStart2 ||
        u == zylcode::kBoxStart3) {
      ++pos;
      blanks(pos);
    } else {
      // The scan does not leave at once: it passes over the mark and digits, and the test of
      // failed below then sets end again from the later position, before the value box is added.
      fail(pos - 1);
    }

    KovDrwGDTBoxs value_box(2, row);
    if (diameter_mark(at(pos))) {
      value_box.SetDiameter(1);
      ++row_width[row];
      ++pos;
      blanks(pos);
    } else {
      value_box.SetDiameter(-1);
    }
    KovUnicodeString text;
    // The range covers comma, minus, point, slash and the digits. Past the frame's end at()
    // answers 0, which stops the loop.
    while (at(pos) >= 0x002C && at(pos) <= 0x0039) {
      text.push_back(static_cast<char16_t>(at(pos++)));
      ++row_width[row];
    }
    if (text.empty() || failed) {
      fail(pos - 1);
      break;
    }
    value_box.SetString(text);
    blanks(pos);
    modifier_at(value_box, row);
    value_box.AddToModel(gdt);

    u = at(pos);
    if (u != zylcode::kSeparator && u != zylcode::kBoxEnd) {
      fail(pos - 1);
      break;
    }
    ++pos;
    bool row_ended = u == zylcode::kBoxEnd;
    // A frame whose units are used up has no datums and no second row.
    if (pos >= stop) finished = true;

    for (int k = 1; k <= 3 && !row_ended && !finished && !failed; ++k) {
      blanks(pos);
      KovDrwGDTBoxs datum(3, row);
      KovUnicodeString name;
      // Takes letters of both cases and the six signs that lie between Z and a.
      while (at(pos) >= 0x0041 && at(pos) <= 0x007A) {
        name.push_back(static_cast<char16_t>(at(pos++)));
        ++row_width[row];
      }
      if (name.empty()) {
        fail(pos - 1);
        break;
      }
      datum.SetString(name);
      modifier_at(datum, row);
      if (k > 1) ++row_width[row];
      datum.AddToModel(gdt);
      u = at(pos);
      // After the third datum only the end of the box is accepted; before that a separator leads
      // to the next one.
      if (u != zylcode::kBoxEnd && (k == 3 || u != zylcode::kSeparator)) {
        fail(pos - 1);
        break;
      }
      ++pos;
      row_ended = u == zylcode::kBoxEnd;
      if (pos >= stop) finished = true;
    }
  }

  // Reached after a refusal too, so a partly read frame is also updated and added to the current
  // view. Without a view the annotation is returned unattached.
  gdt->Update();
  KovISheet* sheet = drawing_ ? drawing_->GetCurrentSheet() : nullptr;
  KovIView* view = sheet ? sheet->GetCurrentView() : nullptr;
  if (view) {
    KovAddAnnotation(view, gdt);
    if (auto* events = view->QueryInterface<KovIModelEvents>()) events->Dispatch(KovCreate(gdt, view));
  }
  width = std::max(row_width[1], row_width[2]);
  value("      oGDTWidthChar = ", width);
  g_trace2.Trace("<-- ZylString::MakeGDTElement");
  return gdt;
}

// Alternates texts and annotations along a running point cur, while line gathers the objects of
// the current line and ref holds its top-left corner. x and y matter only when the note has no
// frame; otherwise the start comes from the box.
KovListValKovBaseUnknown_var ZylString::MakeComplexText(double x, double y, TextData data,
                                                        const double* box) {
  g_trace2.Trace("--> ZylString::MakeComplexText");
  KovListValKovBaseUnknown_var result;
  // Without a current API the factor 25.4 / upi is 1 and lengths pass unchanged; with upi = 1 a
  // height of 0.125 becomes 3.175.
  double upi = Zylapi::CurAPI ? Zylapi::CurAPI->CurUPI() : 25.4;
  double H = data.ChrHeight * 25.4 / upi, Vt = data.VtSpace * 25.4 / upi;
  // The angle comes in tenths of a degree: 2700 gives 270, folded to -90.
  double a = data.Angle * 0.1;
  while (a > 180) a -= 360;
  double c = std::cos(a * kPi / 180), s = std::sin(a * kPi / 180);
  double b[8] = {};
  // A null box leaves all eight numbers zero.
  for (int k = 0; k < 8 && box; ++k) b[k] = box[k] * 25.4 / upi;
  value(" UPI = ", upi);
  value(" ChrHeight (mm) = ", H);
  value(" HzSpace = ", data.HzSpace);
  value(" VtSpace = ", data.VtSpace);
  value(" Box UR X = ", b[4]);
  value(" Box UR Y = ", b[5]);
  value(" Just = ", data.Just);
  value(" HzPos = ", data.HzPos);
  value(" VPos = ", data.VPos);
  value(" cos = ", c);
  value(" sin = ", s);
  if (g_trace3.IsActive()) {
    g_trace3.Trace(" Zyl TEXT BOX:");
    for (int k = 0; k < 8; ++k) value("    ", b[k]);
  }

  ConvertToKovUC2Bytes();
  ConvertZylAnchors();
  int32_t n = 0, kind = 0;
  int32_t J = GetNextGDT(0, n, kind);
  KovMathPoint2D bl, br, tl, tr;

  if (J < 0) {
    KovBaseUnknown* e = MakeComplexTextElement(x, y, data);
    g_trace3.Trace(" Create Complex text element from entire Zyl string ");
    if (KovIDrwAnnotation* t = boxed(e)) {
      t->GetBox(bl, br, tl, tr);
      trace_box(bl, br, tl, tr);
    }
    result.push_back(e);
    g_trace2.Trace("<-- ZylString::MakeComplexText");
    return result;
  }

  double scale = 1;
  KovISheet* sheet = drawing_ ? drawing_->GetCurrentSheet() : nullptr;
  KovIView* view = sheet ? sheet->GetCurrentView() : nullptr;
  if (KovIDftViewMakeUp* makeup = KovFindViewMakeUp(view)) scale = makeup->GetScale();

  TextData local = data;
  local.Just = 0;
  double g = Vt - H;
  // The start is shifted from the box corner by the gap between lines, turned with the text. At
  // angle 0 with H = 3 and Vt = 5 the gap is 2, so it moves 1 right and 2 down.
  KovMathPoint2D ref(b[6] + 0.5 * g * c + g * s, b[7] - g * c - 0.5 * g * s);
  KovMathPoint2D cur = ref;
  KovListValKovBaseUnknown_var line;
  int32_t next = 0, remembered = 0;
  bool line_start = true, break_seen = false;
  auto is_break = [&](int32_t i) {
    // The raw units are held with their bytes swapped against the code constants, so 0x1234 is
    // compared as 0x3412.
    uint16_t u = raw_[i];
    return static_cast<uint16_t>((u >> 8) | (u << 8)) == zylcode::kLineBreak;
  };

  // The line's objects shifted so that the top-left corner of their box
  // lies at the reference point.
  auto align = [&]() {
    KovMathPoint2D p, q, r, t;
    if (GetCompositeTextBox(line, p, q, r, t) == 0 && (r.x != ref.x || r.y != ref.y))
      for (KovBaseUnknown* o : line)
        if (KovIDrwAnnotation* e = boxed(o)) e->Move(ref.x - r.x, ref.y - r.y);
  };
  auto close_line = [&]() {
    align();
    // Measured again after the shift: the line's bottom-left corner becomes the next line's
    // reference. Only line is emptied; the objects stay in result.
    KovMathPoint2D p, q, r, t;
    if (GetCompositeTextBox(line, p, q, r, t) == 0) ref = cur = p;
    line.clear();
    line_start = true;
  };
  // One drawing text from the units [from, to) of the raw buffer; the
  // anchor words of the local copy are set unless keep is asked.
  auto element = [&](int32_t from, int32_t to, const char* label, bool keep) {
    g_trace3.Trace(label);
    ZylString piece;
    uint16_t* units = piece.GetUCSTRING();
    for (int32_t i = from, k = 0; i < to && k < kUnits; ++i, ++k) units[k] = raw_[i];
    if (!keep) {
      local.HzPos = 0;
      local.VPos = line_start && break_seen ? 4 : 2;
    }
    piece.ConvertToKovUC2Bytes();
    piece.ConvertZylAnchors();
    KovBaseUnknown* e = piece.MakeComplexTextElement(cur.x, cur.y, local);
    result.push_back(e);
    line.push_back(e);
    if (KovIDrwAnnotation* t = boxed(e)) {
      // After a text of several lines at a line start, the next object goes beside its last line,
      // half a line spacing above the bottom-right corner: with Vt = 5 and br (40,10) at angle 0,
      // at (40,12.5). Otherwise it goes at the middle of the right edge.
      t->GetBox(bl, br, tl, tr);
      if (line_start && break_seen)
        cur = KovMathPoint2D(br.x - 0.5 * Vt * s, br.y + 0.5 * Vt * c);
      else
        cur = KovMathPoint2D(0.5 * (br.x + tr.x), 0.5 * (br.y + tr.y));
    }
    line_start = break_seen = false;
  };
  // Units [from, to) split at their first line break: the units before it,
  // the line closed, then the rest.
  auto split = [&](int32_t from, int32_t to, int32_t at_break, const char* first_label,
                   const char* second_label, bool keep_first) {
    // The break unit itself is dropped. Later breaks stay inside the second text, and they are
    // looked for only after the first call because element clears break_seen.
    element(from, at_break, first_label, keep_first);
    close_line();
    for (int32_t i = at_break + 1; i < to; ++i)
      if (is_break(i)) break_seen = true;
    element(at_break + 1, to, second_label, false);
  };

  while (J >= 0) {
    if (next < J) {
      int32_t at_break = -1;
      for (int32_t i = next; i < J; ++i) {
        if (!is_break(i)) continue;
        // Ahead of the first frame remembered is 0, so breaks there only mark the text as
        // multi-line; after a later frame the first break ends the line.
        if (remembered != 0) {
          at_break = i;
          break;
        }
        break_seen = true;
      }
      if (at_break >= 0)
        split(next, J, at_break, "  Make SUBSTR - 1st substr of multi-ln string before GDT",
              "  Make SUBSTR - 2nd substr of multi-ln string before GDT", false);
      else
        element(next, J, "  Make SUBSTR - 1st substr or one ln substr after GDT", false);
    }
    remembered = J;

    g_trace3.Trace("  Make SUBGDT");
    int32_t width = 0, end = 0, error = 0;
    // If the unit after J = 10 is no symbol, end is 10 and n becomes 1, so the search resumes at
    // 11.
    KovIDrwGDT* gdt = MakeGDTElement(cur.x, cur.y, J, n, width, end, error);
    // A frame refused at its first unit still moves the text on by one
    // unit, so that the search does not find it again.
    if (error) n = std::max(end - J, 1);
    if (gdt) {
      result.push_back(gdt);
      line.push_back(gdt);
      std::string font;
      double style[5];
      gdt->GetTextStyle(font, style);
      value("     GDT ChrHeight original          = ", style[0]);
      // SclTurn 0 changes nothing, 1 applies the view's scale, 2 the turn, and other values both.
      // With H = 3, scale 2 and SclTurn 1 the height set is 3 * 2 * 1.01 = 6.06.
      double h = H * (data.SclTurn != 0 && data.SclTurn != 2 ? scale : 1.0);
      if (h == 0) h = 0.1;
      style[0] = std::abs(h * 1.01);
      value("     GDT ChrHeight to be modified to = ", style[0]);
      gdt->SetTextStyle("SSS4.font", style);
      if (data.SclTurn != 0 && data.SclTurn != 1) {
        gdt->SetTurn(1);
        g_trace3.Trace("     TURN flag applied to GDT string");
      } else {
        g_trace3.Trace("     NO TURN flag applied to GDT string");
      }
      gdt->SetAngle(a);
      int oh = 0, ov = 0;
      gdt->GetAnchorPosition(oh, ov);
      if (g_trace3.IsActive())
        g_trace3.Trace(" MakeComplexText GDT - OLD AnchorPos oPosH = " + std::to_string(oh) +
                       ", oPosV = " + std::to_string(ov));
      gdt->SetAnchorPosition(0, 1);
      gdt->GetAnchorPosition(oh, ov);
      if (g_trace3.IsActive())
        g_trace3.Trace(" MakeComplexText GDT - NEW AnchorPos oPosH = " + std::to_string(oh) +
                       ", oPosV = " + std::to_string(ov));
      gdt->Update();
      if (auto* events = view ? view->QueryInterface<KovIModelEvents>() : nullptr)
        events->Dispatch(KovModify(gdt, "KovIDrwGDT", 1));
      // Read only after height, angle and anchor are set, since cur must follow the final box.
      gdt->GetBox(bl, br, tl, tr);
      cur = KovMathPoint2D(0.5 * (br.x + tr.x), 0.5 * (br.y + tr.y));
    }
    next = J + n;
    J = GetNextGDT(next, n, kind);
    value("      GDTNoLn     = ", kind);
    // With no text left the block after the loop is skipped, so the last line has to be aligned
    // here.
    if (J < 0 && next >= count_) align();
  }

  // The text behind the last frame keeps the anchor words as they stand in local, which earlier
  // pieces may have set.
  if (next < count_) {
    int32_t at_break = -1;
    for (int32_t i = next; i < count_; ++i)
      if (is_break(i)) {
        at_break = i;
        break;
      }
    if (at_break >= 0)
      split(next, count_, at_break, "  Make SUBSTR - 1st substr of multi-ln string after last GDT",
            "  Make SUBSTR - 2nd substr of multi-ln string after last GDT", true);
    else
      element(next, count_, "  Make SUBSTR - single substr after last GDT", true);
    align();
  }

  // Each object is linked to the one before it, from the last back to the second; a result of one
  // or two objects gets no links.
  if (result.size() > 2) {
    for (std::size_t k = result.size() - 1; k >= 1; --k) {
      if (KovIDrwAnnotation* e = boxed(result[k]))
        e->SetLink(result[k - 1], 0.0, 1, 0, 0);
      else
        g_trace3.Trace(" MakeComplexText - Invalid element in list");
    }
  }
  g_trace2.Trace("<-- ZylString::MakeComplexText");
  return result;
}
