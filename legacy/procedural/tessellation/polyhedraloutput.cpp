// The assembled mesh turned into model elements: one polyhedral solid or
// surface and under it one mathematical block per group of faces. A block
// holds the distinct vertices of its faces, one bar per twin pair and one
// sub-volume per run of facets of a face that came from the same grid cell,
// each facet one block face.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <set>

#include "facetables.h"
#include "kov/lxsyscomd.h"
#include "kovcdbentity.h"
#include "kovlxgutil.h"
#include "kovlxmaths.h"
#include "kovlxsystem.h"
#include "kovsolidtree.h"
#include "kovtessellation.h"
#include "kovtopology.h"
#include "pseudopoly.h"
#include "tess_internal.h"

using namespace kov::tess;
using namespace kov::tess::ft;
using namespace kov::tess::pp;

namespace {

// Stands for an element not yet created; ysymmo erases the element on failure only if it differs
// from this value.
constexpr int32_t kPlaceholder = -7777;
constexpr int32_t kLargest = 32767;  // vertex and bar numbers and lengths are 16-bit

// The faces of a group: from `first` along the face chain to `last`.
std::vector<int32_t> faces_of(int32_t first, int32_t last) {
  std::vector<int32_t> out;
  const int32_t nf = nfaces();
  // The size test bounds the walk, so a chain that loops without meeting last still ends after nf
  // faces.
  for (int32_t f = first; f >= 1 && f <= nf && static_cast<int32_t>(out.size()) < nf;) {
    out.push_back(f);
    if (f == last) break;
    f = get32(F(f), face::IFSUIV);
  }
  return out;
}

// Point numbers count from 1 within the face that owns the bar; a number out of range gives null,
// which callers must test.
unsigned char* point_of(int32_t b, bool end) {
  const FaceState s = saved_state(get32(C(b), bar::ICFACE));
  const int32_t p = get32(C(b), end ? bar::ICSOM2 : bar::ICSOM1);
  return p >= 1 && p <= count(s, kSOM) ? rec(s, kSOM, p) : nullptr;
}

// The edges of face f, from its first edge along their chain.
template <class Body>
void each_edge(int32_t f, Body body) {
  const int32_t ne = nedges(), first = get32(F(f), face::IFJARE);
  // The chain may be closed or open: the walk ends on return to the first edge, on an invalid
  // number or after ne steps.
  for (int32_t e = first, g = 0; e >= 1 && e <= ne && g < ne; ++g) {
    body(e);
    e = get32(top_record(1, e), edge::IASUIV);
    if (e == first) break;
  }
}

// Each scratch table t has three words: handle, element index and capacity. The pointer must be
// fetched again after a table has been reallocated.
double* scratch_data(const int32_t* scratch, int t) { return kov::legacy_elem(data, scratch[3 * t + 1]); }

}  // namespace

namespace kov::tess {

// Makes table t hold at least the given number of 8-byte elements. A table that is too small is
// released and allocated anew, so its contents are lost.
bool scratch_room(int32_t* scratch, int t, int32_t elements) {
  int32_t* d = &scratch[3 * t];
  if (d[0] != 0 && d[2] >= elements) return true;
  if (d[0] != 0) detes(&d[0]);
  const int32_t kind = 3;
  int32_t index = 0;
  if (altes(data, &kind, &elements, &index, &d[0]) != 0) {
    // A zero capacity makes the next request allocate again.
    d[2] = 0;
    return false;
  }
  d[1] = index, d[2] = elements;
  return true;
}

}  // namespace kov::tess

// Sizing pass before ysymm2: it computes the table sizes for vertices, bars and sub-volume words,
// and resets the marks which that pass reads. Both must get the same face range.
int32_t ysymm1(const int32_t* first, const int32_t* last, int32_t* nv, int32_t* nb, int32_t* nsv, int32_t* nd,
               int32_t* status) {
  *status = 0;
  *nv = *nb = *nsv = *nd = 0;
  int32_t step = 0;
  const std::vector<int32_t> faces = faces_of(*first, *last);
  for (const int32_t f : faces) {
    const FaceState s = saved_state(f);
    // Zero means not yet numbered to ysymm2. Another pass such as ysympt leaves 1 or 2 here, which
    // would be taken for vertex numbers.
    for (int32_t p = 1; p <= count(s, kSOM); ++p) put32(rec(s, kSOM, p), som::STRAV, 0);
  }
  for (const int32_t f : faces) {
    const FaceState s = saved_state(f);
    // A face with fewer than three points adds one sub-volume to the count and its facets are not
    // visited.
    if (count(s, kSOM) < 3) {
      ++*nsv;
      continue;
    }
    *nv += count(s, kSOM);
    int32_t cell = 0, bars = 0, edge_bars = 0;
    bool started = false;
    each_facet(f, [&](int32_t q) {
      const int32_t carr = get32(Q(q), facet::IQCARR);
      // The started flag makes the first facet count even when its cell value is 0, the initial
      // value of cell.
      if (!started || carr != cell) ++*nsv;
      started = true, cell = carr;
      each_contour(q, [&](int32_t c) {
        for (const int32_t b : ring_of(c)) {
          put32(C(b), bar::ICTRAV, 0);
          // The twin may lie in a face of another group, so it is cleared here too and keeps no
          // number from an earlier block.
          if (const int32_t t = twin_of(b)) put32(C(t), bar::ICTRAV, 0);
          ++bars;
          if (get32(C(b), bar::ICTYPE) < 0) ++edge_bars;
        }
      });
    });
    *nb += (bars + edge_bars) / 2;
  }
  // Below three vertices or bars there is no block to build. Otherwise the vertex count is capped
  // by the bar count and nd follows in 8-byte words: 4 vertices and 1 sub-volume give 40 + 2 - 20
  // = 22.
  if (*nv < 3 || *nb < 3) {
    *status = 142, step = 3;
  } else {
    *nv = std::min(*nv, *nb);
    *nd = 10 * *nv + 2 * *nsv - 20;
  }
  // Edge flags: 1 for an edge whose synonym the topology classes as other
  // than code 126.
  for (const int32_t f : faces) {
    if (step) break;
    each_edge(f, [&](int32_t e) {
      if (step) return;
      int32_t id = get32(top_record(1, e), edge::IAJELE), el = 0, synonym = 0, code = 126;
      if (giucnz(&id, &el, status) != 0) {
        step = 1;
        return;
      }
      // If recsyn finds no synonym, code keeps its initial 126 and the edge gets flag 0.
      if (recsyn(&el, &synonym) == 0) {
        const int32_t one = 1, four = 4;
        if (soacvf(&synonym, &one, &four, &code, status) != 0 || *status != 0) {
          step = 2;
          return;
        }
      }
      put32(top_record(1, e), edge::IATRAV, code != 126 ? 1 : 0);
    });
  }
  if (step) {
    trace_icod20(step, *status + 1000 * step);
    return 1;
  }
  return 0;
}

// Fills the three tables in one walk over the facets. On entry nv, nb and nd are capacities, on
// return the amounts used; nsv is output only. subvolumes and normals must address the same
// memory, seen as 16-bit units and as 8-byte reals.
int32_t ysymm2(const int32_t* solid, const int32_t* first, const int32_t* last, int32_t* nv, double* vertices,
               int32_t* nb, int16_t* bars, int32_t* nsv, int32_t* nd, int16_t* subvolumes, double* normals,
               int32_t* status) {
  *status = 0;
  const bool is_solid = kov::is_true(*solid);
  const int32_t max_v = *nv, max_b = *nb, max_words = *nd;
  int32_t vcount = 0, bcount = 0, svcount = 0, pos = 0, step = 0;
  // Only the first failure is kept; later ones do not overwrite its status and step.
  auto fail = [&](int32_t code, int32_t at) {
    if (!step) *status = code, step = at;
  };
  const std::vector<int32_t> faces = faces_of(*first, *last);
  // Tells whether the twin of a bar belongs to this block, which decides the bar attribute on a
  // surface.
  const std::set<int32_t> in_range(faces.begin(), faces.end());
  // 16-bit unit u of word w of the sub-volume area; a real at word w.
  auto u16 = [&](int32_t w, int u) -> int16_t& { return subvolumes[4 * static_cast<int64_t>(w) + u]; };
  auto number_point = [&](int32_t b, bool end) {
    unsigned char* p = point_of(b, end);
    if (!p || get32(p, som::STRAV) != 0) return;
    // Code 527 reports the 16-bit limit, 3999 a table that is too small.
    if (vcount >= max_v || vcount >= kLargest) return fail(vcount >= kLargest ? 527 : 3999, 2);
    const int32_t v = ++vcount;
    std::memcpy(vertices + 3 * static_cast<int64_t>(v - 1), p + som::XYZ, 24);
    // Every copy of the vertex in the faces around it takes its number.
    const int32_t from = end ? get32(C(b), bar::ICSUIV) : b;
    // The turn needs a bar that starts at the vertex, so an end point uses the next bar of the
    // contour. Without a valid next bar only this copy is numbered.
    if (from < 1 || from > nbars()) return put32(p, som::STRAV, v);
    turn_about(from, [&](int32_t bar, bool at_end) {
      if (unsigned char* copy = point_of(bar, at_end)) put32(copy, som::STRAV, v);
    });
    // The copy in hand is set directly as well, so its number does not depend on the turn reaching
    // it.
    put32(p, som::STRAV, v);
  };
  for (const int32_t f : faces) {
    if (step) break;
    const int32_t mail = get32(F(f), face::IFMAIL);
    // A face with mesh state -4 is left out of the block; any state other than 2 is an error.
    if (mail == -4) continue;
    if (mail != 2) {
      fail(3999, 5);
      break;
    }
    int32_t sv_at = -1, cell = 0;
    auto close_subvolume = [&] {
      if (sv_at < 0) return;
      // A sub-volume that is still just its two header words got no block face. It is cleared and
      // its room is given back.
      if (u16(sv_at, 0) > 4) {
        ++svcount;
      } else {
        std::memset(&u16(sv_at, 0), 0, 16);
        pos = sv_at;
      }
      sv_at = -1;
    };
    std::vector<int32_t> facets;
    each_facet(f, [&](int32_t q) { facets.push_back(q); });
    for (size_t k = 0; !step && k < facets.size(); ++k) {
      const int32_t q = facets[k], carr = get32(Q(q), facet::IQCARR);
      if (sv_at < 0 || carr != cell) {
        close_subvolume();
        if (pos + 2 > max_words) {
          fail(3999, 3);
          break;
        }
        sv_at = pos, cell = carr;
        // Unit 0 is the length in words, starting with the two header words, and unit 1 the number
        // of block faces. Both grow as facets are accepted.
        u16(sv_at, 0) = 2, u16(sv_at, 1) = 0, u16(sv_at, 2) = 0x41, u16(sv_at, 3) = 0;
        u16(sv_at + 1, 0) = 1, u16(sv_at + 1, 1) = 1, u16(sv_at + 1, 2) = 0, u16(sv_at + 1, 3) = 0;
        pos = sv_at + 2;
      }
      // The block face of the facet: header, normal, then its domains.
      const int32_t fa = pos;
      // Five words are the least a block face takes: one header word, three for the normal and one
      // for its domains.
      if (fa + 5 > max_words) {
        fail(3999, 3);
        break;
      }
      const int16_t flags = static_cast<int16_t>(0x41 | (get16(Q(q), facet::IQCNVX) == 2 ? 0xFF00 : 0));
      u16(fa, 0) = 0, u16(fa, 1) = 0, u16(fa, 2) = flags, u16(fa, 3) = 0;
      std::memcpy(normals + fa + 1, Q(q) + facet::QNX, 24);
      // From here positions count 16-bit units, four to a word, because the domains are packed
      // without alignment.
      int64_t cursor = 4 * static_cast<int64_t>(fa + 4);
      int32_t ndom = 0, nth = 0;
      bool first_recorded = false;
      each_contour(q, [&](int32_t c) {
        if (step) return;
        ++nth;
        const std::vector<int32_t> ring = ring_of(c);
        const int64_t d0 = cursor;
        if (d0 + 1 + static_cast<int64_t>(ring.size()) > 4 * static_cast<int64_t>(max_words)) return fail(3999, 3);
        // A domain is its number of bars followed by the bar numbers in contour order.
        subvolumes[d0] = static_cast<int16_t>(ring.size());
        int64_t at = d0 + 1;
        for (const int32_t b : ring) {
          int32_t number = get32(C(b), bar::ICTRAV);
          const int32_t t = twin_of(b);
          // Only the first of two twins creates a bar record. The number is stored on both, so the
          // second facet just refers to it.
          if (number == 0) {
            if (bcount >= max_b || bcount >= kLargest) return fail(bcount >= kLargest ? 527 : 3999, 2);
            number = ++bcount;
            put32(C(b), bar::ICTRAV, number);
            if (t) put32(C(t), bar::ICTRAV, number);
            number_point(b, false);
            number_point(b, true);
            if (step) return;
            int16_t attribute = 0;
            const int32_t type = get32(C(b), bar::ICTYPE);
            // On a solid every bar gets an attribute by its type. On a surface only bars whose
            // twin is in the same block do, and those on the block's border keep 0.
            if (is_solid || (t && in_range.count(get32(C(t), bar::ICFACE)))) {
              if (type < 0) {
                // A negative type holds the edge number. Flag 1, set by ysymm1, gives attribute 1;
                // otherwise the result is 3 on a surface and 0 on a solid.
                const int32_t e = -type;
                const int32_t flag = e <= nedges() ? get32(top_record(1, e), edge::IATRAV) : 0;
                attribute = flag == 1 ? 1 : (!is_solid && t ? 3 : 0);
              } else if (type == 6) {
                attribute = 2;
              } else if (type > 0) {
                attribute = 1;
              }
            }
            const unsigned char *p1 = point_of(b, false), *p2 = point_of(b, true);
            if (!p1 || !p2) return fail(3999, 2);
            int16_t* r = bars + 3 * static_cast<int64_t>(number - 1);
            r[0] = static_cast<int16_t>(get32(p1, som::STRAV));
            r[1] = static_cast<int16_t>(get32(p2, som::STRAV));
            r[2] = attribute;
          }
          subvolumes[at++] = static_cast<int16_t>(number);
        }
        // A contour of one or two bars is dropped by leaving the cursor where it was, so the next
        // contour overwrites it; its bars keep their numbers. If the first contour is dropped, a
        // later one that qualifies is an error, as it would take the first place.
        if (ring.size() > 2) {
          if (nth > 1 && !first_recorded) return fail(3999, 6);
          if (nth == 1) first_recorded = true;
          ++ndom;
          cursor = at;
        }
      });
      if (step) break;
      if (ndom == 0) {
        // With no domain the header and normal are wiped. pos still equals fa, so the next block
        // face reuses the room.
        std::memset(&u16(fa, 0), 0, 8 * 5);
      } else {
        // The length is rounded up to whole words. A triangle at fa = 2 starts its domain at unit
        // 24 and ends at 28, giving 31 / 4 = 7, minus 2 = 5 words.
        const int32_t length = static_cast<int32_t>((cursor + 3) / 4) - fa;
        u16(fa, 0) = static_cast<int16_t>(length), u16(fa, 1) = static_cast<int16_t>(ndom);
        const int32_t sv_length = u16(sv_at, 0) + length;
        // The length is kept in a 16-bit unit of the header, so a longer sub-volume cannot be
        // stored.
        if (sv_length > kLargest) {
          fail(527, 2);
          break;
        }
        u16(sv_at, 0) = static_cast<int16_t>(sv_length);
        ++u16(sv_at, 1);
        pos = fa + length;
      }
      // The run ends before a facet of another cell or after the last facet of the face, so a
      // sub-volume never spans two faces.
      const bool next_other = k + 1 >= facets.size() || get32(Q(facets[k + 1]), facet::IQCARR) != carr;
      if (next_other) close_subvolume();
    }
  }
  *nv = vcount, *nb = bcount, *nsv = svcount, *nd = pos;
  if (step) {
    trace_icod(step, "YSYMM2  ", *status + 1000 * step);
    return 1;
  }
  return 0;
}

// Builds one block in scratch table 0: five header words, the vertices, the sub-volumes, then the
// bars. Tables 1 and 2 hold bars and sub-volumes until their final sizes are known. size stays 0
// on failure.
int32_t ysym14(const int32_t* solid, const int32_t* first, const int32_t* last, int32_t* scratch, int32_t* size,
               int32_t* status) {
  *status = 0;
  *size = 0;
  int32_t step = 0, nv = 0, nb = 0, nsv = 0, nd = 0;
  if (ysymm1(first, last, &nv, &nb, &nsv, &nd, status) != 0) {
    step = 1;
  } else if (!scratch_room(scratch, 0, 3 * nv + 5) || !scratch_room(scratch, 1, (3 * nb + 3) / 4) ||
             !scratch_room(scratch, 2, nd)) {
    *status = 36, step = 2;
  }
  if (!step) {
    // Units that ysymm2 does not write, such as the padding after the last bar, must be zero in
    // the block.
    std::memset(scratch_data(scratch, 1), 0, 8u * static_cast<size_t>(scratch[5]));
    std::memset(scratch_data(scratch, 2), 0, 8u * static_cast<size_t>(scratch[8]));
    double* block = scratch_data(scratch, 0);
    // The vertices go straight to their final place behind the header. Table 2 is passed twice,
    // once as 16-bit units and once as reals for the normals.
    if (ysymm2(solid, first, last, &nv, block + 5, &nb, reinterpret_cast<int16_t*>(scratch_data(scratch, 1)), &nsv,
               &nd, reinterpret_cast<int16_t*>(scratch_data(scratch, 2)), scratch_data(scratch, 2), status) != 0) {
      step = 3;
    } else if (nsv == 0 || nv == 0 || nb == 0) {
      const int32_t mode = 2, category = 7, none = 0;
      int32_t st = 0;
      ysyerw(&mode, &category, &none, nullptr, &none, nullptr, &st);
      *status = 142, step = 6;
    }
  }
  if (!step) {
    // ibar is the word where the bars start, counted from 1. With nv = 4, nd = 12 and nb = 5 the
    // bars take 18 / 4 = 4 words, length is 12 + 12 + 5 + 4 = 33 and ibar is 30.
    const int32_t bar_words = (3 * nb + 3) / 4, length = 3 * nv + nd + 5 + bar_words, ibar = 3 * nv + nd + 6;
    if (scratch[2] < length) {
      const int32_t kind = 3;
      // The existing handle and index are passed on because the vertices already in the table are
      // still needed; scratch_room would drop them.
      int32_t index = scratch[1];
      if (altes(data, &kind, &length, &index, &scratch[0]) != 0) *status = 36, step = 2;
      else scratch[1] = index, scratch[2] = length;
    }
    if (!step) {
      // The pointer is taken again, since the index may have changed in the reallocation.
      double* block = scratch_data(scratch, 0);
      const int16_t counts[4] = {static_cast<int16_t>(nv), static_cast<int16_t>(nsv), static_cast<int16_t>(nb), 0};
      const int32_t word2[2] = {ibar, 2};
      std::memcpy(block, counts, 8);
      std::memcpy(block + 1, word2, 8);
      std::memcpy(block + 5 + 3 * nv, scratch_data(scratch, 2), 8u * static_cast<size_t>(nd));
      std::memcpy(block + ibar - 1, scratch_data(scratch, 1), 8u * static_cast<size_t>(bar_words));
      // The box; a box the model range refuses is left empty (zeros).
      float box[6] = {0, 0, 0, 0, 0, 0};
      if (xyzvol(block + 5, &nv, box, status) != 0 && *status != 250) {
        step = 4;
      } else {
        if (*status == 250) std::fill(box, box + 6, 0.0f);
        *status = 0;
        // The six floats fill the last three header words, just before the vertices.
        std::memcpy(block + 2, box, sizeof box);
        *size = length;
      }
    }
  }
  if (step) {
    trace_icod(step, "YSYM14  ", *status + 1000 * step);
    return 1;
  }
  return 0;
}

// Builds and attaches one block per group of faces. The parent element is created once the first
// block is ready, so a failure before that leaves nothing to erase. On failure result stays 0.
int32_t ysymmo(const int32_t* solid, int32_t* scratch, int32_t* result, int32_t* status) {
  *status = 0;
  *result = 0;
  int32_t element = kPlaceholder, step = 0;
  const int32_t nf = nfaces();
  // The group count is read from the last face, so that face must carry the highest group number.
  const int32_t groups = nf >= 1 ? get16(F(nf), face::I2FNUF) : 0;
  // No group: no element to define (the placeholder is never handed on).
  if (groups < 1) *status = 3999, step = 1;
  int32_t last = 0;
  for (int32_t g = 1; !step && g <= groups; ++g) {
    // Each group is taken to start at the face number after the end of the previous one.
    const int32_t first = last + 1;
    if (groups == 1) {
      last = nf;
    } else {
      last = first;
      for (int32_t f = first, guard = 0; f >= 1 && f <= nf && guard < nf; ++guard) {
        // The walk stops at the first face of a later group, which leaves last on the final face
        // of this group.
        if (get16(F(f), face::I2FNUF) > g) break;
        last = f;
        f = get32(F(f), face::IFSUIV);
      }
    }
    int32_t size = 0;
    if (ysym14(solid, &first, &last, scratch, &size, status) != 0) {
      step = 3;
      break;
    }
    if (g == 1) {
      const int32_t zero = 0;
      const int16_t history = 0;
      const int32_t made = kov::is_true(*solid) ? defpso(&zero, &history, &zero, &zero, &zero, &element, status)
                                                : defpsu(&zero, &history, &zero, &zero, &zero, &element, status);
      if (made != 0) {
        step = kov::is_true(*solid) ? 5 : 6;
        // A failed definition resets the placeholder, so the clean-up below does not erase an
        // element that was never made.
        element = kPlaceholder;
        break;
      }
    }
    int32_t block_element = 0;
    // The block is handed over before the next group refills the same scratch table.
    if (defpel(&element, reinterpret_cast<const int32_t*>(scratch_data(scratch, 0)), &size, &block_element, status) !=
        0) {
      step = 7;
      break;
    }
  }
  if (!step) {
    const int32_t zero = 0;
    int32_t st = 0;
    // The status of solmod is kept apart and does not change the outcome.
    solmod(&element, &zero, &zero, &zero, &st);
    giupla(&element, result);
    return 0;
  }
  // A polyhedral element left without all its blocks is erased.
  if (element != kPlaceholder) {
    // A separate status keeps the code of the original failure for the caller.
    int32_t st = 0;
    mbueff(&element, &st);
  }
  // These four codes are returned and traced without the ysyerw call.
  if (*status != 527 && *status != 201 && *status != 36 && *status != 200) {
    const int32_t mode = 2, category = 6, none = 0;
    int32_t st = 0;
    ysyerw(&mode, &category, &none, nullptr, &none, nullptr, &st);
  }
  trace_icod(step, "YSYMMO  ", *status + 1000 * step);
  return 1;
}
