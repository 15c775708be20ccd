// The triangulated mesh written as triangle tables: points, normals,
// primitives (strips, fans, groups of separate triangles) face by face,
// the correspondence of each face to its first primitive, and the seams
// between faces as pairs of output points.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <array>
#include <vector>

#include "facetables.h"
#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "kovcdbentity.h"
#include "kovlxmaths.h"
#include "kovlxsystem.h"
#include "kovpending.h"
#include "kovtessellation.h"
#include "pseudopoly.h"
#include "tess_internal.h"
#include "kov/legacy.h"

using namespace kov::tess;
using namespace kov::tess::ft;
using namespace kov::tess::pp;

namespace {

// A caller's table (handle, element index, capacity, count, kind) of
// `width`-word records on `base` resized to `capacity` records, contents kept.
bool resize(void* base, int32_t* d, int32_t capacity, int32_t width, int32_t kind) {
  // Words, not records, are what altes is asked for: 1000 records of width 3 make 3000 words.
  const int32_t words = capacity * width;
  // The old index counts only while a handle exists; without one, whatever d[1] holds is replaced
  // by 0.
  int32_t index = d[0] ? d[1] : 0;
  if (altes(base, &kind, &words, &index, &d[0]) != 0) return false;
  // Index, capacity and kind change only once altes has succeeded. The count d[3] is left alone,
  // so callers can go on appending behind the kept records.
  d[1] = index, d[2] = capacity, d[4] = kind;
  return true;
}
// Records are numbered from 1 and the table index is itself one-based. With d[1] = 101, width 3
// and k = 2 the offset is 100 + 3 = 103 reals from base.
double* real_record(double* base, const int32_t* d, int32_t k, int32_t width) {
  return kov::at_elements(base, static_cast<std::ptrdiff_t>(d[1]) - 1 + static_cast<std::ptrdiff_t>(width) * (k - 1));
}

// Appends a normal; 0 when the table cannot grow.
int32_t add_normal(double* nbase, int32_t* nd, const double* n, double sign) {
  // Growth is by 1000 records beyond the present count, so the table is not resized for each
  // normal.
  if ((nd[0] == 0 || nd[3] + 1 > nd[2]) && !resize(nbase, nd, nd[3] + 1000, 3, 3)) return 0;
  // The count is raised before it is used, so the first normal is number 1 and 0 stays free to
  // mean failure.
  double* r = real_record(nbase, nd, ++nd[3], 3);
  for (int c = 0; c < 3; ++c) r[c] = sign * n[c];
  return nd[3];
}

void trace_g00(int32_t code) { bftier(&code, "YSYG00;", 7); }

}  // namespace

// Builds the primitives of one face in a work array as runs of (type, point count, point numbers),
// then copies them to the triangle table with output point numbers in place of the face's own. A
// point gets its output number at its first use, kept in its STRAV word, so the caller must have
// cleared STRAV and loaded the face's tables beforehand. Returns 1 with the status set on failure.
int32_t ysysst(const int32_t* face_no, int32_t* scratch, int32_t* prims, double* pbase, int32_t* pdesc,
               double* nbase, int32_t* ndesc, int32_t* tbase, int32_t* tdesc, int32_t* status) {
  *status = 0;
  *prims = 0;
  const Flags& fl = flags();
  const int32_t f = *face_no;
  int32_t step = 0;
  // A non-zero step makes the later stages skip themselves, so the code runs on to the single exit
  // at the end. There the trace combines both values: status 36 at step 4 gives 4036.
  auto fail = [&](int32_t code, int32_t at) {
    *status = code;
    step = at;
  };
  int32_t T = 0, H = 0, highest = 0, start = scratch[1], end = 0, tri = 0, next = 0, prev = 0, opp = 0, bar = 0,
          counter = 0;
  // The scratch words live from one face to the next: words 0 to 2 serve this call, words 3 to 5
  // describe the primitive work array (handle, index, capacity).
  ysyex2(&f, &T, &H, &highest, &start, &end, &tri, &next, &prev, &opp, &bar, &counter, &scratch[0], &scratch[2],
         status);
  bool not_all_triangles = false;
  // A status of -1 does not stop the work. The tables are still built for this face and the -1 is
  // reported at the very end.
  if (*status == -1) {
    not_all_triangles = true;
    *status = 0;
  } else if (*status != 0) {
    fail(*status, 8);
  }
  // The start index is kept for the next face only when the extraction went well.
  if (!step) scratch[1] = start;
  if (!step && T > 0) {
    int32_t* prim = scratch + 3;
    if (prim[0] == 0 || prim[2] < 5 * T) {
      // Five words per triangle cover the worst case, in which each triangle is a primitive of its
      // own: type, count and three points. A longer strip or fan needs fewer words per triangle.
      const int32_t kind = 3, size = 5 * T + 1000;
      int32_t index = prim[0] ? prim[1] : 0;
      if (altes(data, &kind, &size, &index, &prim[0]) != 0) fail(36, 4);
      else prim[1] = index, prim[2] = size;
    }
    // Room for the primitive count and the runs, where each point may take two words when normals
    // are written. One lone triangle with normals needs 1 + 2 + 6 = 9 words, within the 11 asked
    // for.
    if (!step && (tdesc[0] == 0 || tdesc[2] < tdesc[3] + 10 * T + 1) &&
        !resize(tbase, tdesc, tdesc[3] + 10 * T + 1001, 1, 2))
      fail(36, 4);
  }
  if (!step && T > 0) {
    auto arr = [](int32_t index) { return reinterpret_cast<int32_t*>(kov::legacy_elem(data, index)); };
    int32_t *st = arr(start), *en = arr(end), *tr = arr(tri), *nx = arr(next), *pv = arr(prev), *op = arr(opp),
            *cn = arr(counter);
    // scratch[4] is prim[1], read only now because the resize above may have changed it.
    int32_t* out = reinterpret_cast<int32_t*>(kov::legacy_elem(data, scratch[4]));
    int32_t used = 0;
    // Fans come first and strips are appended behind them at out + used, both working on the same
    // connectivity arrays. The order of the primitives in the output follows from this.
    if (fl.fans) {
      int32_t fans = 0, length = 0, st2 = 0;
      ysysfa(&H, &highest, st, en, tr, nx, pv, op, cn, &fans, out, &length, &st2);
      *prims += fans, used += length;
    }
    if (fl.strips) {
      int32_t count = 0, length = 0, st2 = 0;
      ysyst0(&H, st, en, tr, nx, pv, op, &count, out + used, &length, &st2);
      *prims += count, used += length;
    }
    // One primitive of type 2 holds all the triangles, taking the magnitude of each start entry as
    // the point number. The walk below steps by the announced 3 * T while used is 2 + H, so H has
    // to equal 3 * T: two triangles give the header 2, 6 and used = 8.
    if (fl.separate && !fl.fans && !fl.strips) {
      out[0] = 2, out[1] = 3 * T;
      for (int32_t h = 1; h <= H; ++h) out[1 + h] = std::abs(st[h - 1]);
      used = 2 + H;
      *prims = 1;
    }
    int32_t* tw = kov::legacy_elem(tbase, tdesc[1]);  // word 1 of the triangle table
    // The table's count is also the zero-based place of the next free word. It is advanced in a
    // local and stored back only if the whole face succeeds.
    int32_t w = tdesc[3];
    tw[w++] = *prims;
    // The face's normals: one for a plane, one per point on a patchwork.
    const int32_t jfon = get32(F(f), face::IFJFON);
    // A negative IFJFON means the face looks against its support, so the support's normals are
    // reversed. The magnitude names the support.
    const double sign = jfon > 0 ? 1.0 : -1.0;
    int32_t support_type = 0, face_normal = 0;
    const double* patches = nullptr;
    if (fl.normal_table) {
      int32_t id = std::abs(jfon), el = 0, sub = 0, address = 0, length = 0;
      const int32_t kind = 2;
      if (giucnz(&id, &el, status) != 0) {
        fail(*status, 6);
      } else {
        lectyp(&el, &support_type, &sub);
        // Only types 4 (plane) and 5 (patchwork) have their kind 2 record read; other supports
        // fall to the facet normal below.
        if ((support_type == 4 || support_type == 5) && adres1(&el, &kind, &address, &length) != 0) {
          fail(27, 7);
        } else if (support_type == 4 || support_type == 5) {
          const double* r = kov::shw::record(address);
          if (support_type == 4) {
            double n[3] = {0, 0, 0}, d = 0;
            eqcarp(r, &n[0], &n[1], &n[2], &d);
            // A single normal is added for a plane, and its number is repeated beside each vertex
            // of the face.
            if (!(face_normal = add_normal(nbase, ndesc, n, sign))) fail(36, 4);
          } else {
            patches = r;
          }
        }
        if (!step && support_type != 4 && support_type != 5) {
          // Any other support: the normal of the face's first live facet
          // serves every vertex, so that each entry names a normal of this face.
          double n[3] = {0, 0, 1};
          // Follows the face's facet chain to the first one with a non-zero IQTYPE. The counter g
          // ends the walk after nfacets() steps should the chain loop, and (0, 0, 1) remains if no
          // such facet is found.
          for (int32_t q = get32(F(f), face::IFCTO2), g = 0; q >= 1 && q <= nfacets() && g < nfacets(); ++g) {
            if (get16(Q(q), facet::IQTYPE) != 0) {
              std::memcpy(n, Q(q) + facet::QNX, 24);
              break;
            }
            q = get32(Q(q), facet::IQFSUI);
          }
          // The facet normal is used as stored, with sign 1.0: the orientation in jfon applies to
          // the support's normal, not to this one.
          if (!(face_normal = add_normal(nbase, ndesc, n, 1.0))) fail(36, 4);
        }
      }
    }
    // The unit normals the walk below asks of a patchwork, taken first for
    // the points of each patch together (the evaluation takes several at a
    // time): a point's normal does not depend on the others'. A point needs
    // one at its first use in this face if it is new to the tables or has
    // none yet.
    struct Wanted {
      // One-based position of the patch inside the support's record, and the key by which points
      // are grouped.
      int32_t adr;
      double u, v;
    };
    // Static so that the storage is reused from face to face; each list is refilled before it is
    // read. It also lets the sort's comparison use `wanted` without capturing it.
    static std::vector<Wanted> wanted;
    static std::vector<int32_t> wanted_of, order;
    static std::vector<double> normals, us, vs, nor;
    if (!step && patches) {
      wanted.clear();
      // Indexed by point number, hence the extra entry. 0 means not met yet, -1 met but needing no
      // normal, and a positive value is the one-based place of the point in `wanted`.
      wanted_of.assign(static_cast<std::size_t>(count(kSOM)) + 1, 0);
      const int32_t ncu = kov::load<int16_t>(patches, 0), ncv = kov::load<int16_t>(patches, 2);
      for (int32_t at = 0; at < used; at += 2 + out[at + 1])
        for (int32_t e = 0; e < out[at + 1]; ++e) {
          const int32_t point = out[at + 2 + e];
          if (point < 1 || point >= static_cast<int32_t>(wanted_of.size()) || wanted_of[point] != 0) continue;
          const unsigned char* p = rec(kSOM, point);
          wanted_of[point] = -1;
          // This must agree with the walk below. A point with STRAV 0 counts as new even if SBAR
          // holds something, because the walk clears SBAR when it outputs the point.
          if (get32(p, som::STRAV) != 0 && get32(p, som::SBAR) != 0) continue;
          const int32_t iu = patch_on_surface(get16(p, som::SIU), ncu);
          const int32_t iv = patch_on_surface(get16(p, som::SIV), ncv);
          int32_t adr = 0;
          adrcar(patches, &iu, &iv, &adr);
          wanted.push_back({adr, getd(p, som::SWU), getd(p, som::SWV)});
          wanted_of[point] = static_cast<int32_t>(wanted.size());
        }
      order.resize(wanted.size());
      for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int32_t>(i);
      // Indices are sorted rather than the points, so the places recorded in wanted_of stay valid.
      // Equal patches keep their order of first use.
      std::stable_sort(order.begin(), order.end(),
                       [](int32_t x, int32_t y) { return wanted[x].adr < wanted[y].adr; });
      normals.assign(3 * wanted.size(), 0.0);
      for (std::size_t at = 0; at < order.size();) {
        std::size_t end = at + 1;
        while (end < order.size() && wanted[order[end]].adr == wanted[order[at]].adr) ++end;
        const int32_t n = static_cast<int32_t>(end - at), none = 0, unit = 2;
        us.resize(n), vs.resize(n), nor.assign(3 * static_cast<std::size_t>(n), 0.0);
        for (int32_t q = 0; q < n; ++q) us[q] = wanted[order[at + q]].u, vs[q] = wanted[order[at + q]].v;
        // One call evaluates all the points from `at` up to `end`, which lie on the same patch.
        colt(patches + (wanted[order[at]].adr - 1), us.data(), vs.data(), &n, &n, &none, &none, &none, &none, &none,
             &none, &unit, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nor.data());
        // The evaluation returns all x, then all y, then all z, whereas `normals` keeps three
        // values per point. With n = 4, the y of point q = 1 comes from nor[5].
        for (int32_t q = 0; q < n; ++q)
          for (int c = 0; c < 3; ++c) normals[3 * static_cast<std::size_t>(order[at + q]) + c] = nor[c * n + q];
        at = end;
      }
    }
    // Must match the record width ysyg00 uses to size the same table: three coordinates, plus one
    // real for the patch numbers and two for the parameters.
    const int32_t k = fl.surface_params ? 6 : 3;
    for (int32_t at = 0; !step && at < used;) {
      const int32_t type = out[at], npts = out[at + 1];
      tw[w++] = type, tw[w++] = npts;
      for (int32_t e = 0; !step && e < npts; ++e) {
        unsigned char* p = rec(kSOM, out[at + 2 + e]);
        // STRAV 0 marks the first use in the output. Later uses, in this or another primitive of
        // the face, find the number here and add no second record.
        if (get32(p, som::STRAV) == 0) {
          if ((pdesc[0] == 0 || pdesc[3] + 1 > pdesc[2]) && !resize(pbase, pdesc, pdesc[3] + 1000, k, 3)) {
            fail(36, 4);
            break;
          }
          double* r = real_record(pbase, pdesc, ++pdesc[3], k);
          std::memcpy(r, p + som::XYZ, 24);
          if (fl.surface_params) {
            const int32_t iuv[2] = {get16(p, som::SIU), get16(p, som::SIV)};
            // Two 32-bit patch numbers share the eight bytes of the fourth real, so a reader must
            // copy them out as integers and not read that real as a number.
            std::memcpy(r + 3, iuv, 8);
            r[4] = getd(p, som::SWU), r[5] = getd(p, som::SWV);
          }
          put32(p, som::STRAV, pdesc[3]);
          // From here on SBAR holds the number of the point's normal, so any earlier content has
          // to go.
          put32(p, som::SBAR, 0);
        }
        if (patches && get32(p, som::SBAR) == 0) {
          const int32_t point = out[at + 2 + e];
          const int32_t which =
              point >= 1 && point < static_cast<int32_t>(wanted_of.size()) ? wanted_of[point] : 0;
          // A point without a prepared normal and a table that cannot grow both yield 0, and both
          // end as status 36.
          const int32_t number =
              which > 0 ? add_normal(nbase, ndesc, normals.data() + 3 * static_cast<std::size_t>(which - 1), sign) : 0;
          if (!number) {
            fail(36, 4);
            break;
          }
          put32(p, som::SBAR, number);
        }
        tw[w++] = get32(p, som::STRAV);
        // With normals, each vertex is a pair (point, normal). A separate triangle then reads 2,
        // 3, p1, n1, p2, n2, p3, n3.
        if (fl.normal_table) tw[w++] = patches ? get32(p, som::SBAR) : face_normal;
      }
      at += 2 + npts;
    }
    // On failure the count keeps its old value, so words already written for this face do not
    // belong to the table.
    if (!step) tdesc[3] = w;
  }
  // Raised only after the face's tables are complete; the return value is still 1, which makes
  // ysyg00 stop.
  if (!step && not_all_triangles) fail(-1, 5);
  if (step) {
    trace_icod(step, "YSYSST  ", *status + 1000 * step);
    return 1;
  }
  return 0;
}

// Clears the point marks of all the faces, reserves the tables, then follows the face chain from
// face 1, loading each face and having ysysst append it. The numbers left in the STRAV words are
// what ysyg01 reads to pair points across seams, so this routine has to run before it.
int32_t ysyg00(int32_t* scratch, double* pbase, int32_t* pdesc, double* nbase, int32_t* ndesc, int32_t* tbase,
               int32_t* tdesc, int32_t* cbase, int32_t* cdesc, int32_t* faces, int32_t* status) {
  *status = 0;
  *faces = 0;
  const Flags& fl = flags();
  const int32_t k = fl.surface_params ? 6 : 3, nf = nfaces();
  int32_t step = 0;
  // The output needs the coordinates in every point record.
  if (!fl.coordinates) {
    *status = 3999;
    trace_g00(3999 + 1000);
    return 1;
  }
  for (int32_t b = 1; b <= nbars(); ++b) put32(C(b), bar::ICTRAV, 0);
  int64_t M = 0;
  // Output numbers left from an earlier run would make ysysst skip points as already written. The
  // total is summed in 64 bits so that it can be checked before it is narrowed.
  for (int32_t f = 1; f <= nf; ++f) {
    const FaceState s = saved_state(f);
    const int32_t np = count(s, kSOM);
    for (int32_t p = 1; p <= np; ++p) put32(rec(s, kSOM, p), som::STRAV, 0);
    M += np;
  }
  int32_t nq = nfacets();
  // With M at most INT32_MAX / 8, m records of six words still fit a 32-bit word count.
  if (M > INT32_MAX / 8 || static_cast<int64_t>(nf) + 5 * static_cast<int64_t>(nq) > INT32_MAX / 2) {
    *status = 36, step = 1;
  }
  const int32_t m = static_cast<int32_t>(M);
  // Room for the correspondence records and for every face point, counted
  // in records after those already in the tables.
  if (!step && (cdesc[0] == 0 || cdesc[2] < cdesc[3] + nf) && !resize(cbase, cdesc, cdesc[3] + nf, 1, 3))
    *status = 36, step = 1;
  if (!step && (pdesc[0] == 0 || pdesc[2] < pdesc[3] + m) && !resize(pbase, pdesc, pdesc[3] + m, k, 3))
    *status = 36, step = 1;
  if (!step && fl.normal_table && (ndesc[0] == 0 || ndesc[2] < ndesc[3] + m) &&
      !resize(nbase, ndesc, ndesc[3] + m, 3, 3))
    *status = 36, step = 1;
  // Only a first estimate, one count word per face and five words per facet; ysysst enlarges the
  // table when a face needs more.
  if (!step && (tdesc[0] == 0 || tdesc[2] < nf + 5 * nq) && !resize(tbase, tdesc, nf + 5 * nq, 1, 2))
    *status = 36, step = 1;
  int32_t n = 0;
  // The chain ends at a link outside 1 to nf, and the guard stops it after nf faces if the links
  // form a loop.
  for (int32_t f = nf >= 1 ? 1 : 0, guard = 0; !step && f >= 1 && f <= nf && guard < nf; ++guard) {
    const int32_t w = tdesc[3], load = 2;
    // Must precede ysysst, which reads the points of the current face without naming it.
    ysysio(&load, &f, status);
    if (*status != 0) {
      step = 2;
      break;
    }
    int32_t prims = 0;
    if (ysysst(&f, scratch, &prims, pbase, pdesc, nbase, ndesc, tbase, tdesc, status) != 0) {
      step = 3;
      break;
    }
    // ysysst writes nothing for a face without triangles. A count of 0 is added here so that the
    // face's correspondence record still points at a count word.
    if (prims == 0) {
      if (tdesc[3] >= tdesc[2] && !resize(tbase, tdesc, tdesc[2] + 1000, 1, 2)) {
        *status = 36, step = 1;
        break;
      }
      tbase[tdesc[1] - 1 + tdesc[3]] = 0;
      ++tdesc[3];
    }
    const unsigned char* fr = F(f);
    // A correspondence record is two 32-bit words, hence the factor 2.
    int32_t* c = cbase + 2 * static_cast<int64_t>(cdesc[1] - 1 + n);
    // The face's element number is negated when I2FCAN is 4.
    c[0] = get16(fr, face::I2FCAN) == 4 ? -get32(fr, face::IFJELE) : get32(fr, face::IFJELE);
    // One-based position of the face's primitive count: for the first face of an empty table w is
    // 0 and 1 is stored.
    c[1] = w + 1;
    ++n;
    f = get32(fr, face::IFSUIV);
  }
  *faces = n;
  if (step) {
    trace_g00(*status + 1000 * step);
    return 1;
  }
  return 0;
}

// Works in three passes over the contours: the first bounds the size and clears the marks, the
// second collects each seam as pairs of output point numbers, the third writes the records. The
// point numbers come from the STRAV words filled by ysyg00.
int32_t ysyg01(int32_t* rbase, int32_t* rdesc, int32_t* status) {
  *status = 0;
  for (int k = 0; k < 4; ++k) rdesc[k] = 0;
  const int32_t nc = ncontours(), nb = nbars(), nf = nfaces(), ne = nedges();
  auto R = [](int32_t c) { return to2_record(2, c); };
  // Calls f(bar) for the bars of a run, first to last along the border.
  auto each_bar = [&](int32_t c, auto f) {
    const int32_t first = get32(R(c), contour::IRFRST), last = get32(R(c), contour::IRLAST);
    int32_t seen = 0;
    // The last bar is included, since the test for it comes after the call. At most nb bars are
    // visited, so a run that never reaches its last bar still ends.
    for (int32_t b = first; b >= 1 && b <= nb && seen < nb;) {
      f(b);
      ++seen;
      if (b == last) break;
      b = get32(C(b), bar::ICAPRE);
    }
  };
  int64_t K = 0;
  for (int32_t c = 1; c <= nc; ++c) {
    put32(R(c), contour::IRTRAV, 0);
    int64_t bars = 0;
    if (get32(R(c), contour::IRFRST)) each_bar(c, [&](int32_t) { ++bars; });
    // A run of n bars has n + 1 points. With the three heading records added later, a contour of 4
    // bars counts for 8 records; skipped contours are counted too, so the total is an upper bound.
    K += 1 + bars;
  }
  // An out-of-range face gives -1, which fails the test for a non-negative value below.
  auto mailed = [&](int32_t f) { return f >= 1 && f <= nf ? get32(F(f), face::IFMAIL) : -1; };
  auto jele = [&](int32_t f) { return f >= 1 && f <= nf ? get32(F(f), face::IFJELE) : 0; };
  auto ajele = [&](int32_t e) { return e >= 1 && e <= ne ? get32(top_record(1, e), edge::IAJELE) : 0; };
  // Gives 0 for a face or point out of range, and also for a point that was never output.
  auto number = [&](int32_t f, int32_t p) {
    if (f < 1 || f > nf) return 0;
    const FaceState s = saved_state(f);
    return p >= 1 && p <= count(s, kSOM) ? get32(rec(s, kSOM, p), som::STRAV) : 0;
  };
  // Blocks: face record, edge record, (count, next), the point pairs (of
  // `pairs` from `from`, `count` of them). Both lists are kept for the
  // thread from call to call and only cleared.
  struct Block {
    int32_t face[2], edge[2];
    std::size_t from, count;
  };
  thread_local std::vector<Block> blocks;
  thread_local std::vector<std::array<int32_t, 2>> pairs;
  blocks.clear();
  pairs.clear();
  for (int32_t c = nc >= 1 ? 1 : 0, guard = 0; c >= 1 && c <= nc && guard < nc; ++guard) {
    const unsigned char* r = R(c);
    const int32_t first = get32(r, contour::IRFRST), f1 = get32(r, contour::IRFAC1), f2 = get32(r, contour::IRFAC2);
    const int32_t a1 = get32(r, contour::IRARE1), a2 = get32(r, contour::IRARE2);
    // A seam between two faces is kept only from the side where f1 is the lower number: faces 3
    // and 7 are taken as (3, 7) and dropped as (7, 3). A border with a single face has f2 = 0 and
    // is kept.
    const bool wanted = first != 0 && get32(r, contour::IRTRAV) == 0 && (f2 == 0 || f1 < f2) && a1 >= 0 &&
                        (f2 == 0 || a2 >= 0) && mailed(f1) >= 0 && (f2 == 0 || mailed(f2) >= 0);
    if (wanted) {
      Block b{{jele(f1), f2 ? jele(f2) : 0}, {ajele(a1), a2 ? ajele(a2) : 0}, pairs.size(), 0};
      // The two edges are named only if the first one's IAJUML link leads to the second; otherwise
      // both are written as 0.
      if (a1 >= 1 && a1 <= ne && a2 != 0 && get32(top_record(1, a1), edge::IAJUML) != a2) b.edge[0] = b.edge[1] = 0;
      auto twin = [&](int32_t bar_no) {
        const int32_t t = get32(C(bar_no), bar::ICJUME);
        return t >= 1 && t <= nb ? t : 0;
      };
      const int32_t t0 = twin(first);
      // The twin bar runs the other way, so starts are matched with ends. If a bar goes from
      // output point 4 to 9 and its twin from 12 to 15, the pairs are (4, 15) and then (9, 12).
      pairs.push_back({number(f1, get32(C(first), bar::ICSOM1)),
                       f2 && t0 ? number(f2, get32(C(t0), bar::ICSOM2)) : 0});
      each_bar(c, [&](int32_t bar_no) {
        const int32_t t = twin(bar_no);
        pairs.push_back({number(f1, get32(C(bar_no), bar::ICSOM2)),
                         f2 && t ? number(f2, get32(C(t), bar::ICSOM1)) : 0});
      });
      b.count = pairs.size() - b.from;
      put32(R(c), contour::IRTRAV, 1);
      blocks.push_back(b);
    }
    const int32_t next = get32(r, contour::IRSUIV);
    c = next;
  }
  const int64_t size = 3 * static_cast<int64_t>(nc) + K;
  int32_t index = 0;
  const int32_t kind = 3, words = static_cast<int32_t>(std::max<int64_t>(size, 1));
  if (size > INT32_MAX / 2 || altes(rbase, &kind, &words, &index, &rdesc[0]) != 0) {
    *status = 36;
    trace_icod(1, "YSYG01  ", 36 + 1000);
    return 1;
  }
  rdesc[1] = index, rdesc[2] = words;
  // Written with consecutive seams of the same faces and edges joined into
  // one face block.
  int32_t* out = rbase + 2 * static_cast<int64_t>(index - 1);
  int32_t w = 0, open = -1;  // open: record of the last seam block's (count, next)
  for (size_t i = 0; i < blocks.size(); ++i) {
    const Block& b = blocks[i];
    // Only the block just before is compared, so equal faces and edges further apart are not
    // joined.
    const bool joins = i > 0 && open >= 0 && std::equal(b.face, b.face + 2, blocks[i - 1].face) &&
                       std::equal(b.edge, b.edge + 2, blocks[i - 1].edge);
    if (joins) {
      // Sets the `next` word of the previous block: a further edge block follows directly, with no
      // face record in between.
      out[2 * open + 1] = 1;
    } else {
      out[2 * w] = b.face[0], out[2 * w + 1] = b.face[1], ++w;
    }
    out[2 * w] = b.edge[0], out[2 * w + 1] = b.edge[1], ++w;
    open = w;
    // Written with next = 0, which stands unless the following block joins. A lone seam of 4 bars
    // gives the faces, the edges, (5, 0) and five pairs, 8 records in all.
    out[2 * w] = static_cast<int32_t>(b.count), out[2 * w + 1] = 0, ++w;
    for (std::size_t k = b.from; k < b.from + b.count; ++k) out[2 * w] = pairs[k][0], out[2 * w + 1] = pairs[k][1], ++w;
  }
  // The count of records in use, which may be less than the capacity in rdesc[2].
  rdesc[3] = w;
  return 0;
}
