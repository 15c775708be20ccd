// The elementary curves of a chain, copied one by one (ytdecc).
#include <cstring>
#include <vector>

#include "kov/fail.h"
#include "kov/legacy.h"
#include "kovcdbentity.h"
#include "kovgeometry.h"
#include "kovlxsystem.h"
#include "kovtopology_spine.h"
#include "topo_internal.h"

using namespace kov::topo;

namespace {

// Replaces a chain of curves by copies of its elementary curves and hands their identifiers back
// in a new table. ytdecc copies a simple curve directly and walks the links of a composite one
// piece by piece, gathering the identifiers before the table is allocated. A refusal at any point
// goes back over the copies already made to erase them, so the caller gets a table for the whole
// chain or none.
constexpr double kIdentity[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};

// A copy (identifier) of a curve or curve geometry; 0 when refused.
int32_t copy_of(int32_t curve) {
  int32_t copy = 0, st = 0;
  if (dplccv(&curve, kIdentity, &copy, &st) != 0 || st != 0 || copy == 0) return 0;
  return id_of(copy);
}

void erase_ids(const std::vector<int32_t>& ids) {
  for (int32_t id : ids) {
    int32_t e = number_of_id(id), st = 0, previous = 0, g = 0;
    const int32_t code = 122;
    if (e == 0) continue;
    // The geometry has to be read first: once the curve is erased there is no element left to
    // follow it from.
    if (lecchn(&code, &e, &previous, &g) != 0) g = 0;
    mbueff(&e, &st);
    if (g != 0 && !kov::is_true(lecefa(&g))) mbueff(&g, &st);
  }
}

}  // namespace

int32_t ytdecc(const int32_t* curves, const int32_t* n, void* base, int32_t* desc, int32_t* status) {
  *status = 0;
  const char* tag = "YTDECC  ";
  desc[0] = desc[3] = 0;
  std::vector<int32_t> made;
  for (int32_t k = 0; k < *n; ++k) {
    const int32_t e = number_of_id(curves[k]), type = type_of(e);
    if (type == 2 || type == 3) {
      const int32_t c = copy_of(e);
      if (c == 0) return erase_ids(made), kov::fail(status, 27, 27 + 1000, tag);
      made.push_back(c);
    } else if (type == 12) {
      const int32_t code = 122;
      int32_t previous = 0, piece = 0;
      bool any = false;
      // The piece just found is passed back as previous, which is what moves the walk on to the
      // next one.
      while (lecchn(&code, &e, &previous, &piece) == 0 && piece != 0) {
        previous = piece;
        const int32_t c = copy_of(piece);
        if (c == 0) return erase_ids(made), kov::fail(status, 27, 27 + 2000, tag);
        made.push_back(c);
        any = true;
      }
      if (!any) return erase_ids(made), kov::fail(status, 27, 27 + 3000, tag);
    } else {
      return erase_ids(made), kov::fail(status, 27, 27 + 4000, tag);
    }
  }
  int32_t kind = 2, capacity = static_cast<int32_t>(made.size());
  // An empty chain still gets a table of one word: desc[2] is then 1 while desc[3], the words in
  // use, is 0.
  if (capacity < 1) capacity = 1;
  if (altes(base, &kind, &capacity, &desc[1], &desc[0]) != 0) return erase_ids(made), kov::fail(status, 36, 36 + 5000, tag);
  desc[2] = capacity;
  std::memcpy(kov::byte_at(base, 4 * static_cast<std::ptrdiff_t>(desc[1] - 1)), made.data(),
              4 * made.size());
  desc[3] = static_cast<int32_t>(made.size());
  return 0;
}
