// Shells of a mathematical block: faces labelled by connected shell, paired
// across bars where two shells touch, and the label of the outer shell.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "checking_internal.h"
#include "kov/fail.h"
#include "kov/lxsyscomd.h"
#include "kovchecking.h"
#include "kovlxsystem_tables.h"
#include "kovmaths_core.h"
#include "kovmaths_tables.h"

extern "C" int32_t sofapr(const int32_t* bar, const double* block, int32_t* count, int32_t* pairs,
                          int32_t* positions);
extern "C" int32_t sonbfc(const double* block, int32_t* total);
extern "C" int32_t phaxis(const double* normal, int32_t* first, int32_t* second, int32_t* dropped, int32_t* sign);

namespace {

constexpr int32_t kBarRecord = 5;  // faces on the bar, then up to four face numbers

// The working table of the labelling: each face's bar list (its start in
// `list`: the count m, then m bar numbers), each bar's record and each
// face's label.
struct ShellTable {
  std::vector<int32_t> start, list, bars, labels;
};

// Bar lists and bar records of the faces of a block; false with status 89
// for a domain naming a bar outside the block.
bool fill_table(const kov::pb::Block& b, const kov::chk::FaceList& fl, ShellTable* t, int32_t* status) {
  const int32_t nf = static_cast<int32_t>(fl.face.size()), nb = b.nb();
  t->start.assign(static_cast<std::size_t>(nf), 0);
  t->bars.assign(static_cast<std::size_t>(kBarRecord) * static_cast<std::size_t>(nb > 0 ? nb : 0), 0);
  t->labels.assign(static_cast<std::size_t>(nf), 0);
  t->list.clear();
  for (int32_t i = 0; i < nf; ++i) {
    t->start[static_cast<std::size_t>(i)] = static_cast<int32_t>(t->list.size()) + 1;
    const std::size_t at = t->list.size();
    t->list.push_back(0);
    for (const auto& dom : kov::chk::domains_of(b, fl.face[static_cast<std::size_t>(i)]))
      for (int32_t bar : dom) {
        const int32_t a = bar < 0 ? -bar : bar;
        if (a < 1 || a > nb) return kov::fail(status, 89, 1, " SOLMCX;") == 0;
        t->list.push_back(a);
        ++t->list[at];
        int32_t* rec = t->bars.data() + kBarRecord * (a - 1);
        if (rec[0] < kBarRecord - 1) rec[1 + rec[0]] = i + 1;
        ++rec[0];
      }
  }
  return true;
}

// Number (1-based, block order) of the face record at unit f, 0 when none.
int32_t face_number(const kov::chk::FaceList& fl, int32_t f) {
  for (std::size_t i = 0; i < fl.face.size(); ++i)
    if (fl.face[i] == f) return static_cast<int32_t>(i) + 1;
  return 0;
}

// An around-bar record: pseudo-angle, face number, orientation sign, in two
// 8-byte units so that sorr8 sorts them on the angle.
struct AroundBar {
  double angle;
  int32_t face, sign;
};
constexpr int32_t kAroundUnits = 2;

AroundBar read_around(const double* records, int32_t k) {
  AroundBar r;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(records + kAroundUnits * k);
  r.angle = kov::load<double>(p, 0);
  r.face = kov::load<int32_t>(p, 8);
  r.sign = kov::load<int32_t>(p, 12);
  return r;
}
void write_around(double* records, int32_t k, const AroundBar& r) {
  unsigned char* p = reinterpret_cast<unsigned char*>(records + kAroundUnits * k);
  kov::store<double>(p, 0, r.angle);
  kov::store<int32_t>(p, 8, r.face);
  kov::store<int32_t>(p, 12, r.sign);
}

// A failure of a routine with a logical result: true.
int32_t refuse(int32_t* status, int32_t code, int32_t step, const char* tag) {
  kov::fail(status, code, step, tag);
  return kov::kTrue;
}

// The places of a bar in the face domains (sofapr), with lists as long as
// all domain entries: a bar cannot occur more often.
struct Places {
  int32_t count = 0;
  std::vector<int32_t> pairs, positions;
};
Places places_of(double* block, int32_t bar) {
  const kov::pb::Block b(block);
  std::size_t entries = 1;
  for (int32_t f : kov::chk::faces_of(b).face)
    for (const auto& dom : kov::chk::domains_of(b, f)) entries += dom.size();
  Places p;
  p.pairs.resize(2u * entries);
  p.positions.resize(4u * entries);
  sofapr(&bar, block, &p.count, p.pairs.data(), p.positions.data());
  return p;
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

KOV_API int32_t flfc01(const int32_t* mode, const int32_t* bar, const int32_t* count, double* block,
                       const double* vertices, const int16_t* bars, double* around, int32_t* around32,
                       int32_t* status) {
  (void)vertices;
  (void)bars;
  (void)around32;
  *status = 0;
  kov::pb::Block b(block);
  if (*mode != 1 && *mode != 2) return refuse(status, 89, 3, " FLFC01;");
  if (*bar < 1 || *bar > b.nb()) return refuse(status, 89, 1, " FLFC01;");
  const int32_t v1 = b.bar(*bar, 0), v2 = b.bar(*bar, 1);
  if (v1 < 1 || v1 > b.nv() || v2 < 1 || v2 > b.nv()) return refuse(status, 89, 1, " FLFC01;");
  double axis[3];
  for (int c = 0; c < 3; ++c) axis[c] = b.vertex(v2, c) - b.vertex(v1, c);
  int32_t pi = 1, pj = 2, pk = 3, sign = 1;
  if (*mode == 2) phaxis(axis, &pi, &pj, &pk, &sign);
  const Places pl = places_of(block, *bar);
  const int32_t n = pl.count;
  const std::vector<int32_t>& positions = pl.positions;
  if (n != *count) return refuse(status, 89, 1, " FLFC01;");
  const kov::chk::FaceList fl = kov::chk::faces_of(b);
  const double eps = std::fabs(axis[pk - 1]) * kov_comd_tolerance(2) * 0.5;
  for (int32_t q = 0; q < n; ++q) {
    const int32_t f = positions[4 * q + 1], head = positions[4 * q + 2], at = positions[4 * q + 3];
    // The bar that follows in the domain (its first when this is the last).
    const int32_t next_at = at + 1 <= head + b.word(f, head) ? at + 1 : head + 1;
    const int32_t next = std::abs(b.word(f, next_at));
    const bool backwards = next >= 1 && next <= b.nb() && (b.bar(next, 0) == v1 || b.bar(next, 1) == v1);
    AroundBar r{0.0, face_number(fl, f), backwards ? -sign : sign};
    if (*mode == 2) {
      double normal[3], in_face[3];
      for (int c = 0; c < 3; ++c) normal[c] = b.fa_normal(f, c);
      const int32_t three = 3;
      parbis(normal, axis, in_face, &three);
      if (backwards)
        for (double& c : in_face) c = -c;
      const double origin[3] = {0.0, 0.0, 0.0};
      int32_t err = 0;
      ftheta(origin, in_face, &pi, &pj, &eps, &r.angle, &err);
      if (err != 0) return refuse(status, 89, 2, " FLFC01;");
    }
    write_around(around, q, r);
  }
  return kov::kFalse;
}

KOV_API int32_t flafc1(double* block, int16_t* block16, const int32_t* count, int32_t* bar_records,
                       int32_t* labels, int32_t* label_count, const double* vertices, const int16_t* bars,
                       int32_t* status) {
  (void)block16;
  *status = 0;
  kov::pb::Block b(block);
  const unsigned char* block_bars = b.b + kov::pb::unit_byte(b.ibar());
  int32_t step = 0, bar = 0;
  for (bar = 1; bar <= b.nb() && step == 0; ++bar) {
    const int32_t* rec = bar_records + kBarRecord * (bar - 1);
    if (rec[0] != 4) continue;
    int32_t face[4], sorted[4];
    bool inside = true;
    for (int k = 0; k < 4; ++k) {
      face[k] = rec[1 + k];
      inside = inside && face[k] >= 1 && face[k] <= *count;
    }
    if (!inside) {
      *status = 257, step = 2;
      break;
    }
    for (int k = 0; k < 4; ++k) sorted[k] = labels[face[k] - 1];
    std::sort(sorted, sorted + 4);
    const int32_t distinct = 1 + (sorted[1] != sorted[0]) + (sorted[2] != sorted[1]) + (sorted[3] != sorted[2]);
    if (distinct == 1) {
      *status = 257, step = 2;
      break;
    }
    if (distinct == 2 && sorted[1] == sorted[2]) {
      *status = 257, step = 3;
      break;
    }
    double around[4 * kAroundUnits];
    const int32_t mode = 2, four = 4;
    if (flfc01(&mode, &bar, &four, block, vertices, bars, around, nullptr, status)) {
      step = 1;
      break;
    }
    const int32_t length = kAroundUnits, key = 1;
    sorr8(around, &length, &four, &key);
    AroundBar r[4];
    for (int k = 0; k < 4; ++k) r[k] = read_around(around, k);
    if (r[0].sign == r[1].sign || r[1].sign == r[2].sign || r[2].sign == r[3].sign) {
      *status = 89, step = 4;
      break;
    }
    // Each shell lies between two faces that run the bar in opposite senses.
    int32_t pair[2][2];
    if (r[0].sign < 0) {
      pair[0][0] = r[0].face, pair[0][1] = r[1].face, pair[1][0] = r[2].face, pair[1][1] = r[3].face;
    } else {
      pair[0][0] = r[0].face, pair[0][1] = r[3].face, pair[1][0] = r[2].face, pair[1][1] = r[1].face;
    }
    auto label = [&](int p, int k) { return labels[pair[p][k] - 1]; };
    auto merge = [&](int p) {
      const int32_t a = label(p, 0), c = label(p, 1);
      const int32_t kept = std::min(a, c), dropped = std::max(a, c);
      flafc2(&kept, &dropped, count, labels, label_count);
    };
    if (distinct == 2) {
      if (label(0, 0) != label(0, 1) || label(1, 0) != label(1, 1)) {
        *status = 257, step = 6;
        break;
      }
    } else if (distinct == 3) {
      if (label(0, 0) == label(0, 1)) merge(1);
      else if (label(1, 0) == label(1, 1)) merge(0);
      else {
        *status = 257, step = 6;
        break;
      }
    } else {
      // Merging the first pair renumbers the labels above the dropped one;
      // the second pair is read after it, so it follows.
      merge(0);
      merge(1);
    }
  }
  if (step == 0) return 0;
  const int32_t code = *status;
  if (code == 257) {
    const int32_t owner = 257, failed_bar = bar;
    solten(&owner, &failed_bar, block_bars, block + (kov::pb::kFirstVertexUnit - 1));
  }
  kov::fail(status, code, step, " FLAFC1;");
  return 1;
}

KOV_API int32_t sosmrq(double* block, int16_t* block16, const int32_t* labels) {
  (void)block16;
  kov::pb::Block b(block);
  std::size_t i = 0;
  int32_t p = b.first_subvolume_unit();
  for (int32_t s = 0; s < b.ns(); ++s) {
    int32_t f = p + kov::pb::kSvFirstFaceUnit - 1;
    // A sub-volume without faces has no label of its own to compare with
    // (the next one's, or none past the table): it is of one shell.
    const int32_t first = b.sv_faces(p) > 0 ? labels[i] : 0;
    bool one = true;
    for (int32_t m = 0; m < b.sv_faces(p); ++m, ++i) {
      b.set_word(f, 4, static_cast<int32_t>(static_cast<uint32_t>(labels[i]) & 0xFFFFu));
      one = one && labels[i] == first;
      f += b.fa_length(f);
    }
    if (one) {
      const std::size_t at = kov::pb::unit_byte(p) + kov::pb::kSvWord2Byte;
      b.set_i32(at, b.i32(at) | kov::pb::kSvOneShell);
    }
    p += b.sv_length(p);
  }
  return 0;
}

KOV_API int32_t solmcx(double* block, int16_t* block16, int32_t* status) {
  *status = 0;
  kov::pb::Block b(block);
  int32_t nf = 0;
  sonbfc(block, &nf);
  const kov::chk::FaceList fl = kov::chk::faces_of(b);
  ShellTable t;
  if (!fill_table(b, fl, &t, status)) return kov::kTrue;
  if (nf > 0) {
    std::vector<int16_t> pairs(2u * static_cast<std::size_t>(nf));
    int32_t groups = 0, err = 0;
    const int32_t length = kBarRecord;
    // Links are the bars on exactly two faces; flafc3 marks those it used.
    if (flafc3(&nf, pairs.data(), &groups, t.start.data(), t.list.data(), t.bars.data(), &length, &err) != 0 ||
        err != 0)
    {
      kov::fail(status, 89, 1, " SOLMCX;");
      return kov::kTrue;
    }
    for (int32_t i = 0; i < nf; ++i) t.labels[static_cast<std::size_t>(i)] = pairs[2u * static_cast<std::size_t>(i) + 1];
    const double* vertices = block + (kov::pb::kFirstVertexUnit - 1);
    const int16_t* bars = nullptr;
    if (flafc1(block, block16, &nf, t.bars.data(), t.labels.data(), &groups, vertices, bars, status) != 0) {
      const int32_t s = *status;
      kov::fail(status, s, 2, " SOLMCX;");
      return kov::kTrue;
    }
  }
  sosmrq(block, block16, t.labels.data());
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
  const Places pl = places_of(block, best_bar);
  const int32_t count = pl.count;
  const std::vector<int32_t>& positions = pl.positions;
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
