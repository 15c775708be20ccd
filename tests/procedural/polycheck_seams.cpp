// The pseudo-polyhedron tables a test lays out for their consistency check,
// compiled into the testing build of the library (see polycheck_testing.h).
#include "polycheck_testing.h"

#include <cstring>

#include "facetables.h"
#include "kovlxsystem.h"
#include "kovtessellation.h"
#include "tess_internal.h"

namespace kov::tess::testing {

// Builds face 1 from the layout, with its points, bars and facets numbered from 1, and hands back
// what ysyfd7 answers for it. A ring must hold at least one bar, since its first is read
// unchecked.
int32_t run_check(const CheckLayout& layout, int32_t mode, int32_t* status) {
  using namespace kov::tess::ft;
  ysyinc();
  const int32_t np = static_cast<int32_t>(layout.points.size()), nb = static_cast<int32_t>(layout.bars.size());
  const int32_t nring = static_cast<int32_t>(layout.facets.size()), nq = nring + layout.loose;
  *status = 36;
  // Status is already 36 here, so a refusal of room returns 1 with that value; ysyt03 runs on this
  // way out too.
  if (!top_room(0, 1) || !to2_room(0, nb) || !to2_room(1, nq)) return ysyt03(), 1;
  topo().top[0][3] = 1;
  unsigned char* fr = top_record(0, 1);
  std::memset(fr, 0, face::kWords * 8);
  put32(fr, face::IFJELE, 7);
  put32(fr, face::IFMAIL, 2);
  put32(fr, face::IFCTO2, nring > 0 ? 1 : 0);
  // The face's point table, named by its saved descriptor.
  const int32_t kind = 3, words = som::kWords * (np > 0 ? np : 1);
  int32_t index = 0, handle = 0;
  if (altes(mesher_base(), &kind, &words, &index, &handle) != 0) return ysyt03(), 1;
  const int at = face::kSaved + 16 * kSOM;
  put32(fr, at, handle), put32(fr, at + 4, index), put32(fr, at + 8, np), put32(fr, at + 12, np);
  for (int32_t p = 1; p <= np; ++p) {
    // The index counts doubles from 1, hence the minus one before stepping to point p.
    unsigned char* r = reinterpret_cast<unsigned char*>(mesher_base() + (index - 1) + som::kWords * (p - 1));
    std::memset(r, 0, som::kWords * 8);
    put16(r, som::INI, 1);
    put16(r, som::COD, 1);
    for (int c = 0; c < 3; ++c) kov::store<double>(r, static_cast<size_t>(som::XYZ + 8 * c), layout.points[p - 1][c]);
  }
  topo().to2[0][3] = nb, topo().to2[1][3] = nq;
  for (int32_t b = 1; b <= nb; ++b) {
    unsigned char* r = to2_record(0, b);
    std::memset(r, 0, bar::kWords * 8);
    put32(r, bar::ICTYPE, 1);
    put32(r, bar::ICFACE, 1);
    put32(r, bar::ICSOM1, layout.bars[b - 1][0]);
    put32(r, bar::ICSOM2, layout.bars[b - 1][1]);
    put32(r, bar::ICJUME, layout.bars[b - 1][2]);
  }
  for (int32_t q = 1; q <= nq; ++q) {
    unsigned char* r = to2_record(1, q);
    std::memset(r, 0, facet::kWords * 8);
    put32(r, facet::IQQSUI, -q);
    put32(r, facet::IQFACE, 1);
    put16(r, facet::IQTYPE, 1);
    // Loose facets come after the rings: they name a bar, but neither the face's chain nor a bar's
    // ICCONT leads to them.
    if (q > nring) {
      put32(r, facet::IQABAR, layout.loose_bar);
      continue;
    }
    put32(r, facet::IQFSUI, q < nring ? q + 1 : -1);
    const std::vector<int32_t>& ring = layout.facets[q - 1];
    put32(r, facet::IQABAR, ring.front());
    // The ring closes on itself: for bars 3, 5, 8, bar 3 gets 5 as next and 8 as previous. Adding
    // the size first keeps the unsigned k - 1 from wrapping at k = 0. A bar listed in two rings
    // keeps the later one's links.
    for (size_t k = 0; k < ring.size(); ++k) {
      unsigned char* br = to2_record(0, ring[k]);
      put32(br, bar::ICSUIV, ring[(k + 1) % ring.size()]);
      put32(br, bar::ICPREC, ring[(k + ring.size() - 1) % ring.size()]);
      put32(br, bar::ICCONT, q);
    }
  }
  const int32_t answer = ysyfd7(&mode, status);
  ysyt03();
  ysyinc();
  return answer;
}

}  // namespace kov::tess::testing
