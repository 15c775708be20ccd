// Shells of a mathematical block: faces labelled by connected shell, and the
// label of the outer shell.
#include <cmath>
#include <vector>

#include "checking_internal.h"
#include "kov/fail.h"
#include "kovchecking.h"

extern "C" int32_t sofapr(const int32_t* bar, const double* block, int32_t* count, int32_t* pairs,
                          int32_t* positions);

namespace {

// Labels start at 1; faces joined across a bar that lies on exactly two
// faces share a label.
bool label_faces(const kov::pb::Block& b, const kov::chk::FaceList& fl, std::vector<int32_t>& label,
                 int32_t* status) {
  const int32_t nf = static_cast<int32_t>(fl.face.size()), nb = b.nb();
  std::vector<std::vector<int32_t>> on_bar(static_cast<std::size_t>(nb) + 1);
  for (int32_t i = 0; i < nf; ++i)
    for (const auto& dom : kov::chk::domains_of(b, fl.face[static_cast<std::size_t>(i)]))
      for (int32_t bar : dom) {
        const int32_t a = bar < 0 ? -bar : bar;
        if (a < 1 || a > nb) {
          kov::fail(status, 89, 1, " SOLMCX;");
          return false;
        }
        on_bar[static_cast<std::size_t>(a)].push_back(i);
      }
  label.assign(static_cast<std::size_t>(nf), 0);
  int32_t next = 0;
  std::vector<int32_t> stack;
  for (int32_t i = 0; i < nf; ++i) {
    if (label[static_cast<std::size_t>(i)] != 0) continue;
    label[static_cast<std::size_t>(i)] = ++next;
    stack.push_back(i);
    while (!stack.empty()) {
      const int32_t f = stack.back();
      stack.pop_back();
      for (const auto& dom : kov::chk::domains_of(b, fl.face[static_cast<std::size_t>(f)]))
        for (int32_t bar : dom) {
          const auto& faces = on_bar[static_cast<std::size_t>(bar < 0 ? -bar : bar)];
          if (faces.size() != 2) continue;
          for (int32_t g : faces)
            if (label[static_cast<std::size_t>(g)] == 0) {
              label[static_cast<std::size_t>(g)] = next;
              stack.push_back(g);
            }
        }
    }
  }
  return true;
}

}  // namespace

KOV_API int32_t flafc2(const int32_t* kept, const int32_t* dropped, const int32_t* count, int32_t* labels,
                       int32_t* label_count) {
  for (int32_t i = 0; i < *count; ++i) {
    if (labels[i] == *dropped) labels[i] = *kept;
    else if (labels[i] > *dropped) labels[i] -= 1;
  }
  *label_count -= 1;
  return 0;
}

KOV_API int32_t solmcx(double* block, int16_t* block16, int32_t* status) {
  (void)block16;
  *status = 0;
  kov::pb::Block b(block);
  const kov::chk::FaceList fl = kov::chk::faces_of(b);
  std::vector<int32_t> label;
  if (!label_faces(b, fl, label, status)) return kov::kTrue;
  // Labels into the faces; the one-shell bit of each sub-volume.
  std::size_t i = 0;
  int32_t p = b.first_subvolume_unit();
  for (int32_t s = 0; s < b.ns(); ++s) {
    bool one = true;
    const int32_t first = b.sv_faces(p) > 0 ? label[i] : 0;
    for (int32_t m = 0; m < b.sv_faces(p); ++m, ++i) {
      b.set_word(fl.face[i], 4, label[i]);
      one = one && label[i] == first;
    }
    if (one) {
      const std::size_t at = kov::pb::unit_byte(p) + kov::pb::kSvWord2Byte;
      b.set_i32(at, b.i32(at) | kov::pb::kSvOneShell);
    }
    p += b.sv_length(p);
  }
  return kov::kFalse;
}

KOV_API int32_t solpxt(const double* vertices, const int16_t* bars, double* block, int32_t* outer, int32_t* status) {
  (void)vertices;
  (void)bars;
  *status = 0;
  kov::pb::Block b(block);
  const int32_t nv = b.nv(), nb = b.nb();
  int32_t low = 1;
  for (int32_t v = 2; v <= nv; ++v)
    if (b.vertex(v, 2) < b.vertex(low, 2)) low = v;
  int32_t best_bar = 0;
  double best = 1.0;
  for (int32_t k = 1; k <= nb; ++k) {
    const int32_t e0 = b.bar(k, 0), e1 = b.bar(k, 1);
    if (e0 != low && e1 != low) continue;
    const int32_t other = e0 == low ? e1 : e0;
    if (other < 1 || other > nv) continue;
    double d[3], len = 0.0;
    for (int c = 0; c < 3; ++c) {
      d[c] = b.vertex(other, c) - b.vertex(low, c);
      len += d[c] * d[c];
    }
    len = std::sqrt(len);
    if (len <= 0.0) continue;
    if (d[2] / len < best) {
      best = d[2] / len;
      best_bar = k;
    }
  }
  if (best_bar == 0) return kov::fail(status, 89, 1, " SOLPXT;");
  int32_t count = 0;
  // Place lists as long as all domain entries: a bar cannot occur more often.
  std::size_t entries = 1;
  for (int32_t f : kov::chk::faces_of(b).face)
    for (const auto& dom : kov::chk::domains_of(b, f)) entries += dom.size();
  std::vector<int32_t> pairs(2u * entries), positions(4u * entries);
  sofapr(&best_bar, block, &count, pairs.data(), positions.data());
  if (count != 2) return kov::fail(status, 89, 2, " SOLPXT;");
  if (solmcx(block, nullptr, status)) {
    const int32_t s = *status;
    return kov::fail(status, s, 3, " SOLPXT;");
  }
  const int32_t l1 = b.word(positions[1], 4), l2 = b.word(positions[5], 4);
  if (l1 != l2) return kov::fail(status, 89, 4, " SOLPXT;");
  *outer = l1;
  return kov::kFalse;
}
