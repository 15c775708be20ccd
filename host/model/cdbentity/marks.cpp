// Marks and words kept on an element (header byte, level, position
// keyword, numbering, own word), made names, reports, tolerance sets, the
// typed identifier checks and the small services of the interface routines.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "cdb_internal.h"
#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "kovcdbentity.h"

using namespace kov::cdb;

namespace {

// Status from lecof7 when tolerance_offset does not find the number asked for.
constexpr int32_t kToleranceMissing = 23;
// Status from giucn3 for an element that elsewhere() places outside the current set.
constexpr int32_t kElsewhere = 5;

// Turns a blank-padded field with an explicit length into a string: "ERASE   " with length 8
// becomes "ERASE". An all-blank field or a length of 0 or less gives an empty string.
std::string text_of(const char* text, int32_t len) {
  std::string s(text, len > 0 ? static_cast<std::size_t>(len) : 0u);
  const std::size_t n = s.find_last_not_of(' ');
  return n == std::string::npos ? std::string() : s.substr(0, n + 1);
}

// Copy `made` into a blank-padded field: length := the characters kept.
void put_text(const std::string& made, char* text, int32_t text_len, int32_t* length) {
  // A name of 12 characters in a field of 8 is cut to 8, and 8 is the length reported. A field
  // length of 0 or less leaves the text untouched and reports 0.
  const int32_t n = std::min<int32_t>(static_cast<int32_t>(made.size()), std::max(text_len, 0));
  if (text_len > 0) kov::set_text(text, made.substr(0, static_cast<std::size_t>(n)).c_str(), static_cast<std::size_t>(text_len));
  *length = n;
}

// The bit routines work on 16-bit words; this also keeps their shift counts valid.
bool bit_in_range(int32_t bit) { return bit >= 0 && bit <= 15; }

}  // namespace

int32_t modhea(const int32_t* value, const int32_t* element, int32_t* status) {
  *status = 0;
  Element* e = find(*element);
  if (!e) return fail_quietly(status, kNoElement);
  // Only the low byte is kept: 0x1FF is stored as 0xFF, and 0x100 as 0, which lelacc then reports
  // as false.
  e->head = *value & 0xFF;
  return 0;
}

int32_t lelacc(const int32_t* element) {
  const Element* e = look(*element);
  return e && e->head != 0 ? kov::kTrue : kov::kFalse;
}

// A missing element answers false here, not an error code; lelacc does the same.
int32_t lecefa(const int32_t* element) {
  const Element* e = look(*element);
  return e && e->in_use ? kov::kTrue : kov::kFalse;
}

int32_t lecniv(const int32_t* element, int32_t* level) {
  const Element* e = look(*element);
  if (!e) return 1;
  *level = e->level;
  return 0;
}

int32_t modpos(const int32_t* element, const char* keyword, int32_t* status, int32_t keyword_len) {
  *status = 0;
  Element* e = find(*element);
  if (!e) return fail_quietly(status, kNoElement);
  const std::string word = text_of(keyword, keyword_len);
  // ERASE is a question, not a keyword to store: the answer is 1 for a kept element and 0
  // otherwise, and the stored keyword does not change.
  if (word == "ERASE") return e->kept ? 1 : 0;
  kov::set_text(e->keyword, word.substr(0, sizeof e->keyword).c_str(), sizeof e->keyword);
  return 0;
}

int32_t lecnuo(const int32_t* element, int32_t* number) {
  const Element* e = look(*element);
  if (!e) return 1;
  *number = e->flag;
  return 0;
}

// Gives the same number as lecnuo; the other five outputs are set to 0.
int32_t lecnum(const int32_t* element, int32_t* number, int32_t* second, int32_t* w1, int32_t* w2, int32_t* w3,
               int32_t* w4) {
  const Element* e = look(*element);
  if (!e) return 1;
  *number = e->flag;
  *second = *w1 = *w2 = *w3 = *w4 = 0;
  return 0;
}

int32_t lecila(const int32_t* element, int32_t* address) {
  Element* e = find(*element);
  int32_t a = 0;
  // The order matters: the address is asked for only once take_unit has succeeded. It goes through
  // a local, so a failure leaves the caller's word unchanged.
  if (!e || !take_unit(*e) || !address_of(e->unit, &a)) return 1;
  *address = a;
  return 0;
}

// Appends to the messages() list with trailing blanks removed from both texts. The element number
// is recorded without being looked up.
int32_t msgver(const char* routine, const char* text, const int32_t* element, const int32_t* number,
               int32_t routine_len, int32_t text_len) {
  messages().push_back(Message{text_of(routine, routine_len), text_of(text, text_len), *element, *number});
  return 0;
}

// Type 16 with serial 42 gives "T16.42". Each call uses up a serial, and since put_text cuts
// without an error, the field must be long enough for the serial to survive whole.
int32_t autele(const int32_t* type, const int32_t*, int32_t* length, char* text, int32_t text_len) {
  std::string name(1, 'T');
  name += std::to_string(*type);
  name += '.';
  name += std::to_string(next_serial());
  put_text(name, text, text_len, length);
  return 0;
}

// Draws on the same serials as autele, so the numbers of the two kinds of name interleave: type 4
// with serial 43 gives "PPTH4.43".
int32_t patele(const int32_t*, const int32_t* type, const int32_t*, int32_t* count, char* text, int32_t text_len) {
  std::string name = "PPTH";
  name += std::to_string(*type);
  name += '.';
  name += std::to_string(next_serial());
  put_text(name, text, text_len, count);
  return 0;
}

// Transfers nothing: it only checks that the identifier leads to a defined element.
int32_t trasfa(const int32_t*, const int32_t* id, int32_t* status) {
  *status = 0;
  return defined(number_of(*id)) ? 0 : fail_quietly(status, kNoElement);
}

int32_t tasdat(void) { return 0; }
int32_t tastda(void) { return 0; }

// A result of 0 means either no element or a stored tolerance of 0.
int32_t jelovl(const int32_t* element) {
  const Element* e = look(*element);
  return e ? e->tolerance : 0;
}

// Fills five words on success. A number of 0 or less selects the current set: words[1] then holds
// tolerance_set() and the return is 2, which is not a failure. A positive number returns 0 with
// its offset in words[1].
int32_t lecof7(const int32_t* number, int32_t* words, int32_t* status) {
  *status = 0;
  int32_t offset = 0;
  if (*number <= 0) {
    words[0] = 0;
    words[1] = kov::shw::tolerance_set();
    words[2] = words[3] = words[4] = 0;
    return 2;
  }
  if (!tolerance_offset(*number, &offset)) return fail_quietly(status, kToleranceMissing);
  words[0] = *number;
  words[1] = offset;
  words[2] = words[3] = words[4] = 0;
  return 0;
}

// Accepts the element only if its real type matches one of the n listed, and writes its number
// only then. With n = 0 nothing is listed, so the call fails.
int32_t giucnt(const int32_t* id, const int32_t* n, const int32_t* types, const int32_t*, const int32_t*,
               int32_t* element, int32_t* status) {
  *status = 0;
  const Element* e = look_defined(number_of(*id));
  if (!e || *n < 0) return fail_quietly(status, kNoElement);
  const int32_t type = real_type(*e);
  bool listed = false;
  // The interface type 33 names a law, model type 15; 24 a composite
  // curve, model type 12.
  for (int32_t i = 0; i < *n && !listed; ++i)
    listed = types[i] == type || (types[i] == 33 && type == 15) || (types[i] == 24 && type == 12);
  if (!listed) return fail_quietly(status, kNoElement);
  // Being listed is not enough for these two types: the element they refer to must also be defined
  // and of type 16 or 17.
  if (type == 244 || type == 245) {
    const Element* r = look_defined(e->referenced);
    if (!r || (real_type(*r) != 16 && real_type(*r) != 17)) return fail_quietly(status, kNoElement);
  }
  *element = e->number;
  return 0;
}

namespace {

// In sets none of which is the current set (the `ges` word at byte 668,
// when not 0); an element in no set is not elsewhere.
bool elsewhere(const Element& e) {
  const int32_t current = ges_word(ges_at::kCurrentSet);
  if (e.owner == 0 || current == 0) return false;
  // Climbs from owner to owner, so a set nested in the current one still counts as inside it. For
  // an element in set 30, itself in set 12, current set 12 gives false and 99 gives true. The
  // owners must not form a ring, or the climb might not end.
  for (const Element* s = look(e.owner); s; s = look(s->owner))
    if (s->number == current) return false;
  return true;
}

}  // namespace

int32_t giucn3(const int32_t* id, int32_t* element, int32_t* code, int32_t* third, int32_t* word,
               int32_t* status) {
  *status = 0;
  const Element* e = look_defined(number_of(*id));
  // Adds only this refusal to giucnv; an element that is not found falls through to giucnv as
  // well.
  if (e && elsewhere(*e)) return fail_quietly(status, kElsewhere);
  return giucnv(id, element, code, third, word, status);
}

int32_t giuptg(const int32_t* element, int32_t* accepted, int32_t* kept, int32_t* away, int32_t* w4,
               int32_t* w5) {
  const Element* e = look_defined(*element);
  if (!e) return 1;
  // Accepted means neither kept nor elsewhere. The two reasons are reported separately and may
  // both be true.
  const bool other = elsewhere(*e);
  *accepted = !e->kept && !other ? kov::kTrue : kov::kFalse;
  *kept = e->kept ? kov::kTrue : kov::kFalse;
  *away = other ? kov::kTrue : kov::kFalse;
  *w4 = *w5 = kov::kFalse;
  return 0;
}

int32_t girtps(const int32_t*, const int32_t* id, int32_t* type, int32_t* subtype, const int32_t*,
               int32_t* status) {
  *status = 0;
  const Element* e = look_defined(number_of(*id));
  if (!e) return fail_quietly(status, kNoElement);
  *type = real_type(*e);
  *subtype = e->subtype;
  return 0;
}

// Succeeds only when the support is defined and is itself a plane, type 4; otherwise returns 1 and
// leaves the output alone.
int32_t lecnpl(const int32_t* element, int32_t* plane) {
  const Element* e = look(*element);
  const Element* p = e ? defined(e->support) : nullptr;
  if (!p || real_type(*p) != 4) return 1;
  *plane = p->number;
  return 0;
}

// Moves at most 8 bytes and pads nothing: a text of 3 characters leaves the other 5 bytes of the
// area as they were. memmove allows the two to overlap.
int32_t gueloc(const char* text, char* area, int32_t text_len) {
  const int32_t n = std::min(std::max(text_len, 0), 8);
  if (n > 0) std::memmove(area, text, static_cast<std::size_t>(n));
  return 0;
}

int32_t samaut(const int32_t*) { return context().placed_copy; }

// Looks for a defined plane that coincides with the given frame and returns the first match in
// table order, or 0 if there is none or the frame has no normal.
int32_t iadpeq(const double* frame) {
  // By columns: the origin is reals 1, 4, 7, the directions 2, 5, 8 and
  // 3, 6, 9.
  auto normal = [](const double* f, double n[3]) {
    // Cross product of the two direction columns. Directions (1,0,0) and (0,1,0) set f[1] and f[5]
    // to 1, giving the normal (0,0,1).
    n[0] = f[4] * f[8] - f[7] * f[5];
    n[1] = f[7] * f[2] - f[1] * f[8];
    n[2] = f[1] * f[5] - f[4] * f[2];
    const double l = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    // Written as a negation so that NaN is refused along with zero length; parallel directions
    // would otherwise lead to a division by zero.
    if (!(l > 0.0)) return false;
    for (int i = 0; i < 3; ++i) n[i] /= l;
    return true;
  };
  double n[3], m[3];
  if (!normal(frame, n)) return 0;
  // One tolerance serves both as a distance and as the sine of the angle between normals; 1e-9
  // stands in when the set value is not positive.
  const double t = kov_comd_tolerance(1) > 0.0 ? kov_comd_tolerance(1) : 1e-9;
  for (auto& [number, e] : table()) {
    // A temporary plane is a working element of one generation, erased by
    // its maker: no plane to be found for others.
    if (!e.defined || e.temporary || real_type(e) != 4) continue;
    const Record* r = record_of(e, 2);
    if (!r || r->length < 9) continue;
    const double* f = record_words(*r);
    if (!normal(f, m)) continue;
    // Both normals have unit length, so the length of their cross product is the sine of the angle
    // between them. It is also 0 for opposite normals, hence the test on dot. The gap is measured
    // along n alone: with normal (0,0,1), origins (0,0,0) and (5,3,0) give 0, so a shift within
    // the plane still matches.
    const double cx = n[1] * m[2] - n[2] * m[1], cy = n[2] * m[0] - n[0] * m[2], cz = n[0] * m[1] - n[1] * m[0];
    const double dot = n[0] * m[0] + n[1] * m[1] + n[2] * m[2];
    const double gap = n[0] * (f[0] - frame[0]) + n[1] * (f[3] - frame[3]) + n[2] * (f[6] - frame[6]);
    if (dot > 0.0 && std::sqrt(cx * cx + cy * cy + cz * cz) <= t && std::fabs(gap) <= t) return number;
  }
  return 0;
}

int32_t b2test(const int16_t* value, const int32_t* bit) {
  if (!bit_in_range(*bit)) return kov::kFalse;
  // The unsigned cast lets bit 15 be read like the others: -32768 has only that bit set.
  return (static_cast<uint16_t>(*value) >> *bit) & 1u ? kov::kTrue : kov::kFalse;
}

// Returns the new word and leaves the input alone, so the caller must store the result. Setting
// bit 15 of 0 gives -32768, because the result goes back through int16_t. A bit outside 0 to 15
// returns the value unchanged.
int32_t i2bset(const int16_t* value, const int32_t* bit) {
  if (!bit_in_range(*bit)) return *value;
  return static_cast<int16_t>(static_cast<uint16_t>(*value) | (1u << *bit));
}

// Clearing bit 1 of 7 gives 5, and bit 15 of -1 gives 32767. As in i2bset, the input is not
// modified.
int32_t i2bclr(const int16_t* value, const int32_t* bit) {
  if (!bit_in_range(*bit)) return *value;
  return static_cast<int16_t>(static_cast<uint16_t>(*value) & ~(1u << *bit));
}
