// Frontier elements (type 253): point sets (subtype 50), curve sets (51)
// and face sets (52), whose sons are their members and whose record 2
// carries the member counts and a box; the box reader, the point-set
// creation, the curve-set definition, the point readers and the member
// count. Also the check switches of the frontier-element creation.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "kov/fail.h"
#include "kov/legacy.h"
#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "kovcdbentity.h"
#include "kovlxsystem.h"
#include "kovsolidtree.h"
#include "kovtopology.h"
#include "records_layout.h"
#include "solidelements.h"
#include "tablewords.h"

namespace {

using namespace kov::st;

constexpr int32_t kFrontier = 253, kPointSet = 50, kCurveSet = 51, kFaceSet = 52;

// The trace of a failure as the step plus 100 times the status.
int32_t fail_crefr0(int32_t* status, int32_t code, int32_t step) {
  // The factors are swapped against the other traces: status 202 at step 2 gives 20202, with the
  // step in the last two digits.
  kov::solidtree::fail_named(status, code, step + 100 * code, "CREFR0;");
  return 0;
}

// The check switches: every word starts at 0; the toggles negate it.
int32_t tangent_switch = 0, position_switch = 0, edge_switch = 0, spare_a = 0, spare_o = 0, spare_x = 0;
int32_t face_set_context = 0;

// The answer is the state before the negation: a word of 3 answers 1 and becomes -3, and the next
// call answers 0 and brings 3 back.
int32_t toggle(int32_t* word, int32_t* answer) {
  *answer = *word > 0 ? 1 : 0;
  *word = -*word;
  return 0;
}

}  // namespace

// Returns 0 on failure too, so the caller has to test *status; *result is then 0.
int32_t crefr0(const int32_t* count, const int32_t* points, int32_t* result, int32_t* status) {
  *status = 0;
  *result = 0;
  const int32_t n = *count;
  if (n < 1) return fail_crefr0(status, 27, 1);
  float box[6] = {0, 0, 0, 0, 0, 0};
  const int32_t k2 = 2;
  for (int32_t i = 0; i < n; ++i) {
    int32_t address = 0, length = 0;
    // Three coordinates are read from the record, hence the least length. The step tells a bad
    // first point (2) from a bad later one (3).
    if (adres1(&points[i], &k2, &address, &length) != 0 || length < 3) return fail_crefr0(status, 202, i == 0 ? 2 : 3);
    const double* r = record_at(address);
    for (int c = 0; c < 3; ++c) {
      const float v = static_cast<float>(r[c]);
      // The first point sets both limits, so the zeros the box starts with can't count as a
      // coordinate. Limits are stored as minimum and maximum for each axis in turn.
      if (i == 0 || v < box[2 * c]) box[2 * c] = v;
      if (i == 0 || v > box[2 * c + 1]) box[2 * c + 1] = v;
    }
  }
  const float t = static_cast<float>(kov::shw::tolerance(1));
  for (int c = 0; c < 3; ++c) {
    // Widening by the tolerance keeps the box from being flat: a single point gives sides of about
    // 2t.
    box[2 * c] -= t;
    box[2 * c + 1] += t;
  }
  // The per-son words: a fixed array up to 10 points, else a work table.
  int32_t fixed[10];
  int32_t handle = 0, index = 0;
  int32_t* words = fixed;
  if (n > 10) {
    const int32_t type4 = 2;
    if (altes(dynar, &type4, &n, &index, &handle) != 0) return fail_crefr0(status, 36, 5);
    words = kov::solidtree::word_at(dynar, index, 1);
  }
  const int32_t bytes = 4 * n;
  const char zero_char = 0;
  crcmac(words, &bytes, &zero_char);
  double record[5] = {0, 0, 0, 0, 0};
  kov::store<int32_t>(record, 0, n);
  // The count fills the first int32, and the six floats fill words 3 to 5 counted from 1, where
  // blecfr looks for a point set's box. The two places have to change together.
  std::memcpy(record + 2, box, sizeof box);
  const int32_t type = kFrontier, subtype = kPointSet, one = 1, chain = 122, zero = 0, two = 2, five = 5;
  char name[80];
  std::memset(name, ' ', sizeof name);
  const int32_t ws = workspace_word();
  const int32_t failed = defel1(&ws, &type, &subtype, &one, &chain, &n, words, points, &zero, name, &two, &five,
                                record, result, status, 80);
  // Released before the outcome is tested, so the success and failure paths both free the work
  // table.
  if (handle != 0) detes(&handle);
  if (failed != 0 || *status != 0) {
    *result = 0;
    return fail_crefr0(status, 89, 4);
  }
  return 0;
}

// The caller supplies the finished record and the per-son words. blecfr reads a curve set's box
// from word 4, so the record has to carry it there.
int32_t deffr1(const int32_t* count, const int32_t* sons, const int32_t* words, const int32_t* length,
               const double* record, int32_t* result, int32_t* status) {
  *status = 0;
  const int32_t type = kFrontier, subtype = kCurveSet, one = 1, chain = 122, zero = 0, two = 2;
  const int32_t ws = workspace_word();
  const char name[1] = {' '};
  if (defel1(&ws, &type, &subtype, &one, &chain, count, words, sons, &zero, name, &two, length, record, result,
             status, 1) != 0 ||
      *status != 0) {
    // A failure that left the status at 0 is given 27, so that *status can't read as success.
    const int32_t code = *status == 0 ? 27 : *status;
    *result = 0;
    kov::solidtree::fail_named(status, code, code + 1000, "DEFFR1 ");
    return 0;
  }
  return 0;
}

// Finds the word where the box starts from the element's type, then widens its six floats to
// doubles. Types other than the frontier sets and 254 are refused with 27.
int32_t blecfr(const int32_t* element, double* box, int32_t* status) {
  *status = 0;
  auto fail = [&](int32_t code, int32_t step) {
    // The 30-character form of the trace convention: "ICOD =", the step,
    // the name between parentheses.
    char text[31];
    std::snprintf(text, sizeof text, "ICOD =%12d( BLECFR  );", static_cast<int>(step));
    *status = code;
    const int32_t diag = code + 1000 * step;
    bftier(&diag, text, 30);
    return 1;
  };
  int32_t type = 0, subtype = 0;
  lectyp(element, &type, &subtype);
  int32_t word = 0;
  if ((type == kFrontier && (subtype == kPointSet || subtype == kFaceSet)) || type == 254)
    word = 3;
  else if (type == kFrontier && subtype == kCurveSet)
    word = 4;
  else
    return fail(27, 2);
  const int32_t k2 = 2;
  int32_t address = 0, length = 0;
  // Six floats fill three words, so a box at word 3 needs a length of 5 and one at word 4 needs 6.
  if (adres1(element, &k2, &address, &length) != 0 || length < word + 2) return fail(202, 1);
  const double* r = record_at(address);
  float values[6];
  std::memcpy(values, r + (word - 1), sizeof values);
  for (int k = 0; k < 6; ++k) box[k] = values[k];
  return 0;
}

int32_t fr0cpt(const int32_t* identifier, int32_t* count, int32_t* status) {
  *status = 0;
  *count = 0;
  int32_t element = 0;
  if (giucnz(identifier, &element, status) != 0) {
    const int32_t diag = *status;
    bftier(&diag, "FR0CPT;", 7);
    return 0;
  }
  lectp0(&element, count);
  return 0;
}

// lectp1 fills the caller's array with elements, which are then replaced in place by their
// identifiers. After a failure part way the array mixes both, so it is usable with status 0 alone.
// No capacity is passed; the caller has to provide the room, for which fr0cpt gives the count.
int32_t fr0gpt(const int32_t* identifier, int32_t* count, int32_t* points, int32_t* status) {
  *status = 0;
  *count = 0;
  int32_t element = 0;
  if (giucnz(identifier, &element, status) != 0) {
    const int32_t diag = *status;
    bftier(&diag, "FR0GPT;", 7);
    return 0;
  }
  lectp1(&element, count, points);
  for (int32_t i = 0; i < *count; ++i) {
    int32_t id = 0;
    if (giurec(&points[i], &id, status) != 0) {
      const int32_t diag = *status;
      bftier(&diag, "FR0GPT;", 7);
      return 0;
    }
    points[i] = id;
  }
  return 0;
}

// Point and curve sets are counted by their sons. A face set goes through sorskb, except when its
// single son has type 4 and subtype 0, which counts as 1. Other subtypes give 0 without an error.
int32_t sonkit(const int32_t* element, int32_t* count, int32_t* status) {
  *status = 0;
  *count = 0;
  auto fail = [&](int32_t code, int32_t step) {
    return kov::solidtree::fail_named(status, code, code + 10000 * step, "SOMBPI ;"), 0;
  };
  int32_t type = 0, subtype = 0;
  lectyp(element, &type, &subtype);
  if (type != kFrontier) return fail(27, 1);
  if (subtype == kPointSet || subtype == kCurveSet) {
    lectp0(element, count);
    return 0;
  }
  if (subtype != kFaceSet) return 0;
  int32_t sons = 0;
  lectp0(element, &sons);
  if (sons == 1) {
    int32_t son = 0, t = 0, s = 0;
    lectp1(element, &sons, &son);
    lectyp(&son, &t, &s);
    if (t == 4 && s == 0) {
      *count = 1;
      return 0;
    }
  }
  // The skin walk: tables of 16-byte face records (four words) and 20-byte
  // edge records (five words), with room for the faces the set names and
  // grown while the library answers that they are short.
  std::vector<int32_t> faces, edges;
  // Capacities are in int32 words, not records: for 2 sons, 12 words hold 3 face records and 80
  // words hold 16 edge records.
  int32_t fcap = 4 * (std::max(sons, 1) + 1), ecap = 5 * (4 * std::max(sons, 1) + 8), ecount = 0;
  // Each retry quadruples both tables. Seven tries at most are made, the last with 4096 times the
  // first size, and a status other than 36 ends them early.
  for (int pass = 0;; ++pass, fcap *= 4, ecap *= 4) {
    faces.assign(static_cast<std::size_t>(fcap), 0);
    edges.assign(static_cast<std::size_t>(ecap), 0);
    if (sorskb(element, &fcap, count, faces.data(), &ecap, &ecount, edges.data(), status) == 0 && *status == 0)
      return 0;
    if (*status != 36 || pass == 6) break;
  }
  *count = 0;
  return fail(*status == 0 ? 27 : *status, 2);
}

// The switch word is local to this file; this is how other code reads it without toggling it.
int32_t kov::solidtree::edge_check_switch() { return edge_switch; }

int32_t vadswi(int32_t* answer) { return toggle(&tangent_switch, answer); }
int32_t vacswi(int32_t* answer) { return toggle(&spare_a, answer); }
int32_t vorswi(int32_t* answer) { return toggle(&spare_o, answer); }
int32_t vcxswi(int32_t* answer) { return toggle(&spare_x, answer); }
int32_t vctare(int32_t* answer) { return toggle(&edge_switch, answer); }
// Unlike the toggles above, this one reports its word and leaves it unchanged.
int32_t vpdswi(int32_t* answer) {
  *answer = position_switch > 0 ? 1 : 0;
  return 0;
}
int32_t fr2cxt(const int32_t* value, int32_t* old) {
  *old = face_set_context;
  // A negative value makes the call a plain read: the old value is handed back and the stored one
  // stays.
  if (*value >= 0) face_set_context = *value;
  return 0;
}
