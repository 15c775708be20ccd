// The contour curve of a drafted face: the working curves concatenated
// into one curve record, the classes of its joints, and the working curves
// joined into one composite curve.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "kov/fail.h"
#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "kovcdbentity.h"
#include "kovconstructions.h"
#include "kovgeometry.h"
#include "kovgeometry_contourjoins.h"
#include "kovlxsystem.h"
#include "kovmaths_curves.h"

namespace {

constexpr int16_t kSpace = 111;

int32_t report(int32_t* status, int32_t code, int32_t step, const char* name8) {
  *status = code;
  // Step and code share one number: step 5 with code 23 is reported as 5023.
  const int32_t diag = step * 1000 + code;
  bftier(&diag, name8, 8);
  return 1;
}

// Halves are counted from 0 here. Copying the bytes avoids reading a double through a pointer of
// another type.
int16_t half16(const double* word, int h) {
  int16_t v = 0;
  std::memcpy(&v, reinterpret_cast<const unsigned char*>(word) + 2 * h, sizeof v);
  return v;
}
void set_half16(double* word, int h, int16_t v) { std::memcpy(reinterpret_cast<unsigned char*>(word) + 2 * h, &v, 2); }

// The coefficients of p(a + (b - a) s) from those of p(t), ascending.
void reparametrise(double* c, int32_t nc, double a, double b) {
  // A separate output is needed because each coefficient also feeds the lower ones. For 1 + 2t cut
  // to 0.5..1, the constant becomes 1 + 2 * 0.5 = 2 and the slope 2 * 0.5 = 1, giving 2 + s, which
  // is 3 at s = 1 as before.
  std::vector<double> out(static_cast<std::size_t>(nc), 0.0);
  const double h = b - a;
  for (int32_t k = 0; k < nc; ++k) {
    // c_k (a + h s)^k = c_k sum_j binom(k, j) a^(k - j) h^j s^j
    double binom = 1.0;
    for (int32_t j = 0; j <= k; ++j) {
      out[j] += c[k] * binom * std::pow(a, k - j) * std::pow(h, j);
      // Steps from binom(k, j) to binom(k, j + 1); for k = 3 it runs through 1, 3, 3, 1.
      binom = binom * (k - j) / (j + 1);
    }
  }
  std::copy(out.begin(), out.end(), c);
}

// The arcs of a range of a space curve record into `out` as a record of
// its own whose range is whole: a first arc started late or a last arc
// ended early is cut at its limit. length := its words.
void range_arcs(const double* record, const double* range, double* out, int32_t* length) {
  const int32_t first = half16(range, 0), last = half16(range, 1);
  // Positions count from 1 and word 1 is kept for the header, so the first arc goes to word 2.
  int32_t at = 2;
  for (int32_t a = first; a <= last; ++a) {
    int32_t adr = 0;
    adrarc(record, &a, &adr);
    const double* arc = record + adr - 1;
    const int32_t words = half16(arc, 0), nc = half16(arc, 1);
    std::memcpy(out + at - 1, arc, sizeof(double) * static_cast<std::size_t>(words));
    // Both limits apply when the range lies within one arc. For arcs 2 to 3 starting at 0.25, arc
    // 2 is cut to 0.25..1 and arc 3 is copied unchanged.
    const double lo = a == first ? range[1] : 0.0, hi = a == last ? range[2] : 1.0;
    if (lo != 0.0 || hi != 1.0)
      for (int c = 0; c < 3; ++c) reparametrise(out + at + c * nc, nc, lo, hi);
    at += words;
  }
  out[0] = record[0];
  set_half16(out, 0, static_cast<int16_t>(last - first + 1));
  set_half16(out, 1, kSpace);
  *length = at - 1;
}

}  // namespace

// Classes each joint between consecutive arcs in a table whose handle, offset and size go into
// DESCRIPTOR. On success the caller owns that table; every failure releases it here.
// *new_tolerance can grow during the loop, and the larger value then applies to the joints that
// follow.
int32_t wococo(const double* record, const int32_t* closed, const double* tolerance, const int32_t* option,
               const int32_t* gap_flag, int32_t* arc_count, int32_t* base, int32_t* descriptor, double* new_tolerance,
               int32_t* status) {
  *status = 0;
  *new_tolerance = *tolerance;
  descriptor[0] = 0;
  const int32_t arcs = half16(record, 0);
  *arc_count = arcs;
  // A closed curve has one more joint, from its last arc back to its first: 4 arcs give 4 joints
  // when closed and 3 when open.
  const int32_t joints = *closed == 1 ? arcs : std::max(arcs - 1, 0);
  const int32_t type = 2, n = std::max(joints, 1);
  if (altes(base, &type, &n, &descriptor[1], &descriptor[0]) != 0) {
    detes(&descriptor[0]);
    *status = 36;
    return 1;
  }
  descriptor[2] = joints;
  int32_t* classes = base + descriptor[1] - 1;
  // The index from altes counts from 1; the caller receives an offset from 0. The pointer above
  // must be formed before this change.
  --descriptor[1];
  const double one = 1.0, zero = 0.0, eps = 1e-15;
  const int32_t unit = 1, three = 3;
  double scratch[16];
  for (int32_t j = 1; j <= joints; ++j) {
    const int32_t k = j == arcs ? 1 : j + 1;
    int32_t a1 = 0, a2 = 0;
    adrarc(record, &j, &a1);
    adrarc(record, &k, &a2);
    const double* arc1 = record + a1 - 1;
    const double* arc2 = record + a2 - 1;
    double p1[3], d1[3], s1[3], p2[3], d2[3], s2[3];
    // The end of one arc, at parameter 1, is compared with the start of the next, at parameter 0.
    kid(arc1, &unit, &three, &one, &unit, &unit, &unit, &unit, &unit, p1, d1, s1);
    kid(arc2, &unit, &three, &zero, &unit, &unit, &unit, &unit, &unit, p2, d2, s2);
    int32_t dj = half16(arc1, 1) - 1, dk = half16(arc2, 1) - 1, mode = *option + 1;
    if (*option == 0) dj = dk = 5, mode = 2;
    int32_t c = 0;
    auto classify = [&]() {
      return woanco(p1, p2, d1, d2, s1, s2, &eps, &dj, &dk, &unit, new_tolerance, &mode, scratch, &c, status);
    };
    if (classify() != 0 || *status != 0) {
      detes(&descriptor[0]);
      return 1;
    }
    int32_t joint = 0;
    // Answers 0 and 1 give class 0 unless the two points lie further apart than the tolerance. The
    // gap flag then decides between class -1 and widening the tolerance to the gap and classing
    // the joint anew.
    if (c == 0 || c == 1) {
      double d = 0.0;
      for (int q = 0; q < 3; ++q) d += (p1[q] - p2[q]) * (p1[q] - p2[q]);
      d = std::sqrt(d);
      if (d > *new_tolerance) {
        if (*gap_flag != 0) {
          joint = -1;
        } else {
          *new_tolerance = d;
          if (classify() != 0 || *status != 0) {
            detes(&descriptor[0]);
            return 1;
          }
          joint = (c == 0 || c == 1) ? 0 : (c == 2 && dj == 1 && dk == 1) ? 2 : c - 1;
        }
      }
    } else {
      // Higher answers are lowered by one, so 3 gives class 2. An answer of 2 also gives class 2
      // when dj and dk are both 1, and class 1 otherwise.
      joint = (c == 2 && dj == 1 && dk == 1) ? 2 : c - 1;
    }
    classes[j - 1] = joint;
  }
  return 0;
}

// Copies each curve's arcs in turn through a scratch table, reversed and cleaned as asked, and
// appends them to one record. The return value is 0 even on failure, so the caller must test
// *status. Only the scratch table is released on failure; a composite table already taken stays in
// DESCRIPTOR.
int32_t wocoeq(const int32_t* curves, const int32_t* signs, const int32_t* count, const int32_t* mode,
               const int32_t* links, const double* tolerance, double* base, int32_t* descriptor, int32_t* arc_ends,
               int32_t* cleaned, int32_t* status) {
  static const char kName[] = "WOCOEQ  ";
  *status = 0;
  *cleaned = 0;
  descriptor[0] = descriptor[1] = descriptor[2] = 0;
  int32_t scratch = 0, scratch_index = 0, scratch_size = 0;
  auto fail = [&](int32_t code, int32_t step) {
    detes(&scratch);
    return report(status, code, step, kName), 0;
  };
  int32_t arc_total = 0, word_total = 0, write = 2, cursor = 1, header_second = 0;
  // The name does not match the value: 3 is the type code passed to altes for tables of reals.
  const int32_t eight = 3;
  for (int32_t i = 1; i <= *count; ++i) {
    int32_t element = 0, st = 0;
    if (giucnz(&curves[i - 1], &element, &st) != 0) return fail(14, 1);
    int32_t length = 0, at_record = 0, at_range = 0, third = 0, arcs = 0, fourth = 0;
    const int32_t answer = adrcr3(&element, &length, &at_record, &at_range, &third, &arcs, &fourth);
    if (answer == 2) return fail(201, 2);
    if (answer != 1) return fail(27, 3);
    // Room for the curve's arcs, their reversal and a range after each.
    const int32_t need = 2 * (length + 54);
    if (need > scratch_size) {
      if (altes(base, &eight, &need, &scratch_index, &scratch) != 0) return fail(36, 10);
      scratch_size = need;
    }
    // The scratch holds two equal halves, each a record followed by its range. For length 100 the
    // first range is at offset 150, the reversal at 154 and its range at 304, within the 308 words
    // taken.
    double* s = base + scratch_index - 1;
    double* s_range = s + length + 50;
    double* r = s + length + 54;
    double* r_range = r + length + 50;
    int32_t words = 0;
    range_arcs(kov::shw::record(at_record), kov::shw::record(at_range), s, &words);
    // range_arcs has already cut the end arcs, so the new range runs from the start of arc 1 to
    // the end of the last one.
    const int16_t whole[4] = {1, half16(s, 0), 0, 0};
    std::memcpy(s_range, whole, sizeof whole);
    s_range[1] = 0.0, s_range[2] = 1.0;
    if (signs[i - 1] < 1) {
      if (parvo(s, &words, s_range, r, r_range, status) != 0) return fail(*status, 4);
      // The reversal is copied back so that the later steps find the curve in the same place for
      // either sign.
      std::memcpy(s, r, sizeof(double) * static_cast<std::size_t>(words));
      std::memcpy(s_range, r_range, sizeof(double) * 3);
    }
    bool curve_cleaned = false;
    if (*mode == 0) {
      loncrb(s, &words);
    } else {
      double working = *tolerance;
      const double none = 0.0;
      const int32_t one = 1;
      for (int pass = 0;; ++pass) {
        const int32_t got = elicou(s, &words, s_range, &none, &one, tolerance, &working, s, &words, s_range, status);
        if (got == 1) {
          *cleaned = 1;
          curve_cleaned = true;
          break;
        }
        if (got == 2) {
          // Only mode 1 gets a second attempt, with tolerance(2) as the working value; mode 2
          // fails at the first answer of 2.
          if (*mode == 1 && pass == 0) {
            working = kov::shw::tolerance(2);
            continue;
          }
          return fail(23, 5);
        }
        if (*status != 0) return fail(*status, 6);
        break;
      }
    }
    // Append the curve's arcs.
    word_total += words;
    // word_total counts a header word for every curve although the composite has one, so it never
    // falls short: curves of 10 and 8 words reserve 18 and use 1 + 9 + 7 = 17. Growing relies on
    // altes keeping the arcs already written.
    if (word_total > descriptor[2]) {
      if (altes(base, &eight, &word_total, &descriptor[1], &descriptor[0]) != 0) return fail(36, 10);
      descriptor[2] = word_total;
    }
    double* out = base + descriptor[1] - 1;
    s = base + scratch_index - 1;  // the tables may have moved
    // The curve's own header word is left out, since the composite gets a single header at the
    // end.
    std::memcpy(out + write - 1, s + 1, sizeof(double) * static_cast<std::size_t>(words - 1));
    arc_total += half16(s, 0);
    // Running totals, so curve i owns the arcs after the previous entry: curves of 2 and 3 arcs
    // give 2 and 5.
    arc_ends[i - 1] = arc_total;
    write += words - 1;
    std::memcpy(&header_second, reinterpret_cast<const unsigned char*>(s) + 4, 4);
    if (*mode == 2) {
      // The face curves of a cleaned curve are cleaned the same way. The
      // pairs of curve i follow one another; the table ends with a pair of
      // another curve number.
      for (; links[2 * (cursor - 1) + 1] == i; ++cursor) {
        // The cursor still moves past the pairs of an uncleaned curve; otherwise the next curve
        // would not find its own.
        if (!curve_cleaned) continue;
        int32_t link = 0;
        if (giucnz(&links[2 * (cursor - 1)], &link, &st) != 0) return fail(14, 1);
        int32_t flen = 0, fcurve = 0, frange = 0, fthird = 0, fsupport = 0, fkind = 0;
        if (adrare(&link, &flen, &fcurve, &frange, &fthird, &fsupport, &fkind) != 1) return fail(27, 7);
        const int32_t fneed = flen + 54;
        if (fneed > scratch_size) {
          if (altes(base, &eight, &fneed, &scratch_index, &scratch) != 0) return fail(36, 10);
          scratch_size = fneed;
        }
        // The scratch can be overwritten now, because the arcs of curve i are already in the
        // composite.
        double* fs = base + scratch_index - 1;
        double fr[3];
        int32_t fwords = 0;
        const int32_t kind_code = fkind == 4 ? 2 : 3;
        const int32_t got = elicou(kov::shw::record(fcurve), &flen, kov::shw::record(frange), kov::shw::record(fsupport),
                                   &kind_code, tolerance, tolerance, fs, &fwords, fr, status);
        if (got == 1) {
          const int32_t two = 2, three = 3, yes = -1, rwords = 3;
          int32_t mst = 0;
          // The arcs and the range are replaced together, since the range refers to arcs by number
          // and cleaning may change them.
          if (moddat(&link, &two, &fwords, fs, &yes, &fcurve, &mst) != 0 ||
              moddat(&link, &three, &rwords, fr, &yes, &frange, &mst) != 0)
            return fail(mst == 0 ? 27 : mst, 9);
          if (*status != 0) return fail(*status, 8);
        } else if (got == 2 || *status != 0) {
          return fail(*status == 0 ? 23 : *status, 8);
        }
      }
    }
  }
  // With no curves there is no table, and so no header to write.
  if (descriptor[0] != 0) {
    double* out = base + descriptor[1] - 1;
    set_half16(out, 0, static_cast<int16_t>(arc_total));
    set_half16(out, 1, kSpace);
    std::memcpy(reinterpret_cast<unsigned char*>(out) + 4, &header_second, 4);
  }
  --descriptor[1];
  detes(&scratch);
  return 0;
}

int32_t wocccv(const int32_t* curves, const int32_t* count, int32_t* result, int32_t* status) {
  static const char kName[] = "WOCCCV  ";
  *status = 0;
  *result = 0;
  int32_t words = 0, words_index = 0, bytes = 0, bytes_index = 0;
  // Both tables are released on every exit and 0 is returned even on failure, so the caller learns
  // of an error from *status alone.
  auto done = [&](int32_t code, int32_t step) {
    detes(&words);
    detes(&bytes);
    if (code != 0) report(status, code, step, kName);
    return 0;
  };
  // The type codes are 2 for the integer table and 0 for the byte table, whatever the constants
  // are called.
  const int32_t four = 2, one = 0, n = std::max(*count, 1), three_n = 3 * n;
  if (altes(dynar, &four, &three_n, &words_index, &words) != 0) return done(36, 1);
  if (altes(dynar, &one, &n, &bytes_index, &bytes) != 0) return done(36, 2);
  int32_t* table = reinterpret_cast<int32_t*>(dynar) + words_index - 1;
  // One integer table serves three arrays of n entries; for n = 4 they begin at offsets 0, 4 and
  // 8.
  int32_t* elements = table;
  int32_t* order = table + n;
  int32_t* starts = table + 2 * n;
  unsigned char* senses = dynar + bytes_index - 1;
  for (int32_t i = 0; i < *count; ++i) {
    int32_t st = 0;
    if (giucnz(&curves[i], &elements[i], &st) != 0) return done(27, 3);
  }
  const int32_t no = 0;
  int32_t work = 0, chains = 0;
  if (triccv(count, elements, &work, &no, &no, order, senses, &chains, starts, status) != 0 || *status != 0)
    return done(*status == 0 ? 27 : *status, 4);
  // One composite curve needs a single chain, so curves that fall into several, or none, are
  // refused with 23.
  if (chains != 1) return done(23, 5);
  int32_t made = 0;
  if (creccv(count, order, senses, &chains, starts, &no, &work, &made, status) != 0 || *status != 0)
    return done(*status == 0 ? 27 : *status, 6);
  // *result stays 0 when creccv reports success without an element.
  if (made != 0) giupla(&made, result);
  return done(0, 0);
}
