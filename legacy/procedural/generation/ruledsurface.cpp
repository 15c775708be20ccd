// The ruled surface between two piecewise polynomial curves: both curves
// re-cut on common breakpoints into the same number of arcs with the same
// number of coefficients per arc, then handed to the geometry library's
// ruled-surface writer.
#include <algorithm>
#include <cstring>

#include "kov/fail.h"
#include "kov/kovcurves.h"
#include "kov/legacy.h"
#include "kov/lxsyscomd.h"
#include "kovgeneration.h"
#include "kovgeometry.h"
#include "kovlxsystem.h"
#include "kovmaths_curves.h"
#include "primitive_records.h"

namespace kov::gen {

namespace {
// Builds a ruled surface by giving two curves the same arc structure. worusu drives the work: it
// replaces the curves by converted copies when asked, gets common breakpoints from wocpar, has
// woacla cut both curves at them, and passes the matched pair to regals. Temporary buffers live in
// data and are released on every exit, while the result lives in the caller's base and is handed
// over through its descriptor. The tolerance here is shared by the whole program, so changing it
// affects every later cut.
double shared_parameter_tolerance = 1e-15;
}  // namespace

double parameter_tolerance() { return shared_parameter_tolerance; }
void set_parameter_tolerance(double value) { shared_parameter_tolerance = value; }

}  // namespace kov::gen

namespace {

namespace cv = kov::curves;

// The word (1-based) of the header of every arc of a curve record.
int32_t arc_word(const double* rec, int32_t arc) {
  // Arcs follow one another, each header holding its own block length, so the word is found by
  // adding up the lengths before it. Arc 1 needs no step; arc must not exceed the curve's arc
  // count.
  int32_t w = cv::kCurveFirstArc;
  for (int32_t i = 1; i < arc; ++i) w += cv::field(rec, w, 1);
  return w;
}

int32_t arcs_of(const double* rec) { return cv::field(rec, 1, 1); }

// The largest coefficient count of the arcs of a curve.
int32_t largest_order(const double* rec) {
  // Stays 0 for a curve without arcs, which woacla then refuses if the other curve has none
  // either.
  int32_t m = 0;
  for (int32_t a = 1; a <= arcs_of(rec); ++a) m = std::max<int32_t>(m, cv::field(rec, arc_word(rec, a), 2));
  return m;
}

// One breakpoint: the arc number and the local parameter.
struct Break {
  int32_t arc;
  double t;
};
Break breakpoint(const double* table, int32_t i) {
  // An entry takes two words: the parameter, then a word whose first 16 bits hold the arc number.
  const double* e = table + 2 * i;
  return {kov::load<int16_t>(e + 1, 0), e[0]};
}

// Writes the piece [ta, tb] of one arc into the block at `out` (block
// words), reparametrised onto [0, 1].
void write_piece(const double* rec, int32_t arc, double ta, double tb, bool whole, double* out, int32_t block) {
  const double* in = rec + (arc_word(rec, arc) - 1);
  const int32_t nc = cv::field(in, 1, 2);
  std::fill(out, out + block, 0.0);
  std::memcpy(out, in, sizeof(double));
  // The copied header still carries the source's block length. It must become the new one, because
  // arc_word steps through the record by it.
  cv::set_field(out, 1, 1, static_cast<int16_t>(block));
  for (int32_t c = 0; c < 3; ++c) {
    const double* from = in + 1 + c * nc;
    double* to = out + 1 + c * nc;
    // A whole arc is copied as it stands, so its coefficients pick up no rounding.
    if (whole) {
      std::copy(from, from + nc, to);
    } else {
      // The new parameter u stands for ta + s * u: a piece from 0.25 to 0.75 has s = 0.5, and u =
      // 1 falls on 0.75.
      const double s = tb - ta;
      double w = 0.0;
      fosfor(from, to, &nc, &s, &ta, &w);
    }
  }
}

// Raises an arc block to m coefficients per coordinate (zero high terms).
void raise(double* arc, int32_t m) {
  const int32_t nc = cv::field(arc, 1, 2);
  if (nc >= m) return;
  // The coordinates spread out in place, so the last moves first. Going from 2 to 4 coefficients,
  // z moves from offsets 5-6 to 9-12 and y from 3-4 to 5-8; moving y first would overwrite z.
  for (int32_t c = 2; c >= 0; --c) {
    double tmp[64];
    const int32_t n = std::min<int32_t>(nc, 64);
    std::copy(arc + 1 + c * nc, arc + 1 + c * nc + n, tmp);
    std::fill(arc + 1 + c * m, arc + 1 + (c + 1) * m, 0.0);
    std::copy(tmp, tmp + n, arc + 1 + c * m);
  }
  cv::set_field(arc, 1, 2, static_cast<int16_t>(m));
}

}  // namespace

// The breaks table holds all count entries for the first curve, then as many for the second. The
// descriptor holds handle, index, capacity and the length of one recut curve; a buffer that is
// large enough is reused.
int32_t woacla(const double* curve1, const double* curve2, const double* breaks, const int32_t* count,
               int32_t* descriptor, void* base, int32_t* status) {
  *status = 0;
  const int32_t n = *count - 1;
  if (n < 1) return kov::fail_quietly(status, 186);
  const int32_t m = std::max(largest_order(curve1), largest_order(curve2));
  // The upper limit matches the 64-word temporary in raise.
  if (m < 1 || m > 64) return kov::fail_quietly(status, 186);
  // A block holds a header, three coordinates of m coefficients and three spare words. With m = 4
  // and 5 arcs, a block is 16 words and a curve 16 * 5 + 1 = 81.
  const int32_t block = 3 * m + 4, length = block * n + 1;
  if (descriptor[2] < 2 * length) {
    detes(&descriptor[0]);
    const int32_t code = 3, words = 2 * length;
    int32_t index = 0, handle = 0;
    if (altes(base, &code, &words, &index, &handle) != 0) {
      // The old buffer is already released, so its handle must not remain in the descriptor.
      descriptor[0] = descriptor[1] = descriptor[2] = descriptor[3] = 0;
      return kov::fail_quietly(status, 36);
    }
    descriptor[0] = handle;
    descriptor[1] = index;
    descriptor[2] = words;
  }
  descriptor[3] = length;
  double* table = static_cast<double*>(base) + (descriptor[1] - 1);
  const double tol = kov::gen::parameter_tolerance();
  const double* curves[2] = {curve1, curve2};
  for (int32_t k = 0; k < 2; ++k) {
    double* out = table + k * length;
    out[0] = 0.0;
    cv::set_field(out, 1, 1, static_cast<int16_t>(n));
    cv::set_field(out, 1, 2, cv::field(curves[k], 1, 2));
    for (int32_t i = 0; i < n; ++i) {
      Break s = breakpoint(breaks, k * *count + i), e = breakpoint(breaks, k * *count + i + 1);
      // A breakpoint on a joint can be named from either side, so both ends are moved onto the arc
      // between them. Start (2, 1.0) and end (4, 0.0) become (3, 0.0) and (3, 1.0), a whole arc.
      // The start goes first because the end is compared with it.
      if (s.t > 1.0 - tol && s.arc != e.arc) s = {s.arc + 1, 0.0};
      if (e.t < tol && e.arc != s.arc) e = {e.arc - 1, 1.0};
      const bool whole = s.t <= tol && e.t >= 1.0 - tol && s.arc == e.arc;
      // A piece over several arcs keeps the start arc from its start on.
      const double tb = e.arc == s.arc ? e.t : 1.0;
      write_piece(curves[k], std::clamp<int32_t>(s.arc, 1, arcs_of(curves[k])), s.t, tb, whole,
                  out + 1 + i * block, block);
    }
  }
  for (int32_t i = 0; i < n; ++i) {
    double* a1 = table + 1 + i * block;
    double* a2 = table + length + 1 + i * block;
    // Counts are matched pair by pair, so they may differ along a curve. Neither exceeds m, so the
    // raised block still fits.
    const int32_t top = std::max<int32_t>(cv::field(a1, 1, 2), cv::field(a2, 1, 2));
    raise(a1, top);
    raise(a2, top);
  }
  return 0;
}

int32_t worusu(const double* curve1, const double* curve2, const double* work, int32_t* flag, void* base,
               int32_t* descriptor, int32_t* status) {
  *status = 0;
  descriptor[0] = descriptor[1] = descriptor[2] = 0;
  static const char kName[8] = {'W', 'O', 'R', 'U', 'S', 'U', ' ', ' '};
  int32_t breaks = 0, pair[4] = {0, 0, 0, 0}, approx[2] = {0, 0};
  auto done = [&]() {
    detes(&breaks);
    detes(&pair[0]);
    detes(&approx[0]);
    detes(&approx[1]);
  };
  // The reported number combines both parts: code 36 at step 20 gives 20036.
  auto failed = [&](int32_t code, int32_t step) {
    done();
    kov::fail(status, code, code + 1000 * step, kName);
    return 1;
  };
  const double* c[2] = {curve1, curve2};
  int32_t st = 0;
  if (*flag == 1) {
    for (int32_t k = 0; k < 2; ++k) {
      int32_t index = 0;
      if (wpcrpl(c[k], work, data, &approx[k], &index, &st) != 0) return failed(st == 36 ? 36 : st, 1);
      if (wtapcp(&data[index - 1], &st) != 0) return failed(st, 5);
      c[k] = &data[index - 1];
    }
  }
  const int32_t code = -16;
  // The count is in breakpoints of two words each, hence the doubled index below. Curves of 2 and
  // 3 arcs get room for 3 * 36 / 2 = 54.
  int32_t count = (3 * (4 * (arcs_of(c[0]) + arcs_of(c[1])) + 16)) / 2, index = 0;
  if (altes(data, &code, &count, &index, &breaks) != 0) return failed(36, 20);
  double* table = &data[2 * (index - 1)];
  const double tol = 2.0 * kov::gen::tolerance(6);
  int32_t found = 0;
  if (wocpar(c[0], c[1], &tol, &count, table, &found, &st) != 0) return failed(st, 10);
  if (woacla(c[0], c[1], table, &found, pair, data, &st) != 0) return failed(st, 10);
  double* recut[2] = {&data[pair[1] - 1], &data[pair[1] - 1 + pair[3]]};
  // woacla writes the same arc count to both curves, so the first one's serves for both.
  const int32_t arcs = arcs_of(recut[0]);
  for (int32_t k = 0; k < 2; ++k)
    for (int32_t i = 1; i <= arcs; ++i) {
      const double range[2] = {0.0, 1.0};
      const int32_t three = 3;
      nages(recut[k], &i, range, &three);
    }
  voiles(recut[0]);
  voiles(recut[1]);
  int32_t l = 0;
  loncrb(recut[0], &l);
  // Room for two records of the first curve's length plus two words: a length of 81 gives 164.
  const int32_t eight = 3, words = 2 * l + 2;
  int32_t out = 0;
  if (altes(base, &eight, &words, &out, &descriptor[0]) != 0) return failed(36, 20);
  descriptor[1] = out;
  descriptor[2] = words;
  if (regals(recut[0], recut[1], static_cast<double*>(base) + (out - 1), &st) != 0) {
    // The result block is released here because done covers only the temporaries.
    detes(&descriptor[0]);
    descriptor[1] = descriptor[2] = 0;
    return failed(st, 20);
  }
  done();
  return 0;
}
