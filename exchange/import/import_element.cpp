// The importable element: the processing template, graphic properties,
// layers, the end-symbol table and the element factory table.
#include <cmath>
#include <iterator>
#include <new>
#include <string>

#include "zylimport.h"
#include "zylimport_interfaces.h"
#include "zylimport_texts.h"
#include "zylimport_dimensions.h"

namespace {

// Carries the message about elements that hold too few reals.
KovTrace g_trace3("ZylImport3", "ZylImport3 Trace ", 0, "STDERR", 1024);

// Without a current model the answer is 25.4 units per inch, which makes the factor 25.4 / upi()
// equal to 1, so values are then read as millimetres.
double upi() {
  ZylImportableModel* m = ZylImportableModel::Current();
  return m ? m->units_per_inch : 25.4;
}

// The change notification of the graphic setters.
void notify(KovBaseUnknown* object, KovBaseUnknown* properties) {
  // Objects without the model events interface are passed over silently. The setters call this
  // after changing the properties, so that listeners find the new values.
  if (auto* ev = ZylInterfaceOf<KovIModelEvents>(object))
    ev->Dispatch(KovModifyAttribut(object, properties, "KovILineicGraphicProperties", 0));
}

void notify_hidden(const KovPathElement& path) {
  // Sent in addition to notify, and only for elements whose show state is 0.
  if (auto* ev = ZylInterfaceOf<KovIModelEvents>(path.Object()))
    ev->Dispatch(KovModifyShowAttribut(path.Object(), 1));
}

// Rewrites the colour of a text's sub-strings, keeping their fourth component.
void recolour_substrings(KovIDrwSubString* sub, const int rgb[3]) {
  int r, g, b, a, packed;
  // The old value is decoded just to recover a, which then goes back in with the new red, green
  // and blue.
  DecodeRGB(sub->GetParameter(10), r, g, b, a);
  EncodeRGB(rgb[0], rgb[1], rgb[2], a, packed);
  sub->SetParameter(10, packed);
}

}  // namespace

// Turns a colour index into components from 0 to 255. Callers must test the result, because on
// false some or all of rgb hold -1.
bool ZylImportColour(int32_t index, int rgb[3]) {
  // Index 0 is black and is answered without asking the API.
  if (index == 0) {
    rgb[0] = rgb[1] = rgb[2] = 0;
    return true;
  }
  // Unanswered words stay out of range: no colour is applied then.
  int32_t operation = 6, words[4] = {-1, -1, -1, 0}, word = 0, status = 0;
  Zylapi::CurAPI->PCclrt(&operation, &index, words, &word, &status);
  // A colour with all three words at 95 or more is nearly white and is turned into black: 96, 97,
  // 98 becomes 0, 0, 0.
  bool light = words[0] >= 95 && words[1] >= 95 && words[2] >= 95;
  bool valid = true;
  for (int k = 0; k < 3; ++k) {
    // The words are scaled by 2.55 and cut down to whole numbers: 50, 10, 0 becomes 127, 25, 0. An
    // unanswered word of -1 gives -2, which fails the range test.
    double v = light ? 0.0 : std::trunc(words[k] * 2.55);
    // Once one component fails, valid stays false, so the ones after it become -1 as well.
    valid = valid && v >= 0 && v <= 255;
    rgb[k] = valid ? static_cast<int>(v) : -1;
  }
  return valid;
}

// Maps a style number to a line type from 0 to 6. Styles without a counterpart give -99, which
// SetGraphicProperties takes as leave the line type alone. Style 28 gives 5 and style 12 gives
// -99.
int ZylImportLineType(int32_t style) {
  switch (style) {
    case 3: case 4: return 2;
    case 5: return 4;
    case 6: case 9: return 5;
    case 8: return 0;
    case 38: return 6;
    default: break;
  }
  if (style >= 21 && style <= 23) return 2;
  if (style >= 24 && style <= 26) return 3;
  if (style >= 27 && style <= 29) return 5;
  if (style >= 30 && style <= 34) return 4;
  if (style >= 35 && style <= 37) return 5;
  return -99;
}

// Picks a thickness from 1 to 6. An explicit width, when the element has one, is converted to
// millimetres and sorted into steps; otherwise the coarser weight decides.
int ZylImportThickness(ZylElmPtr handle) {
  Zylapi* api = Zylapi::CurAPI;
  int32_t w = api->ElmWid(&handle);
  if (w > 0) {
    int32_t mode = 1, word = 1, n = 0, status = 0;
    float width = 0;
    api->WdtMod(&mode, &word, &w, &n, &width, &status);
    // A width that cannot be read gets the middle value, the same as an ordinary weight.
    if (status != 0) return 3;
    // The width is a 32-bit real: the limits are compared at that precision,
    // so that a width of exactly 0.15 mm is 0.15 mm.
    float m = static_cast<float>(width * 25.4 / upi());
    if (m <= 0.15f) return 1;
    // In a model with 1 unit per inch a width of 0.01 is 0.254 mm, which just misses this step and
    // becomes 3.
    if (m <= 0.25f) return 2;
    if (m <= 0.45f) return 3;
    if (m <= 0.65f) return 4;
    if (m <= 0.85f) return 5;
    return 6;
  }
  int32_t type = 0, subtype = 0;
  api->ElmTyp(&handle, &type, &subtype);
  int32_t g = api->ElmWgt(&handle);
  // Type 3018 is thin whatever its weight, so this test must come before the one for weight 2.
  if (g == 0 || type == 3018) return 2;
  return g == 2 ? 4 : 3;
}

ZylImportableElement::ZylImportableElement(int32_t first, int32_t second)
    : handle{first, second} {}

// The drawing object is not released here; the importer only drops its pointer to it.
ZylImportableElement::~ZylImportableElement() { object = nullptr; }

// The fixed order for importing one element: layer, geometry, properties, then the closing hook.
// The layer comes first so that it is current while ProcessElement creates its objects. Only what
// ProcessElement leaves in object gets its properties here; importers that make several objects
// call SetGraphicProperties for the earlier ones themselves. The result is 0 even if
// ProcessElement refused.
int ZylImportableElement::Process() {
  int32_t status = 0;
  Zylapi::CurAPI->ElmLyr(&handle, &layer_number, &layer_element, &status);
  ZylImportableModel* m = ZylImportableModel::Current();
  // The model remembers the last layer set, so a run of elements on one layer switches only once.
  // An element whose layer cannot be read stays on the current one.
  if (status == 0 && m && layer_number != m->current_layer) ProcessLayer();
  ProcessElement();
  SetGraphicProperties();
  PostProcess();
  return 0;
}

// Makes the element's layer current, creating it first if the global list does not have it yet.
int ZylImportableElement::ProcessLayer() {
  ZylImportGlobals& g = ZylImportStatics();
  if (!g.layers) return 0;
  // Layer 0 is never created here, only made current.
  if (!KovLayer::GetLayerFromGlobalList(layer_number) && layer_number != 0) {
    ZylString name;
    int32_t status = 0;
    Zylapi::CurAPI->UGtNam(&layer_element, &name, &status);
    // If the name cannot be read no layer is made, but the number is still set as current below.
    if (status == 0) {
      KovLayer* layer = new KovLayer(1);  // owned by the global layer list
      layer->SetNumber(layer_number);
      layer->SetName(name.GetKovUnicodeString());
    }
  }
  g.layers->SetCurrentLayer(layer_number);
  // Process compares against this value, so it must follow each switch of the layer list.
  if (ZylImportableModel* m = ZylImportableModel::Current()) m->current_layer = layer_number;
  return 0;
}

// Reads colour, style, thickness and show state from the element behind handle and applies them to
// object, choosing the interface by element type. It may be called several times for one element,
// once for each object made from it.
int ZylImportableElement::SetGraphicProperties() {
  Zylapi* api = Zylapi::CurAPI;
  int line_type = ZylImportLineType(api->ElmStl(&handle));
  int32_t s = api->ElmSho(&handle);
  int32_t type = 0, subtype = 0;
  api->ElmTyp(&handle, &type, &subtype);
  int rgb[3];
  bool colour = ZylImportColour(api->ElmCol(&handle), rgb);
  int thickness = ZylImportThickness(handle);
  // Importers clear object when they have finished with their own geometry, and some create
  // nothing, so null is an ordinary case.
  if (!object) return 0;
  KovPathElement path(object);
  // A point takes over only its show state; its colour is not applied.
  if (type == 1) {
    if (auto* gp = ZylInterfaceOf<KovIGraphicProperties>(object)) {
      gp->SetShow(s != 0);
      notify(object, gp);
    }
  } else if (type == 1002) {
    // A sub-string has its colour rewritten and nothing more; other text objects get colour and
    // show state through the general interface.
    if (auto* sub = ZylInterfaceOf<KovIDrwSubString>(object)) {
      if (colour) recolour_substrings(sub, rgb);
    } else if (auto* gp = ZylInterfaceOf<KovIGraphicProperties>(object)) {
      if (colour) gp->SetColor(rgb[0], rgb[1], rgb[2]);
      gp->SetShow(s != 0);
      notify(object, gp);
    }
  } else if (auto* lp = ZylInterfaceOf<KovILineicGraphicProperties>(object)) {
    if (colour) lp->SetColor(rgb[0], rgb[1], rgb[2]);
    // Filters out the -99 of an unmapped style, so the object keeps the line type it has.
    if (line_type >= 0 && line_type <= 6) lp->SetLineType(line_type);
    lp->SetThickness(thickness);
    lp->SetShow(s != 0);
    notify(object, lp);
  }
  // Applies to whichever branch ran above, including objects that offered none of the interfaces.
  if (s == 0) notify_hidden(path);
  return 0;
}

// The counterpart of SetGraphicProperties for annotations. It sets no line type or thickness, and
// an object that has both the sub-string and the general interface gets both treatments instead of
// only the first.
int ZylImportableElement::SetAnnotationProperties() {
  Zylapi* api = Zylapi::CurAPI;
  int32_t s = api->ElmSho(&handle);
  int32_t type = 0, subtype = 0;
  api->ElmTyp(&handle, &type, &subtype);
  int rgb[3];
  bool colour = ZylImportColour(api->ElmCol(&handle), rgb);
  if (!object) return 0;
  KovPathElement path(object);
  if (auto* sub = ZylInterfaceOf<KovIDrwSubString>(object))
    if (colour) recolour_substrings(sub, rgb);
  if (auto* gp = ZylInterfaceOf<KovIGraphicProperties>(object)) {
    if (colour) gp->SetColor(rgb[0], rgb[1], rgb[2]);
    gp->SetShow(s != 0);
    notify(object, gp);
  }
  if (s == 0) notify_hidden(path);
  return 0;
}

// The default closing step does nothing.
int ZylImportableElement::PostProcess() { return 0; }

// Uses the first interface that the object offers, the general one before the lineic one. Null is
// accepted.
void ZylImportableElement::HideObject(KovBaseUnknown_var o) {
  if (!o) return;
  if (auto* gp = ZylInterfaceOf<KovIGraphicProperties>(o)) {
    gp->SetShow(0);
    notify(o, gp);
  } else if (auto* lp = ZylInterfaceOf<KovILineicGraphicProperties>(o)) {
    lp->SetShow(0);
    notify(o, lp);
  }
}

// Looks up the arrow symbol for an end code and returns it, with five more values in the
// references. Code 4 returns 2 and sets a1 to a5 to 1, 1, 0, 1, 1. The line importer uses only the
// returned symbol.
int ZylImportableElement::GetEndSymbol(int code, int& a1, int& a2, int& a3, int& a4, int& a5) {
  // {symbol, a1, a2, a3, a4, a5} by end code.
  static const int kTable[65][6] = {
      {0, 0, 0, 0, 0, 1}, {1, 0, 0, 0, 0, 1}, {2, 0, 1, 0, 0, 1}, {1, 1, 0, 0, 1, 1},
      {2, 1, 1, 0, 1, 1}, {1, 0, 0, 0, 0, 1}, {2, 0, 1, 0, 0, 1}, {1, 1, 0, 0, 1, 1},
      {1, 1, 1, 0, 1, 1}, {0, 0, 0, 0, 1, 1}, {0, 0, 0, 0, 0, 1}, {6, 0, 0, 0, 0, 1},
      {6, 0, 1, 0, 0, 1}, {6, 0, 0, 0, 1, 1}, {6, 0, 1, 0, 1, 1}, {5, 0, 0, 0, 0, 1},
      {5, 0, 0, 0, 1, 1}, {2, 0, 0, 1, 0, 1}, {2, 0, 1, 1, 0, 1}, {2, 1, 0, 1, 1, 1},
      {2, 1, 1, 1, 0, 1}, {0, 0, 0, 0, 0, 1}, {0, 0, 0, 0, 0, 1}, {1, 0, 0, 0, 0, 1},
      {1, 0, 1, 0, 0, 1}, {1, 1, 0, 0, 1, 1}, {1, 1, 1, 0, 1, 1}, {0, 0, 0, 0, 0, 1},
      {0, 0, 0, 0, 0, 1}, {0, 0, 0, 0, 0, 1}, {0, 0, 0, 0, 0, 1}, {0, 0, 0, 0, 0, 1},
      {0, 0, 0, 0, 0, 1}, {1, 0, 0, 0, 0, 1}, {1, 0, 1, 0, 0, 1}, {0, 0, 0, 0, 0, 1},
      {0, 0, 0, 0, 0, 1}, {0, 0, 0, 0, 0, 1}, {0, 0, 0, 0, 0, 0}, {1, 0, 0, 0, 0, 0},
      {1, 0, 1, 0, 0, 0}, {1, 1, 0, 0, 1, 0}, {1, 1, 1, 0, 1, 0}, {1, 0, 0, 0, 0, 0},
      {1, 0, 1, 0, 0, 0}, {1, 1, 0, 0, 1, 0}, {1, 1, 1, 0, 1, 0}, {0, 0, 0, 0, 1, 0},
      {0, 0, 0, 0, 0, 0}, {6, 0, 0, 0, 0, 0}, {6, 0, 1, 0, 0, 0}, {6, 0, 0, 0, 1, 0},
      {6, 0, 1, 0, 1, 0}, {5, 0, 0, 0, 0, 0}, {5, 0, 0, 0, 1, 0}, {2, 0, 0, 1, 0, 0},
      {2, 0, 1, 1, 0, 0}, {2, 1, 0, 1, 1, 0}, {2, 1, 1, 1, 0, 0}, {0, 0, 0, 0, 0, 1},
      {0, 0, 0, 0, 0, 1}, {1, 0, 0, 0, 0, 0}, {1, 0, 1, 0, 0, 0}, {1, 1, 0, 0, 1, 0},
      {1, 1, 1, 0, 1, 0}};
  a1 = a2 = a3 = a4 = a5 = 0;
  // The table has a row for each code from 0 to 64. Other codes give symbol 0 with the outputs
  // already zeroed.
  if (code < 0 || code > 64) return 0;
  const int* r = kTable[code];
  a1 = r[1], a2 = r[2], a3 = r[3], a4 = r[4], a5 = r[5];
  return r[0];
}

// ---------------------------------------------------------------------------
// Factories.

template <typename T>
static ZylImportableElement* make(int32_t first, int32_t second) {
  // A failed allocation gives null instead of throwing, in line with the other factories.
  return new (std::nothrow) T(first, second);
}

ZylImportableElement* fctZylImportablePoint(int32_t a, int32_t b) { return make<ZylImportablePoint>(a, b); }
ZylImportableElement* fctZylImportableLine(int32_t a, int32_t b) { return make<ZylImportableLine>(a, b); }
ZylImportableElement* fctZylImportableCircle(int32_t a, int32_t b) { return make<ZylImportableCircle>(a, b); }
ZylImportableElement* fctZylImportableConic(int32_t a, int32_t b) { return make<ZylImportableConic>(a, b); }
ZylImportableElement* fctZylImportableSpline(int32_t a, int32_t b) { return make<ZylImportableSpline>(a, b); }
// Both spline subtypes, 2 and 4, end up in the same class.
ZylImportableElement* fctZylImportableSpline2(int32_t a, int32_t b) { return make<ZylImportableSpline>(a, b); }
ZylImportableElement* fctZylImportablePolyline(int32_t a, int32_t b) { return make<ZylImportablePolyline>(a, b); }
ZylImportableElement* fctZylImportableIgnoredSymbol(int32_t a, int32_t b) {
  return make<ZylImportableIgnoredSymbol>(a, b);
}
// Type 2001 has a row in the table, but no element is ever made for it, so CreateImportableElement
// returns null.
ZylImportableElement* fctZylImportableDetail(int32_t, int32_t) { return nullptr; }

namespace {

// Stands for any subtype in a table row.
constexpr int kAny = -1;
// The rows shared by the five dimension types. The row with kAny has to stay last because the
// search takes the first match: subtype 8 finds its own row, while subtype 14 falls through to the
// last one.
#define ZYL_DIMENSION_ROWS(t)                                                              \
  {t, 1, fctZylImportableDimension2}, {t, 2, fctZylImportableDimension2},                  \
      {t, 3, fctZylImportableDimension2}, {t, 7, fctZylImportableDimension2},              \
      {t, 4, fctZylImportableDimension17}, {t, 5, fctZylImportableDimension17},            \
      {t, 6, fctZylImportableDimension17}, {t, 8, fctZylImportableDimension4},             \
      {t, 9, fctZylImportableDimension5}, {t, 10, fctZylImportableDimension9},             \
      {t, 11, fctZylImportableDimension20}, {t, 12, fctZylImportableDimension20},          \
      {t, 13, fctZylImportableDimension14}, {t, kAny, fctZylImportableDimension20}

// Searched from top to bottom by CreateImportableElement. The row with type 0 ends the table, so
// no real row may use that type.
const ZylFactoryRow kRows[] = {
    {1, kAny, fctZylImportablePoint},
    {2, kAny, fctZylImportableLine},
    {3, kAny, fctZylImportableCircle},
    {12, 1, fctZylImportableConic},
    {12, 2, fctZylImportableSpline},
    {12, 4, fctZylImportableSpline2},
    {12, 3, fctZylImportablePolyline},
    {21, kAny, fctZylImportablePolyline},
    {3011, 1, fctZylImportableIgnoredSymbol},
    {1002, 0, fctZylImportableText},
    {1002, 2, fctZylImportableText},
    {1002, 10, fctZylImportableText},
    {1002, 11, fctZylImportableText},
    {3018, 1, fctZylImportableArrow},
    {3018, 2, fctZylImportableBalloon},
    {3018, 3, fctZylImportableDeltaComp},
    {3018, 4, fctZylImportableTextline},
    {2002, 3, fctZylImportableDeltaCross},
    {2002, 2, fctZylImportableDelta},
    {2002, 4, fctZylImportableDeltaTriangle},
    {3025, kAny, fctZylImportableFill},
    {3014, 1, fctZylImportableCSL},
    {3014, 2, fctZylImportableTOAC},
    {3014, 3, fctZylImportableTextTable},
    ZYL_DIMENSION_ROWS(3015),
    ZYL_DIMENSION_ROWS(3016),
    ZYL_DIMENSION_ROWS(3022),
    ZYL_DIMENSION_ROWS(3020),
    ZYL_DIMENSION_ROWS(3021),
    {2001, kAny, fctZylImportableDetail},
    {0, 0, nullptr},
};
#undef ZYL_DIMENSION_ROWS
// 25 single rows, five dimension types of 14 rows each and the closing row make 96. Adding or
// removing a row means changing this number.
static_assert(std::size(kRows) == 96);

}  // namespace

// The table is handed out without its length; a reader has to stop at the row with type 0.
const ZylFactoryRow* ZylImportFactoryTable() { return kRows; }

// The least number of reals an element must hold for its importer to read it. A circle needs 5,
// for example: two for the centre, one for the radius and two for the angles. A result of 0 means
// that nothing is demanded.
int32_t ZylImportRealsNeeded(int32_t type, int32_t subtype) {
  switch (type) {
    case 1: return 2;
    case 2: return 4;
    case 3: return 5;
    case 12:
      if (subtype == 1) return 8;
      return subtype == 2 || subtype == 4 ? 11 : 0;
    case 2001: return 5;
    case 2002: return subtype >= 2 && subtype <= 4 ? 5 : 0;
    case 3018: return subtype == 1 ? 6 : 0;
    default: return 0;
  }
}

// Compares the count in the element's header with what its type needs, and traces the element if
// it falls short. This protects importers that read a fixed number of reals without checking.
bool ZylImportHoldsItsReals(ZylElmPtr handle) {
  int32_t type = 0, subtype = 0, word = 0, n = 0;
  Zylapi::CurAPI->GetHdr(&handle, &type, &subtype, &word, &n);
  const int32_t needed = ZylImportRealsNeeded(type, subtype);
  if (n >= needed) return true;
  g_trace3.Trace("Element " + std::to_string(handle.second) + " of type " + std::to_string(type) + "/" +
                 std::to_string(subtype) + " holds " + std::to_string(n) + " reals, fewer than the " +
                 std::to_string(needed) + " of its type: not imported");
  return false;
}

// Picks the importer for an element and returns it newly allocated but not yet processed. Null
// means too few reals, no matching row, or a factory that made nothing.
ZylImportableElement* CreateImportableElement(ZylElmPtr handle) {
  int32_t type = 0, subtype = 0;
  Zylapi::CurAPI->ElmTyp(&handle, &type, &subtype);
  // Checked before the search, so that no importer is created for an element it could not read.
  if (!ZylImportHoldsItsReals(handle)) return nullptr;
  for (const ZylFactoryRow* r = kRows; r->type != 0; ++r) {
    if (r->type != type || (r->subtype != subtype && r->subtype != kAny)) continue;
    // A factory that returns null does not end the search; a later row that also matches gets its
    // turn.
    if (ZylImportableElement* e = r->factory(handle.first, handle.second)) return e;
  }
  return nullptr;
}
