// Vertex normals of a stored polyhedral block: each vertex occurrence of a
// face gets a normal shared across the smooth bars around the vertex and
// split across the sharp ones. virnor writes, sub-volume by sub-volume, the
// normal-index table (a normal number per vertex occurrence) and the packed
// normal table (the normals as 32-bit reals); ystcpn reads one face's
// numbers back into the vertex-normal table of the stored tessellation.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "kov/legacy.h"
#include "kov/lxsyscomd.h"
#include "kov/polyblock.h"
#include "kovtessellation.h"
#include "storedtables.h"
#include "tess_internal.h"

using namespace kov::tess;
using kov::tess::st::Desc;

namespace kov::tess::st {
double* stored_base() { return data; }
}  // namespace kov::tess::st

namespace {

namespace pb = kov::pb;

// A sub-volume record of a block and the bar block it refers to.
struct SubVolume {
  const unsigned char* rec;   // first byte of the sub-volume record
  const unsigned char* bars;  // first byte of the bar block
  int32_t faces() const { return kov::load<int16_t>(rec, pb::kSvFacesByte); }
  // First byte of face f (1-based).
  const unsigned char* face(int32_t f) const {
    const unsigned char* q = rec + 8u * (pb::kSvFirstFaceUnit - 1);
    for (int32_t k = 1; k < f; ++k) q += 8u * static_cast<size_t>(kov::load<int16_t>(q, pb::kFaLengthByte));
    return q;
  }
  // No bar (0) has no ends.
  int32_t end(int32_t bar, int e) const {
    if (bar < 1 || bars == nullptr) return 0;
    return kov::load<int16_t>(bars, pb::kBarBytes * static_cast<size_t>(bar - 1) + 2u * static_cast<size_t>(e));
  }
};

int32_t face_domains(const unsigned char* q) { return kov::load<int16_t>(q, pb::kFaDomainsByte); }
int32_t face_word(const unsigned char* q, int32_t k) {
  return kov::load<int16_t>(q, 2u * static_cast<size_t>(k - 1));
}

// One step of the walk of a domain: at vertex v the previous bar P ends and
// the current bar C starts, walked forward (first vertex to second) or not;
// C ends at `next`.
struct Step {
  int32_t v, P, C, next;
  bool forward;
};

// The walk of each domain of a face, from the vertex that the first bar
// shares with the last.
std::vector<std::vector<Step>> walks(const SubVolume& sv, const unsigned char* q) {
  std::vector<std::vector<Step>> out;
  int32_t w = pb::kFaFirstDomainWord;
  for (int32_t d = 1; d <= face_domains(q); ++d) {
    const int32_t n = face_word(q, w);
    std::vector<int32_t> b;
    for (int32_t k = 1; k <= n; ++k) b.push_back(std::abs(face_word(q, w + k)));
    w += n + 1;
    std::vector<Step> steps;
    if (n >= 1) {
      const int32_t last = b[static_cast<size_t>(n - 1)];
      int32_t cur = sv.end(b[0], 0);
      if (sv.end(last, 0) != cur && sv.end(last, 1) != cur) cur = sv.end(b[0], 1);
      for (int32_t k = 0; k < n; ++k) {
        const int32_t c = b[static_cast<size_t>(k)];
        const bool forward = sv.end(c, 0) == cur;
        const int32_t next = forward ? sv.end(c, 1) : sv.end(c, 0);
        steps.push_back({cur, b[static_cast<size_t>((k + n - 1) % n)], c, next, forward});
        cur = next;
      }
    }
    out.push_back(steps);
  }
  return out;
}

bool sharp(const int16_t* attr, int32_t bar) { return attr[bar - 1] == 0 || attr[bar - 1] == 3; }

// End code of a smooth bar at vertex v: the units digit at its first vertex,
// the tens digit at its second.
int32_t end_code(const SubVolume& sv, const int16_t* attr, int32_t bar, int32_t v) {
  const int32_t a = attr[bar - 1];
  return sv.end(bar, 0) == v ? a % 10 : (a / 10) % 10;
}
void set_end_code(const SubVolume& sv, int16_t* attr, int32_t bar, int32_t v, int32_t d) {
  const int32_t a = attr[bar - 1];
  attr[bar - 1] = static_cast<int16_t>(sv.end(bar, 0) == v ? a - a % 10 + d : a % 10 + 10 * d + (a / 100) * 100);
}

// Whether vertex v of a step lies where a sharp bar was walked backward: the
// end code of a smooth P or C at v is 6.
bool backward_side(const SubVolume& sv, const int16_t* attr, const Step& s) {
  return (!sharp(attr, s.P) && end_code(sv, attr, s.P, s.v) == 6) ||
         (!sharp(attr, s.C) && end_code(sv, attr, s.C, s.v) == 6);
}

void add(float* acc, int32_t slot, const double* n) {
  for (int c = 0; c < 3; ++c) acc[3 * (slot - 1) + c] += static_cast<float>(n[c]);
}

double face_normal(const unsigned char* q, int c) {
  return kov::load<double>(q, pb::kFaNormalByte + 8u * static_cast<size_t>(c));
}

// 16-bit stored form of a normal number.
int16_t stored_number(int32_t n) { return static_cast<int16_t>(n <= 32767 ? n : 32767 - n); }
int32_t read_number(int32_t v) { return v >= 0 ? v : 32767 - v; }

}  // namespace

int32_t vircno(const void* record, const void*, const void* bars, const int32_t* nv, int16_t* attributes,
               int32_t* marks, const int32_t*, float* accumulation) {
  const SubVolume sv{static_cast<const unsigned char*>(record), static_cast<const unsigned char*>(bars)};
  const int32_t NV = *nv;
  int32_t U = 0;
  auto mark = [&](int32_t v, int32_t value, bool only_unmarked) {
    if (v < 1 || v > NV) return;
    if (marks[v - 1] == 0) ++U;
    else if (only_unmarked) return;
    marks[v - 1] = value;
  };
  auto clear = [&](int32_t v) {
    if (v >= 1 && v <= 2 * NV) std::memset(accumulation + 3 * (v - 1), 0, 3 * sizeof(float));
  };
  std::vector<std::vector<std::vector<Step>>> faces;
  for (int32_t f = 1; f <= sv.faces(); ++f) faces.push_back(walks(sv, sv.face(f)));
  // Pass 1: marks, cleared sums and the end codes beside the sharp bars.
  for (const auto& face : faces)
    for (const auto& d : face) {
      if (d.empty()) continue;
      mark(sv.end(d[0].C, 0), -1, true);
      mark(sv.end(d[0].C, 1), -1, true);
      const size_t n = d.size();
      for (size_t k = 0; k < n; ++k) {
        const Step& s = d[k];
        const bool cs = sharp(attributes, s.C);
        if (cs) mark(s.v, -2, false), mark(s.next, -2, false);
        clear(s.v), clear(s.next);
        if (cs) {
          const int32_t code = s.forward ? 5 : 6;
          if (!sharp(attributes, s.P)) set_end_code(sv, attributes, s.P, s.v, code);
          const int32_t N = d[(k + 1) % n].C;
          if (!sharp(attributes, N)) set_end_code(sv, attributes, N, s.next, code);
        }
        mark(s.next, -1, true);
      }
    }
  // Pass 2: the face normals summed at each vertex, into a spare slot on the
  // side of a sharp bar walked backward.
  int32_t cursor = U == NV ? NV : 0;
  for (int32_t f = 1; f <= sv.faces(); ++f) {
    const unsigned char* q = sv.face(f);
    const double n[3] = {face_normal(q, 0), face_normal(q, 1), face_normal(q, 2)};
    for (const auto& d : faces[static_cast<size_t>(f - 1)])
      for (const Step& s : d) {
        if (s.v < 1 || s.v > NV) continue;
        int32_t& m = marks[s.v - 1];
        if (backward_side(sv, attributes, s)) {
          if (m >= 1) {
            add(accumulation, m, n);
            continue;
          }
          if (m == -2) {
            do ++cursor;
            while (cursor <= 2 * NV && marks[cursor - 1] != 0);
            if (cursor > 2 * NV) {
              m = s.v;
            } else {
              m = cursor;
              clear(cursor);
            }
            add(accumulation, m, n);
            continue;
          }
        }
        if (!sharp(attributes, s.P) || !sharp(attributes, s.C)) add(accumulation, s.v, n);
      }
  }
  return 0;
}

int32_t virsno(const void* record, const void*, const void* bars, const int16_t* attributes, void* place,
               int32_t* pdesc, int32_t* counter, const int32_t* marks, const float* accumulation, int32_t* status) {
  *status = 0;
  const SubVolume sv{static_cast<const unsigned char*>(record), static_cast<const unsigned char*>(bars)};
  Desc packed(pdesc);
  unsigned char* out = static_cast<unsigned char*>(place);
  int32_t words = 2;
  auto append = [&](const float* n) -> int32_t {
    const int32_t number = *counter + 1;
    const int32_t need = 1 + (3 * number + 1) / 2;
    if (need > packed.capacity()) {
      int32_t cap = packed.capacity();
      while (cap < need) cap += 4096;
      if (!packed.room(cap)) return 0;
    }
    std::memcpy(packed.at(1) + 8 + 12u * static_cast<size_t>(number - 1), n, 12);
    *counter = number;
    return number;
  };
  for (int32_t f = 1; f <= sv.faces(); ++f) {
    const unsigned char* q = sv.face(f);
    const float fn[3] = {static_cast<float>(face_normal(q, 0)), static_cast<float>(face_normal(q, 1)),
                         static_cast<float>(face_normal(q, 2))};
    int32_t face_number = 0;
    std::vector<int16_t> list;
    bool all_flat = true;
    for (const auto& d : walks(sv, q)) {
      std::vector<int16_t> numbers;
      bool flat_domain = true;
      for (const Step& s : d) {
        const int32_t m = s.v >= 1 ? marks[s.v - 1] : 0;
        const float* n = nullptr;
        if (m >= 1 && backward_side(sv, attributes, s)) n = accumulation + 3 * (m - 1);
        else if (!sharp(attributes, s.P) || !sharp(attributes, s.C)) n = accumulation + 3 * (s.v - 1);
        int32_t number = 0;
        if (n == nullptr) {
          if (face_number == 0) face_number = append(fn);
          number = face_number;
        } else {
          flat_domain = false;
          number = append(n);
        }
        if (number == 0) {
          *status = 1;
          return 1;
        }
        numbers.push_back(stored_number(number));
      }
      if (flat_domain && !d.empty()) numbers.assign(1, stored_number(face_number));
      all_flat = all_flat && flat_domain;
      list.push_back(static_cast<int16_t>(numbers.size()));
      list.insert(list.end(), numbers.begin(), numbers.end());
    }
    int32_t ndom = face_domains(q);
    if (all_flat && ndom >= 1) {
      list.assign({1, stored_number(face_number)});
      ndom = 1;
    }
    const int32_t halves = 4 + static_cast<int32_t>(list.size());
    const int32_t length = (halves + 3) / 4;
    unsigned char* r = out + 8u * static_cast<size_t>(words);
    std::memset(r, 0, 8u * static_cast<size_t>(length));
    kov::store<int16_t>(r, 0, static_cast<int16_t>(length));
    kov::store<int16_t>(r, 2, static_cast<int16_t>(ndom));
    if (!list.empty()) std::memcpy(r + 8, list.data(), 2 * list.size());
    words += length;
  }
  kov::store<int16_t>(out, 0, static_cast<int16_t>(words));
  kov::store<int16_t>(out, 2, static_cast<int16_t>(sv.faces()));
  return 0;
}

int32_t virnor(const int16_t*, const int32_t*, const double* block, int32_t* idesc, int32_t* pdesc,
               int32_t* status) {
  *status = 0;
  const pb::Block b(const_cast<double*>(block));
  const int32_t NV = b.nv(), NS = b.ns(), NB = b.nb();
  kov::tess::st::Table mt(3), at(-12), bt(1);
  Desc marks = mt.v(), acc = at.v(), attr = bt.v();
  auto done = [&](int32_t code) {
    marks.release(), acc.release(), attr.release();
    *status = code;
    return code ? 1 : 0;
  };
  if (!marks.room(NV)) return done(4);
  if (!acc.room(2 * NV)) return done(3);
  if (!attr.room(NB)) return done(1);
  int16_t* attributes = reinterpret_cast<int16_t*>(attr.at(1));
  for (int32_t k = 1; k <= NB; ++k) attributes[k - 1] = static_cast<int16_t>(b.bar(k, 2));
  int32_t total = 0;
  for (int32_t s = 1, p = b.first_subvolume_unit(); s <= NS; ++s) total += b.sv_length(p), p += b.sv_length(p);
  Desc index(idesc), packed(pdesc);
  if (!index.room(total + 1)) return done(2);
  if (packed.capacity() == 0 && !packed.room(512)) return done(5);
  const unsigned char* bars = reinterpret_cast<const unsigned char*>(block) + pb::unit_byte(b.ibar());
  int32_t place = 2, counter = 0;
  for (int32_t s = 1, p = b.first_subvolume_unit(); s <= NS; ++s, p += b.sv_length(p)) {
    std::memset(marks.at(1), 0, 8u * static_cast<size_t>(NV));
    const unsigned char* rec = reinterpret_cast<const unsigned char*>(block) + pb::unit_byte(p);
    vircno(rec, rec, bars, &NV, attributes, reinterpret_cast<int32_t*>(marks.at(1)), &NV,
           reinterpret_cast<float*>(acc.at(1)));
    int32_t st = 0;
    if (virsno(rec, rec, bars, attributes, index.at(place), pdesc, &counter, reinterpret_cast<int32_t*>(marks.at(1)),
               reinterpret_cast<float*>(acc.at(1)), &st) != 0)
      return done(st);
    place += kov::load<int16_t>(index.at(place), 0);
  }
  index.count() = place - 1;
  std::memset(index.at(1), 0, 8);
  kov::store<int16_t>(index.at(1), 2, static_cast<int16_t>(NS));
  kov::store<int32_t>(packed.at(1), 0, counter);
  packed.count() = 1 + (3 * counter + 1) / 2;
  return done(0);
}

int32_t ystcpn(const double* index_table, const int32_t* subvolume, const int32_t* face, const int32_t* chain,
               const int32_t* sizes, const double* unit_normals, const void*, double* vertex_normals, double*,
               int32_t* next, int32_t* status) {
  *status = 0;
  const unsigned char* t = reinterpret_cast<const unsigned char*>(index_table);
  int32_t w = 2;  // sub-volume records from word 2
  for (int32_t s = 1; s < *subvolume; ++s) w += kov::load<int16_t>(t, 8u * static_cast<size_t>(w - 1));
  w += 2;  // face records from the sub-volume's word 3
  for (int32_t f = 1; f < *face; ++f) w += kov::load<int16_t>(t, 8u * static_cast<size_t>(w - 1));
  const unsigned char* r = t + 8u * static_cast<size_t>(w - 1);
  const int32_t ndom = kov::load<int16_t>(r, 2);
  auto list = [&](int32_t k) { return static_cast<int32_t>(kov::load<int16_t>(r, 8u + 2u * static_cast<size_t>(k))); };
  unsigned char* out = reinterpret_cast<unsigned char*>(vertex_normals);
  auto put = [&](int32_t vertex, int32_t number) {
    unsigned char* e = out + 32u * static_cast<size_t>(*next - 1);
    kov::store<int32_t>(e, 0, vertex);
    kov::store<int32_t>(e, 4, *subvolume);
    std::memcpy(e + 8, unit_normals + 3 * (read_number(number) - 1), 24);
    ++*next;
  };
  const int32_t D = sizes[0];
  int32_t pair = 1;
  if (ndom == 1 && list(0) == 1) {
    for (int32_t d = 1; d <= D; ++d)
      for (int32_t k = 0; k < sizes[d]; ++k, ++pair) put(chain[4 + 2 * (pair - 1)], list(1));
    return 0;
  }
  int32_t at = 0;
  for (int32_t d = 1; d <= D; ++d) {
    const int32_t count = list(at);
    for (int32_t k = 0; k < sizes[d]; ++k, ++pair)
      put(chain[4 + 2 * (pair - 1)], count == 1 ? list(at + 1) : list(at + 1 + (k < count ? k : count - 1)));
    at += 1 + count;
  }
  return 0;
}
