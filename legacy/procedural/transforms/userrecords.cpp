// The record of a user-parameter element: its header, its entries found by
// two keys, the value types, and the three operations on one entry (change
// its values, read them, list the keys under a first key). The record is
// read from the user database into a work table for each access.
#include <cstring>
#include <string_view>
#include <vector>

#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "cdbmoves.h"
#include "kovcdbentity.h"
#include "kovlxgutil.h"
#include "kovlxsystem.h"
#include "kovtransforms.h"
#include "kovudbbase.h"
#include "kovvexiowob.h"
#include "neighbours.h"
#include "userparams.h"

namespace kov::upr {

// The view points into the work table without owning it, so it must not outlive the table. The
// descriptor's position is 0-based, hence no correction by one.
View view(const int32_t* d) {
  View v;
  v.p = reinterpret_cast<unsigned char*>(data + d[kPosition]);
  v.words = d[kCapacity];
  return v;
}

// Step 2 with status 100 is traced as 2100.
void trace(const char* name, int32_t step, int32_t status) {
  const int32_t diag = 1000 * step + status;
  bftier(&diag, name, static_cast<int32_t>(std::strlen(name)));
}

// Sets the status, traces the step and answers 1 so that a caller can return it directly. When
// callers do this in turn, each level adds its own trace entry, the innermost first.
int32_t failed(int32_t* status, const char* name, int32_t step, int32_t code) {
  *status = code;
  trace(name, step, code);
  return 1;
}

// The result of lectyp is ignored; the zeros set beforehand are what an element without a type
// shows.
void type_of(int32_t element, int32_t* type, int32_t* subtype) {
  *type = 0;
  *subtype = 0;
  lectyp(&element, type, subtype);
}

// Runs for a list that was never filled too, and then passes handle 0.
IdList::~IdList() { detes(&d[kHandle]); }

// k runs from 1 to count() and is not checked. The - 2 takes off one for the 1-based position and
// one for the 1-based k.
int32_t IdList::at(int32_t k) const { return kov::load<int32_t>(data, 4u * static_cast<std::size_t>(d[kPosition] + k - 2)); }

}  // namespace kov::upr

using namespace kov::upr;

namespace {

// Entries begin at word 5, after four header words, of which puchea reads 1, 2 and 4.
constexpr int32_t kFirstEntry = 5;

// Trailing blanks are dropped on both sides, so NPARAM matches with length 6 as well as padded to
// 8. A negative length counts as an empty key.
bool key_is(const char* key, int32_t len, const char* name8) {
  std::string_view k(key, static_cast<std::size_t>(len > 0 ? len : 0));
  while (!k.empty() && k.back() == ' ') k.remove_suffix(1);
  std::string_view n(name8, 8);
  while (!n.empty() && n.back() == ' ') n.remove_suffix(1);
  return k == n;
}

// Words of data an entry needs for k values of s bytes stored as named.
int32_t value_words(bool per_word, int32_t count, int32_t size) {
  // Three 4-byte values take 3 words when stored one a word, but (12 + 7) / 8 = 2 words when
  // packed.
  return per_word ? count : (count * size + 7) / 8;
}

// The entry at 0-based word offset `position`: its data count c1 + c2, or
// -1 when its first three words do not lie within the record.
int32_t data_words(const View& r, int32_t position) {
  // An entry is three words and its data. The first holds the two keys, the second the value type
  // and the entry kind, the third the counts c1 and c2, in low and high halves. In a record of 12
  // words an entry at position 4 has its counts in word 7 and may hold at most 5 data words.
  const int32_t e = position + 1;
  if (e < 1 || e + 2 > r.words) return -1;
  const int32_t c1 = r.lo(e + 2), c2 = r.hi(e + 2);
  // The sum is formed in 64 bits because two large counts could overflow 32 bits and slip past the
  // comparison.
  if (c1 < 0 || c2 < 0 || static_cast<int64_t>(c1) + c2 > r.words - (e + 2)) return -1;
  return c1 + c2;
}

// The record's work table of one access, freed on destruction.
struct Access {
  // Kind 3 is the element kind that puinit asks altes for.
  int32_t d[5] = {0, 0, 0, 0, 3};
  int32_t subject = 0;
  // Filled by puinit only when its flag is set. The destructor frees the table but does not
  // restore this context; pumpar does that through pufini.
  int32_t saved[3] = {0, 0, 0};
  Access() = default;
  // Copying is ruled out because two objects would free the same handle.
  Access(const Access&) = delete;
  Access& operator=(const Access&) = delete;
  ~Access() { detes(&d[kHandle]); }
};

}  // namespace

// The sense is inverted: true means that the type is not a user parameter and must be refused.
int32_t putstt(const int32_t* type) { return *type != kUserParameter ? kov::kTrue : kov::kFalse; }

// Reads one header number, the low half of its word. An unknown key gives kUnknown, and a record
// too short for the word gives kMalformed; value is then left unset.
int32_t puchea(const int32_t* record, const char* key, int32_t* value, int32_t* status, int32_t key_len) {
  *status = 0;
  int32_t w = 0;
  if (key_is(key, key_len, "NUVER   ")) w = 1;
  else if (key_is(key, key_len, "ITYAPL  ")) w = 2;
  else if (key_is(key, key_len, "NPARAM  ")) w = 4;
  else return failed(status, "PUCHEA;", 1, kUnknown);
  const View r = view(record);
  if (w > r.words) return failed(status, "PUCHEA;", 2, kMalformed);
  *value = r.lo(w);
  return 0;
}

// Finds the entry with both keys by walking from the first one. No match is still a success, with
// kind, position and ordinal 0, which is why open_entry tests the kind.
int32_t pucmod(const int32_t* first, const int32_t* second, const int32_t* record, int32_t* kind, int32_t* position,
               int32_t* ordinal, int32_t* status) {
  *status = 0;
  *kind = *position = *ordinal = 0;
  int32_t n = 0;
  if (puchea(record, "NPARAM  ", &n, status, 8) != 0) return failed(status, "PUCMOD;", 1, *status);
  const View r = view(record);
  int32_t e = kFirstEntry;
  for (int32_t i = 1; i <= n; ++i) {
    // Checking each entry before its keys are read also bounds the walk: an entry count larger
    // than the record can hold ends in kMalformed instead of reading past the table.
    const int32_t length = data_words(r, e - 1);
    if (length < 0) return failed(status, "PUCMOD;", 2, kMalformed);
    if (r.lo(e) == *first && r.hi(e) == *second) {
      *kind = r.hi(e + 1);
      *position = e - 1;
      *ordinal = i;
      return 0;
    }
    // An entry at word 5 with 2 data words is followed by the next one at word 10.
    e += 3 + length;
  }
  return 0;
}

// The value type is the low half of the entry's second word. A bad position goes through
// fail_quietly, so the trace comes from the caller.
int32_t puctev(const int32_t* position, const int32_t* record, int32_t* type, int32_t* status) {
  *status = 0;
  const View r = view(record);
  if (data_words(r, *position) < 0) return kov::fail_quietly(status, kMalformed);
  *type = r.lo(*position + 2);
  return 0;
}

// Turns a value type code into a storage name, a number of values and their size in bytes. Code 6
// is the largest, 4 values of 8 bytes, and matches the 32-byte buffer in the interface routines.
int32_t putypl(const int32_t* code, char* name, int32_t* count, int32_t* size, int32_t* status, int32_t name_len) {
  *status = 0;
  struct Kind {
    const char* name;
    int32_t count, size;
  };
  static const Kind kinds[7] = {{"VALI4   ", 1, 1}, {"VALI4   ", 1, 4}, {"VALR8   ", 1, 8}, {"VALR8   ", 3, 8},
                                {"VALR8   ", 3, 8}, {"VALR8   ", 4, 8}, {"VALI4   ", 1, 4}};
  if (*code < 1 || *code > 7) return failed(status, "PUTYPL;", 1, kUnknown);
  const Kind& k = kinds[*code - 1];
  // The name is padded with blanks to name_len and has no terminating zero, so it must be passed
  // on with its length.
  if (name_len > 0) {
    std::memset(name, ' ', static_cast<std::size_t>(name_len));
    std::memcpy(name, k.name, static_cast<std::size_t>(name_len < 8 ? name_len : 8));
  }
  *count = k.count;
  *size = k.size;
  return 0;
}

namespace {

// The common checks of pucval and pucrpa: the first data word, the values
// laid one a word.
bool value_place(const View& r, int32_t position, const char* name, int32_t name_len, int32_t count, int32_t size,
                 bool always_per_word, int32_t* first, bool* per_word) {
  // A value must fit in one 8-byte word, since values may be laid one a word.
  if (count < 0 || size < 1 || size > 8) return false;
  *per_word = always_per_word || key_is(name, name_len, "VALI4   ");
  // The room needed is compared with the data the entry really has, so neither reading nor writing
  // can run into the next entry. The first data word is the fourth of the entry, position + 4
  // counted from 1.
  const int32_t length = data_words(r, position);
  if (length < 0 || value_words(*per_word, count, size) > length) return false;
  *first = position + 4;
  return true;
}

}  // namespace

// Copies an entry's values out without gaps. Integers are picked from one word each, while reals
// lie packed; for 8-byte values both layouts coincide.
int32_t pucval(const int32_t* position, const char* name, const int32_t* count, const int32_t* size,
               const int32_t* record, void* values, int32_t* status, int32_t name_len) {
  *status = 0;
  const View r = view(record);
  int32_t w = 0;
  bool per_word = false;
  if (!value_place(r, *position, name, name_len, *count, *size, false, &w, &per_word))
    return kov::fail_quietly(status, kMalformed);
  auto* out = static_cast<unsigned char*>(values);
  const auto s = static_cast<std::size_t>(*size);
  if (per_word)
    for (int32_t i = 0; i < *count; ++i) std::memcpy(out + s * static_cast<std::size_t>(i), r.at(w + i), s);
  else
    std::memcpy(out, r.at(w), s * static_cast<std::size_t>(*count));
  return 0;
}

// Writes values into the work table only, always one a word; pumpar stores the table afterwards.
// Values shorter than 8 bytes leave the rest of their word as it was.
int32_t pucrpa(const int32_t* position, const char* name, const int32_t* count, const int32_t* size,
               const int32_t* record, const void* values, int32_t* status, int32_t name_len) {
  *status = 0;
  const View r = view(record);
  int32_t w = 0;
  bool per_word = true;
  if (!value_place(r, *position, name, name_len, *count, *size, true, &w, &per_word))
    return kov::fail_quietly(status, kMalformed);
  const auto* in = static_cast<const unsigned char*>(values);
  const auto s = static_cast<std::size_t>(*size);
  for (int32_t i = 0; i < *count; ++i) std::memcpy(r.at(w + i), in + s * static_cast<std::size_t>(i), s);
  return 0;
}

// Reads an element's record into a new work table. With bit 0 of flag set it first saves the
// current context and installs one built from the application's record; the caller must then hand
// saved to pufini, whatever the result.
int32_t puinit(const int32_t* ws, const int32_t* id, const int32_t* flag, void* base, int32_t* descriptor,
               int32_t* subject, int32_t* saved, int32_t* status) {
  *status = 0;
  // Cleared first so that pufini receives zeros, not leftovers, if a later step fails before the
  // context is saved.
  saved[0] = saved[1] = saved[2] = 0;
  if (puappl(status) != 0) return failed(status, "PUINIT;", 1, *status);
  const int32_t one = 1, zero = 0;
  if (gmbsjc(ws, &one, &zero, subject, status) != 0) return failed(status, "PUINIT;", 2, *status);
  if ((*flag & 1) != 0) {
    static const int32_t kinds[5] = {16384, 10384, 12384, 14384, 14512};
    int32_t product = 0;
    uaxpro(&product);
    // A product kind without an application record kind has no record.
    if (product < 0 || product > 4) return failed(status, "PUINIT;", 4, kUnknown);
    int32_t element = 0, code = 0, third = 0, access = 0;
    if (giucnv(subject, &element, &code, &third, &access, status) != 0 || element == 0)
      return failed(status, "PUINIT;", 3, *status != 0 ? *status : 27);
    int32_t address = 0, length = 0;
    // At least three words are required because the part handed on below starts after the third.
    if (adres1(&element, &kinds[product], &address, &length) != 0 || length < 3)
      return failed(status, "PUINIT;", 4, kUnknown);
    const int32_t two = 2;
    int32_t context[3] = {0, 0, 0};
    if (wobmaj(&two, context, nullptr, &zero, status) != 0) return failed(status, "PUINIT;", 5, *status);
    // Saved only when its first word is nonzero; otherwise the three zeros stay.
    if (context[0] != 0) std::memcpy(saved, context, sizeof context);
    const double* rec = kov::shw::record(address);
    int32_t words[3] = {kov::load<int32_t>(rec, 0), kov::load<int32_t>(rec, 4), 0};
    // The bytes after the first three words: a record of 5 words leaves 16, one of 3 words leaves
    // 0.
    const int32_t tail = 8 * length - 24;
    if (wobmaj(&zero, words, reinterpret_cast<const unsigned char*>(rec) + 24, &tail, status) != 0)
      return failed(status, "PUINIT;", 6, *status);
  }
  int32_t bytes = 0;
  // The first gmbadr call has no buffer and asks for the size; the second one fills the table.
  if (gmbadr(ws, id, &one, &zero, &bytes, nullptr, status) != 0) return failed(status, "PUINIT;", 7, *status);
  // Bytes are rounded up to whole words, so 20 bytes take 3. An empty record still gets one word,
  // and puchea later refuses it because the entry count would be in word 4.
  const int32_t type = 3, count = bytes > 0 ? (bytes + 7) / 8 : 1;
  int32_t index = 0;
  if (altes(base, &type, &count, &index, &descriptor[kHandle]) != 0) return failed(status, "PUINIT;", 8, kNoRoom);
  // altes gives a 1-based index, while the descriptor keeps a 0-based position.
  descriptor[kPosition] = index - 1;
  descriptor[kCapacity] = descriptor[kCount] = count;
  descriptor[kKind] = type;
  unsigned char* table = kov::byte_at(base, 8 * static_cast<std::ptrdiff_t>(index - 1));
  // The last word may be filled only in part, so the table is cleared before reading.
  std::memset(table, 0, 8u * static_cast<std::size_t>(count));
  if (gmbadr(ws, id, &one, &one, &bytes, table, status) != 0) {
    // The status is kept before the table is freed so that the read's own code is reported.
    const int32_t code = *status;
    detes(&descriptor[kHandle]);
    return failed(status, "PUINIT;", 9, code);
  }
  return 0;
}

// Puts back the context that puinit saved, in the three-word form in which it was obtained.
int32_t pufini(const int32_t* saved, int32_t* status) {
  *status = 0;
  const int32_t one = 1, zero = 0;
  int32_t context[3] = {saved[0], saved[1], saved[2]};
  if (wobmaj(&one, context, nullptr, &zero, status) != 0) return failed(status, "PUFINI;", 1, *status);
  return 0;
}

namespace {

// Opens an access and finds the entry with both keys: 1 (status set, step
// traced under the name) when the access cannot be opened (step 1), the
// record cannot be walked (step 2) or there is no such entry (step 3).
int32_t open_entry(const char* name, const int32_t* ws, const int32_t* id, int32_t flag, const int32_t* first,
                   const int32_t* second, Access& a, int32_t* kind, int32_t* position, int32_t* status) {
  // The Access belongs to the caller, so the table remains valid for reading or changing the entry
  // after this returns.
  if (puinit(ws, id, &flag, data, a.d, &a.subject, a.saved, status) != 0) return failed(status, name, 1, *status);
  int32_t ordinal = 0;
  if (pucmod(first, second, a.d, kind, position, &ordinal, status) != 0) return failed(status, name, 2, *status);
  // A kind of 0 is pucmod's sign for no match. entry_call turns kNoEntry into 2554.
  if (*kind == 0) return failed(status, name, 3, kNoEntry);
  return 0;
}

}  // namespace

// Changes an entry by altering the whole record in the work table and storing it back. The
// element's record is untouched until gmbcop, so a failure in the checks before it changes nothing
// there.
int32_t pumpar(const int32_t* ws, const int32_t* id, const int32_t* first, const int32_t* second,
               const void* values, int32_t* status) {
  *status = 0;
  Access a;
  // A lambda, so that pufini runs after each way out, including a failed opening.
  auto work = [&]() -> int32_t {
    int32_t kind = 0, position = 0;
    if (open_entry("PUMPAR;", ws, id, 1, first, second, a, &kind, &position, status) != 0) return 1;
    // Only kind 1 holds values; reference entries are refused with kNotValue, which gicpmp reports
    // as 2555.
    if (kind != 1) return failed(status, "PUMPAR;", 4, kNotValue);
    int32_t type = 0, count = 0, size = 0;
    char name[8];
    if (puctev(&position, a.d, &type, status) != 0) return failed(status, "PUMPAR;", 5, *status);
    if (putypl(&type, name, &count, &size, status, 8) != 0) return failed(status, "PUMPAR;", 6, *status);
    if (pucrpa(&position, name, &count, &size, a.d, values, status, 8) != 0)
      return failed(status, "PUMPAR;", 7, *status);
    // The length stored is in whole words, so a record of 20 bytes is written back as 24.
    const int32_t one = 1, bytes = 8 * a.d[kCapacity];
    const unsigned char* table = view(a.d).p;
    if (gmbcop(ws, id, &one, &a.subject, &bytes, table, status) != 0) return failed(status, "PUMPAR;", 8, *status);
    return 0;
  };
  const int32_t result = work();
  int32_t closing = 0;
  pufini(a.saved, &closing);
  // A failure to restore the context is reported only if the change itself went well. The call
  // then answers 1 although the record has already been stored.
  if (*status == 0 && closing != 0) *status = closing;
  return result != 0 || *status != 0 ? 1 : 0;
}

// Resolves a reference entry. Its kind is minus the number of references, and its data are 1-based
// places among the element's sons. One reference gives the son's identifier itself; several give a
// stack of identifiers, which the caller must free.
int32_t purpar(const int32_t* id, const int32_t* position, const int32_t* kind, const int32_t* record, int32_t* output,
               int32_t* status) {
  *status = 0;
  int32_t element = 0;
  if (giucnz(id, &element, status) != 0) return failed(status, "PURPAR;", 1, *status);
  const int32_t n = -*kind;
  const View r = view(record);
  const int32_t length = data_words(r, *position);
  // Refuses a kind of 0 or more, and an entry with fewer data words than references.
  if (n < 1 || length < n) return failed(status, "PURPAR;", 3, kMalformed);
  std::vector<int32_t> positions(static_cast<std::size_t>(n));
  const int32_t four = 4;
  if (pucval(position, "VALI4   ", &n, &four, record, positions.data(), status, 8) != 0)
    return failed(status, "PURPAR;", 3, *status);
  int32_t sons = 0;
  lecnpa(&element, &sons);
  auto identifier = [&](int32_t at, int32_t* out) {
    int32_t son = 0;
    const int32_t zero = 0;
    lecpar(&element, &at, &son, &zero);
    return giurec(&son, out, status) == 0;
  };
  if (n == 1) {
    const int32_t at = positions[0];
    // Stored places are checked against the present number of sons before lecpar uses them.
    if (at < 1 || at > sons) return failed(status, "PURPAR;", 8, kMalformed);
    if (!identifier(at, output)) return failed(status, "PURPAR;", 6, *status);
    return 0;
  }
  int32_t stack = 0;
  if (inipil(&four, &stack) != 0) return failed(status, "PURPAR;", 4, kNoStack);
  for (int32_t i = 0; i < n; ++i) {
    const int32_t at = positions[static_cast<std::size_t>(i)];
    int32_t out = 0, place = 0;
    // A stack the caller never receives is not left behind.
    if (at < 1 || at > sons) {
      finpil(&stack);
      return failed(status, "PURPAR;", 7, kMalformed);
    }
    if (!identifier(at, &out) || empile(&stack, &out, &place) != 0) {
      // A failed giurec brings its own status; when status is still 0 it was empile that failed,
      // so kNoStack is given.
      const int32_t code = *status != 0 ? *status : kNoStack;
      finpil(&stack);
      return failed(status, "PURPAR;", 5, code);
    }
  }
  *output = stack;
  return 0;
}

// Reads an entry of either sort. values needs room for the entry's type, up to 32 bytes; a
// reference entry writes 4 bytes, an identifier or a stack handle. The access is opened with flag
// 0, so no context is installed and no pufini is needed.
int32_t purval(const int32_t* ws, const int32_t* id, const int32_t* first, const int32_t* second, void* values,
               int32_t* status) {
  *status = 0;
  Access a;
  int32_t kind = 0, position = 0;
  if (open_entry("PURVAL;", ws, id, 0, first, second, a, &kind, &position, status) != 0) return 1;
  if (kind == 1) {
    int32_t type = 0, count = 0, size = 0;
    char name[8];
    if (puctev(&position, a.d, &type, status) != 0) return failed(status, "PURVAL;", 4, *status);
    if (putypl(&type, name, &count, &size, status, 8) != 0) return failed(status, "PURVAL;", 5, *status);
    if (pucval(&position, name, &count, &size, a.d, values, status, 8) != 0)
      return failed(status, "PURVAL;", 6, *status);
    return 0;
  }
  // An entry kind above 1 is neither a value nor a reference entry.
  if (kind > 1) return failed(status, "PURVAL;", 7, kMalformed);
  // Kind 0 was refused by open_entry and kinds above 1 just now, so the kind is negative here, as
  // purpar expects.
  int32_t out = 0;
  if (purpar(id, &position, &kind, a.d, &out, status) != 0) return failed(status, "PURVAL;", 7, *status);
  std::memcpy(values, &out, sizeof out);
  return 0;
}

// Collects on a new stack the second keys of the entries that have the given first key, in record
// order. The caller gets the handle only after the whole walk has succeeded.
int32_t pureky(const int32_t* ws, const int32_t* id, const int32_t* first, int32_t* stack, int32_t* status) {
  *status = 0;
  *stack = 0;
  Access a;
  const int32_t off = 0, four = 4;
  if (puinit(ws, id, &off, data, a.d, &a.subject, a.saved, status) != 0) return failed(status, "PUREKY;", 1, *status);
  int32_t handle = 0;
  if (gusini(&four, &handle, status) != 0) return failed(status, "PUREKY;", 2, *status);
  // Frees the unfinished stack with a scratch status. The code is passed by value, so the release
  // cannot alter what is reported.
  auto refuse = [&](int32_t step, int32_t code) {
    int32_t scratch = 0;
    gusend(&handle, &scratch);
    return failed(status, "PUREKY;", step, code);
  };
  int32_t n = 0;
  if (puchea(a.d, "NPARAM  ", &n, status, 8) != 0) return refuse(3, *status);
  const View r = view(a.d);
  // Only an entry's keys and counts are read here: each entry must hold its
  // first word and its first three words within the record, while data
  // running past the record's end is left to the readers of values. The
  // walk is kept at or after the first entry, whatever counts it meets.
  int64_t e = kFirstEntry;
  int32_t pushed = 0;
  for (int32_t i = 1; i <= n; ++i) {
    if (e < kFirstEntry || e > r.words) return refuse(5, kMalformed);
    if (e + 2 > r.words) return refuse(7, kMalformed);
    // The narrowing is exact because e was just shown to lie between 5 and the record's word
    // count.
    const auto w = static_cast<int32_t>(e);
    if (r.lo(w) == *first) {
      const int32_t key = r.hi(w);
      // When mempil answers true for the key and this stack, the call ends with 27 and the key is
      // not pushed.
      if (kov::is_true(mempil(&key, &handle))) return refuse(4, 27);
      int32_t place = 0;
      if (guspus(&handle, &key, &place, status) != 0) return refuse(6, *status);
      ++pushed;
    }
    // Added in 64 bits so that large counts cannot wrap round before the range test of the next
    // turn. From word 5, counts 2 and 1 lead to word 11.
    e += 3 + static_cast<int64_t>(r.lo(w + 2)) + r.hi(w + 2);
  }
  // An empty stack is freed here and stack stays 0, so a caller that sees 0 has nothing to
  // release.
  if (pushed == 0) {
    gusend(&handle, status);
    return 0;
  }
  *stack = handle;
  return 0;
}
