// Refinement of the assembled mesh of a single face on a patchwork
// surface: contour vertices are put back on their edge curves, then every
// triangle side whose chord strays from the surface (a side on the face's
// boundary: from its edge curve) by more than the target is split at the
// element point nearest to its worst sample, or the end next to that point
// is moved onto it.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "facetables.h"
#include "facetedits.h"
#include "pseudopoly.h"
#include "kovcdbentity.h"
#include "kovgeometry.h"
#include "kovtessellation.h"
#include "tess_internal.h"

using namespace kov::tess;
using namespace kov::tess::ft;
using namespace kov::tess::pe;

namespace {

int32_t failure(const char* name8, int32_t* status, int32_t code, int32_t step) {
  *status = code;
  trace_icod(step, name8, code + 1000 * step);
  return 1;
}

// The point record p of face f's point table (nullptr when out of it).
unsigned char* point_of(int32_t f, int32_t p) {
  const FaceState s = saved_state(f);
  if (p < 1 || p > count(s, kSOM)) return nullptr;
  return rec(s, kSOM, p);
}

// The support of face f when it is a patchwork surface: its element
// number; 0 for another support; -1 with the status when it cannot be
// resolved.
int32_t patchwork_support(int32_t f, int32_t* status) {
  const int32_t id = std::abs(get32(pp::F(f), face::IFJFON));
  int32_t element = 0;
  if (giucnz(&id, &element, status) != 0) return -1;
  int32_t type = 0, subtype = 0;
  lectyp(&element, &type, &subtype);
  return type == 5 ? element : 0;
}

int16_t patch_column(int32_t q) { return get16(Q(q), facet::IQCARR); }
int16_t patch_row(int32_t q) { return get16(Q(q), facet::IQCARR + 2); }

// The curve element of topological edge e of the mesher's edge table.
int32_t edge_curve(int32_t e) {
  if (e < 1 || e > pp::nedges()) return 0;
  return get32(top_record(1, e), edge::IAJELE);
}

void mark_examined(int32_t h) {
  bset(h, bar::ICTRAV, 2);
  const int32_t t = bw(h, bar::ICJUME);
  if (is_bar(t)) bset(t, bar::ICTRAV, 2);
}

// The ring of facet q is a triangle: the end of the bar after its first
// bar is the start of the bar before it.
bool is_triangle(int32_t q) {
  const int32_t a = qw(q, facet::IQABAR);
  if (!is_bar(a)) return false;
  const int32_t nx = next_bar(a), pv = prev_bar(a);
  return is_bar(nx) && is_bar(pv) && nx != pv && bw(nx, bar::ICSOM2) == bw(pv, bar::ICSOM1);
}

// A new bar from point s1 to point s2 of facet q, in h's face with h's
// second work word, to be examined.
int32_t add_bar(int32_t h, int32_t type, int32_t q, int32_t s1, int32_t s2) {
  const int32_t face_of_h = bw(h, bar::ICFACE), work2 = bw(h, bar::ICTRA2);
  const int32_t b = new_bar();
  if (b == 0) return 0;
  bset(b, bar::ICTYPE, type);
  bset(b, bar::ICTRAV, 1);
  bset(b, bar::ICFACE, face_of_h);
  bset(b, bar::ICTRA2, work2);
  bset(b, bar::ICSOM1, s1);
  bset(b, bar::ICSOM2, s2);
  bset(b, bar::ICCONT, q);
  return b;
}

// Links three bars into the ring a -> b -> c -> a of facet q.
void ring3(int32_t q, int32_t a, int32_t b, int32_t c) {
  const int32_t r[3] = {a, b, c};
  for (int k = 0; k < 3; ++k) {
    bset(r[k], bar::ICSUIV, r[(k + 1) % 3]);
    bset(r[(k + 1) % 3], bar::ICPREC, r[k]);
    bset(r[k], bar::ICCONT, q);
  }
}

// The normal of facet q from three points of face f.
bool facet_normal(int32_t q, int32_t f, int32_t a, int32_t b, int32_t c, int32_t* status) {
  const double *x = xyz(f, a), *y = xyz(f, b), *z = xyz(f, c);
  if (!x || !y || !z) {
    *status = 27;
    return false;
  }
  double n[3];
  if (ysytr3(x, y, z, n, status) != 0) return false;
  for (int k = 0; k < 3; ++k) kov::store<double>(Q(q), static_cast<size_t>(facet::QNX + 8 * k), n[k]);
  return true;
}

// A new facet after t in its face's facet chain, with t's face, chain,
// work word and cell, and first bar `first`.
int32_t add_facet(int32_t t, int32_t first) {
  const int32_t q = new_facet_record();
  if (q == 0) return 0;
  qset(q, facet::IQABAR, first);
  qset(q, facet::IQQSUI, -q);
  qset(q, facet::IQFACE, qw(t, facet::IQFACE));
  qset(q, facet::IQFSUI, qw(t, facet::IQFSUI));
  qset(q, facet::IQTRAV, qw(t, facet::IQTRAV));
  std::memcpy(Q(q) + facet::IQCARR, Q(t) + facet::IQCARR, 4);
  put16(Q(q), facet::IQCNVX, 2);
  put16(Q(q), facet::IQTYPE, 1);
  qset(t, facet::IQFSUI, q);
  return q;
}

}  // namespace

int32_t ysyra1(const int32_t* face_no, const int32_t* bar_no, const double* point, const int32_t* patch,
               const double* params, int32_t* status) {
  *status = 0;
  const int32_t f = *face_no, h = *bar_no;
  if (!is_bar(h) || f < 1 || f > nfaces()) return failure("YSYRA1  ", status, 27, 1);
  // The new point M at the end of the face's point table.
  int32_t M = 0;
  {
    FaceState s = saved_state(f);
    if (!room(s, kSOM, 1, 49)) return failure("YSYRA1  ", status, 36, 1);
    M = ++s.tables[kSOM][3];
    save_table(f, s, kSOM);
    unsigned char* p = rec(s, kSOM, M);
    std::memset(p, 0, 8u * som::kWords);
    put16(p, som::INI, 1);
    put16(p, som::COD, 1);
    for (int c = 0; c < 3; ++c) putd(p, som::XYZ + 8 * c, point[c]);
    put16(p, som::SIU, static_cast<int16_t>(patch[0]));
    put16(p, som::SIV, static_cast<int16_t>(patch[1]));
    putd(p, som::SWU, params[0]);
    putd(p, som::SWV, params[1]);
  }
  // Triangle (A, B, C) of facet t: h from A to B, n from B to C, p from C
  // to A; its twin h' from B to A in triangle (B, A, D) of facet t'.
  const int32_t t = bw(h, bar::ICCONT), n = next_bar(h), p = prev_bar(h);
  const int32_t A = bw(h, bar::ICSOM1), B = bw(h, bar::ICSOM2), C = bw(p, bar::ICSOM1);
  const int32_t h2 = is_bar(bw(h, bar::ICJUME)) ? bw(h, bar::ICJUME) : 0;
  if (!is_facet(t) || !is_bar(n) || !is_bar(p)) return failure("YSYRA1  ", status, 27, 1);
  const int32_t N1 = add_bar(h, bw(h, bar::ICTYPE), 0, M, B);
  const int32_t N2 = N1 ? add_bar(h, 6, t, M, C) : 0;
  const int32_t N3 = N2 ? add_bar(h, 6, 0, C, M) : 0;
  const int32_t F1 = N3 ? add_facet(t, N3) : 0;
  if (F1 == 0) return failure("YSYRA1  ", status, 36, 1);
  bset(N2, bar::ICJUME, N3);
  bset(N3, bar::ICJUME, N2);
  bset(h, bar::ICSOM2, M);
  bset(h, bar::ICTRAV, 1);
  ring3(t, h, N2, p);
  ring3(F1, N1, n, N3);
  qset(t, facet::IQABAR, N2);
  if (!facet_normal(F1, f, C, M, B, status) || !facet_normal(t, f, A, M, C, status))
    return failure("YSYRA1  ", status, *status, 2);
  if (h2 == 0) return 0;
  // The twin's triangle (B, A, D): n' from A to D, p' from D to B.
  const int32_t t2 = bw(h2, bar::ICCONT), n2 = next_bar(h2), p2 = prev_bar(h2);
  const int32_t D = bw(n2, bar::ICSOM2);
  if (!is_facet(t2) || !is_bar(n2) || !is_bar(p2)) return failure("YSYRA1  ", status, 27, 1);
  const int32_t N4 = add_bar(h2, bw(h2, bar::ICTYPE), 0, B, M);
  const int32_t N5 = N4 ? add_bar(h2, 6, t2, D, M) : 0;
  const int32_t N6 = N5 ? add_bar(h2, 6, 0, M, D) : 0;
  const int32_t F2 = N6 ? add_facet(t2, N6) : 0;
  if (F2 == 0) return failure("YSYRA1  ", status, 36, 1);
  bset(N1, bar::ICJUME, N4);
  bset(N4, bar::ICJUME, N1);
  bset(N5, bar::ICJUME, N6);
  bset(N6, bar::ICJUME, N5);
  bset(h2, bar::ICSOM1, M);
  bset(h2, bar::ICTRAV, 1);
  ring3(t2, h2, n2, N5);
  ring3(F2, p2, N4, N6);
  qset(t2, facet::IQABAR, N5);
  if (!facet_normal(F2, f, M, D, B, status) || !facet_normal(t2, f, M, A, D, status))
    return failure("YSYRA1  ", status, *status, 2);
  return 0;
}

int32_t ysyra2(const double* target, int32_t* status) {
  *status = 0;
  const double T = *target;
  if (nfaces() != 1) return failure("YSYRA2  ", status, 3999, 1);
  int32_t step = 0;
  pp::each_face([&](int32_t f) {
    if (step || get32(pp::F(f), face::IFMAIL) != 2) return;
    int32_t st = 0;
    const int32_t support = patchwork_support(f, &st);
    if (support < 0) {
      *status = st, step = 2;
      return;
    }
    if (support == 0) return;
    const int32_t two = 2;
    int32_t address = 0, length = 0;
    if (adres1(&support, &two, &address, &length) != 0) {
      *status = 3999, step = 3;
      return;
    }
    each_face_facet(f, [&](int32_t q) {
      if (qstate(q) == 0) return true;
      const int32_t pc = patch_column(q), pr = patch_row(q);
      each_ring_bar(qw(q, facet::IQABAR), [&](int32_t h) {
        unsigned char* p = point_of(f, bw(h, bar::ICSOM1));
        const int32_t type = bw(h, bar::ICTYPE);
        // A bar on no edge (type 0) has no curve to be put back on.
        if (!p || get32(p, som::STRAV) != 1 || type >= 0) return true;
        const int32_t curve = edge_curve(-type);
        double d = 0.0, t = 0.0, at[3];
        int32_t arc = 0;
        std::memcpy(at, p + som::XYZ, sizeof at);
        if (wsddow(at, &curve, &d, &arc, &t, &st) != 0) {
          *status = st, step = 4;
          return false;
        }
        if (d > T) {
          int32_t surface = 0, pair[2] = {0, 0};
          if (yprsup(&curve, &arc, &surface, pair, &st) != 0) {
            *status = st, step = 5;
            return false;
          }
          if (pair[0] == pc && pair[1] == pr) {
            const int32_t one = 1, kind1 = 1, kind33 = 33;
            double x[3], uv[2];
            if (ypreva(&curve, &arc, &one, &t, &kind1, x, &st) != 0 ||
                ypreva(&curve, &arc, &one, &t, &kind33, uv, &st) != 0) {
              *status = st, step = 5;
              return false;
            }
            p = point_of(f, bw(h, bar::ICSOM1));
            for (int c = 0; c < 3; ++c) putd(p, som::XYZ + 8 * c, x[c]);
            put16(p, som::SIU, static_cast<int16_t>(pc));
            put16(p, som::SIV, static_cast<int16_t>(pr));
            putd(p, som::SWU, uv[0]);
            putd(p, som::SWV, uv[1]);
          }
        }
        put32(p, som::STRAV, 2);
        return true;
      });
      return step == 0;
    });
  });
  if (step) return failure("YSYRA2  ", status, *status, step);
  return 0;
}

int32_t ysyraf(const double* target, int32_t* status) {
  *status = 0;
  const double T = *target;
  if (nfaces() != 1) return failure("YSYRAF  ", status, 3999, 7);
  for (int32_t b = 1; b <= nbars(); ++b) {
    if (bw(b, bar::ICTYPE) == 0) continue;
    bset(b, bar::ICTRAV, 1);
    for (const int at : {bar::ICSOM1, bar::ICSOM2})
      if (unsigned char* p = point_of(1, bw(b, at))) put32(p, som::STRAV, 1);
  }
  if (ysyra2(target, status) != 0) return failure("YSYRAF  ", status, 3999, 8);
  const int32_t F0 = nfacets(), B0 = nbars();
  int32_t step = 0;
  pp::each_face([&](int32_t f) {
    if (step || get32(pp::F(f), face::IFMAIL) != 2) return;
    int32_t st = 0;
    const int32_t support = patchwork_support(f, &st);
    if (support < 0) {
      *status = st, step = 2;
      return;
    }
    if (support == 0) return;
    const int32_t support_id = std::abs(get32(pp::F(f), face::IFJFON));
    for (int pass = 1; pass <= 3 && !step; ++pass) {
      for (int32_t q = get32(pp::F(f), face::IFCTO2), guard = 0; q >= 1 && !step && guard <= 10 * F0 + nfacets();
           ++guard) {
        int32_t splits = 0;
        bool again = true;
        while (again && !step) {
          again = false;
          if (qstate(q) == 0 || !is_triangle(q)) break;
          const int32_t pc = patch_column(q), pr = patch_row(q);
          const int32_t first = qw(q, facet::IQABAR);
          int32_t h = first, steps = 0;
          do {
            if (++steps > 2 * B0) {
              *status = 3999, step = 13;
              break;
            }
            const int32_t type = bw(h, bar::ICTYPE);
            const bool examined = bw(h, bar::ICTRAV) == 1 &&
                                  (pass == 3 || (pass == 1 && type == 6) || (pass == 2 && type < 0));
            if (examined) {
              const double* P1 = xyz(f, bw(h, bar::ICSOM1));
              const double* P2 = xyz(f, bw(h, bar::ICSOM2));
              if (!P1 || !P2) {
                *status = 27, step = 13;
                break;
              }
              double ends[6] = {P1[0], P1[1], P1[2], P2[0], P2[1], P2[2]};
              int32_t result = 0, arc = 0, pair[2] = {pc, pr};
              double dev = 0.0, cpar = 0.0, uv[2] = {0.0, 0.0}, at[3] = {0.0, 0.0, 0.0};
              const int32_t one = 1;
              int32_t r = 0;
              bool tested = true;
              if (pass != 2) {
                // Each end's local parameters seen from the facet's patch.
                double local[4];
                int32_t idx[4] = {pc, pc, pr, pr};
                for (int end = 0; end < 2; ++end) {
                  const unsigned char* p = point_of(f, bw(h, end == 0 ? bar::ICSOM1 : bar::ICSOM2));
                  const int32_t iu = get16(p, som::SIU), iv = get16(p, som::SIV);
                  local[end] = iu == pc ? getd(p, som::SWU) : iu > pc ? 1.0 : 0.0;
                  local[2 + end] = iv == pr ? getd(p, som::SWV) : iv > pr ? 1.0 : 0.0;
                }
                r = wsdifa(&one, ends, &support_id, idx, local, target, &result, &dev, &cpar, &arc, uv, pair, at,
                           &st);
              } else {
                const int32_t curve = edge_curve(-type);
                double d1 = 0.0, d2 = 0.0, t1 = 0.0, t2 = 0.0;
                int32_t a1 = 0, a2 = 0;
                if (wsddow(P1, &curve, &d1, &a1, &t1, &st) != 0 ||
                    (d1 <= T && wsddow(P2, &curve, &d2, &a2, &t2, &st) != 0)) {
                  *status = st, step = 9;
                  break;
                }
                tested = d1 <= T && d2 <= T;
                if (tested) {
                  int32_t idx[4] = {a1, a2, 0, 0};
                  double par[4] = {t1, t2, 0.0, 0.0};
                  r = wsdifa(&one, ends, &curve, idx, par, target, &result, &dev, &cpar, &arc, uv, pair, at, &st);
                }
              }
              if (r != 0) {
                if (st == 36) {
                  *status = 36, step = 10;
                  break;
                }
                result = 0;
              }
              if (tested && result == 1) {
                const int32_t cell[2] = {pc, pr};
                if (ysyra1(&f, &h, at, cell, uv, &st) != 0) {
                  *status = st, step = 5;
                  break;
                }
                if (nfacets() > 10 * F0) {
                  *status = 3999, step = 12;
                  break;
                }
                if (++splits > 100) {
                  *status = 3999, step = 11;
                  break;
                }
                qset(q, facet::IQABAR, h);
                again = true;
                break;
              }
              if (tested && (result == 2 || result == 3)) {
                unsigned char* p = point_of(f, bw(h, result == 2 ? bar::ICSOM1 : bar::ICSOM2));
                put16(p, som::SIU, static_cast<int16_t>(pair[0]));
                put16(p, som::SIV, static_cast<int16_t>(pair[1]));
                for (int c = 0; c < 3; ++c) putd(p, som::XYZ + 8 * c, at[c]);
                putd(p, som::SWU, uv[0]);
                putd(p, som::SWV, uv[1]);
              }
              mark_examined(h);
            }
            h = next_bar(h);
          } while (!step && is_bar(h) && h != qw(q, facet::IQABAR));
        }
        const int32_t next = qw(q, facet::IQFSUI);
        if (next <= 0) break;
        q = next;
      }
    }
  });
  if (step) return failure("YSYRAF  ", status, *status, step);
  return 0;
}
