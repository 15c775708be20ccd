// Copies of an element with what goes with it in the model database, the
// copies then moved under a matrix: by class for an isometry (dupfel,
// dupfa1 and their twins without a matrix, dupele and dupfam), type by type
// for any other regular matrix (dupcel, dupfa2); and the links of copied
// user-parameter elements (pudupf).
#include <vector>

#include "kov/lxsyscomd.h"
#include "cdbmoves.h"
#include "kovcdbentity.h"
#include "kovlxsystem.h"
#include "kovlxsystem_stubs.h"
#include "kovmaths_core.h"
#include "kovtransforms.h"
#include "neighbours.h"
#include "recordmoves.h"

namespace {

using kov::trf::families_built;
using kov::trf::family_flag;

int32_t type_of(int32_t e) {
  int32_t type = 0, subtype = 0;
  lectyp(&e, &type, &subtype);
  return type;
}

// The matrix of a move: a class-dispatched move (isometry), a general one,
// or none (a copy at the same place).
struct Move {
  const double* matrix = nullptr;
  bool general = false;
  int32_t homothety = 0;
  const double* determinant = nullptr;
};

// The elements to copy, their copies and the workspace elements linked to
// them; the duplication and the moves of the copies.
struct Copy {
  std::vector<int32_t> sources, copies, links;
  int32_t link_count = 0, link_word = 0;
  int32_t workspace = 0;  // the workspace element (recwsp), 0 when none

  // The workspace elements of the element's workspace linked to the
  // sources. False with status 36 when they cannot be listed.
  bool list_links(const int32_t* element, int32_t* status) {
    link_count = 0;
    workspace = 0;
    if (recwsp(element, &workspace) != 0) {
      workspace = 0;
      return true;
    }
    kov::trf::Links l;
    if (!kov::trf::workspace_links(workspace, sources, &l, status)) return false;
    links = std::move(l.table);
    link_count = l.count;
    link_word = l.word;
    return true;
  }
  bool duplicate(const int32_t* flag, int32_t* status) {
    *status = 0;
    const int32_t m = static_cast<int32_t>(sources.size());
    copies.assign(sources.size(), 0);
    if (link_count > 0) {
      const int32_t zero = 0, two = 2;
      return dupope(&link_count, links.data(), &m, sources.data(), flag, &zero, &two, copies.data(), status) == 0;
    }
    const int32_t yes = kov::kTrue;
    return dupacq(&m, sources.data(), flag, &yes, copies.data(), status) == 0;
  }
  int32_t count() const { return static_cast<int32_t>(sources.size()); }

  // In a workspace of subtype 36 or 37 the copies of types 21 and 22 are
  // handed to the host's hook with a table of the element, the sources,
  // the copies and the workspace list (a copy of type 21 also to visreg),
  // and the lists are read back from it. The hook of this system only
  // announces itself, so they come back as they went.
  bool hand_to_workspace(int32_t element, int32_t* status) {
    int32_t wtype = 0, wsub = 0;
    if (workspace == 0 || lectyp(&workspace, &wtype, &wsub) != 0 || (wsub != 36 && wsub != 37)) return true;
    std::vector<int32_t> table;
    for (int32_t& copy : copies) {
      const int32_t t = type_of(copy);
      if (t != 21 && t != 22) continue;
      if (table.empty()) {
        table.reserve(2 * sources.size() + static_cast<std::size_t>(link_count) + 1);
        table.push_back(element);
        table.insert(table.end(), sources.begin(), sources.end());
        table.insert(table.end(), copies.begin(), copies.end());
        table.insert(table.end(), links.begin(), links.begin() + link_count);
      }
      pipkuc();
      if (t == 21) visreg(&copy);
    }
    if (!table.empty()) {
      const std::size_t m = sources.size();
      std::copy(table.begin() + 1, table.begin() + 1 + static_cast<std::ptrdiff_t>(m), sources.begin());
      std::copy(table.begin() + 1 + static_cast<std::ptrdiff_t>(m), table.begin() + 1 + static_cast<std::ptrdiff_t>(2 * m),
                copies.begin());
    }
    *status = 0;
    return true;
  }
};

// The moves of the copies by class: the workspace copies first.
bool move_by_class(Copy& c, const double* matrix, int32_t* status) {
  const int32_t m = c.count();
  if (c.link_count > 0 &&
      iscr24(c.copies.data(), &m, c.links.data(), &c.link_count, &c.link_word, matrix, status) != 0)
    return false;
  return dupob3(c.copies.data(), &m, matrix, status) == 0;
}

// The moves of the copies under a general matrix; concerned names the
// source a failure concerns.
void move_general(Copy& c, const Move& mv, int32_t* concerned, int32_t* status) {
  const int32_t m = c.count();
  int32_t failing = 0;
  bool moved = true;
  if (c.link_count > 0 &&
      trcr24(c.copies.data(), &m, c.links.data(), &c.link_count, &c.link_word, mv.matrix, &mv.homothety,
             mv.determinant, concerned, status) != 0)
    moved = false;
  if (moved) dupob4(c.copies.data(), &m, mv.matrix, &mv.homothety, mv.determinant, &failing, status);
  // The copy that trcr24 named is turned back into its source (a plane
  // stands for itself: 0); a failing position names its source.
  if (*concerned != 0) {
    int32_t found = 0;
    for (int32_t j = 0; j < m; ++j)
      if (c.copies[static_cast<std::size_t>(j)] == *concerned) {
        found = c.sources[static_cast<std::size_t>(j)];
        if (type_of(*concerned) == 4) found = 0;
        break;
      }
    *concerned = found;
  }
  if (failing > 0 && failing <= m && *status == 142) *concerned = c.sources[static_cast<std::size_t>(failing) - 1];
}

// How the model database moves the element's family (isotra): 1 as the
// list that fampar gives, 0 through the family table, -1 the call ends with
// isotra's status.
int32_t transfer_route(const int32_t* element, int32_t* status) {
  int32_t answers[3] = {0, 0, 0};
  const int32_t three = 3, types[3] = {0, 10, 12};
  const int32_t answer = isotra(element, &three, types, answers, status);
  if (answer == 3) return -1;
  return answer == 2 || (answers[2] & 1) != 0 ? 1 : 0;
}

// The plain copy of the element and what the model database lists with it
// (the body of dupfel, dupele and dupcel's family route). True when the
// call goes on to the move; nothing to copy answers false with status 0.
bool plain_copy(const int32_t* element, const int32_t* flag, int32_t* isolation, Copy& c, int32_t* result,
                int32_t* status) {
  int32_t n = 0;
  nomedf(element, &n);
  if (n <= 0) return false;
  const int32_t type = type_of(*element);
  const int32_t planar = (type >= 4 && type <= 7) ? kov::kTrue : kov::kFalse, no = kov::kFalse;
  std::vector<int32_t> sources(static_cast<std::size_t>(n), 0), second(static_cast<std::size_t>(n), 0),
      copies(static_cast<std::size_t>(n), 0);
  int32_t m = 0;
  fampar(element, &n, &planar, &no, &m, sources.data(), second.data(), copies.data(), isolation);
  if (m <= 0 || m > n) {
    *status = 208;
    return false;
  }
  c.sources.assign(sources.begin(), sources.begin() + m);
  if (!c.list_links(element, status)) return false;
  if (!c.duplicate(flag, status)) return false;
  *result = c.copies[0];
  return pudupf(c.sources.data(), c.copies.data(), &m, status) == 0;
}

int32_t copy_with_family(const int32_t* element, const int32_t* flag, const Move& mv, int32_t* concerned,
                         int32_t* result, int32_t* status);

// dupfel / dupele.
int32_t copy_element(int32_t* isolation, const double* matrix, const int32_t* element, const int32_t* flag,
                     int32_t* result, int32_t* status) {
  *status = 0;
  if (!families_built() && familt(status) != 0) return 1;
  const int32_t type = type_of(*element);
  bool plain = type == 16 || type == 17;
  if (type == 137 || type == 35) {
    *status = 27;
    return 1;
  }
  if (!plain) {
    int32_t logical = 0;
    leccot(element, &logical);
    plain = (logical & 1) != 0;
  }
  if (!plain) {
    const int32_t route = transfer_route(element, status);
    if (route < 0) return *status != 0 ? 1 : 0;
    plain = route == 1;
    if (!plain) {
      Move mv;
      mv.matrix = matrix;
      int32_t unused = 0;
      if (copy_with_family(element, flag, mv, &unused, result, status) != 0) return 1;
      *isolation = kov::kTrue;
      return 0;
    }
  }
  *status = 0;
  Copy c;
  if (!plain_copy(element, flag, isolation, c, result, status)) return *status != 0 ? 1 : 0;
  if (matrix != nullptr && !move_by_class(c, matrix, status)) return 1;
  if (*status == 0) *isolation = kov::kFalse;
  return *status != 0 ? 1 : 0;
}

// dupfa1 / dupfam (a class move or none) and dupfa2 (a general move, no
// ring completion, no user parameters).
int32_t copy_with_family(const int32_t* element, const int32_t* flag, const Move& mv, int32_t* concerned,
                         int32_t* result, int32_t* status) {
  static const char kName[] = "DUPFA1;";
  *status = 0;
  auto failed = [&]() {
    if (!mv.general) bftier(status, kName, 7);
    return 1;
  };
  if (mv.general) {
    if (!families_built()) {
      const int32_t number = 739;
      msgver("DUPFA2  ", "FAMILLE NON CONSTITUEE;", element, &number, 8, 23);
    }
  } else if (!families_built() && familt(status) != 0) {
    return failed();
  }
  int32_t n = 0;
  nomedu(element, &n);
  if (n <= 0) {
    *status = 208;
    return failed();
  }
  if (!mv.general) {
    // The ring of the family, completed with the pieces of its frontier
    // elements that are not on it yet.
    bool relinked = false;
    if (!kov::trf::complete_ring(element, n, true, &relinked, status)) return failed();
    if (relinked) {
      *family_flag() = static_cast<unsigned char>(*family_flag() | 1u);
      nomedu(element, &n);
      if (n <= 0) {
        *status = 208;
        return failed();
      }
    }
  }
  Copy c;
  c.sources.assign(static_cast<std::size_t>(n), 0);
  int32_t m = n;
  if (mv.general || mv.matrix != nullptr) {
    if (tabfa3(element, &n, &m, c.sources.data(), status) != 0) return failed();
    if (m <= 0 || m > n) {
      *status = 208;
      return failed();
    }
    c.sources.resize(static_cast<std::size_t>(m));
  } else if (tabfa2(element, &n, c.sources.data(), status) != 0) {
    return failed();
  }
  if (!c.list_links(element, status)) return failed();
  if (!c.duplicate(flag, status)) return failed();
  if (!mv.general) c.hand_to_workspace(*element, status);
  *result = c.copies[0];
  if (mv.general) {
    move_general(c, mv, concerned, status);
    return *status != 0 ? 1 : 0;
  }
  if (mv.matrix != nullptr) {
    const int32_t count = c.count();
    if (c.link_count > 0 && iscr24(c.copies.data(), &count, c.links.data(), &c.link_count, &c.link_word,
                                   mv.matrix, status) != 0)
      return failed();
    if (pudupf(c.sources.data(), c.copies.data(), &count, status) != 0) return failed();
    if (dupob3(c.copies.data(), &count, mv.matrix, status) != 0) return failed();
  }
  return 0;
}

}  // namespace

int32_t dupfel(int32_t* isolation, const double* matrix, const int32_t* element, const int32_t* flag,
               int32_t* result, int32_t* status) {
  return copy_element(isolation, matrix, element, flag, result, status);
}

int32_t dupele(int32_t* isolation, const int32_t* element, const int32_t* flag, int32_t* result, int32_t* status) {
  return copy_element(isolation, nullptr, element, flag, result, status);
}

int32_t dupfa1(const double* matrix, const int32_t* element, const int32_t* flag, int32_t* result, int32_t* status) {
  Move mv;
  mv.matrix = matrix;
  int32_t unused = 0;
  return copy_with_family(element, flag, mv, &unused, result, status);
}

int32_t dupfam(const int32_t* element, const int32_t* flag, int32_t* result, int32_t* status) {
  int32_t unused = 0;
  return copy_with_family(element, flag, Move{}, &unused, result, status);
}

int32_t dupfa2(const int32_t* homothety, const double* determinant, const double* matrix, const int32_t* element,
               const int32_t* flag, int32_t* copy, int32_t* concerned, int32_t* status) {
  *concerned = 0;
  Move mv;
  mv.matrix = matrix;
  mv.general = true;
  mv.homothety = *homothety;
  mv.determinant = determinant;
  return copy_with_family(element, flag, mv, concerned, copy, status);
}

int32_t dupcel(int32_t* isolation, const int32_t* homothety, const double* determinant, const double* matrix,
               const int32_t* element, const int32_t* flag, int32_t* copy, int32_t* concerned, int32_t* status) {
  *status = 0;
  *concerned = 0;
  if (!families_built() && familt(status) != 0) return 1;
  const int32_t type = type_of(*element);
  bool family = type == 16 || type == 17;
  if (!family && (type == 137 || type == 35)) {
    *status = 27;
    return 1;
  }
  if (!family) {
    const int32_t route = transfer_route(element, status);
    if (route < 0) return *status != 0 ? 1 : 0;
    family = route == 1;
    if (!family) {
      if (dupfa2(homothety, determinant, matrix, element, flag, copy, concerned, status) != 0) return 1;
      *isolation = kov::kTrue;
      return 0;
    }
  }
  *status = 0;
  Copy c;
  if (!plain_copy(element, flag, isolation, c, copy, status)) return *status != 0 ? 1 : 0;
  Move mv;
  mv.matrix = matrix;
  mv.general = true;
  mv.homothety = *homothety;
  mv.determinant = determinant;
  move_general(c, mv, concerned, status);
  if (*status == 0) *isolation = kov::kFalse;
  return *status != 0 ? 1 : 0;
}

int32_t pudupf(const int32_t* sources, const int32_t* copies, const int32_t* count, int32_t* status) {
  *status = 0;
  for (int32_t j = 0; j < *count; ++j) {
    if (type_of(sources[j]) != 137) continue;
    if (pudupt(&sources[j], &copies[j], status) != 0) {
      *status = 27;
      const int32_t diag = 1000 + *status;
      bftier(&diag, "PUDUPF;", 7);
      return 1;
    }
  }
  return 0;
}
