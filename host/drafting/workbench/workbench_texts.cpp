// Drawing texts, GD&T annotations, frames, leaders and the text factory of
// the recording drawing model.
#include <algorithm>
#include <cmath>

#include "kovdrafting.h"
#include "kovdrafting_texts.h"

namespace {

// Implements the texts and GD&T annotations of the drawing model and the factory that makes them.
// Objects are made by a drawing, which is found from the container passed in or, when that is
// null, is the one last entered in the session list kept here. A text is a row of characters that
// each carry their own size, ratio, font and frame, plus a set of defaults that new characters
// copy. Property calls address these characters by positions from 1, and boxes are computed from
// their sizes when asked for.
std::vector<KovDrawing*>& session() {
  static auto* s = new std::vector<KovDrawing*>;
  return *s;
}

bool g_fail_creations = false;

// The document services of a drawing, made on first use.
class KovDrwDocServices : public KovDrwObject, public KovIDftDocumentServices {
 public:
  explicit KovDrwDocServices(KovDrawing* d) : KovDrwObject(d, "document services") {}
  KovIDrawing* GetDrawing() override { return drawing_; }
};
// Made with new and not deleted, so the map remains usable while other static objects are being
// destroyed at exit.
std::map<KovDrawing*, KovDrwDocServices*>& services() {
  static auto* s = new std::map<KovDrawing*, KovDrwDocServices*>;
  return *s;
}

// A null container stands for the current drawing, whereas an object that is neither a drawing nor
// part of one gives null, which makes the factory calls fail.
KovDrawing* drawing_of(KovBaseUnknown* container) {
  if (!container) return KovDrwSession::CurrentDrawing();
  if (auto* d = dynamic_cast<KovDrawing*>(container)) return d;
  if (auto* o = dynamic_cast<KovDrwObject*>(container)) return o->Drawing();
  return nullptr;
}

// Corners of a w x h box whose anchor point (column c 0..2 from the left,
// row r 0..2 from the top) lies at (x, y), turned by the angle in degrees.
void anchored_box(double x, double y, double w, double h, int c, int r, double degrees,
                  KovMathPoint2D& bl, KovMathPoint2D& br, KovMathPoint2D& tl,
                  KovMathPoint2D& tr) {
  // For w = 40, h = 10, column 1 and row 2, left is -20 and top is -10, so the box runs from -20
  // to 20 across and from 0 to 10 upwards: the anchor is the middle of its bottom edge.
  double left = -0.5 * c * w, top = -0.5 * r * h;  // top measured downwards
  double a = degrees * Kov2PI / 360.0, co = std::cos(a), si = std::sin(a);
  auto at = [&](double u, double v) {
    return KovMathPoint2D(x + u * co - v * si, y + u * si + v * co);
  };
  // Local frame: u along the text, v upwards; the top edge lies at -top.
  double vt = -top, vb = -top - h;
  bl = at(left, vb), br = at(left + w, vb), tl = at(left, vt), tr = at(left + w, vt);
}

}  // namespace

double KovMathPoint2D::DistanceTo(const KovMathPoint2D& o) const {
  return std::hypot(x - o.x, y - o.y);
}

KovModify::KovModify(KovBaseUnknown* o, const char* iid, int k) {
  kind = "KovModify";
  object = o;
  interface_name = KovNotificationText(iid);
  attribute = k;
}

KovCreate::KovCreate(KovBaseUnknown* o, KovBaseUnknown* /*container*/) {
  kind = "KovCreate";
  object = o;
}

void KovDrwSession::Enter(KovDrawing* d) { session().push_back(d); }

// Removes the drawing wherever it stands in the list, so drawings need not leave in reverse order.
// Its services entry goes too, so a later drawing at the same address does not pick up the old
// object.
void KovDrwSession::Leave(KovDrawing* d) {
  auto& s = session();
  s.erase(std::remove(s.begin(), s.end(), d), s.end());
  services().erase(d);
}

KovDrawing* KovDrwSession::CurrentDrawing() {
  return session().empty() ? nullptr : session().back();
}

// ---------------------------------------------------------------------------
// Drawing texts.

KovDrwText::KovDrwText(KovDrawing* d, double px, double py, const KovUnicodeString& s)
    : KovDrwObject(d, "text"), x(px), y(py) {
  EncodeRGB(0, 0, 0, 255, colour);
  SetString(s, 0, 0);
}

// A position is one UTF-16 unit, so a character outside the basic plane takes two positions.
KovUnicodeString KovDrwText::Text() const {
  KovUnicodeString s;
  for (const KovDrwChar& c : chars) s.push_back(c.unit);
  return s;
}

void KovDrwText::GetString(KovUnicodeString& s) const { s = Text(); }

// Positions count from 1. With both bounds at 0 or below the whole text is replaced; with just
// last there, s is inserted before first; otherwise first to last is replaced. On "ABCD" with s =
// "xyz", (2, 3) gives "AxyzD" and (2, 0) gives "AxyzBCD".
void KovDrwText::SetString(const KovUnicodeString& s, int first, int last) {
  int n = static_cast<int>(chars.size());
  auto made = [&](const KovDrwChar& like) {
    std::vector<KovDrwChar> v;
    for (char16_t u : s) {
      KovDrwChar c = like;
      c.unit = u;
      v.push_back(c);
    }
    return v;
  };
  if (first <= 0 && last <= 0) {
    chars = made(defaults);
    return;
  }
  // n + 1 is allowed and means appending; the new characters then take the defaults instead of a
  // neighbour's look.
  first = std::clamp(first, 1, n + 1);
  const KovDrwChar& like = first <= n ? chars[first - 1] : defaults;
  // The copies must be made before the erase or insert below, because like may refer into chars
  // and would not survive the change.
  std::vector<KovDrwChar> v = made(like);
  if (last <= 0) {
    chars.insert(chars.begin() + (first - 1), v.begin(), v.end());
    return;
  }
  // A last before first is raised to first - 1, which makes the erased range empty, so the call
  // turns into an insertion.
  last = std::clamp(last, first - 1, n);
  chars.erase(chars.begin() + (first - 1), chars.begin() + last);
  chars.insert(chars.begin() + (first - 1), v.begin(), v.end());
}

template <typename F>
void KovDrwText::over(int first, int last, F f) {
  // The range (0, 0) also changes the defaults, so that characters set later keep the property,
  // even when the text is empty now.
  if (first == 0 && last == 0) {
    for (KovDrwChar& c : chars) f(c);
    f(defaults);
    return;
  }
  int n = static_cast<int>(chars.size());
  for (int p = std::max(first, 1); p <= std::min(last, n); ++p) f(chars[p - 1]);
}

void KovDrwText::SetIntegerProperty(int code, int first, int last, int value) {
  if (code < 0 || code > 15) return;
  over(first, last, [&](KovDrwChar& c) { c.ints[code] = value; });
}

// Returns the value of the first character in the range and sets flag to 1 if another one differs.
// An empty range answers with the defaults and flag 0.
void KovDrwText::GetRealProperty(int code, int first, int last, double& value, int& flag) const {
  auto get = [&](const KovDrwChar& c) { return code == 15 ? c.ratio : c.size; };
  int n = static_cast<int>(chars.size());
  int a = first == 0 && last == 0 ? 1 : std::max(first, 1);
  int b = first == 0 && last == 0 ? n : std::min(last, n);
  flag = 0;
  if (a > b) {
    value = get(defaults);
    return;
  }
  value = get(chars[a - 1]);
  for (int p = a + 1; p <= b; ++p)
    if (get(chars[p - 1]) != value) flag = 1;
}

void KovDrwText::SetRealProperty(int code, int first, int last, double value) {
  if (code == 7) over(first, last, [&](KovDrwChar& c) { c.size = value; });
  if (code == 15) over(first, last, [&](KovDrwChar& c) { c.ratio = value; });
}

void KovDrwText::SetStringProperty(int code, int first, int last, const std::string& value) {
  if (code == 11) over(first, last, [&](KovDrwChar& c) { c.font = value; });
}

int KovDrwText::GetParameter(int which) const {
  if (which == 10) return colour;
  if (which == 12) return chars.empty() ? defaults.frame : chars.front().frame;
  return 0;
}

// Between DefineRange and Apply a value is only queued; with no range open it takes effect at once
// on the whole text.
void KovDrwText::SetParameter(int which, int value) {
  if (range_first_ >= 0) {
    pending_.emplace_back(which, value);
    return;
  }
  if (which == 10) colour = value;
  if (which == 12) over(0, 0, [&](KovDrwChar& c) { c.frame = value; });
}

// Negative bounds are raised to 0 because a range_first_ below 0 is the sign that no range is
// open. Values queued for an earlier range and not applied are dropped.
void KovDrwText::DefineRange(int first, int last, int /*option*/) {
  range_first_ = std::max(first, 0);
  range_last_ = std::max(last, 0);
  pending_.clear();
}

// Replays the queue in the order of the calls and records each entry in substrings. The frame goes
// to the range, but colour is one value for the whole text. Setting the bounds to -1 closes the
// range.
void KovDrwText::Apply() {
  for (auto [which, value] : pending_) {
    substrings.push_back({range_first_, range_last_, which, value});
    const int frame = value;  // clang 14 lets no lambda capture a structured binding
    if (which == 12) over(range_first_, range_last_, [&](KovDrwChar& c) { c.frame = frame; });
    if (which == 10) colour = value;
  }
  pending_.clear();
  range_first_ = range_last_ = -1;
}

void KovDrwText::SetColor(int r, int g, int b) {
  graphics_.red = r, graphics_.green = g, graphics_.blue = b;
}

void KovDrwText::SetLink(KovBaseUnknown* to, double value, int a, int b, int c) {
  links.push_back({to, value, a, b, c});
}

// Each character is size x ratio wide; a line is as high as its largest
// character, and lines are half a first-character size apart.
void KovDrwText::GetBox(KovMathPoint2D& bl, KovMathPoint2D& br, KovMathPoint2D& tl,
                        KovMathPoint2D& tr) {
  double w = 0, line_w = 0, h = 0, line_h = 0;
  int lines = 1;
  for (const KovDrwChar& c : chars) {
    if (c.unit == u'\n') {
      w = std::max(w, line_w), h += line_h, line_w = line_h = 0, ++lines;
      continue;
    }
    line_w += c.size * c.ratio;
    line_h = std::max(line_h, c.size);
  }
  w = std::max(w, line_w);
  // The last line has no newline to close it, so it is added here. If it is empty it takes the
  // size of the last character, and an empty text is one default line high.
  h += line_h > 0 ? line_h : (chars.empty() ? defaults.size : chars.back().size);
  h += (lines - 1) * 0.5 * (chars.empty() ? defaults.size : chars.front().size);
  // Anchors run down the columns: 6 becomes a = 5, column 1 and row 2, the bottom centre. Values
  // outside 1 to 9 go to the nearest end.
  int a = std::clamp(anchor, 1, 9) - 1;
  anchored_box(x, y, w, h, a / 3, a % 3, angle, bl, br, tl, tr);
}

KovBaseUnknown* KovDrwView::CreateText(double px, double py, const KovUnicodeString& text) {
  KovDrwText* t = drawing_->Make<KovDrwText>(px, py, text);
  Receive(t);
  return t;
}

// ---------------------------------------------------------------------------
// GD&T annotations.

void KovDrwGDT::SetTextStyle(const std::string& f, const double v[5]) {
  font = f;
  std::copy_n(v, 5, style);
}

void KovDrwGDT::GetTextStyle(std::string& f, double v[5]) const {
  f = font;
  std::copy_n(style, 5, v);
}

void KovDrwGDT::SetLink(KovBaseUnknown* to, double value, int a, int b, int c) {
  links.push_back({to, value, a, b, c});
}

void KovDrwGDT::SetColor(int r, int g, int b) {
  graphics_.red = r, graphics_.green = g, graphics_.blue = b;
}

// The services object is made once per drawing and shared by its annotations until the drawing
// leaves the session.
KovBaseUnknown* KovDrwGDT::GetDocument() {
  if (!drawing_) return nullptr;
  KovDrwDocServices*& s = services()[drawing_];
  if (!s) s = drawing_->Make<KovDrwDocServices>();
  return s;
}

// A box is one character wider than what it shows, a character being 0.8
// of the height; a row is two heights high.
void KovDrwGDT::GetBox(KovMathPoint2D& bl, KovMathPoint2D& br, KovMathPoint2D& tl,
                       KovMathPoint2D& tr) {
  double h = std::abs(style[0]);
  double row_w[3] = {0, 0, 0};
  int rows = 1;
  // With height 5, a box of kind 1 is (1 + 1) * 4 = 8 wide, and one of kind 2 with text "0.1" and
  // a diameter is (4 + 1) * 4 = 20; in the same row they add up to 28.
  for (const KovDrwGDTBox& b : boxes) {
    int r = std::clamp(b.row, 1, 2);
    rows = std::max(rows, r);
    int n = b.kind == 1 ? 1 : static_cast<int>(b.text.size());
    if (b.kind == 2 && b.diameter == 1) ++n;
    if (b.reference > 0) ++n;
    row_w[r] += (n + 1) * 0.8 * h;
  }
  // An annotation without boxes still gets the width of one character.
  double w = std::max({row_w[1], row_w[2], 0.8 * h});
  anchored_box(x, y, w, rows * 2 * h, std::clamp(anchor_h, 0, 2), std::clamp(anchor_v, 0, 2),
               angle, bl, br, tl, tr);
}

// Adds a copy of box_, so one KovDrwGDTBoxs can be added to several annotations; an object of
// another class is ignored.
void KovDrwGDTBoxs::AddToModel(KovIDrwGDT* gdt) {
  if (auto* g = dynamic_cast<KovDrwGDT*>(gdt)) g->boxes.push_back(box_);
}

// ---------------------------------------------------------------------------
// The text factory.

KovIDrwGDT* KovTextFactory::CreateGDT(KovBaseUnknown* container) {
  KovDrawing* d = g_fail_creations ? nullptr : drawing_of(container);
  return d ? d->Make<KovDrwGDT>() : nullptr;
}

KovIDrwAnnFrame* KovTextFactory::CreateFrame(KovBaseUnknown* container) {
  KovDrawing* d = g_fail_creations ? nullptr : drawing_of(container);
  return d ? d->Make<KovDrwAnnFrame>() : nullptr;
}

KovIDrwLeader* KovTextFactory::CreateLeader(int kind, const std::vector<KovMathPoint2D>& points,
                                            int option, KovBaseUnknown* container) {
  KovDrawing* d = g_fail_creations ? nullptr : drawing_of(container);
  return d ? d->Make<KovDrwLeader>(kind, points, option) : nullptr;
}

// The flag stays set until it is cleared by another call and affects the three factory methods,
// but not KovDrwView::CreateText.
void KovTextFactory::FailCreations(bool fail) { g_fail_creations = fail; }

void KovAddAnnotation(KovIView* view, KovBaseUnknown* annotation) {
  if (auto* v = dynamic_cast<KovDrwView*>(view); v && annotation) v->Receive(annotation);
}
