// The exportable element: the attribute record with its colour matching,
// the processing template, the header words from graphic properties, the
// storing of the element and the edge-type table.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>
#include <string>

#include "zylexport.h"

namespace {

KovTrace g_trace1("ZylExport1", "ZylExport1 Trace ", 0, "STDERR", 1024);
KovTrace g_trace2("ZylExport2", "ZylExport2 Trace ", 0, "STDERR", 1024);
KovTrace g_trace3("ZylExport3", "ZylExport3 Trace ", 0, "STDERR", 1024);

constexpr double kPercent = 0.3921568627450981;  // 100 / 255

// The modes differ only for sums above 100. Percents 100, 50 and 0 sum to 150, which gives 49, 49
// and 50 in the order listed; a sum of 300 gives 98, 199 and 200, because the last two subtract
// once instead of taking a remainder.
enum class Reduce { Modulo101, Minus101, Minus100 };

// Proposed colour index of three percents.
int32_t proposed_index(int32_t r, int32_t g, int32_t b, Reduce how) {
  int32_t sum = r + g + b;
  if (sum > 100) {
    if (how == Reduce::Modulo101) sum %= 101;
    else if (how == Reduce::Minus101) sum -= 101;
    else sum -= 100;
  }
  // The sum can be negative here only if the components were, since a reduced sum is at least 0.
  return std::abs(sum);
}

// Width class of a width in millimetres.
int32_t width_class(float width) {
  // The library takes its arguments by address, hence the locals. The class starts at 0, which is
  // what the caller gets if the call leaves that word untouched.
  int32_t mode = 3, word = 1, cls = 0, word2 = 1, status = 0;
  Zylapi::CurAPI->WdtMod(&mode, &word, &cls, &word2, &width, &status);
  return cls;
}

// Thicknesses outside 3 to 6 give 0.0, which is still sent through width_class like the other
// widths.
float lineic_width(int thickness) {
  switch (thickness) {
    case 3: return 2.5f;
    case 4: return 4.5f;
    case 5: return 6.5f;
    case 6: return 8.5f;
    default: return 0.0f;
  }
}

float general_width(int thickness) {
  switch (thickness) {
    case 3: return 0.25f;
    case 4: return 0.45f;
    case 5: return 0.65f;
    case 6: return 0.85f;
    default: return 0.0f;
  }
}

int32_t lineic_style(int type) {
  static constexpr int32_t styles[] = {8, 0, 3, 24, 5, 6, 38, 30};
  // Both range checks must precede the table access: a negative type gives 0, a type above 7 gives
  // 3, and for example type 3 gives 24.
  if (type < 0) return 0;
  if (type > 7) return 3;
  return styles[type];
}

// Types 2 to 6 give the same styles as the lineic table. The -99 for other types reaches the
// header word as it is, because SetLineStyle does not limit its value.
int32_t general_style(int type) {
  switch (type) {
    case 2: return 3;
    case 3: return 24;
    case 4: return 5;
    case 5: return 6;
    case 6: return 38;
    default: return -99;
  }
}

}  // namespace

// The cast truncates: 128 gives 50.19 and so 50. The factor's last digit is rounded up, so 255
// gives 100 and not 99.
int32_t ZylExportPercent(int component) { return static_cast<int32_t>(component * kPercent); }

// ---------------------------------------------------------------------------
// Attribute record.

void ZylElementAttributes::SetType(int32_t v) { type_ = v > 100 ? 0 : v; }
// As in SetType, a value above 100 becomes 0 while negative values pass. For the type this matters
// more, since StoreZylElement stores no new element of type 0.
void ZylElementAttributes::SetSubtype(int32_t v) { subtype_ = v > 100 ? 0 : v; }
void ZylElementAttributes::SetThirdWord(int32_t v) { third_ = v; }
void ZylElementAttributes::SetLineStyle(int32_t v) { style_ = v; }
// Class 6 is kept, and 7 or more falls back to 1.
void ZylElementAttributes::SetWidthClass(int32_t v) { width_ = v > 6 ? 1 : v; }
void ZylElementAttributes::ClearSeventhWord(int32_t) { seventh_ = 0; }
void ZylElementAttributes::ClearEighthWord(int32_t) { eighth_ = 0; }
void ZylElementAttributes::SetExtra(int32_t v) { extra_ = v; }

// Call this before SetReals, which copies as many values as the count says. A refused count
// returns 1 and leaves the earlier count in place.
int32_t ZylElementAttributes::SetCount(int32_t v) {
  if (v < 0 || v > kMaxReals) {
    g_trace3.Trace("ZylElementAttributes: count " + std::to_string(v) + " refused, the record holds " +
                   std::to_string(kMaxReals) + " reals");
    return 1;
  }
  count_ = v;
  return 0;
}

// The source must hold at least count_ values; a null pointer leaves the stored reals unchanged.
void ZylElementAttributes::SetReals(const double* reals) {
  if (!reals) return;
  for (int32_t i = 0; i < count_; ++i) reals_[i] = reals[i];
}

// Reuses a close entry of the library's colour table before defining a new one. The components are
// percents, and a sum of 0 takes colour 0 without asking the library.
void ZylElementAttributes::SetColour(int32_t red, int32_t green, int32_t blue, int32_t proposed) {
  if (red + green + blue == 0) {
    colour_ = 0;
    return;
  }
  Zylapi* api = Zylapi::CurAPI;
  for (int32_t k = 0; k < 100; ++k) {
    int32_t operation = 6, index = k, x = 0, status = 0;
    // Words the library does not answer match no colour.
    int32_t entry[4] = {-1000, -1000, -1000, 0};
    api->PCclrt(&operation, &index, entry, &x, &status);
    int32_t dr = entry[0] - red, dg = entry[1] - green, db = entry[2] - blue;
    // Each component may differ by at most 4, and the lowest matching index wins. For a wanted red
    // of 50, entries from 46 to 54 match and 55 does not.
    if (dr > -5 && dr < 5 && dg > -5 && dg < 5 && db > -5 && db < 5) {
      colour_ = k;
      return;
    }
  }
  // A new colour at the proposed index; the library leaves in the index word
  // the entry where it defined it.
  int32_t operation = 8, index = proposed, words[4] = {red, green, blue, 50}, x = 0, status = 0;
  api->PCclrt(&operation, &index, words, &x, &status);
  if (status != 0)
    g_trace3.Trace("ZylElementAttributes: colour " + std::to_string(index) + " could not be defined");
  colour_ = index;
}

// ---------------------------------------------------------------------------
// Exportable element.

ZylExportableElement::ZylExportableElement(KovBaseUnknown_var item) : item(item) {}

ZylExportableElement::~ZylExportableElement() {
  view = nullptr;
  item = nullptr;
}

// The order matters: ProcessElement fills the type and reals or stores a curve itself,
// ProcessHeader adds the graphic words, and StoreZylElement reads both results. The steps' return
// codes are not looked at.
int ZylExportableElement::Translate() {
  ProcessElement();
  ProcessHeader();
  PostProcess();
  StoreZylElement();
  return 0;
}

// Picks one set of rules by the first interface the item answers to: lineic, then point, then
// general. An item without graphics keeps the words its record already has.
int ZylExportableElement::ProcessHeader() {
  g_trace2.Trace("--> ZylExportableElement::ProcessHeader");
  KovGraphics g;
  const bool known = item && KovQueryGraphics(item, g);
  auto colour = [&](Reduce how) {
    int32_t r = ZylExportPercent(g.red), gr = ZylExportPercent(g.green), b = ZylExportPercent(g.blue);
    attributes.SetColour(r, gr, b, proposed_index(r, gr, b, how));
  };
  if (known && item->QueryInterface<KovILineicGraphicProperties>()) {
    attributes.SetLineStyle(lineic_style(g.line_type));
    attributes.SetThirdWord(g.show);
    colour(Reduce::Modulo101);
    attributes.SetWidthClass(width_class(lineic_width(g.thickness)));
  } else if (known && item->QueryInterface<KovIPointGraphicProperties>()) {
    // A point takes its third word from the display field instead of show, and its style and width
    // words are not set here.
    colour(Reduce::Minus101);
    attributes.SetThirdWord(g.display);
  } else if (known && item->QueryInterface<KovIGraphicProperties>()) {
    attributes.SetThirdWord(g.show);
    colour(Reduce::Minus100);
    attributes.SetLineStyle(general_style(g.line_type));
    attributes.SetWidthClass(width_class(general_width(g.thickness)));
  }
  g_trace2.Trace("<-- ZylExportableElement::ProcessHeader");
  return 0;
}

int ZylExportableElement::StoreZylElement() {
  g_trace2.Trace("-> ZylExportableElement::StoreZylElement");
  Zylapi* api = Zylapi::CurAPI;
  int32_t header[8] = {attributes.GetType(),      attributes.GetSubtype(),
                       attributes.GetThirdWord(), attributes.GetLineStyle(),
                       attributes.GetWidthClass(), attributes.GetColour(),
                       attributes.GetSeventhWord(), attributes.GetEighthWord()};
  // The curve is already in the model through the library call in ProcessElement, so only its
  // header is rewritten, with type 12 and subtype 1 for a conic or 2 for a spline. Each further
  // piece of a long spline gets the same header.
  if (conic_stored == 1 || spline_stored == 1) {
    header[0] = 12;
    header[1] = conic_stored == 1 ? 1 : 2;
    api->ReplcH(&legacy, header);
    for (ZylElmPtr& p : pieces) api->ReplcH(&p, header);
  } else if (header[0] == 0) {
    // Nothing was filled: a type-0 element with an unset real would be
    // taken for a layer name by the readers of the file.
    g_trace3.Trace("ZylExportableElement: nothing to store for this item");
  } else {
    double buffer[ZylElementAttributes::kMaxReals] = {};
    int32_t count = attributes.GetCount(), word = 0, status = 0;
    const double* reals = attributes.GetReals();
    // SetCount refuses counts above kMaxReals, which keeps this copy inside the buffer.
    for (int32_t i = 0; i < count; ++i) buffer[i] = reals[i];
    ZylElmPtr element{0, 0};
    api->Stoelm(header, &count, buffer, &word, &element, &status);
    if (status != 0)
      g_trace3.Trace("ZylExportableElement: Stoelm of type " + std::to_string(header[0]) +
                     " failed, status " + std::to_string(status));
  }
  g_trace2.Trace("<-- ZylExportableElement::StoreZylElement");
  return 0;
}

// The row with edge type 0 ends the table, so 0 cannot serve as a real edge type. Types 4 and 8
// share the curve spline.
const ZylExportFactoryRow* ZylExportFactoryTable() {
  static const ZylExportFactoryRow rows[] = {
      {1, fctZylExportablePoint},       {2, fctZylExportableLine},
      {3, fctZylExportableCircle},      {5, fctZylExportableEllipse},
      {6, fctZylExportableParaSpline},  {7, fctZylExportableHyperSpline},
      {4, fctZylExportableCurveSpline}, {8, fctZylExportableCurveSpline},
      {0, nullptr}};
  return rows;
}

// Returns null for an item that is no generated edge, for an edge type absent from the table, and
// when the factory cannot allocate; callers must test the result.
ZylExportableElement* ZylExportableElement::CreateElement(KovBaseUnknown_var item) {
  g_trace2.Trace("--> ZylExportableElement::CreateElement");
  ZylExportableElement* made = nullptr;
  if (auto* edge = item ? item->QueryInterface<KovIDrawEdge>() : nullptr) {
    const int type = edge->GetEdgeType();
    for (const ZylExportFactoryRow* r = ZylExportFactoryTable(); r->edge_type != 0 && !made; ++r)
      if (r->edge_type == type) made = r->factory(item);
  }
  g_trace2.Trace("<-- ZylExportableElement::CreateElement");
  return made;
}
