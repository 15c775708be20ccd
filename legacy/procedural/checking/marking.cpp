// Defect marks: points, lines and vectors collected as items of one static
// marker record, then shown as temporary display elements.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "kov/legacy.h"
#include "kov/lxsyscomd.h"
#include "kov/polyblock.h"
#include "kovcdbentity.h"
#include "kovchecking.h"
#include "kovgeometry.h"
#include "kovlxgutil.h"
#include "kovlxsystem.h"
#include "kovlxsystem_stubs.h"

// Turns a finding on a polyhedral block into marks, by appending items to one shared record and
// then walking that record to create and show display elements. solr00 has to run first, since the
// append routines read the capacity and the last used word from the record itself. solten and
// solfc0 accept only a record without items, while solr01 to solr05 add to whatever is there.
// solpat drives the whole path: it resets the record, picks the marks by status code and, on
// request, calls solr99. Because the record is static, its marks stay until the next solr00, and
// two marking jobs cannot be interleaved.
extern "C" int32_t pladfa(const double* block, const int32_t* n, const int32_t* m, int32_t* face,
                          int32_t* subvolume, int32_t* status);

namespace {

namespace pb = kov::pb;

constexpr int32_t kWords = 600;
// Word 1 holds the capacity in its low half; word 2 the last used word (low) and the item count
// (high); word 3 the owner (low). Items follow from word 4, each a head word with its length, head
// included, in the low half and its kind in the high half, then the data words.
double g_record[kWords];

// 32-bit halves of a record word (1-based).
int32_t low(int32_t word) { return kov::load<int32_t>(g_record, 8u * static_cast<std::size_t>(word - 1)); }
int32_t high(int32_t word) { return kov::load<int32_t>(g_record, 8u * static_cast<std::size_t>(word - 1) + 4); }
void set_low(int32_t word, int32_t v) { kov::store<int32_t>(g_record, 8u * static_cast<std::size_t>(word - 1), v); }
void set_high(int32_t word, int32_t v) {
  kov::store<int32_t>(g_record, 8u * static_cast<std::size_t>(word - 1) + 4, v);
}

int32_t capacity() { return low(1); }
int32_t last_word() { return low(2); }
int32_t item_count() { return high(2); }

// Reports a refusal to the trace hook (with its status, 1 unless the
// routine names another) and answers 1.
int32_t refuse(const char* name, int32_t length, int32_t status = 1) {
  // The status goes only to the trace hook; callers get 1 whatever its value, so they cannot tell
  // a status 2 from a status 1 by the return value.
  bftier(&status, name, length);
  return 1;
}

bool fits(int32_t words) { return last_word() + words <= capacity(); }

// Appends an item of a kind and its data words (room checked by the caller).
void append(int32_t kind, const double* data, int32_t count) {
  // `at` is the 1-based head word, so the same number used as a 0-based index already points at
  // the first data word. For a first point, last_word is 3: the head goes to word 4 with length 4,
  // the coordinates to g_record[4..6], and the last used word becomes 7.
  const int32_t at = last_word() + 1;
  set_low(at, count + 1);
  set_high(at, kind);
  for (int32_t k = 0; k < count; ++k) g_record[at + k] = data[k];
  set_low(2, at + count);
  set_high(2, item_count() + 1);
}

// The line item of two points: its limits (0, length, 0), then the unit
// direction and the first point.
bool line_item(const double* a, const double* b, double* item) {
  int32_t status = 0;
  // The direction and first point fill item[3] to item[8], behind the three limits, which makes
  // the nine data words of a kind 2 item.
  if (ptptln(a, b, item + 3, &status) != 0) return false;
  double d = 0.0;
  for (int c = 0; c < 3; ++c) d += (b[c] - a[c]) * (b[c] - a[c]);
  item[0] = 0.0, item[1] = std::sqrt(d), item[2] = 0.0;
  return true;
}

// Bars are 6-byte records of 16-bit words, numbered from 1; words 0 and 1 are the end vertices.
// Bar 3, end 1 is read at byte 6 * 2 + 2 = 14. Nothing is range checked here, so callers must pass
// a valid bar number.
int16_t bar_word(const void* bars, int32_t b, int e) {
  return kov::load<int16_t>(bars, 6u * static_cast<std::size_t>(b - 1) + 2u * static_cast<std::size_t>(e));
}

const double* vertex(const double* vertices, int32_t v) { return vertices + 3 * (v - 1); }

}  // namespace

KOV_API int32_t solr00() {
  // Clearing 200 of the 600 words is enough: this zeroes the item count and the owner, and append
  // writes every word of an item before the last used word moves past it.
  std::memset(g_record, 0, 200 * sizeof(double));
  set_low(1, kWords);
  set_low(2, 3);
  return 0;
}

KOV_API int32_t solr01(const int32_t* v, const double* vertices) {
  // Four words are one head and three coordinates; the other fits calls count the head in the same
  // way.
  if (!fits(4)) return refuse(" SOLR01;", 8);
  append(1, vertex(vertices, *v), 3);
  return 0;
}

KOV_API int32_t solr02(const int32_t* b, const void* bars, const double* vertices) {
  double item[9];
  if (!fits(10) || !line_item(vertex(vertices, bar_word(bars, *b, 0)), vertex(vertices, bar_word(bars, *b, 1)), item))
    return refuse(" SOLR02;", 8);
  append(2, item, 9);
  return 0;
}

KOV_API int32_t solr05(const double* direction, const double* origin) {
  if (!fits(9)) return refuse(" SOLR05;", 8);
  const double item[8] = {direction[0], direction[1], direction[2], origin[0], origin[1], origin[2], 0.0, 20.0};
  append(65, item, 8);
  return 0;
}

// Marks the face normal at the mean of its bar midpoints, a bar listed twice counting twice. Bar
// and vertex numbers are used unchecked, so the caller must have validated them, as solpat does.
KOV_API int32_t solr03(const void* face, const double* normal, const void* bars, const double* vertices) {
  double c[3] = {0.0, 0.0, 0.0};
  int32_t entries = 0, w = pb::kFaFirstDomainWord;
  auto word = [&](int32_t k) { return static_cast<int32_t>(kov::load<int16_t>(face, 2u * static_cast<std::size_t>(k - 1))); };
  for (int32_t d = 1; d <= word(2); ++d) {
    const int32_t count = word(w);
    for (int32_t j = 1; j <= count; ++j) {
      // Entries may be negative; only the magnitude is the bar number.
      const int32_t b = std::abs(word(w + j));
      for (int q = 0; q < 3; ++q)
        c[q] += 0.5 * (vertex(vertices, bar_word(bars, b, 0))[q] + vertex(vertices, bar_word(bars, b, 1))[q]);
      ++entries;
    }
    w += count + 1;
  }
  // A face without a bar has no centre to mark.
  if (entries == 0) return refuse(" SOLR03;", 8);
  for (double& x : c) x /= entries;
  const double len = std::sqrt(normal[0] * normal[0] + normal[1] * normal[1] + normal[2] * normal[2]);
  // A normal shorter than the tolerance cannot be normalised reliably, so the centre is marked as
  // a plain point instead, with c passed as a vertex table of one entry.
  if (len >= kov_comd_tolerance(2)) {
    const double unit[3] = {normal[0] / len, normal[1] / len, normal[2] / len};
    return solr05(unit, c);
  }
  const int32_t one = 1;
  return solr01(&one, c);
}

KOV_API int32_t solr04(const float* box) {
  // Corners as (x, y, z) picks of the lower (0) or upper (1) bounds.
  static const int kEdges[12][2][3] = {
      {{0, 0, 0}, {1, 0, 0}}, {{1, 0, 0}, {1, 0, 1}}, {{1, 0, 1}, {0, 0, 1}}, {{0, 0, 1}, {0, 0, 0}},
      {{0, 0, 0}, {0, 1, 0}}, {{1, 0, 0}, {1, 1, 0}}, {{1, 0, 1}, {1, 1, 1}}, {{0, 0, 1}, {0, 1, 1}},
      {{0, 1, 0}, {1, 1, 0}}, {{1, 1, 0}, {1, 1, 1}}, {{1, 1, 1}, {0, 1, 1}}, {{0, 1, 1}, {0, 1, 0}}};
  // Twelve lines of ten words each. Room is checked and all lines are built before the first
  // append, so a refusal leaves the record unchanged.
  if (!fits(120)) return refuse(" SOLR04;", 8);
  double items[12][9];
  for (int e = 0; e < 12; ++e) {
    double a[3], b[3];
    for (int c = 0; c < 3; ++c) {
      // The box holds lower and upper bounds in pairs per axis, so pick 1 on axis 2 reads box[5].
      a[c] = box[2 * c + kEdges[e][0][c]];
      b[c] = box[2 * c + kEdges[e][1][c]];
    }
    if (!line_item(a, b, items[e])) return refuse(" SOLR04;", 8);
  }
  for (auto& item : items) append(2, item, 9);
  return 0;
}

KOV_API int32_t solten(const int32_t* owner, const int32_t* b, const void* bars, const double* vertices) {
  if (item_count() != 0) return refuse(" SOLTEN;", 8);
  set_low(3, *owner);
  const int32_t v1 = bar_word(bars, *b, 0), v2 = bar_word(bars, *b, 1);
  if (solr01(&v1, vertices) != 0 || solr01(&v2, vertices) != 0 || solr02(b, bars, vertices) != 0)
    return refuse(" SOLTEN;", 8);
  return 0;
}

KOV_API int32_t solfc0(const int32_t* owner, const void* face, double* block) {
  if (item_count() != 0) return refuse("SOLFC0;", 7);
  set_low(3, *owner);
  const pb::Block blk(block);
  const unsigned char* bars = blk.b + pb::unit_byte(blk.ibar());
  const double* vertices = block + 5;
  auto word = [&](int32_t k) { return static_cast<int32_t>(kov::load<int16_t>(face, 2u * static_cast<std::size_t>(k - 1))); };
  auto mark = [&](int32_t entry) {
    // A bar number or a bar naming a vertex outside the block names nothing.
    const int32_t b = std::abs(entry);
    // Returning true skips the entry and lets the marking go on; false is kept for a line that
    // could not be appended.
    if (b < 1 || b > blk.nb()) return true;
    const int32_t v1 = blk.bar(b, 0), v2 = blk.bar(b, 1);
    if (v1 < 1 || v1 > blk.nv() || v2 < 1 || v2 > blk.nv()) return true;
    return solr02(&b, bars, vertices) == 0;
  };
  int32_t w = pb::kFaFirstDomainWord;
  // A line that cannot be appended stops the marking with status 2.
  for (int32_t d = 1; d <= word(2); ++d) {
    const int32_t count = word(w);
    for (int32_t j = 1; j <= count; ++j)
      if (word(w + j) != 0 && !mark(word(w + j))) return refuse("SOLFC0;", 7, 2);
    w += count + 1;
  }
  // The words after the last domain are further bar entries, with zeros as fillers. The face's
  // first word gives its length in units of four 16-bit words, so a value of 5 ends this loop at
  // word 20.
  for (int32_t k = w; k <= 4 * word(1); ++k)
    if (word(k) != 0 && !mark(word(k))) return refuse("SOLFC0;", 7, 2);
  return 0;
}

namespace {

// The display loop of solr99 (entry 1) and solr9b (entry 2).
int32_t show(int entry, int32_t* owner, int32_t* text_length, char* text) {
  int32_t status = 0;
  int32_t flag = kov::kFalse;
  if (low(3) != 0) *owner = low(3), flag = kov::kTrue;
  const int32_t yes = kov::kTrue, zero = 0, one = 1;
  std::vector<int32_t> made;
  int32_t handle = 0;
  int32_t at = 4;
  for (int32_t i = 0; i < item_count() && status == 0; ++i) {
    const int32_t length = low(at), kind = high(at);
    // A length below 1 would stall the walk or turn it back, and one past the last used word would
    // read data that belongs to no item.
    if (length < 1 || at + length - 1 > last_word()) {
      status = 2;
      break;
    }
    const double* data = g_record + at;
    int32_t element = 0, st = 0, bad = 0;
    switch (kind) {
      case 1: bad = dftpt(&flag, &yes, &one, data, &element, &st); break;
      case 2: bad = dftln(&flag, &yes, &zero, data + 3, data, &element, &st); break;
      case 65: bad = dftvec(&flag, &yes, &zero, data, &element, &st); break;
      case 3: {
        // Data words at an offset from the item's start, kept in the record.
        handle = low(at + 4);
        // The offset counts from the head word: with the head at word 4 and an offset of 7, the
        // data starts at word 11, which is g_record[10].
        const int32_t offset = high(at + 4), count = low(at + 5);
        if (offset < 1 || count < 0 || at + offset + count - 1 > last_word()) {
          status = 2;
          break;
        }
        bad = dftcrv(&flag, &yes, &zero, &count, g_record + at + offset - 1, data, &element, &st);
        break;
      }
      case -1: {
        *owner = 0;
        char line[36];
        std::memset(line, ' ', 35);
        // A length of 3 gives 16 characters, and a length of 6 gives 35 rather than 40. The rest
        // of the line stays blank.
        const int32_t n = std::min(35, 8 * (length - 1));
        std::memcpy(line, data, static_cast<std::size_t>(n));
        line[35] = ';';
        if (entry == 1) {
          msgerf(line, 36);
        } else {
          // All 35 characters are copied whatever n is, so the caller's buffer must hold at least
          // 35.
          std::memcpy(text, line, 35);
          *text_length = n;
        }
        break;
      }
      default: status = 2; break;
    }
    if (status != 0) break;
    if (kind != -1) {
      if (bad != 0) {
        status = 1;
        break;
      }
      made.push_back(element);
    }
    at += length;
  }
  // This runs after a failure too, so elements created before the bad item are still shown.
  for (int32_t e : made) {
    int32_t word = 0;
    lecivi(&e, &word);
    veecli(&word, &yes);
    modvis(&e, &word);
    visele(&e);
  }
  detes(&handle);
  if (status != 0) return refuse(" SOLR99;", 8, status);
  return 0;
}

}  // namespace

KOV_API int32_t solr99(int32_t* owner) {
  int32_t length = 0;
  char text[35];
  return show(1, owner, &length, text);
}

KOV_API int32_t solr9b(int32_t* owner, int32_t* text_length, char* text) { return show(2, owner, text_length, text); }

// Answers 1 only when the face cannot be located. An unlisted status, or a mark that was refused,
// gives 0 and shows nothing.
KOV_API int32_t solpat(double* block, const int32_t* status, const int32_t* finding, const int32_t* show_flag) {
  solr00();
  const pb::Block b(block);
  const unsigned char* bars = b.b + pb::unit_byte(b.ibar());
  const double* vertices = block + 5;
  const int32_t zero = 0;
  auto vertex_ok = [&](int32_t v) { return v >= 1 && v <= b.nv(); };
  auto bar_ok = [&](int32_t k) { return k >= 1 && k <= b.nb() && vertex_ok(b.bar(k, 0)) && vertex_ok(b.bar(k, 1)); };
  // Marks, false when a marking refused or names nothing of the block.
  auto bar = [&](int32_t k) { return bar_ok(k) && solten(&zero, &k, bars, vertices) == 0; };
  auto point = [&](int32_t v) { return vertex_ok(v) && solr01(&v, vertices) == 0; };
  int32_t face_unit = 0;
  bool located = true;
  auto face = [&](bool normal) {
    int32_t sv = 0, st = 0;
    // Clearing `located` separates a failed lookup, which is reported, from a refused mark, which
    // is not.
    if (pladfa(block, &finding[1], &finding[2], &face_unit, &sv, &st) != 0) return located = false;
    const unsigned char* rec = b.b + pb::unit_byte(face_unit);
    if (solfc0(&zero, rec, block) != 0) return false;
    if (!normal) return true;
    // The centre is the mean of the midpoints of all the face's bars: a bar
    // number or a bar naming a vertex outside the block gives none, and its
    // normal is not marked (the bar block and the vertex table are not read
    // past their ends).
    bool centred = true;
    int32_t w = pb::kFaFirstDomainWord;
    for (int32_t d = 1; d <= b.fa_domains(face_unit) && centred; ++d) {
      const int32_t count = b.word(face_unit, w);
      for (int32_t j = 1; j <= count && centred; ++j) centred = bar_ok(std::abs(b.word(face_unit, w + j)));
      w += count + 1;
    }
    // The face's lines are already in the record, so this still counts as success and they are
    // shown without a normal.
    if (!centred) return true;
    double n[3];
    for (int c = 0; c < 3; ++c) n[c] = b.fa_normal(face_unit, c);
    return solr03(rec, n, bars, vertices) == 0;
  };
  const int32_t s = *status;
  bool ok = true;
  if (s >= 54 && s <= 56) {
    float box[6];
    for (int k = 0; k < 6; ++k) box[k] = b.box(k);
    ok = solr04(box) == 0;
  } else if (s == 152 || (s >= 204 && s <= 207)) {
    ok = bar(finding[1]);
  } else if (s == 153) {
    const int32_t k = finding[2];
    ok = bar(finding[1]) && bar_ok(k);
    if (ok) {
      const int32_t v1 = b.bar(k, 0), v2 = b.bar(k, 1);
      // The second bar is appended piece by piece because solten refuses a record that already
      // holds the first.
      ok = solr01(&v1, vertices) == 0 && solr01(&v2, vertices) == 0 && solr02(&k, bars, vertices) == 0;
    }
  } else if (s == 202 || s == 203) {
    ok = face(false);
  } else if (s == 302 || s == 303 || (s >= 401 && s <= 406)) {
    ok = face(true);
  } else if (s >= 255 && s <= 257) {
    ok = point(finding[1]);
  } else if (s == 351) {
    ok = point(finding[1]) && point(finding[2]);
  } else {
    return 0;
  }
  if (!located) return refuse("SOLPAT;", 7);
  if (!ok) return 0;
  // With any other flag value the marks just stay in the record, where a later solr99 or solr9b
  // can still read them.
  if (*show_flag == 1) {
    int32_t owner = 0;
    solr99(&owner);
  }
  return 0;
}
