// The nearest places of a point on one mathematical block: inside a face,
// on a bar or at a vertex, each with its squared distance and foot. The
// block is a scratch copy, moved so that the point is its origin; what the
// point cannot see of a solid is hidden first, and each stage hides what
// it found from the stages after it.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "kov/fail.h"
#include "kov/legacy.h"
#include "kov/polyblock.h"
#include "kovchecking.h"
#include "kovlxmaths.h"
#include "kovlxsystem.h"
#include "kovtessellation.h"

namespace {

namespace pb = kov::pb;

struct V3 {
  double x[3];
  double operator[](int k) const { return x[k]; }
};
double dot(const V3& a, const V3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// One candidate, as appended to the output table (40 bytes).
struct Candidate {
  int32_t kind, index;  // 1 vertex, 2 bar, 3 face (unit counted from the sub-volumes)
  double d2;
  double foot[3];
};
static_assert(sizeof(Candidate) == 40);

// The block copy with the hidden flags of this computation, kept beside it
// (sized by its own counts, so a block with more vertices than bars is
// served as well).
struct Work {
  double* block;
  pb::Block b;
  int32_t nv, nb, ns;
  std::vector<unsigned char> vertex, bar, face, sub;  // 1 hidden
  std::vector<int32_t> face_units, face_sub;           // every face's unit and its sub-volume (0-based)
  explicit Work(double* blk) : block(blk), b(blk), nv(b.nv()), nb(b.nb()), ns(b.ns()) {
    int32_t p = b.first_subvolume_unit();
    for (int32_t s = 0; s < ns; ++s) {
      int32_t f = p + pb::kSvFirstFaceUnit - 1;
      for (int32_t k = 0; k < b.sv_faces(p); ++k) {
        face_units.push_back(f);
        face_sub.push_back(s);
        f += b.fa_length(f);
      }
      p += b.sv_length(p);
    }
  }
  V3 vertex_at(int32_t v) const { return {{b.vertex(v, 0), b.vertex(v, 1), b.vertex(v, 2)}}; }
  V3 normal(int32_t f) const {
    V3 n;
    std::memcpy(n.x, b.b + pb::unit_byte(f) + pb::kFaNormalByte, sizeof n.x);
    return n;
  }
  // Walks the signed entries of every domain of face f: fn(entry, count
  // index); false when an entry is 0 or names no bar.
  template <typename Fn>
  bool entries(int32_t f, Fn fn) const {
    int32_t w = pb::kFaFirstDomainWord;
    for (int32_t d = 0; d < b.fa_domains(f); ++d) {
      const int32_t c = b.word(f, w);
      for (int32_t k = 1; k <= c; ++k) {
        const int32_t e = b.word(f, w + k);
        if (e == 0 || std::abs(e) > nb) return false;
        fn(d, e);
      }
      w += c + 1;
    }
    return true;
  }
  int32_t start_of(int32_t e) const { return e > 0 ? b.bar(e, 0) : b.bar(-e, 1); }
  bool vertex_ok(int32_t v) const { return v >= 1 && v <= nv; }
};

// A candidate routine's failure: its status, reported with its step.
int32_t refused(int32_t status, int32_t step, const char* tag8) {
  bftier(&step, tag8, 8);
  return status;
}

// Hidden flags of a solid seen from the point; the number of visible bars.
// Answers 0, or the status: 3 a type that is no polyhedral one, 1 a face
// without a bar, 4 no visible bar.
int32_t visibility(Work& w, int32_t type, double eps, int32_t* visible) {
  const char* tag = " SOLPVU;";
  if (type != 16 && type != 17) return refused(3, 1, tag);
  const unsigned char start = type == 17 ? 1 : 0;
  w.vertex.assign(static_cast<size_t>(w.nv) + 1, start);
  w.bar.assign(static_cast<size_t>(w.nb) + 1, start);
  w.sub.assign(static_cast<size_t>(w.ns), start);
  w.face.assign(w.face_units.size(), 0);
  if (type == 17) {
    for (size_t k = 0; k < w.face_units.size(); ++k) {
      const int32_t f = w.face_units[k];
      const int32_t first_entry = w.b.fa_domains(f) > 0 && w.b.word(f, pb::kFaFirstDomainWord) > 0
                                      ? w.b.word(f, pb::kFaFirstDomainWord + 1)
                                      : 0;
      if (first_entry == 0 || std::abs(first_entry) > w.nb) return refused(1, 2, tag);
      const int32_t v = w.b.bar(std::abs(first_entry), 0);
      if (!w.vertex_ok(v)) return refused(1, 2, tag);
      const unsigned char hidden = dot(w.vertex_at(v), w.normal(f)) > 2.0 * eps ? 1 : 0;
      w.face[k] = hidden;
      w.sub[static_cast<size_t>(w.face_sub[k])] &= hidden;
      const bool ok = w.entries(f, [&](int32_t, int32_t e) {
        w.bar[static_cast<size_t>(std::abs(e))] &= hidden;
        const int32_t s = w.start_of(e);
        if (w.vertex_ok(s)) w.vertex[static_cast<size_t>(s)] &= hidden;
      });
      if (!ok) return refused(1, 2, tag);
    }
  }
  *visible = 0;
  for (int32_t k = 1; k <= w.nb; ++k) *visible += w.bar[static_cast<size_t>(k)] == 0 ? 1 : 0;
  return *visible == 0 ? refused(4, 4, tag) : 0;
}

// The face descriptor of face f for the position test, in 16-bit words:
// word 1 the face's length + 1, word 2 its domain count, word 3 the axis
// its normal points most along; from word 21 each domain as its count and
// the start vertex of each of its bars. False for a bar number 0 or beyond
// the block, or domains that do not fit the face's length.
bool describe_face(const Work& w, int32_t f, int16_t* desc) {
  const int32_t length = w.b.fa_length(f), room = 4 * (length + 1);
  const V3 n = w.normal(f);
  int32_t first = 0, second = 0, axis = 3, sign = 0;
  phaxis(n.x, &first, &second, &axis, &sign);
  desc[0] = static_cast<int16_t>(length + 1);
  desc[1] = static_cast<int16_t>(w.b.fa_domains(f));
  desc[2] = static_cast<int16_t>(axis);
  int32_t from = pb::kFaFirstDomainWord, at = 20;
  for (int32_t d = 0; d < w.b.fa_domains(f); ++d) {
    const int32_t c = w.b.word(f, from);
    if (c < 0 || at + 1 + c > room) return false;
    desc[at++] = static_cast<int16_t>(c);
    for (int32_t k = 1; k <= c; ++k) {
      const int32_t e = w.b.word(f, from + k);
      if (e == 0 || std::abs(e) > w.nb) return false;
      desc[at++] = static_cast<int16_t>(w.start_of(e));
    }
    from += c + 1;
  }
  return true;
}

// 0 the foot inside the face the descriptor describes, 1 outside, 2 on its
// boundary (within eps), seen along the descriptor's axis.
int32_t position_in_face(const Work& w, const int16_t* desc, const double* foot, double eps) {
  const double* vertices = w.block + (pb::kFirstVertexUnit - 1);
  const int32_t axis = desc[2];
  int32_t at = 20;
  for (int32_t d = 0; d < desc[1]; ++d) {
    const int32_t count = desc[at];
    if (count > 0) {
      int32_t info = 0;
      const int32_t where = plcopt(foot, desc + at + 1, &count, &axis, vertices, &info, &eps);
      if (where == 0) return 2;
      if ((d == 0 && where == 1) || (d > 0 && where == -1)) return 1;
    }
    at += 1 + count;
  }
  return 0;
}

void keep(std::vector<Candidate>* out, int32_t kind, int32_t index, const double* foot) {
  Candidate c{kind, index, foot[0] * foot[0] + foot[1] * foot[1] + foot[2] * foot[2], {foot[0], foot[1], foot[2]}};
  out->push_back(c);
}

// Faces whose foot lies strictly inside: they and their bars and start
// vertices are hidden afterwards. Each face is described in `desc` for the
// position test. Answers 0, or the status: 1 a bar number 0 in a face, 2
// one in a face found.
int32_t face_stage(Work& w, double eps, int16_t* desc, std::vector<Candidate>* found) {
  const char* tag = " SOLFCD;";
  std::vector<size_t> faces;
  for (size_t k = 0; k < w.face_units.size(); ++k) {
    if (w.sub[static_cast<size_t>(w.face_sub[k])] != 0 || w.face[k] != 0) continue;
    const int32_t f = w.face_units[k];
    if (!describe_face(w, f, desc)) return refused(1, 1, tag);
    const V3 n = w.normal(f);
    double s[3] = {0, 0, 0};
    int32_t m = 0;
    bool ok = true;
    if (!w.entries(f, [&](int32_t, int32_t e) {
          const int32_t v = w.start_of(e);
          if (!w.vertex_ok(v)) {
            ok = false;
            return;
          }
          const V3 p = w.vertex_at(v);
          for (int c = 0; c < 3; ++c) s[c] += p[c];
          ++m;
        }) ||
        !ok)
      return refused(1, 1, tag);
    if (m == 0) continue;
    const double h = (s[0] * n[0] + s[1] * n[1] + s[2] * n[2]) / m;
    const double foot[3] = {h * n[0], h * n[1], h * n[2]};
    if (position_in_face(w, desc, foot, eps) == 0) {
      keep(found, 3, f - w.b.first_subvolume_unit() + 1, foot);
      faces.push_back(k);
    }
  }
  for (size_t k : faces) {
    w.face[k] = 1;
    const bool ok = w.entries(w.face_units[k], [&](int32_t, int32_t e) {
      w.bar[static_cast<size_t>(std::abs(e))] = 1;
      const int32_t s = w.start_of(e);
      if (w.vertex_ok(s)) w.vertex[static_cast<size_t>(s)] = 1;
    });
    if (!ok) return refused(2, 4, tag);
  }
  return 0;
}

// Bars whose foot lies between their ends (with a margin of eps along the
// bar's main axis); they and their vertices are hidden afterwards. Answers
// 0, or the status: 1 a bar without a main direction, 2 a bar shorter
// than eps.
int32_t bar_stage(Work& w, double eps2, std::vector<Candidate>* found) {
  const char* tag = " SOLACD;";
  std::vector<int32_t> bars;
  const auto q = [](double x) { return std::signbit(x) ? -x * x : x * x; };
  for (int32_t b = 1; b <= w.nb; ++b) {
    if (w.bar[static_cast<size_t>(b)] != 0) continue;
    const int32_t va = w.b.bar(b, 0), vb = w.b.bar(b, 1);
    if (!w.vertex_ok(va) || !w.vertex_ok(vb)) return refused(1, 1, tag);
    const V3 a = w.vertex_at(va), e = w.vertex_at(vb);
    const double d[3] = {e[0] - a[0], e[1] - a[1], e[2] - a[2]};
    const double l2 = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
    int32_t first = 0, second = 0, axis = 3, sign = 0;
    phaxis(d, &first, &second, &axis, &sign);
    if (sign != 1 && sign != -1) return refused(1, 1, tag);
    if (l2 < eps2) return refused(2, 2, tag);
    const double t = (a[0] * d[0] + a[1] * d[1] + a[2] * d[2]) / l2;
    const double foot[3] = {a[0] - t * d[0], a[1] - t * d[1], a[2] - t * d[2]};
    const int k = axis - 1;
    const double low = sign == 1 ? a[k] : e[k], high = sign == 1 ? e[k] : a[k];
    const double mu = d[k] * d[k] * eps2 / l2;
    if (q(low) + mu <= q(foot[k]) && q(foot[k]) <= q(high) - mu) {
      keep(found, 2, b, foot);
      bars.push_back(b);
    }
  }
  for (int32_t b : bars) {
    w.bar[static_cast<size_t>(b)] = 1;
    w.vertex[static_cast<size_t>(w.b.bar(b, 0))] = 1;
    w.vertex[static_cast<size_t>(w.b.bar(b, 1))] = 1;
  }
  return 0;
}

// Vertices still seen. Answers 0, or 1 for a block without a vertex.
int32_t vertex_stage(Work& w, std::vector<Candidate>* found) {
  if (w.nv <= 0) return refused(1, 1, " SOLCSD;");
  for (int32_t v = 1; v <= w.nv; ++v)
    if (w.vertex[static_cast<size_t>(v)] == 0) {
      const V3 p = w.vertex_at(v);
      keep(found, 1, v, p.x);
    }
  return 0;
}

}  // namespace

int32_t sogrfc(const double* block, int32_t* largest_face, int32_t* largest_count) {
  *largest_face = 0;
  *largest_count = 0;
  const pb::Block b(const_cast<double*>(block));
  int32_t p = b.first_subvolume_unit();
  for (int32_t s = 0; s < b.ns(); ++s) {
    *largest_count = std::max(*largest_count, b.sv_faces(p));
    int32_t f = p + pb::kSvFirstFaceUnit - 1;
    for (int32_t k = 0; k < b.sv_faces(p); ++k) {
      *largest_face = std::max(*largest_face, b.fa_length(f));
      f += b.fa_length(f);
    }
    p += b.sv_length(p);
  }
  return 0;
}

int32_t solpsl(double* copy, const int32_t* type, const double* point, const double* eps, void* base,
               int32_t* capacity, int32_t* index, int32_t* handle, int32_t* count, int16_t* descriptor,
               int32_t* status) {
  *status = 0;
  const auto fail = [&](int32_t code, int32_t step) { return kov::fail(status, code, step, " SOLPSL;"); };
  Work w(copy);
  for (int32_t v = 1; v <= w.nv; ++v)
    for (int c = 0; c < 3; ++c) {
      double* x = copy + (3 * v + 2) + c;
      *x -= point[c];
    }
  solpsb(reinterpret_cast<int32_t*>(copy), reinterpret_cast<int16_t*>(copy));
  int32_t visible = 0;
  const int32_t seen = visibility(w, *type, *eps, &visible);
  if (seen != 0) return fail(seen == 4 ? 23 : 89, 3);
  const double eps2 = *eps * *eps;
  const int32_t first_new = *count;
  const auto append = [&](const std::vector<Candidate>& found) {
    if (found.empty()) return true;
    double smallest = found[0].d2;
    for (const Candidate& c : found) smallest = std::min(smallest, c.d2);
    for (const Candidate& c : found) {
      if (c.d2 > smallest + eps2) continue;
      if (*handle == 0 || *count >= *capacity) {
        const int32_t kind = -40, want = *count + 10;
        if (altes(base, &kind, &want, index, handle) != 0) return false;
        *capacity = want;
      }
      std::memcpy(kov::byte_at(base, 40 * static_cast<std::ptrdiff_t>(*index - 1 + *count)), &c, 40);
      ++*count;
    }
    return true;
  };
  // The face descriptor: the caller's buffer (its largest face + 1 units),
  // or room of this call's own when it gives none.
  std::vector<int16_t> own;
  if (descriptor == nullptr) {
    int32_t largest = 0, faces = 0;
    sogrfc(copy, &largest, &faces);
    own.assign(4 * static_cast<size_t>(largest + 1), 0);
    descriptor = own.data();
  }
  std::vector<Candidate> found;
  if (face_stage(w, *eps, descriptor, &found) != 0) return fail(89, 5);
  if (!append(found)) return fail(36, 2);
  found.clear();
  if (bar_stage(w, eps2, &found) != 0) return fail(89, 6);
  if (!append(found)) return fail(36, 2);
  found.clear();
  if (vertex_stage(w, &found) != 0) return fail(89, 4);
  if (!append(found)) return fail(36, 2);
  // This block's candidates by increasing distance; those within eps^2 of
  // the nearest are kept, their feet put back where the point is.
  auto* table = reinterpret_cast<Candidate*>(kov::byte_at(base, 40 * static_cast<std::ptrdiff_t>(*index - 1)));
  std::vector<Candidate> mine;
  for (int32_t k = first_new; k < *count; ++k) {
    Candidate c;
    std::memcpy(&c, static_cast<const void*>(table + k), 40);
    mine.push_back(c);
  }
  std::stable_sort(mine.begin(), mine.end(), [](const Candidate& a, const Candidate& b) { return a.d2 < b.d2; });
  int32_t kept = 0;
  for (Candidate& c : mine) {
    if (c.d2 > mine[0].d2 + eps2) break;
    for (int d = 0; d < 3; ++d) c.foot[d] += point[d];
    std::memcpy(static_cast<void*>(table + first_new + kept), &c, 40);
    ++kept;
  }
  *count = first_new + kept;
  return 0;
}
