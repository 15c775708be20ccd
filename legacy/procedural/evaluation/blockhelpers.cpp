// Small routines on a mathematical block: its total face count, the places
// where a bar occurs in the face domains, the compaction of unused bars and
// vertices, and the angle-weighted normal at a vertex.
//
// The block is passed under several views (16-bit, 32-bit, 8-byte) that
// share one storage; every routine here reads and writes it through the
// 8-byte view with byte copies.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "kov/fail.h"
#include "kov/legacy.h"
#include "kov/polyblock.h"
#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "kovcdbentity.h"
#include "kovchecking.h"
#include "kovmaths_tables.h"
#include "kovpending.h"
#include "kovtopology.h"
#include "kovevaluation.h"
#include "kovmaths_core.h"
#include "kovtessellation.h"

namespace {

namespace pb = kov::pb;

// Every bar value of every face, in order: the domains' values (with the
// 16-bit position of the domain's count) and then the non-zero values
// after the last domain (domain position 0). Positions are 16-bit
// positions within the face.
template <class Visit>
void each_bar_value(pb::Block& b, Visit visit) {
  int32_t p = b.first_subvolume_unit();
  for (int32_t s = 1; s <= b.ns(); ++s) {
    int32_t f = p + pb::kSvFirstFaceUnit - 1;
    for (int32_t m = 1; m <= b.sv_faces(p); ++m) {
      const int32_t end = 4 * b.fa_length(f);
      int32_t w = pb::kFaFirstDomainWord;
      for (int32_t d = 0; d < b.fa_domains(f) && w <= end; ++d) {
        const int32_t c = b.word(f, w);
        for (int32_t k = 1; k <= c && w + k <= end; ++k) visit(s, m, p, f, w, w + k);
        w += c + 1;
      }
      for (; w <= end; ++w)
        if (b.word(f, w) != 0) visit(s, m, p, f, 0, w);
      f += b.fa_length(f);
    }
    p += b.sv_length(p);
  }
}

int32_t abs16(int32_t v) { return v < 0 ? -v : v; }

std::size_t bar_byte(const pb::Block& b, int32_t bar, int e) {
  return pb::unit_byte(b.ibar()) + pb::kBarBytes * static_cast<std::size_t>(bar - 1) + 2u * static_cast<std::size_t>(e);
}

}  // namespace

KOV_API int32_t sonbfc(const double* block, int32_t* total) {
  pb::Block b(const_cast<double*>(block));
  int32_t p = b.first_subvolume_unit(), n = 0;
  for (int32_t s = 0; s < b.ns(); ++s) {
    n += b.sv_faces(p);
    p += b.sv_length(p);
  }
  *total = n;
  return 0;
}

KOV_API int32_t sofapr(const int32_t* bar, const double* block, int32_t* count, int32_t* pairs, int32_t* positions) {
  pb::Block b(const_cast<double*>(block));
  int32_t n = 0;
  each_bar_value(b, [&](int32_t s, int32_t m, int32_t p, int32_t f, int32_t dom, int32_t at) {
    if (abs16(b.word(f, at)) != *bar) return;
    pairs[2 * n] = s;
    pairs[2 * n + 1] = m;
    positions[4 * n] = p;
    positions[4 * n + 1] = f;
    positions[4 * n + 2] = dom;
    positions[4 * n + 3] = at;
    ++n;
  });
  *count = n;
  return 0;
}

KOV_API int32_t soelba(int32_t* flags, int16_t*, double* block) {
  pb::Block b(block);
  const int32_t nb = b.nb();
  constexpr int32_t kUsed = static_cast<int32_t>(0x80000000u);
  for (int32_t k = 0; k < nb; ++k) flags[k] = 0;
  each_bar_value(b, [&](int32_t, int32_t, int32_t, int32_t f, int32_t, int32_t at) {
    const int32_t v = abs16(b.word(f, at));
    if (v >= 1 && v <= nb) flags[v - 1] |= kUsed;
  });
  int32_t kept = 0;
  for (int32_t k = 0; k < nb; ++k)
    if (flags[k] != 0) flags[k] = ++kept;
  if (kept == nb) return 0;
  each_bar_value(b, [&](int32_t, int32_t, int32_t, int32_t f, int32_t, int32_t at) {
    const int32_t v = b.word(f, at), a = abs16(v);
    if (a < 1 || a > nb) return;
    b.set_word(f, at, v > 0 ? flags[a - 1] : -flags[a - 1]);
  });
  for (int32_t k = 1; k <= nb; ++k) {
    const int32_t to = flags[k - 1];
    if (to == 0 || to == k) continue;
    std::memmove(b.b + bar_byte(b, to, 0), b.b + bar_byte(b, k, 0), pb::kBarBytes);
  }
  std::memset(b.b + bar_byte(b, kept + 1, 0), 0, pb::kBarBytes);
  b.set_i16(pb::kNbByte, static_cast<int16_t>(kept));
  return 0;
}

KOV_API int32_t soelpt(int32_t* flags, int16_t*, int32_t*, double* block) {
  pb::Block b(block);
  const int32_t ns = b.nv(), nb = b.nb();
  for (int32_t k = 0; k < ns; ++k) flags[k] = 0;
  for (int32_t k = 1; k <= nb; ++k)
    for (int e = 0; e < 2; ++e) {
      const int32_t v = b.bar(k, e);
      if (v >= 1 && v <= ns) flags[v - 1] = 1;
    }
  int32_t kept = 0;
  for (int32_t v = 1; v <= ns; ++v) {
    if (flags[v - 1] == 0) continue;
    flags[v - 1] = ++kept;
    if (kept != v) std::memmove(b.b + pb::unit_byte(3 * kept + 3), b.b + pb::unit_byte(3 * v + 3), 24);
  }
  if (kept == ns) return 0;
  const int32_t ibar = b.ibar();
  const int32_t words = ibar - 3 * ns - 6 + (3 * nb + 3) / 4;
  std::memmove(b.b + pb::unit_byte(3 * kept + 6), b.b + pb::unit_byte(3 * ns + 6), 8u * static_cast<std::size_t>(words));
  b.set_i16(pb::kNvByte, static_cast<int16_t>(kept));
  b.set_i32(pb::kIbarByte, ibar - 3 * (ns - kept));
  for (int32_t k = 1; k <= nb; ++k)
    for (int e = 0; e < 2; ++e) {
      const int32_t v = b.bar(k, e);
      if (v >= 1 && v <= ns) b.set_i16(bar_byte(b, k, e), static_cast<int16_t>(flags[v - 1]));
    }
  return 0;
}

// The angle-weighted normal at a vertex: the walk goes round the vertex
// from face to face through the bars that end at it, adding each face's
// normal times its angle at the vertex; on an open block it walks both
// ways from the first bar.
KOV_API int32_t sonopt(const int32_t* vertex, const int16_t*, const int16_t*, const double*, double* block,
                       const int16_t*, double* normal, void*, int32_t* status) {
  *status = 0;
  for (int c = 0; c < 3; ++c) normal[c] = 0.0;
  pb::Block b(block);
  const int32_t v = *vertex, nb = b.nb(), ns = b.nv();
  const auto fail = [&](int32_t code, int32_t step) { return kov::fail(status, code, code + 1000 * step, "SONOPT;", 7); };
  // The other vertex of a bar at v, 0 when the bar does not end at v.
  const auto other = [&](int32_t bar) {
    if (bar < 1 || bar > nb) return 0;
    const int32_t a = b.bar(bar, 0), c = b.bar(bar, 1);
    return a == v ? c : (c == v ? a : 0);
  };
  const auto towards = [&](int32_t w, double* d) {
    for (int c = 0; c < 3; ++c) d[c] = b.vertex(w, c) - b.vertex(v, c);
  };
  int32_t start = 0;
  for (int32_t k = 1; k <= nb && start == 0; ++k)
    if (other(k) >= 1 && other(k) <= ns) start = k;
  if (start == 0 || v < 1 || v > ns) return fail(186, 1);
  std::vector<int32_t> pairs(2u * static_cast<std::size_t>(4 * nb + 4)), at(4u * static_cast<std::size_t>(4 * nb + 4));
  double d1[3], d2[3];
  towards(other(start), d1);
  int32_t direction = 1, current = start, angles = 0;
  for (;;) {
    int32_t n = 0;
    sofapr(&current, block, &n, pairs.data(), at.data());
    int32_t next = 0;
    for (int32_t o = 0; o < n && next == 0; ++o) {
      const int32_t f = at[4 * o + 1], dom = at[4 * o + 2], pos = at[4 * o + 3];
      if (dom == 0) continue;
      const int32_t len = b.word(f, dom), i = pos - dom - 1;
      const int32_t j = ((i + direction) % len + len) % len;
      const int32_t neighbour = abs16(b.word(f, dom + 1 + j));
      const int32_t w = other(neighbour);
      if (w < 1 || w > ns) continue;
      towards(w, d2);
      double axis[3];
      for (int c = 0; c < 3; ++c) axis[c] = b.fa_normal(f, c);
      int32_t first = 0, second = 0, dropped = 0, sign = 0;
      phaxis(axis, &first, &second, &dropped, &sign);
      // The face's angle at v: the domains run counter-clockwise about
      // their normal, so going forward from D1 to D2 the inside lies from
      // D2 round to D1 (and the other way on the backward walk or when the
      // projection looks against the normal).
      double angle = 0.0;
      if (sign * direction > 0)
        anang3(d2, d1, &dropped, &angle);
      else
        anang3(d1, d2, &dropped, &angle);
      for (int c = 0; c < 3; ++c) normal[c] += angle * axis[c];
      if (++angles > nb / 2) return fail(89, 3);
      next = neighbour;
    }
    if (next == start) return 0;
    if (next != 0) {
      current = next;
      std::memcpy(d1, d2, sizeof d1);
      continue;
    }
    if (n == 1) {
      if (direction < 0) return 0;
      direction = -1;
      current = start;
      towards(other(start), d1);
      continue;
    }
    // Not a proper surface at the vertex: the face-loop check reports why.
    const int32_t words = nb > ns ? nb : ns, level = 3;
    std::vector<int16_t> work(4u * static_cast<std::size_t>(words) + 4u);
    int32_t largest = 0, face_position = 0, result = 0, st = 0;
    sovet3(block, b.b + pb::unit_byte(b.ibar()), &level, work.data(), &largest, &face_position, &result, &st);
    return fail(2, 2);
  }
}

// A face element (type 200, 253 or 254) carrying the block as its data
// record, on the owner's face chain when an owner is given. Nothing is
// defined or reserved for a block that is refused, and only the element
// made here is erased on a later failure: the owner is the caller's.
KOV_API int32_t soldfr(const int32_t* owner, const int32_t* type, const int32_t* check, const int32_t* temporary,
                       const int32_t* retry, const int32_t* block, const int32_t* length, int32_t* element,
                       int32_t* status) {
  *status = 0;
  *element = 0;
  const auto fail = [&](int32_t code, int32_t step) { return kov::fail(status, code, code + 1000 * step, "SOLDFR;", 7); };
  const bool temp = kov::is_true(*temporary) || kov::is_true(lsotmp());
  if (*owner != 0) {
    int32_t t = 0, sub = 0;
    lectyp(owner, &t, &sub);
    if (t != 27 && t != 18 && t != 16 && t != 17) return fail(88, 1);
  }
  if (*type != 200 && *type != 253 && *type != 254) return fail(88, 2);
  // The block's storage under its views, copied so that the checks may
  // work on it without touching the caller's words.
  const int32_t words = *length > 0 ? *length : 0;
  std::vector<double> copy(static_cast<std::size_t>(words) + 1, 0.0);
  std::memcpy(copy.data(), block, 8u * static_cast<std::size_t>(words));
  int32_t st = 0;
  soveco(reinterpret_cast<const int32_t*>(copy.data()), reinterpret_cast<const int16_t*>(copy.data()), &st);
  if (st != 0) return fail(23, 3);
  if (kov::is_true(*check)) {
    int32_t result = 0;
    if (*type == 200) {
      const int32_t level = 3;
      sovet4(copy.data(), &level, &result, &st);
      if (st != 0) return fail(st, 10);
    } else {
      const int32_t level = 255 - *type, mode = 1;
      int32_t largest = 0, valence = 0, finding[5];
      soveto(copy.data(), &level, &mode, &largest, &valence, finding, &st);
      if (st != 0) result = 1;
    }
    if (result != 0) return fail(23, 4);
  }
  pb::Block b(copy.data());
  if (*length != b.ibar() - 1 + (3 * b.nb() + 3) / 4) return fail(14, 13);
  const int32_t kind7 = 7, size = *length + 5;
  int32_t made = 0, work = 0;
  const auto reserve = [&] { return temp ? placet(&kind7, &size, &made, &work, &st) : place(&kind7, &size, &made, &work, &st); };
  if (reserve() != 0) {
    if (!kov::is_true(*retry)) return fail(st != 0 ? st : 36, 5);
    if (temp)
      tastda();
    else
      tasdat();
    if (reserve() != 0) return fail(st != 0 ? st : 36, 5);
  }
  const int32_t ws = kov::shw::current_set_word(), chains = 1, chain = 122, none = 0, one = 1, two = 2, data_kind = 2;
  int32_t defined = 0;
  if (temp) {
    if (dftel1(&ws, type, &none, &one, &two, &chains, &chain, &none, nullptr, nullptr, &data_kind, length, block,
               &made, &st) != 0)
      return fail(st, 7);
  } else {
    char name[80];
    std::memset(name, ' ', sizeof name);
    if (defel1(&ws, type, &none, &chains, &chain, &none, nullptr, nullptr, &none, name, &data_kind, length, block,
               &made, &st, 80) != 0)
      return fail(st, 6);
  }
  defined = made;
  if (*owner != 0 && sofrla(owner, &one, &defined, &one, &st) != 0) {
    int32_t gone = 0;
    mbueff(&defined, &gone);
    return fail(st, 12);
  }
  *element = defined;
  return 0;
}
