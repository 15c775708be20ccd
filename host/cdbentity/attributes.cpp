// Names, version and work words, the visual word and the named switches.
#include <cstring>
#include <string>

#include "internal.h"
#include "kovcdbentity.h"

using namespace kov::cdb;

namespace {

constexpr uint32_t kColour = 0xFFu, kLineType = 0xFu << 8, kDisplayType = 0xFu << 12, kOpaque = 1u << 16;

// Replaces only the bits under the mask. A value too wide for its field is cut rather than
// spilling into the next: 0x12 for the display type shifts to 0x12000 and is masked to 0x2000.
// Working unsigned keeps the shift well defined for negative values.
void set_field(int32_t* word, uint32_t mask, int shift, int32_t value) {
  const uint32_t w = static_cast<uint32_t>(*word);
  *word = static_cast<int32_t>((w & ~mask) | ((static_cast<uint32_t>(value) << shift) & mask));
}

}  // namespace

int32_t lecide(const int32_t* element, int32_t* length, char* text, int32_t text_len) {
  const Element* e = find(*element);
  if (!e) return 1;
  const int32_t n = text_len < kNameLength ? text_len : kNameLength;
  if (n > 0) std::memcpy(text, e->name, static_cast<std::size_t>(n));
  for (int32_t i = n; i < text_len; ++i) text[i] = ' ';
  // Measured on the stored name, not on what was copied: a 30-character name read into a
  // 10-character buffer still gives length 30. An all-blank name gives 0.
  int32_t l = kNameLength;
  while (l > 0 && e->name[l - 1] == ' ') --l;
  *length = l;
  return 0;
}

int32_t ajoide(const int32_t* element, const char* text, int32_t text_len) {
  Element* e = find(*element);
  if (!e) return 1;
  // Blanking all 72 characters first keeps the tail of a longer old name from surviving; "AB" is
  // stored as AB and 70 blanks, with no terminator.
  std::memset(e->name, ' ', sizeof e->name);
  if (text_len > 0) std::memcpy(e->name, text, static_cast<std::size_t>(text_len < kNameLength ? text_len : kNameLength));
  return 0;
}

int32_t inuver(const int32_t* element, int32_t* pair) {
  const Element* e = find(*element);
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
  const Element* e = find(*element);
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

int32_t lecivi(const int32_t* element, int32_t* word) {
  const Element* e = find(*element);
  if (!e) return 1;
  *word = static_cast<int32_t>(e->visual);
  return 0;
}

// Replaces the whole word, so changing one field means reading it with lecivi, editing that copy
// with a vee routine and writing it back here.
int32_t modvis(const int32_t* element, const int32_t* word) {
  Element* e = find(*element);
  if (!e) return 1;
  e->visual = static_cast<uint32_t>(*word);
  return 0;
}

int32_t velcol(const int32_t* word, int32_t* colour) {
  *colour = static_cast<int32_t>(static_cast<uint32_t>(*word) & kColour);
  return 0;
}

int32_t velopq(const int32_t* word, int32_t* opaque) {
  *opaque = (static_cast<uint32_t>(*word) & kOpaque) ? kov::kTrue : kov::kFalse;
  return 0;
}

// The mask drops the neighbouring fields before the shift: 0x13205 gives 0x3000, then 3.
int32_t veldtp(const int32_t* word, int32_t* type) {
  *type = static_cast<int32_t>((static_cast<uint32_t>(*word) & kDisplayType) >> 12);
  return 0;
}

int32_t veecol(const int32_t* colour, int32_t* word) {
  set_field(word, kColour, 0, *colour);
  return 0;
}

// The logical is reduced to 1 or 0 before it is placed, so true turns 0x205 into 0x10205 and false
// turns it back.
int32_t veeopq(const int32_t* opaque, int32_t* word) {
  set_field(word, kOpaque, 16, kov::is_true(*opaque) ? 1 : 0);
  return 0;
}

int32_t veeatl(const int32_t* line_type, int32_t* word) {
  set_field(word, kLineType, 8, *line_type);
  return 0;
}

int32_t veedtp(const int32_t* type, int32_t* word) {
  set_field(word, kDisplayType, 12, *type);
  return 0;
}

// The name is taken by its length and needs no terminator; a length of zero or less reads as an
// empty name.
int32_t gmalog(const char* name, int32_t* value, int32_t* status, int32_t name_len) {
  *status = 0;
  *value = read_switch(std::string(name, name_len > 0 ? static_cast<std::size_t>(name_len) : 0u)) ? kov::kTrue
                                                                                                  : kov::kFalse;
  return 0;
}
