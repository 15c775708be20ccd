// Operand counts of the operation nodes (fillet, draft, chamfer, shell,
// split, thickness, limit, transformation) and single attributes of solid
// nodes: a field of the attribute record, a property by kind, the opacity
// and colour of a node, and the cached model switch.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "kov/fail.h"
#include "kovcdbentity.h"
#include "kovevaluation.h"
#include "kovlxsystem.h"
#include "kovpending.h"
#include "kovsolidtree.h"
#include "node_records.h"

namespace {

using kov::ev::Record;

// Gives its callers the failure return 1 in one expression. The diagnostic packs step and code
// into one number: code 27 at step 2 is passed as 2027. bftier is told a length of 8, so a name
// has to fill eight characters.
int32_t trace(int32_t* status, int32_t code, int32_t step, const char* name) {
  *status = code;
  const int32_t diag = code + 1000 * step;
  bftier(&diag, name, 8);
  return 1;
}

// The node data record of a node of the expected kind; status 27 (step 1)
// for another element or kind, 202 (step 2) without the record.
bool operation_record(const int32_t* node, int32_t kind, Record* r, int32_t* status, const char* name) {
  // node_kind gives -1 for an element that is not a solid node, so this one comparison rejects
  // both a foreign element and a wrong kind.
  if (kov::ev::node_kind(node) != kind) {
    trace(status, 27, 1, name);
    return false;
  }
  *r = kov::ev::record_of(node, kov::ev::kDataRecord);
  if (!r->found()) {
    trace(status, 202, 2, name);
    return false;
  }
  return true;
}

// The draft body: count (socld5) or list (socld4) the faces of its items.
int32_t draft_faces(bool list, const int32_t* node, int32_t* count1, int32_t* count2, void* base, int32_t* desc,
                    int32_t* status) {
  // Both modes share one walk, so the count and the list cannot disagree about the layout.
  // Counting writes only count1 and count2, listing only the descriptor and the identifiers.
  const char* name = list ? "SOCLD4 ;" : "SOCLD5 ;";
  Record r;
  if (!operation_record(node, 28, &r, status, name)) return 1;
  int32_t parameters = 0;
  lecnpa(node, &parameters);
  if (list) {
    desc[0] = 0;
    desc[1] = 1;
    desc[2] = parameters;
    desc[3] = 0;
    desc[4] = 2;
  }
  // running is the parameter position of the next face, starting just past the first word(3, 1)
  // parameters. With 4 there, one item that skips 2 and a sub-item of 3 faces, it goes 5, 7, 10:
  // the faces are parameters 7 to 9, count1 becomes 9 and count2 becomes 3.
  int32_t running = r.word(3, 1) + 1;
  const int32_t items = r.word(3, 2);
  int32_t u = 5;
  for (int32_t i = 0; i < items; ++i) {
    // An item first skips this many parameter positions; its sub-items then take theirs one after
    // the other.
    running += r.word(u, 2);
    const int32_t subs = r.word(u + 4, 1);
    int32_t s = u + 5;
    for (int32_t j = 0; j < subs; ++j) {
      const int32_t f = r.word(s, 2);
      if (list) {
        for (int32_t k = 0; k < f; ++k) {
          const int32_t p = running + k;
          int32_t son = 0, id = 0;
          lecpa2(node, &p, &son);
          if (giurec(&son, &id, status) != 0) return trace(status, *status, 4, name);
          int32_t* slot = static_cast<int32_t*>(base) + (desc[1] + desc[3] - 1);
          *slot = id;
          ++desc[3];
        }
      } else {
        *count2 += f;
      }
      running += f;
      // A stored length of 0, which is also what a read beyond the record gives, still moves on by
      // one unit, so the position never stands still or goes back.
      s += std::max(1, r.word(s, 1));
    }
    // The next item is found from this item's own length, not from where the sub-items ended.
    u += std::max(1, r.word(u, 1));
  }
  if (!list) *count1 = running - 1;
  return 0;
}

}  // namespace

// Takes the largest value found in the sub-items as count1 and the sum of the items' sub-item
// numbers as count2. The return is 0 even without a record, so a caller has to look at the status.
// The node's kind is not tested here; sofnct has already chosen by it.
int32_t sofctf(const int32_t* node, int32_t* count1, int32_t* count2, int32_t* status) {
  *count1 = *count2 = *status = 0;
  const Record r = kov::ev::record_of(node, kov::ev::kDataRecord);
  if (!r.found()) {
    trace(status, 27, 1, "SOFCTF ;");
    return 0;
  }
  const int32_t items = r.half(3, 2);
  int32_t u = 4;
  for (int32_t i = 0; i < items; ++i) {
    const int32_t k = r.word(u, 2);
    *count2 += k;
    int32_t s = u + 1;
    for (int32_t j = 0; j < k; ++j) {
      const int32_t code = r.word(s, 2), m = r.word(s, 3);
      for (int32_t v = 1; v <= m; ++v) {
        // For codes 4 to 9 the values start at unit s + 1; for other codes four 32-bit values, two
        // units, are passed over first. Value 3 of code 5 is half 1 of unit s + 2, and value 1 of
        // code 1 is half 1 of unit s + 3.
        const int32_t at = (code >= 4 && code <= 9) ? v : v + 4;
        // The 32-bit values from the sub-item's second unit.
        const int32_t value = r.half(s + 1 + (at - 1) / 2, 1 + (at - 1) % 2);
        *count1 = std::max(*count1, (code >= 4 && code <= 9) ? std::abs(value) : value);
      }
      s += std::max(1, r.word(s, 1));
    }
    u += std::max(1, r.word(u, 1));
  }
  return 0;
}

int32_t socld5(const int32_t* node, int32_t* count1, int32_t* count2, int32_t* status) {
  *count1 = *count2 = *status = 0;
  // The list arguments may be null because the counting mode does not touch them.
  return draft_faces(false, node, count1, count2, nullptr, nullptr, status);
}

int32_t socld4(const int32_t* node, const int32_t*, void* list_base, int32_t* list_desc, int32_t* status) {
  *status = 0;
  // These only fill the count arguments, which the listing mode leaves unwritten.
  int32_t a = 0, b = 0;
  if (draft_faces(true, node, &a, &b, list_base, list_desc, status) == 0) return 0;
  if (list_desc[0] != 0) detes(&list_desc[0]);
  return 1;
}

// Adds up words 3 and 4 of the items from unit 5 on; count2 stays 0 for this kind.
int32_t soclu5(const int32_t* node, int32_t* count1, int32_t* count2, int32_t* status) {
  *count1 = *count2 = *status = 0;
  Record r;
  if (!operation_record(node, 36, &r, status, "SOCLU5 ;")) return 1;
  int32_t u = 5;
  for (int32_t i = 0; i < r.word(3, 4); ++i) {
    *count1 += r.word(u, 3) + r.word(u, 4);
    u += std::max(1, r.word(u, 1));
  }
  return 0;
}

int32_t socls5(const int32_t* node, int32_t* count1, int32_t* count2, int32_t* status) {
  *count1 = *count2 = *status = 0;
  Record r;
  if (!operation_record(node, 32, &r, status, "SOCLS5 ;")) return 1;
  // x is an offset that leads to the unit holding v: x = 3 means unit 9. With count 2, v = 5 and 4
  // in word 2 of unit 6, count1 is 14 and count2 is 10.
  const int32_t count = r.word(3, 2), x = r.word(6, 1), v = r.word(x + 6, 4);
  *count1 = r.word(6, 2) + count * v;
  *count2 = count * v;
  return 0;
}

int32_t socle5(const int32_t* node, int32_t* count1, int32_t* count2, int32_t* status) {
  *count1 = *count2 = *status = 0;
  Record r;
  if (!operation_record(node, 40, &r, status, "SOCLE5 ;")) return 1;
  int32_t u = 4;
  for (int32_t i = 0; i < r.word(3, 2); ++i) {
    *count1 += r.word(u, 4);
    u += std::max(1, r.word(u, 1));
  }
  *count2 = *count1;
  return 0;
}

// Accepts only sub-items whose words 2 and 3 are both 1 and stops at the first other one with
// status 27. The counts then keep the partial sums, so they mean something only when the return is
// 0.
int32_t soclch5(const int32_t* node, int32_t* count1, int32_t* count2, int32_t* status) {
  *count1 = *count2 = *status = 0;
  const Record r = kov::ev::record_of(node, kov::ev::kDataRecord);
  if (!r.found()) return trace(status, 202, 1, "SOCLCH5;");
  int32_t u = 4;
  for (int32_t i = 0; i < r.half(3, 2); ++i) {
    const int32_t k = r.word(u, 2);
    *count2 += k;
    int32_t s = u + 1;
    for (int32_t j = 0; j < k; ++j) {
      if (r.word(s, 2) != 1) return trace(status, 27, 3, "SOCLCH5;");
      if (r.word(s, 3) != 1) return trace(status, 27, 2, "SOCLCH5;");
      ++*count1;
      s += std::max(1, r.word(s, 1));
    }
    u += std::max(1, r.word(u, 1));
  }
  return 0;
}

int32_t socllm(const int32_t* node, int32_t* count1, int32_t* count2, int32_t* status) {
  *count1 = *count2 = *status = 0;
  Record r;
  if (!operation_record(node, 48, &r, status, "SOCLLM ;")) return 1;
  // Items are two units each from unit 4, so item i = 1 is read from unit 6; count2 stays 0.
  for (int32_t i = 0; i < r.half(3, 1); ++i) *count1 += r.half(4 + 2 * i, 2);
  return 0;
}

// Chooses the counting routine by node kind. Failures show in the status alone, since the return
// is 0 on each path. sosshl numbers its links on from count2, so a change to that count for shells
// or thickness nodes shifts those links.
int32_t sofnct(const int32_t* node, int32_t* count1, int32_t* count2, int32_t* status) {
  *count1 = *count2 = *status = 0;
  const int32_t kind = kov::ev::node_kind(node);
  if (kind < 0) {
    trace(status, 27, 1, "SOFNCT ;");
    return 0;
  }
  int32_t st = 0;
  switch (kind) {
    case 26: sofctf(node, count1, count2, &st); break;
    case 28: socld5(node, count1, count2, &st); break;
    case 30: soclch5(node, count1, count2, &st); break;
    case 32: socls5(node, count1, count2, &st); break;
    case 36: soclu5(node, count1, count2, &st); break;
    case 40: socle5(node, count1, count2, &st); break;
    case 48: socllm(node, count1, count2, &st); break;
    case 44: {
      int32_t scratch[16] = {};
      socltr(node, count1, count2, scratch, &st);
      break;
    }
    // A kind without its own routine is not an error: count1 stays 0, count2 is 3 and the status
    // is 0.
    default:
      *count2 = 3;
      return 0;
  }
  // The inner status is passed on with step 2, so 202 is reported as 2202 here.
  if (st != 0) trace(status, st, 2, "SOFNCT ;");
  return 0;
}

// Reads four header values and lists the identifiers of the first word(3, 1) parameters. These are
// the parameters before the position at which draft_faces starts, so the two lists do not overlap.
int32_t socld1(const int32_t* node, int32_t* a, int32_t* b, int32_t* c, void* list_base, int32_t* list_desc,
               int32_t* d, int32_t* status) {
  *status = 0;
  *a = *b = *c = *d = 0;
  // Handle and count are cleared before the first check, so an early failure leaves an empty list
  // with nothing to free.
  list_desc[0] = list_desc[3] = 0;
  if (kov::ev::node_kind(node) != 28) return trace(status, 27, 1, "SOCLD1 ;");
  int32_t parameters = 0;
  lecnpa(node, &parameters);
  const Record r = kov::ev::record_of(node, kov::ev::kDataRecord);
  if (!r.found()) return trace(status, 202, 2, "SOCLD1 ;");
  *d = r.word(3, 2);
  *a = r.word(3, 3);
  *b = r.word(4, 1);
  *c = r.word(4, 2);
  const int32_t l = r.word(3, 1);
  list_desc[0] = 0;
  list_desc[1] = 1;
  list_desc[2] = l;
  list_desc[3] = l;
  list_desc[4] = 2;
  // Frees the list only if altes gave a handle and sets its count to 0; the four header values
  // stay filled in.
  auto failed = [&](int32_t code, int32_t step) {
    if (list_desc[0] != 0) detes(&list_desc[0]);
    list_desc[3] = 0;
    return trace(status, code, step, "SOCLD1 ;");
  };
  // A list of one identifier needs no allocation: index 1 and handle 0 stay, and the identifier
  // goes into the first word at list_base.
  if (l >= 2 && altes(list_base, &list_desc[4], &list_desc[2], &list_desc[1], &list_desc[0]) != 0)
    return failed(36, 3);
  for (int32_t i = 1; i <= l; ++i) {
    // The length comes from the record, so it is checked against the node's real parameter count
    // before a parameter is asked for.
    if (i > parameters) return failed(469, 5);
    int32_t son = 0, id = 0, st = 0;
    lecpa2(node, &i, &son);
    if (giurec(&son, &id, &st) != 0) return failed(st, 3);
    // The index and i both count from 1, hence the 2: index 1 and i = 1 give element 0.
    static_cast<int32_t*>(list_base)[list_desc[1] + i - 2] = id;
  }
  return 0;
}

// A missing record gives status 27 with return 0 and no diagnostic, while an unknown mode gives
// return 1, so callers must test both. value needs room for two words, as the second is cleared
// whatever the mode.
int32_t socldh(const int32_t* node, const int32_t* mode, int32_t* value, int32_t* status) {
  *status = 0;
  value[1] = 0;
  const Record r = kov::ev::record_of(node, kov::ev::kAttributeRecord);
  // Exactly two units are required because the copy below takes 16 bytes.
  if (!r.found() || r.length != 2) {
    *status = 27;
    return 0;
  }
  unsigned char bytes[16];
  std::memcpy(bytes, r.first, sizeof bytes);
  // Modes 1, 2, 4 and 5 read single unsigned bytes, 0 to 255; modes 0 and 6 read signed 16-bit
  // values, which can be negative. Only mode 3 fills the second word.
  switch (*mode) {
    case 0: value[0] = kov::load<int16_t>(bytes, 0); break;
    case 1: value[0] = bytes[2]; break;
    case 2: value[0] = bytes[3]; break;
    case 3:
      value[0] = kov::load<int32_t>(bytes, 8);
      value[1] = kov::load<int32_t>(bytes, 12);
      break;
    case 4: value[0] = bytes[4]; break;
    case 5: value[0] = bytes[5]; break;
    case 6: value[0] = kov::load<int16_t>(bytes, 6); break;
    default: return trace(status, 256, 1, "SOCLDH ;");
  }
  return 0;
}

int32_t soutif(const int32_t* node, int32_t* value, int32_t* status) {
  *status = 0;
  *value = -1;
  const int32_t kind = kov::ev::node_kind(node);
  if (kind < 0) return trace(status, 27, 1, "SOUTIF ;");
  if (kind == 97) {
    *value = 7;
  } else if (kind == 8) {
    // Only kind 8 depends on its data record; without it value keeps the -1 set at the start.
    const Record r = kov::ev::record_of(node, kov::ev::kDataRecord);
    if (!r.found()) return trace(status, 202, 2, "SOUTIF ;");
    *value = r.half(2, 1) == 1 ? 1 : 0;
  } else {
    *value = 0;
  }
  return 0;
}

int32_t sovrfc(const int32_t* node, int32_t* value, int32_t* status) {
  *status = 0;
  *value = -1;
  int32_t pair[2] = {0, 0};
  const int32_t mode = 6;
  // The attribute record has precedence and soutif is the fallback. Both results are tested
  // because a missing record returns 0 with status 27; that status is cleared before the fallback
  // so that it does not outlive a good answer.
  if (socldh(node, &mode, pair, status) == 0 && *status == 0) {
    *value = pair[0];
    return 0;
  }
  *status = 0;
  int32_t st = 0;
  if (soutif(node, value, &st) != 0) return trace(status, st, 1, "SOVRFC ;");
  return 0;
}

namespace {

// The visual attribute word of a node (the element's own for a plane node).
int32_t attribute_body(bool colour, const int32_t* node, int32_t* out, int32_t* status) {
  *status = 0;
  *out = 0;
  int32_t word = 0;
  if (kov::ev::node_kind(node) == 99) {
    lecivi(node, &word);
  } else {
    const Record r = kov::ev::record_of(node, kov::ev::kDataRecord);
    if (!r.found()) return trace(status, 186, 1, "SOCLCO  ");
    word = r.half(1, 2);
  }
  int32_t opaque = 0;
  velopq(&word, &opaque);
  if (!colour) {
    *out = opaque;
  } else if (kov::is_true(opaque)) {
    velcol(&word, out);
  }
  return 0;
}

}  // namespace

int32_t soclop(const int32_t* node, int32_t* opaque, int32_t* status) {
  return attribute_body(false, node, opaque, status);
}

int32_t soclco(const int32_t* node, int32_t* colour, int32_t* status) {
  return attribute_body(true, node, colour, status);
}

int32_t soflog(const char* name, int32_t* value, int32_t* status, int32_t name_len) {
  *status = 0;
  static bool valid = false;
  static int32_t cached = 0;
  char field[16];
  std::memset(field, ' ', sizeof field);
  // The name is cut at 16 characters, a shorter one is filled with blanks, and a negative length
  // counts as 0.
  std::memcpy(field, name, static_cast<std::size_t>(std::min<int32_t>(std::max<int32_t>(name_len, 0), 16)));
  char switch_name[16];
  kov::set_text(switch_name, "KOV_CSGBRP", sizeof switch_name);
  const bool ours = std::memcmp(field, switch_name, sizeof field) == 0;
  // After one good read the switch is answered from the cache, so a later change to it is not seen
  // in this process. Other names go to gmalog each time.
  if (valid && ours) {
    *value = cached;
    return 0;
  }
  if (gmalog(field, value, status, 16) != 0) return trace(status, *status, 1, "SOFLOG ;");
  // This is reached only after a successful read, so a failed one is not cached and the next call
  // tries again.
  if (ours) {
    cached = *value;
    valid = true;
  }
  return 0;
}
