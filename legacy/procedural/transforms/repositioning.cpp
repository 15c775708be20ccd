// An element moved in place with what the model database moves with it:
// under an isometry by class (repfel; its family twin rpffam) and under
// any other matrix type by type (repcel; rpcfam).
#include <vector>

#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "cdbmoves.h"
#include "kovcdbentity.h"
#include "kovlxsystem.h"
#include "kovlxsystem_stubs.h"
#include "kovmaths_core.h"
#include "kovtransforms.h"
#include "neighbours.h"
#include "recordmoves.h"

namespace {


int32_t workspace_word() { return kov::shw::workspace_word(); }

// The matrix and, for a general move, what dupob4 needs.
struct Move {
  // A class move sets the matrix alone. The members below are read only when general is true, so
  // the null pointers are never followed.
  const double* matrix;
  bool general = false;
  int32_t homothety = 0;
  const double* determinant = nullptr;
  int32_t* failing_element = nullptr;
};

// The listed elements moved in place: the workspace links first, then the
// elements by class or type by type.
bool move_list(std::vector<int32_t>& list, const kov::trf::Links& links, const Move& mv, int32_t* status) {
  *status = 0;
  const int32_t n = static_cast<int32_t>(list.size());
  int32_t k = links.count;
  if (k > 0) {
    const int32_t* t = links.table.data();
    // The links go first, and a refusal here returns before any listed element has been handed to
    // dupob3 or dupob4.
    const int32_t answer = mv.general ? trcr24(list.data(), &n, t, &k, &links.word, mv.matrix, &mv.homothety,
                                               mv.determinant, mv.failing_element, status)
                                      : iscr24(list.data(), &n, t, &k, &links.word, mv.matrix, status);
    if (answer != 0) return false;
  }
  if (!mv.general) return dupob3(list.data(), &n, mv.matrix, status) == 0;
  int32_t failing = 0;
  dupob4(list.data(), &n, mv.matrix, &mv.homothety, mv.determinant, &failing, status);
  // dupob4 gives a position counted from 1, turned here into an element: with status 142 and
  // failing at 3, the caller gets list[2]. Under any other status the caller's word is left as it
  // was.
  if (failing > 0 && failing <= n && *status == 142) *mv.failing_element = list[static_cast<std::size_t>(failing) - 1];
  return *status == 0;
}

// The body of repfel (a class move) and repcel (a general one) for an
// isolated element; `isolation` is the routine's own flag.
int32_t reposition(const int32_t* element, const Move& mv, int32_t* isolation, int32_t* status) {
  int32_t n = 0;
  nomedf(element, &n);
  // An element without a family count is an error for a class move (208, answer 1), but for a
  // general move it is a success with nothing moved (0, answer 0).
  if (n <= 0) {
    *status = mv.general ? 0 : 208;
    return *status != 0 ? 1 : 0;
  }
  int32_t type = 0, subtype = 0;
  lectyp(element, &type, &subtype);
  const int32_t planar = (type >= 4 && type <= 7) ? kov::kTrue : kov::kFalse, no = kov::kFalse;
  std::vector<int32_t> list(static_cast<std::size_t>(n), 0), second(list), third(list);
  int32_t count = 0;
  // n is the capacity of the three arrays and count the number of entries found. A count outside 1
  // to n is refused before the list is cut to it, so the later calls see no unused zero entries.
  fampar(element, &n, &planar, &no, &count, list.data(), second.data(), third.data(), isolation);
  if (count <= 0 || count > n) {
    *status = 208;
    return 1;
  }
  list.resize(static_cast<std::size_t>(count));
  kov::trf::Links links;
  if (!kov::trf::workspace_links(workspace_word(), list, &links, status)) return 1;
  if (!move_list(list, links, mv, status)) return 1;
  // The solid nodes linked to the element carry a placement that follows.
  const int32_t node_type = 255;
  int32_t cursor = 0, node = 0;
  // The node just found becomes the cursor, which moves the search on to the next one. Any answer
  // other than 0 ends the loop.
  while (recfit(element, &node_type, &cursor, &node) == 0) {
    cursor = node;
    int32_t address = 0, length = 0;
    const int32_t kind = 34;
    if (adres1(&node, &kind, &address, &length) != 0 || length < 12) {
      *status = 142;
      return 1;
    }
    // Source and result are the same twelve reals, so the placement changes directly in the record
    // and needs no rewrite. That is why the length was checked first.
    double* p = kov::shw::record(address);
    fmat4(p, mv.matrix, p);
  }
  // A general move clears the isolation flag whatever tcrcot answers; a class move clears it only
  // when tcrcot leaves status 0.
  if (mv.general) *isolation = kov::kFalse;
  const int32_t one = 1, twelve = 12;
  tcrcot(&count, list.data(), &one, &twelve, mv.matrix, status);
  if (*status == 0) *isolation = kov::kFalse;
  if (*status == 111) *status = 4;
  return *status != 0 ? 1 : 0;
}

// The body of rpffam and rpcfam: the element's family moved.
int32_t reposition_family(const int32_t* element, const Move& mv, int32_t* status) {
  *status = 0;
  // When families are not built, a general move only issues message 739 and carries on, while a
  // class move has familt build them and stops if that fails.
  if (!kov::trf::families_built()) {
    if (mv.general) {
      const int32_t number = 739;
      msgver("RPCFAM  ", "FAMILLE NON CONSTITUEE;", element, &number, 8, 23);
    } else if (familt(status) != 0) {
      return 1;
    }
  }
  int32_t n = 0;
  nomedf(element, &n);
  if (n <= 0) {
    *status = 208;
    return 1;
  }
  if (!mv.general) {
    bool relinked = false;
    kov::trf::complete_ring(element, n, false, &relinked, status);
    // Re-linking can add members to the ring, so the count is read again before the list is sized
    // from it. With the old count the table would not match the family.
    if (relinked) {
      *kov::trf::family_flag() = static_cast<unsigned char>(*kov::trf::family_flag() | 1u);
      nomedf(element, &n);
      if (n <= 0) {
        *status = 208;
        return 1;
      }
    }
  }
  std::vector<int32_t> list(static_cast<std::size_t>(n), 0);
  if (tabfam(element, &n, list.data(), status) != 0) return 1;
  kov::trf::Links links;
  if (!kov::trf::workspace_links(workspace_word(), list, &links, status)) return 1;
  const bool moved = move_list(list, links, mv, status);
  if (!mv.general || moved) {
    const int32_t one = 1, twelve = 12;
    tcrcot(&n, list.data(), &one, &twelve, mv.matrix, status);
    // A general move returns at once when rimgtra fails, so its status reaches the caller
    // unchanged. A class move falls through to the next line, where 111 becomes 4.
    if (*status == 0 && rimgtra(list.data(), &n, mv.matrix, status) != 0 && mv.general) return 1;
    if (*status == 111) *status = 4;
  }
  return *status != 0 ? 1 : 0;
}

// These flags outlive the call: a family move through repfel or repcel sets the routine's own
// flag, and the next isolated move hands it to fampar. The two routines do not share one.
int32_t repfel_isolation = kov::kFalse;
int32_t repcel_isolation = kov::kFalse;

}  // namespace

int32_t repfel(const double* matrix, const int32_t* element, const int32_t* isolated, int32_t* status) {
  *status = 0;
  Move mv{matrix};
  // Only the lowest bit counts: 0 or 2 moves the whole family, 1 the element alone.
  if ((*isolated & 1) == 0) {
    if (reposition_family(element, mv, status) != 0) return 1;
    repfel_isolation = kov::kTrue;
    return 0;
  }
  return reposition(element, mv, &repfel_isolation, status);
}

int32_t repcel(const int32_t* homothety, const double* determinant, const double* matrix, const int32_t* element,
               const int32_t* isolated, int32_t* failing, int32_t* status) {
  *status = 0;
  *failing = 0;
  // The values fill Move in declaration order, so reordering its members would silently change
  // what is passed here.
  Move mv{matrix, true, *homothety, determinant, failing};
  if ((*isolated & 1) == 0) {
    if (reposition_family(element, mv, status) != 0) return 1;
    repcel_isolation = kov::kTrue;
    return 0;
  }
  return reposition(element, mv, &repcel_isolation, status);
}

// Unlike repfel with a family, this leaves the isolation flag as it stands.
int32_t rpffam(const double* matrix, const int32_t* element, int32_t* status) {
  return reposition_family(element, Move{matrix}, status);
}

int32_t rpcfam(const int32_t* homothety, const double* determinant, const double* matrix, const int32_t* element,
               int32_t* failing, int32_t* status) {
  *failing = 0;
  return reposition_family(element, Move{matrix, true, *homothety, determinant, failing}, status);
}
