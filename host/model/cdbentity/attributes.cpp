// Names, version and work words, the visual word and the named switches.
#include <algorithm>
#include <cstring>
#include <string>

#include "cdb_internal.h"
#include "kovcdbentity.h"
#include "kovcdbentity_display.h"

using namespace kov::cdb;

namespace {

// Fields of the visual word. Bits 0, 2, 3, 14, 15 and 27 are left to the
// callers, which set them directly.
constexpr uint32_t kOpaque = 1u << 1, kColour = 0xFFu << 4, kHidden = 1u << 12, kMark = 1u << 13,
                   kAttribute = 0xFFu << 16, kLineType = 0x7u << 24, kDisplayType = 0xFu << 28;
// Each shift is the position of the lowest bit of its mask above, and the two must be changed
// together: the readers mask first and then shift down, the writers shift up and then mask.
constexpr int kColourShift = 4, kAttributeShift = 16, kLineTypeShift = 24, kDisplayTypeShift = 28;

// Rewrites the bits under `mask` and leaves the rest of the word alone. The value is masked after
// the shift, so bits too high for the field are dropped instead of spilling into the next one:
// line type 9 (binary 1001) in its three bits is stored as 1. The work is unsigned because the
// display type reaches bit 31.
void set_field(int32_t* word, uint32_t mask, int shift, int32_t value) {
  const uint32_t w = static_cast<uint32_t>(*word);
  *word = static_cast<int32_t>((w & ~mask) | ((static_cast<uint32_t>(value) << shift) & mask));
}

}  // namespace

int32_t lecide(const int32_t* element, int32_t* length, char* text, int32_t text_len) {
  const Element* e = look(*element);
  if (!e) return 1;
  // A buffer shorter than the name gets its first characters, a longer one is filled up with
  // blanks; no terminating null is written. With a zero or negative `text_len` neither the copy
  // nor the fill writes anything.
  const int32_t n = text_len < kNameLength ? text_len : kNameLength;
  if (n > 0) std::memcpy(text, e->name, static_cast<std::size_t>(n));
  for (int32_t i = n; i < text_len; ++i) text[i] = ' ';
  // The length is that of the stored name without its trailing blanks, whatever part was copied,
  // so it can exceed `text_len`. An all-blank name gives 0.
  int32_t l = kNameLength;
  while (l > 0 && e->name[l - 1] == ' ') --l;
  *length = l;
  return 0;
}

int32_t ajoide(const int32_t* element, const int32_t* bits, const char* text, int32_t* status, int32_t text_len) {
  *status = 0;
  // Writers go through find, which lets an open journal keep the element before its first change;
  // the plain readers here use look instead.
  Element* e = find(*element);
  if (!e) return fail_quietly(status, kNoElement);
  if (*bits < 0) return fail_quietly(status, kRefused);
  // The length comes in bits, eight to a character, and the least of the three limits wins: 20
  // bits give 2 characters, even when `text` holds more.
  const int32_t n = std::min({*bits / 8, std::max(text_len, 0), kNameLength});
  // Blanked first, so that a shorter name leaves no tail of the old one and lecide can find the
  // end by trimming.
  std::memset(e->name, ' ', sizeof e->name);
  if (n > 0) std::memcpy(e->name, text, static_cast<std::size_t>(n));
  return 0;
}

int32_t inuver(const int32_t* element, int32_t* pair) {
  const Element* e = look(*element);
  if (!e) return 1;
  pair[0] = e->version[0];
  pair[1] = e->version[1];
  return 0;
}

int32_t numflg(const int32_t* element, const int32_t* flag) {
  Element* e = find(*element);
  if (!e) return 1;
  e->flag = *flag;
  return 0;
}

int32_t lecztr(const int32_t* element, const int32_t*, int32_t* word) {
  const Element* e = look(*element);
  if (!e) return 1;
  *word = e->work;
  return 0;
}

int32_t modztr(const int32_t* element, const int32_t*, const int32_t* word) {
  Element* e = find(*element);
  if (!e) return 1;
  e->work = *word;
  return 0;
}

int32_t modiztr(const int32_t* element, const int32_t* unused, const int32_t* word) {
  return modztr(element, unused, word);
}

int32_t lecivi(const int32_t* element, int32_t* word) {
  const Element* e = look(*element);
  if (!e) return 1;
  *word = static_cast<int32_t>(e->visual);
  return 0;
}

// Replaces the whole word, the bits left to callers included. To change one field, read the word
// with lecivi, alter it with a vee routine and write it back here.
int32_t modvis(const int32_t* element, const int32_t* word) {
  Element* e = find(*element);
  if (!e) return 1;
  e->visual = static_cast<uint32_t>(*word);
  return 0;
}

int32_t velcol(const int32_t* word, int32_t* colour) {
  *colour = static_cast<int32_t>((static_cast<uint32_t>(*word) & kColour) >> kColourShift);
  return 0;
}

int32_t velopq(const int32_t* word, int32_t* opaque) {
  *opaque = (static_cast<uint32_t>(*word) & kOpaque) ? kov::kTrue : kov::kFalse;
  return 0;
}

// The field holds the sign bit, so the shift has to be done unsigned: type 15 comes back as 15,
// where a signed shift would give -1.
int32_t veldtp(const int32_t* word, int32_t* type) {
  *type = static_cast<int32_t>((static_cast<uint32_t>(*word) & kDisplayType) >> kDisplayTypeShift);
  return 0;
}

// The bit is stored inverted, set meaning hidden, so a word of 0 reads as shown.
int32_t velshp(const int32_t* word, int32_t* shown) {
  *shown = (static_cast<uint32_t>(*word) & kHidden) ? kov::kFalse : kov::kTrue;
  return 0;
}

int32_t veecol(const int32_t* colour, int32_t* word) {
  set_field(word, kColour, kColourShift, *colour);
  return 0;
}

int32_t veeopq(const int32_t* opaque, int32_t* word) {
  set_field(word, kOpaque, 1, kov::is_true(*opaque) ? 1 : 0);
  return 0;
}

int32_t veeatl(const int32_t* line_type, int32_t* word) {
  set_field(word, kLineType, kLineTypeShift, *line_type);
  return 0;
}

int32_t veedtp(const int32_t* type, int32_t* word) {
  set_field(word, kDisplayType, kDisplayTypeShift, *type);
  return 0;
}

// Only a shape of 0 hides; any other value, negative ones too, clears the bit.
int32_t veeshp(const int32_t* shape, int32_t* word) {
  set_field(word, kHidden, 12, *shape == 0 ? 1 : 0);
  return 0;
}

// Writes the same bit as veecli, but any non-zero mark sets it, while veecli looks at the lowest
// bit alone: 2 sets it here and clears it there.
int32_t veespl(const int32_t* mark, int32_t* word) {
  set_field(word, kMark, 13, *mark != 0 ? 1 : 0);
  return 0;
}

int32_t veeael(const int32_t* attribute, int32_t* word) {
  set_field(word, kAttribute, kAttributeShift, *attribute);
  return 0;
}

// Clears every field, the callers' own bits included, before setting line type 1, so call it
// before the other vee routines. The word becomes 1 << 24: shown, colour 0, not opaque.
int32_t veestd(int32_t* word) {
  *word = 0;
  const int32_t solid = 1;
  return veeatl(&solid, word);
}

namespace {

// Item reference: (element, 0, item number, 0).
int32_t set_item(const int32_t* item, int32_t value, std::map<int32_t, int32_t> Element::*field) {
  Element* e = find(item[0]);
  // Item numbers may be 0 but not negative. Only the low eight bits of the value are kept, so 256
  // is stored as 0, and a second call for the same item overwrites the first.
  if (!e || item[2] < 0) return 1;
  (e->*field)[item[2]] = value & 0xFF;
  return 0;
}

}  // namespace

int32_t vemshp(const int32_t* item, const int32_t* value) { return set_item(item, *value, &Element::item_shape); }
int32_t vematl(const int32_t* item, const int32_t* value) {
  return set_item(item, *value, &Element::item_line_type);
}

int32_t modrvi(const int32_t* element) {
  Element* e = find(*element);
  if (!e) return 1;
  ++e->refreshed;
  return 0;
}

int32_t mbusel(int32_t* mark, const int32_t* element) {
  Element* e = find(*element);
  if (!e) return 1;
  e->selected = true;
  *mark = 1;
  return 0;
}

int32_t mbures(const int32_t* element) {
  Element* e = find(*element);
  if (!e) return 1;
  e->selected = false;
  return 0;
}

// The name is taken by its length and needs no terminating null; a length of zero or less asks for
// the empty name. A switch never set reads as false, with status 0.
int32_t gmalog(const char* name, int32_t* value, int32_t* status, int32_t name_len) {
  *status = 0;
  *value = read_switch(std::string(name, name_len > 0 ? static_cast<std::size_t>(name_len) : 0u)) ? kov::kTrue
                                                                                                  : kov::kFalse;
  return 0;
}

// The display selection state of a visual word: the stand-in shows no
// selection, so the word stays as it is.
int32_t veesel(const int32_t*, int32_t*) { return 0; }

// The protection of the elements read by a comparison: nothing is shared
// between callers here, so there is nothing to protect.
int32_t proteg(void) { return 0; }
