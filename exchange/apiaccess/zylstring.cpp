// The incoming legacy text object: conversion, searches and GD&T frames.
#include <algorithm>
#include <cstring>
#include <string>

#include "kovdrafting_texts.h"
#include "zyltext.h"

namespace {

// Holds a legacy text in two buffers: the raw units, and a byte-swapped copy on which the searches
// and replacements work. The methods that use the copy call Prepare before they touch it or its
// length. Replacements keep the length, so an index found by one search stays valid after them.
// GetNextGDT picks the tolerance frames out of the text by their box codes, and the constructor
// looks up the drawing in which annotations are being made.
KovTrace g_trace1("ZylAPIAccess1", "ZylAPIAccess1 Trace ", 0, "STDERR", 1024);
KovTrace g_trace2("ZylAPIAccess2", "ZylAPIAccess2 Trace ", 0, "STDERR", 1024);
KovTrace g_trace3("ZylAPIAccess3", "ZylAPIAccess3 Trace ", 0, "STDERR", 1024);

constexpr uint16_t kGdtSymbols[] = {0x2316, 0x232D, 0x232F, 0x2330, 0x25EF, 0xF020, 0xF021,
                                    0xF022, 0xF027, 0xF028, 0xF030, 0xF031, 0xF032, 0xF038,
                                    0xF049, 0xF050, 0xF057, 0xF058, 0xF059, 0xF060, 0xF061,
                                    0xF063, 0xF069, 0xF070, 0xF072};

bool is_gdt_symbol(uint16_t u) {
  return std::find(std::begin(kGdtSymbols), std::end(kGdtSymbols), u) != std::end(kGdtSymbols);
}

bool is_box_start(uint16_t u) { return u >= zylcode::kBoxStart1 && u <= zylcode::kBoxStart2; }

bool invisible(uint16_t u) {
  return u == 0xF700 || u == 0xF701 || u == 0xF707 || u == 0xF708 || u == 0xF709 ||
         u == 0xF70A || u == 0xF70B || u == 0xF70E || (u >= 0xF710 && u <= 0xF716) ||
         u == zylcode::kFrameStart;
}

uint16_t swap(uint16_t u) { return static_cast<uint16_t>((u >> 8) | (u << 8)); }

}  // namespace

ZylString::ZylString() : count_(0) {
  std::memset(raw_, 0, sizeof raw_);
  std::memset(converted_, 0, sizeof converted_);
  // The drawing in which annotations are made now: the document of a
  // temporary GD&T annotation made without container.
  KovIDrwGDT* probe = KovTextFactory::CreateGDT(nullptr);
  // Each step of this walk may fail, and drawing_ is then simply not assigned.
  if (!probe) return;
  auto* spec = probe->QueryInterface<KovISpecObject>();
  auto* linkable = spec ? spec->QueryInterface<KovILinkableObject>() : nullptr;
  KovBaseUnknown* document = linkable ? linkable->GetDocument() : nullptr;
  auto* services = document ? document->QueryInterface<KovIDftDocumentServices>() : nullptr;
  if (services) drawing_ = services->GetDrawing();
  // The probe goes last, because the chain above is reached through it.
  if (auto* life = probe->QueryInterface<KovILifeCycleObject>()) life->remove(0);
}

// The length is the number of units before the first 0, at most kUnits; the limit is tested before
// the unit is read. A raw 0x4100 becomes 0x0041, and raw_ itself keeps its order.
void ZylString::ConvertToKovUC2Bytes() {
  while (count_ < kUnits && raw_[count_] != 0) ++count_;
  for (int32_t i = 0; i < count_; ++i) converted_[i] = swap(raw_[i]);
}

KovUnicodeString ZylString::GetKovUnicodeString() {
  // count_ is read on the next line, so it has to be settled first.
  Prepare();
  return GetKovUnicodeString(0, count_ - 1);
}

// Both ends are included and the upper one is cut to the text: with 5 units, 3 to 9 gives units 3
// and 4. A negative from or an empty range gives an empty string.
KovUnicodeString ZylString::GetKovUnicodeString(int32_t from, int32_t to) {
  Prepare();
  int32_t last = std::min(to, count_ - 1);
  if (from < 0 || last - from + 1 <= 0) return {};
  return KovUnicodeString(converted_ + from, converted_ + last + 1);
}

int32_t ZylString::CharCount(uint16_t unit) {
  Prepare();
  return static_cast<int32_t>(std::count(converted_, converted_ + count_, unit));
}

void ZylString::ConvertChar(uint16_t from, uint16_t to) {
  Prepare();
  std::replace(converted_, converted_ + count_, from, to);
}

void ZylString::ConvertCharAt(int32_t index, uint16_t unit) {
  Prepare();
  if (index >= 0 && index < count_) converted_[index] = unit;
}

int32_t ZylString::GetNext(int32_t start, uint16_t unit) {
  Prepare();
  for (int32_t i = std::max(start, 0); i < count_; ++i)
    if (converted_[i] == unit) return i;
  return -1;
}

// To be run once per text, since a drawing code can itself be a legacy code that a second run
// would replace.
int32_t ZylString::ConvertKovTextEngSymbols() {
  Prepare();
  return Zyl2NxEngCodePtString(converted_, count_);
}

void ZylString::ConvertZylAnchors() {
  g_trace2.Trace("--> ZylString::ConvertZylAnchors");
  ConvertChar(zylcode::kAnchor, zylcode::kLineBreak);
  g_trace2.Trace("<-- ZylString::ConvertZylAnchors");
}

// Judges the raw unit, so replacements made in the converted text do not change the answer. The
// limit is the buffer size, not the length of the text.
bool ZylString::VisibleZylChar(int32_t index) const {
  if (index < 0 || index >= kRawUnits) return false;
  return !invisible(swap(raw_[index]));
}

// Returns the index of the next frame, with length covering it up to its end code and kind 1 for
// one row or 2 for two. With -1, both stay 0.
int32_t ZylString::GetNextGDT(int32_t start, int32_t& length, int32_t& kind) {
  g_trace2.Trace("--> ZylString::GetNextGDT");
  length = 0;
  kind = 0;
  Prepare();
  auto found = [&](int32_t i, int32_t len, int32_t k) {
    length = len;
    kind = k;
    if (g_trace2.IsActive())
      g_trace2.Trace("<-- ZylString::GetNextGDT - GD&T FOUND, index = " + std::to_string(i));
    return i;
  };
  auto skip_blanks = [&](int32_t j) {
    while (j < count_ && converted_[j] == 0x0020) ++j;
    return j;
  };
  for (int32_t i = std::max(start, 0); i < count_; ++i) {
    uint16_t c = converted_[i];
    if (c == zylcode::kFrameStart) {
      int32_t b = GetNext(i, zylcode::kDoubleEnd);
      if (b >= 0) return found(i, b - i + 1, 2);
    } else if (is_box_start(c)) {
      int32_t j = skip_blanks(i + 1);
      // A box counts as a frame only if a symbol follows, blanks aside; otherwise the scan goes on
      // with the next unit.
      if (j >= count_ || !is_gdt_symbol(converted_[j])) continue;
      int32_t f = GetNext(i, zylcode::kBoxEnd);
      if (f < 0) continue;
      // One unit after the box end is passed over before looking for a second row. A box from 4 to
      // 9 looks on from 11; if a second row there ends at 15, the length is 12.
      int32_t k = f + 2 < count_ ? skip_blanks(f + 2) : count_;
      if (k >= count_ || !is_box_start(converted_[k])) return found(i, f - i + 1, 1);
      if (k + 1 < count_ && is_gdt_symbol(converted_[k + 1])) {
        int32_t g = GetNext(k + 1, zylcode::kBoxEnd);
        if (g >= 0) return found(i, g - i + 1, 2);
        g_trace2.Trace("<-- ZylString::GetNextGDT - NO GD&T FOUND");
        return -1;
      }
      // A second box that does not start a frame row: the frame has one row.
      return found(i, f - i + 1, 1);
    }
  }
  g_trace2.Trace("<-- ZylString::GetNextGDT - NO GD&T FOUND");
  return -1;
}
