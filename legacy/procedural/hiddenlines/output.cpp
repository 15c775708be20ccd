// Window clipping of segments and the output of the cut pieces to the host
// in blocks, visible pieces on channel 1 and hidden ones on channel 2.
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "hl_filling.h"
#include "kovmaths_numeric.h"

using namespace kov::hl;

// Cuts segments to the view window and hands pieces of them to the host in blocks. The clipper
// works alone, keeping for each segment the parameter range that lies within every axis. The
// splitter combines a visible/hidden table with the uncovered ranges of a second table, and
// appends each resulting piece to its channel's block. A full block goes out through the sender,
// which empties the counter. Pieces still in a block when the splitter returns stay there, so its
// caller has to send the remainder.
int32_t sobrin(const int16_t* segments, const int32_t* n, const double* points, const double* window,
               const int32_t* store, const int32_t* depth, int32_t* kept, double* clipped, int32_t* any_clipped,
               int32_t* status) {
  *status = 0;
  *any_clipped = -1;
  const int axes = *depth ? 3 : 2;
  for (int32_t s = 0; s < *n; ++s) {
    const double* a = points + 3 * static_cast<std::ptrdiff_t>(segments[3 * s]);
    const double* b = points + 3 * static_cast<std::ptrdiff_t>(segments[3 * s + 1]);
    bool inside = true, rejected = false;
    for (int k = 0; k < axes && !rejected; ++k) {
      const double lo = window[2 * k], hi = window[2 * k + 1];
      // The upper bound is exclusive and the lower one inclusive: with a window of 0 to 10 in x, a
      // segment lying along x = 10 is rejected and one along x = 0 is kept.
      const int ca = a[k] >= hi ? 1 : a[k] < lo ? -1 : 0;
      const int cb = (k == 2 ? b[k] > hi : b[k] >= hi) ? 1 : b[k] < lo ? -1 : 0;
      if (ca != 0 || cb != 0) inside = false;
      if (ca != 0 && ca == cb) rejected = true;
    }
    double t0 = 0.0, t1 = 1.0;
    if (!inside && !rejected) {
      for (int k = 0; k < axes; ++k) {
        const double d = b[k] - a[k];
        // A segment that does not move along this axis would divide by zero; if it lay outside,
        // the loop above has already rejected it.
        if (std::fabs(d) < 1.0e-15) continue;
        double u = (window[2 * k] - a[k]) / d, v = (window[2 * k + 1] - a[k]) / d;
        if (u > v) std::swap(u, v);
        // The latest entry and the earliest exit over the axes bound the kept part. From -5 to 15
        // in a window of 0 to 10, u = 0.25 and v = 0.75.
        t0 = std::fmax(t0, u);
        t1 = std::fmin(t1, v);
      }
      if (!(t1 > t0)) rejected = true;
    }
    kept[s] = rejected ? 0 : 1;
    // A rejected segment clears this flag too, so -1 means that every segment lies wholly inside.
    if (!inside) *any_clipped = 0;
    if (*store && !rejected) {
      for (int k = 0; k < 3; ++k) {
        clipped[6 * s + k] = a[k] + t0 * (b[k] - a[k]);
        clipped[6 * s + 3 + k] = a[k] + t1 * (b[k] - a[k]);
      }
    }
  }
  return 0;
}

int32_t vshvec(double* block, int32_t* idents, int32_t* counter, const int32_t* channel, const int32_t* whole,
               int32_t* status) {
  *status = 0;
  // A count of -1 replaces the real one when the block holds the whole set and more than one
  // piece.
  int32_t count = (*whole != 0 && *counter > 1) ? -1 : *counter;
  const View& v = view();
  double* pts = block;
  // Room for 2000 points, or 1000 pieces of two ends, which bounds the counter under central
  // projection.
  double back[6000];
  if (v.projection == 2) {
    double inv[16];
    const int32_t four = 4;
    if (ynmimr(&four, v.central, inv, status) != 0) return fail_icod(status, *status, 4, "VSHVEC");
    const int32_t n = 2 * *counter;
    if (vshsom(&n, block, inv, back, status) != 0) return fail_icod(status, *status != 0 ? *status : 101, 5, "VSHVEC");
    pts = back;
  }
  int32_t ch = *channel;
  vshvso(motor_word(), &ch, &count, pts, idents, status);
  *counter = 0;
  if (*status != 0) return fail_icod(status, *status, 1, "VSHVEC");
  return 0;
}

int32_t vshstb(const double* pt1, const int32_t* n1, const double* pt2, const int32_t* n2, const double* p1,
               const double* p2, const int32_t* ident, const int32_t* attrs, int32_t* whole, int32_t* counters,
               const int32_t* block_size, double* blocks, int32_t* idents, int32_t* status) {
  *status = 0;
  const View& v = view();
  const bool hidden_on = attrs[1] != 0;
  const int32_t bs = *block_size;
  // Append [s, e] of the segment to channel ch (1 or 2).
  auto put = [&](int32_t ch, double s, double e) -> int32_t {
    const int c = ch - 1;
    if (counters[c] >= bs) {
      // Once a block has been sent early, the pieces no longer form one whole set, so the real
      // count must go out from here on.
      whole[c] = 0;
      if (vshvec(blocks + 6 * bs * c, idents + bs * c, &counters[c], &ch, &whole[c], status) != 0) return 1;
    }
    double a[3], b[3];
    for (int k = 0; k < 3; ++k) {
      a[k] = p1[k] + s * (p2[k] - p1[k]);
      b[k] = p1[k] + e * (p2[k] - p1[k]);
    }
    // Only x and y are compared: a piece running along z is seen as a point and is dropped.
    if (std::fabs(a[0] - b[0]) <= v.tol && std::fabs(a[1] - b[1]) <= v.tol) return 0;
    double* out = blocks + 6 * (bs * c + counters[c]);
    std::memcpy(out, a, sizeof a);
    std::memcpy(out + 3, b, sizeof b);
    idents[bs * c + counters[c]] = *ident;
    ++counters[c];
    return 0;
  };
  // The first table's ends, kept from one call to the next.
  static std::vector<double> t1;
  t1.assign(pt1, pt1 + *n1);
  if (*n2 <= 2) {
    for (int32_t i = 0; i + 1 < *n1; ++i) {
      const int32_t ch = (i % 2 == 0) ? 1 : 2;
      if (ch == 2 && !hidden_on) continue;
      if (put(ch, t1[i], t1[i + 1]) != 0) return fail_icod(status, *status, 1, "VSHSTB");
    }
    return 0;
  }
  // Raising the last end above 1 makes an uncovered range that ends at 1 advance table 2, not
  // table 1.
  t1.back() = 1.01;
  int32_t i = 0, j = 0;  // interval i of table 1, uncovered interval j (entries 2j, 2j + 1) of table 2
  // With ends 0, 0.4, 1 and uncovered ranges 0.2 to 0.6 and 0.7 to 1, this gives 0.2 to 0.4 on
  // channel 1, then 0.4 to 0.6 and 0.7 to 1 on channel 2.
  while (i + 1 < *n1 && 2 * j + 1 < *n2) {
    const double us = pt2[2 * j], ue = pt2[2 * j + 1];
    const double s = std::fmax(t1[i], us), e = std::fmin(t1[i + 1], ue);
    const int32_t ch = (i % 2 == 0) ? 1 : 2;
    if (e > s && (ch == 1 || hidden_on))
      if (put(ch, s, e) != 0) return fail_icod(status, *status, 1, "VSHSTB");
    if (ue <= t1[i + 1]) ++j;
    else ++i;
  }
  return 0;
}
