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

// The regions of a block copy that the candidate routines are given: the
// vertex table, the sub-volume records (their units and 16-bit words
// counted from the first record) and the bar block.
struct View {
  const double* vertices = nullptr;
  int32_t nv = 0;
  const unsigned char* area = nullptr;
  int32_t ns = 0;
  const unsigned char* bars = nullptr;
  int32_t nb = 0;
  int32_t word(int32_t unit, int32_t k) const {
    return kov::load<int16_t>(area, pb::unit_byte(unit) + 2u * static_cast<std::size_t>(k - 1));
  }
  int32_t sv_length(int32_t p) const { return word(p, 1); }
  int32_t sv_faces(int32_t p) const { return word(p, 2); }
  int32_t fa_length(int32_t f) const { return word(f, 1); }
  int32_t fa_domains(int32_t f) const { return word(f, 2); }
  int32_t bar(int32_t k, int e) const {
    return kov::load<int16_t>(bars, 6u * static_cast<std::size_t>(k - 1) + 2u * static_cast<std::size_t>(e));
  }
  V3 vertex_at(int32_t v) const {
    const double* x = vertices + 3 * static_cast<std::ptrdiff_t>(v - 1);
    return {{x[0], x[1], x[2]}};
  }
  V3 normal(int32_t f) const {
    V3 n;
    std::memcpy(n.x, area + pb::unit_byte(f) + pb::kFaNormalByte, sizeof n.x);
    return n;
  }
  bool vertex_ok(int32_t v) const { return v >= 1 && v <= nv; }
  int32_t start_of(int32_t e) const { return e > 0 ? bar(e, 0) : bar(-e, 1); }
  // Walks the signed entries of every domain of face f: fn(domain, entry);
  // false when an entry is 0 or names no bar.
  template <typename Fn>
  bool entries(int32_t f, Fn fn) const {
    int32_t w = pb::kFaFirstDomainWord;
    for (int32_t d = 0; d < fa_domains(f); ++d) {
      const int32_t c = word(f, w);
      for (int32_t k = 1; k <= c; ++k) {
        const int32_t e = word(f, w + k);
        if (e == 0 || std::abs(e) > nb) return false;
        fn(d, e);
      }
      w += c + 1;
    }
    return true;
  }
};

// The hidden flags of the block that solpvu last marked (1 hidden), kept
// beside the copy and sized by its own counts, so that a block with more
// vertices than bars is served as well; the candidate stages read them and
// hide what they found. Every face's unit and sub-volume (0-based) with
// them.
struct Flags {
  int32_t nv = 0, nb = 0;
  std::vector<unsigned char> vertex, bar, face, sub;
  std::vector<int32_t> face_units, face_sub;
};
Flags g_flags;

void list_faces(const View& w, std::vector<int32_t>* units, std::vector<int32_t>* subs) {
  units->clear();
  subs->clear();
  int32_t p = 1;
  for (int32_t s = 0; s < w.ns; ++s) {
    int32_t f = p + pb::kSvFirstFaceUnit - 1;
    for (int32_t k = 0; k < w.sv_faces(p); ++k) {
      units->push_back(f);
      subs->push_back(s);
      f += w.fa_length(f);
    }
    p += w.sv_length(p);
  }
}

// The flags as the stages need them for a block of these counts: a block
// solpvu has not marked is seen whole.
void fit_flags(int32_t nv, int32_t nb) {
  if (g_flags.vertex.size() < static_cast<size_t>(nv) + 1) g_flags.vertex.resize(static_cast<size_t>(nv) + 1, 0);
  if (g_flags.bar.size() < static_cast<size_t>(nb) + 1) g_flags.bar.resize(static_cast<size_t>(nb) + 1, 0);
}

// A candidate routine's refusal: its status set and its step traced.
int32_t refused(int32_t* status, int32_t code, int32_t step, const char* tag8) {
  *status = code;
  bftier(&step, tag8, 8);
  return 1;
}

// Candidate k (0-based) of a table of 40-byte candidates.
void put_candidate(void* table, int32_t k, const Candidate& c) {
  std::memcpy(kov::byte_at(table, 40 * static_cast<std::ptrdiff_t>(k)), &c, 40);
}
double candidate_d2(const void* table, int32_t k) {
  double d2 = 0.0;
  std::memcpy(&d2, kov::byte_at(const_cast<void*>(table), 40 * static_cast<std::ptrdiff_t>(k) + 8), 8);
  return d2;
}

// Appends a candidate of a kind and index at foot to the table, keeping the
// nearest (1-based; the first initialises it, a later one only when
// strictly nearer).
void keep(void* table, int32_t* count, int32_t* nearest, int32_t kind, int32_t index, const double* foot) {
  const Candidate c{kind, index, foot[0] * foot[0] + foot[1] * foot[1] + foot[2] * foot[2],
                    {foot[0], foot[1], foot[2]}};
  put_candidate(table, *count, c);
  ++*count;
  if (*nearest == 0 || c.d2 < candidate_d2(table, *nearest - 1)) *nearest = *count;
}

// The face descriptor of face f for the position test, in 16-bit words:
// word 1 the face's length + 1, word 2 its domain count, word 3 the axis
// its normal points most along; from word 21 each domain as its count and
// the start vertex of each of its bars. False for a bar number 0 or beyond
// the block, or domains that do not fit the face's length.
bool describe_face(const View& w, int32_t f, int16_t* desc) {
  const int32_t length = w.fa_length(f), room = 4 * (length + 1);
  const V3 n = w.normal(f);
  int32_t first = 0, second = 0, axis = 3, sign = 0;
  phaxis(n.x, &first, &second, &axis, &sign);
  desc[0] = static_cast<int16_t>(length + 1);
  desc[1] = static_cast<int16_t>(w.fa_domains(f));
  desc[2] = static_cast<int16_t>(axis);
  int32_t from = pb::kFaFirstDomainWord, at = 20;
  for (int32_t d = 0; d < w.fa_domains(f); ++d) {
    const int32_t c = w.word(f, from);
    if (c < 0 || at + 1 + c > room) return false;
    desc[at++] = static_cast<int16_t>(c);
    for (int32_t k = 1; k <= c; ++k) {
      const int32_t e = w.word(f, from + k);
      if (e == 0 || std::abs(e) > w.nb) return false;
      desc[at++] = static_cast<int16_t>(w.start_of(e));
    }
    from += c + 1;
  }
  return true;
}

// The view of a whole block copy.
View view_of(double* block) {
  const pb::Block b(block);
  View w;
  w.vertices = block + (pb::kFirstVertexUnit - 1);
  w.nv = b.nv();
  w.area = b.b + pb::unit_byte(b.first_subvolume_unit());
  w.ns = b.ns();
  w.bars = b.b + pb::unit_byte(b.ibar());
  w.nb = b.nb();
  return w;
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

int32_t solpvu(const int32_t* type, const double* eps, const int32_t* nv, const double* vertices, const int32_t* ns,
               const void* area, const void*, const int32_t* nb, const void* bars, const void*, int32_t* visible,
               int32_t* status) {
  *status = 0;
  *visible = 0;
  const char* tag = " SOLPVU;";
  View w;
  w.vertices = vertices, w.nv = *nv, w.area = static_cast<const unsigned char*>(area), w.ns = *ns;
  w.bars = static_cast<const unsigned char*>(bars), w.nb = *nb;
  if (*type != 16 && *type != 17) return refused(status, 3, 1, tag);
  Flags& g = g_flags;
  g.nv = w.nv, g.nb = w.nb;
  list_faces(w, &g.face_units, &g.face_sub);
  const unsigned char start = *type == 17 ? 1 : 0;
  g.vertex.assign(static_cast<size_t>(std::max(w.nv, 0)) + 1, start);
  g.bar.assign(static_cast<size_t>(std::max(w.nb, 0)) + 1, start);
  g.sub.assign(static_cast<size_t>(std::max(w.ns, 0)), start);
  g.face.assign(g.face_units.size(), 0);
  if (*type == 17) {
    // A face is hidden when the point lies more than 2 eps behind its
    // plane; a bar, a vertex or a sub-volume only when all its faces are.
    for (size_t k = 0; k < g.face_units.size(); ++k) {
      const int32_t f = g.face_units[k];
      const int32_t first_entry =
          w.fa_domains(f) > 0 && w.word(f, pb::kFaFirstDomainWord) > 0 ? w.word(f, pb::kFaFirstDomainWord + 1) : 0;
      if (first_entry == 0 || std::abs(first_entry) > w.nb) return refused(status, 1, 2, tag);
      const int32_t v = w.bar(std::abs(first_entry), 0);
      if (!w.vertex_ok(v)) return refused(status, 1, 2, tag);
      const unsigned char hidden = dot(w.vertex_at(v), w.normal(f)) > 2.0 * *eps ? 1 : 0;
      g.face[k] = hidden;
      g.sub[static_cast<size_t>(g.face_sub[k])] &= hidden;
      const bool ok = w.entries(f, [&](int32_t, int32_t e) {
        g.bar[static_cast<size_t>(std::abs(e))] &= hidden;
        const int32_t s = w.start_of(e);
        if (w.vertex_ok(s)) g.vertex[static_cast<size_t>(s)] &= hidden;
      });
      if (!ok) return refused(status, 1, 2, tag);
    }
  }
  for (int32_t k = 1; k <= w.nb; ++k) *visible += g.bar[static_cast<size_t>(k)] == 0 ? 1 : 0;
  return *visible == 0 ? refused(status, 4, 4, tag) : 0;
}

int32_t facpos(const double* foot, const double* block, const int16_t* desc, const double* eps) {
  const double* vertices = block + (pb::kFirstVertexUnit - 1);
  const int32_t axis = desc[2];
  int32_t at = 20;
  for (int32_t d = 0; d < desc[1]; ++d) {
    const int32_t count = desc[at];
    if (count > 0) {
      int32_t info = 0;
      const int32_t where = plcopt(foot, desc + at + 1, &count, &axis, vertices, &info, eps);
      if (where == 0) return 2;
      if ((d == 0 && where == 1) || (d > 0 && where == -1)) return 1;
    }
    at += 1 + count;
  }
  return 0;
}

int32_t solfcd(const double* eps, const double* vertices, const void* bars, const void*, const void* area, const void*,
               const void*, int16_t* desc, double* block, void* candidates, void*, int32_t* count, int32_t* nearest,
               int32_t* status) {
  *status = 0;
  *count = 0;
  *nearest = 0;
  const char* tag = " SOLFCD;";
  const pb::Block b(block);
  View w;
  w.vertices = vertices, w.nv = b.nv(), w.area = static_cast<const unsigned char*>(area), w.ns = b.ns();
  w.bars = static_cast<const unsigned char*>(bars), w.nb = b.nb();
  Flags& g = g_flags;
  fit_flags(w.nv, w.nb);
  std::vector<int32_t> units, subs;
  list_faces(w, &units, &subs);
  if (g.face_units != units) {
    // Faces solpvu has not marked: all seen.
    g.face_units = units, g.face_sub = subs;
    g.face.assign(units.size(), 0);
    g.sub.assign(static_cast<size_t>(std::max(w.ns, 0)), 0);
  }
  std::vector<size_t> faces;
  for (size_t k = 0; k < units.size(); ++k) {
    if (g.sub[static_cast<size_t>(subs[k])] != 0 || g.face[k] != 0) continue;
    const int32_t f = units[k];
    if (!describe_face(w, f, desc)) return refused(status, 1, 1, tag);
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
      return refused(status, 1, 1, tag);
    if (m == 0) continue;
    // The foot on the face's plane: the mean height of its bars' starts.
    const double h = (s[0] * n[0] + s[1] * n[1] + s[2] * n[2]) / m;
    const double foot[3] = {h * n[0], h * n[1], h * n[2]};
    if (facpos(foot, block, desc, eps) == 0) {
      keep(candidates, count, nearest, 3, f, foot);
      faces.push_back(k);
    }
  }
  // A face that gave a candidate hides its bars and their start vertices.
  for (size_t k : faces) {
    g.face[k] = 1;
    const bool ok = w.entries(units[k], [&](int32_t, int32_t e) {
      g.bar[static_cast<size_t>(std::abs(e))] = 1;
      const int32_t s = w.start_of(e);
      if (w.vertex_ok(s)) g.vertex[static_cast<size_t>(s)] = 1;
    });
    if (!ok) return refused(status, 2, 4, tag);
  }
  return 0;
}

int32_t solacd(const double* eps2, const double* vertices, const int32_t* nb, const void* bars, const void*,
               void* candidates, void*, int32_t* count, int32_t* nearest, int32_t* status) {
  *status = 0;
  *count = 0;
  *nearest = 0;
  const char* tag = " SOLACD;";
  Flags& g = g_flags;
  View w;
  w.vertices = vertices, w.bars = static_cast<const unsigned char*>(bars), w.nb = *nb;
  // The vertex count of the block solpvu marked: its vertex flags.
  w.nv = g.nv;
  fit_flags(w.nv, w.nb);
  std::vector<int32_t> found;
  const auto q = [](double x) { return std::signbit(x) ? -x * x : x * x; };
  for (int32_t b = 1; b <= w.nb; ++b) {
    if (g.bar[static_cast<size_t>(b)] != 0) continue;
    const int32_t va = w.bar(b, 0), vb = w.bar(b, 1);
    if (!w.vertex_ok(va) || !w.vertex_ok(vb)) return refused(status, 1, 1, tag);
    const V3 a = w.vertex_at(va), e = w.vertex_at(vb);
    const double d[3] = {e[0] - a[0], e[1] - a[1], e[2] - a[2]};
    const double l2 = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
    int32_t first = 0, second = 0, axis = 3, sign = 0;
    phaxis(d, &first, &second, &axis, &sign);
    if (sign != 1 && sign != -1) return refused(status, 1, 1, tag);
    if (l2 < *eps2) return refused(status, 2, 2, tag);
    const double t = (a[0] * d[0] + a[1] * d[1] + a[2] * d[2]) / l2;
    const double foot[3] = {a[0] - t * d[0], a[1] - t * d[1], a[2] - t * d[2]};
    const int k = axis - 1;
    const double low = sign == 1 ? a[k] : e[k], high = sign == 1 ? e[k] : a[k];
    const double mu = d[k] * d[k] * *eps2 / l2;
    if (q(low) + mu <= q(foot[k]) && q(foot[k]) <= q(high) - mu) {
      keep(candidates, count, nearest, 2, b, foot);
      found.push_back(b);
    }
  }
  // A bar that gave a candidate hides its two vertices.
  for (int32_t b : found) {
    g.bar[static_cast<size_t>(b)] = 1;
    g.vertex[static_cast<size_t>(w.bar(b, 0))] = 1;
    g.vertex[static_cast<size_t>(w.bar(b, 1))] = 1;
  }
  return 0;
}

int32_t solscd(const int32_t* nv, const double* vertices, const void*, void* candidates, void*, int32_t* count,
               int32_t* nearest, int32_t* status) {
  *status = 0;
  *count = 0;
  *nearest = 0;
  if (*nv <= 0) return refused(status, 1, 1, " SOLCSD;");
  fit_flags(*nv, 0);
  for (int32_t v = 1; v <= *nv; ++v)
    if (g_flags.vertex[static_cast<size_t>(v)] == 0) {
      const double* p = vertices + 3 * static_cast<std::ptrdiff_t>(v - 1);
      keep(candidates, count, nearest, 1, v, p);
    }
  return 0;
}

int32_t solpsl(double* copy, const int32_t* type, const double* point, const double* eps, void* base,
               int32_t* capacity, int32_t* index, int32_t* handle, int32_t* count, int16_t* descriptor,
               int32_t* status) {
  *status = 0;
  const auto fail = [&](int32_t code, int32_t step) { return kov::fail(status, code, step, " SOLPSL;"); };
  const View w = view_of(copy);
  for (int32_t v = 1; v <= w.nv; ++v)
    for (int c = 0; c < 3; ++c) {
      double* x = copy + (3 * v + 2) + c;
      *x -= point[c];
    }
  solpsb(reinterpret_cast<int32_t*>(copy), reinterpret_cast<int16_t*>(copy));
  int32_t visible = 0, st = 0;
  if (solpvu(type, eps, &w.nv, w.vertices, &w.ns, w.area, w.area, &w.nb, w.bars, w.bars, &visible, &st) != 0)
    return fail(st == 4 ? 23 : 89, 3);
  // The candidate table, as large as the most candidates a stage can give:
  // the visible bars, the faces or the vertices.
  struct Table {
    int32_t index = 0, handle = 0;
    ~Table() { detes(&handle); }
  } cand;
  {
    const int32_t forty = -40;
    const int32_t room = std::max({visible, static_cast<int32_t>(g_flags.face_units.size()), w.nv, 1});
    if (altes(base, &forty, &room, &cand.index, &cand.handle) != 0) return fail(36, 1);
  }
  const auto table = [&]() -> void* { return kov::byte_at(base, 40 * static_cast<std::ptrdiff_t>(cand.index - 1)); };
  const double eps2 = *eps * *eps;
  const int32_t first_new = *count;
  // The stage's candidates within eps^2 of its nearest, in their order.
  const auto append = [&](int32_t n, int32_t nearest) {
    if (n == 0) return true;
    const double smallest = candidate_d2(table(), nearest - 1);
    for (int32_t k = 0; k < n; ++k) {
      Candidate c;
      std::memcpy(&c, kov::byte_at(table(), 40 * static_cast<std::ptrdiff_t>(k)), 40);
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
  int32_t n = 0, nearest = 0;
  if (solfcd(eps, w.vertices, w.bars, w.bars, w.area, w.area, w.area, descriptor, copy, table(), table(), &n, &nearest,
             &st) != 0)
    return fail(89, 5);
  if (!append(n, nearest)) return fail(36, 2);
  int32_t nb = w.nb;
  if (solacd(&eps2, w.vertices, &nb, w.bars, w.bars, table(), table(), &n, &nearest, &st) != 0) return fail(89, 6);
  if (!append(n, nearest)) return fail(36, 2);
  int32_t nv = w.nv;
  if (solscd(&nv, w.vertices, w.bars, table(), table(), &n, &nearest, &st) != 0) return fail(89, 4);
  if (!append(n, nearest)) return fail(36, 2);
  // This block's candidates by increasing distance; those within eps^2 of
  // the nearest are kept, their feet put back where the point is.
  auto* out = reinterpret_cast<Candidate*>(kov::byte_at(base, 40 * static_cast<std::ptrdiff_t>(*index - 1)));
  std::vector<Candidate> mine;
  for (int32_t k = first_new; k < *count; ++k) {
    Candidate c;
    std::memcpy(&c, static_cast<const void*>(out + k), 40);
    mine.push_back(c);
  }
  std::stable_sort(mine.begin(), mine.end(), [](const Candidate& a, const Candidate& b) { return a.d2 < b.d2; });
  int32_t kept = 0;
  for (Candidate& c : mine) {
    if (c.d2 > mine[0].d2 + eps2) break;
    for (int d = 0; d < 3; ++d) c.foot[d] += point[d];
    std::memcpy(static_cast<void*>(out + first_new + kept), &c, 40);
    ++kept;
  }
  *count = first_new + kept;
  return 0;
}
