// The copy of a polyhedral solid or surface, of a frontier element or of a
// polyhedral-solid block, and the move of the copy by a matrix: sons held
// in exact form go through the exact-solid moves of the solid node tree,
// blocks held as a plain mathematical block have that block moved.
#include <algorithm>
#include <cstring>
#include <vector>

#include "kov/legacy.h"
#include "kov/sharedwords.h"
#include "kovcdbentity.h"
#include "kovconstructions.h"
#include "kovevaluation.h"
#include "kovlxgutil.h"
#include "kovlxsystem.h"
#include "kovsolidtree.h"
#include "kovtopology.h"

namespace {

// The trace of a failed step: 1000 times the step plus the status.
int32_t failed(int32_t* status, int32_t code, int32_t step) {
  *status = code;
  const int32_t diag = 1000 * step + code;
  bftier(&diag, "SOTDPX;", 7);
  return 1;
}

bool identity(const double* m) {
  static const double one[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  for (int k = 0; k < 12; ++k)
    if (m[k] != one[k]) return false;
  return true;
}

bool is_block(int32_t element) {
  int32_t type = 0, subtype = 0;
  lectyp(&element, &type, &subtype);
  if (type == 232) type = subtype;
  return type == 253 || type == 254;
}

// A son in exact form moved by the topology library: mode 0 through
// sotrxs, another mode through sotrfx inside the form bracket. Answers the
// failing step (0 when moved); count > 0 when elements were replaced.
int32_t move_exact(int32_t element, const double* matrix, int32_t mode, int32_t* count, int32_t step, int32_t* status) {
  const int32_t no = kov::kFalse;
  int32_t output = 0;
  *count = 0;
  if (mode == 0) {
    sotrxs(&element, matrix, &no, count, &output, status);
    return *status != 0 ? step : 0;
  }
  if (sofmod(status) != 0 || *status != 0) return 20;
  sotrfx(&element, matrix, &no, &mode, count, &output, status);
  sogmod();
  return *status != 0 ? step : 0;
}

// A block held as a plain mathematical block: the copy's steps hand only
// sons in exact form to the topology library, which would leave such a
// block where it was under any matrix but the identity; its block is moved
// in place instead. Answers the failing step (0 when moved).
int32_t move_plain(int32_t element, const double* matrix, int32_t step, int32_t* status) {
  if (identity(matrix) || !is_block(element)) return 0;
  const int32_t no = kov::kFalse;
  int32_t count = 0, position = 0;
  sotrfr(&element, matrix, &no, &count, &position, status);
  return *status != 0 ? step : 0;
}

struct Copy {
  const double* matrix;
  int32_t sons;  // the sons logical
  int32_t mode;  // the transformation mode
  int32_t* result;
  int32_t* status;
};

// Types 16 and 17: the copy, then its sons moved.
int32_t copy_polyhedral(int32_t element, int32_t type, const int32_t* duplicate, Copy& c) {
  if (dupels(&element, duplicate, c.result, c.status) != 0 || *c.status != 0)
    return failed(c.status, *c.status == 0 ? 27 : *c.status, 3);
  // A move by the identity changes nothing: the copy in place stands as
  // made, whatever the exact moves could do with its sons.
  if (!kov::is_true(c.sons) || identity(c.matrix)) return 0;
  int32_t copy = *c.result, st = 0;
  int32_t record195 = 0;
  if (type == 17 && kov::is_true(lvisvl(&element))) {
    if (sox7(&element, &record195, c.status) != 0 || *c.status != 0) return failed(c.status, *c.status, 22);
    int32_t id = 0;
    if (giurec(&element, &id, &st) != 0) return failed(c.status, st == 0 ? 27 : st, 29);
  }
  int32_t copy_id = 0;
  if (giurec(&copy, &copy_id, &st) != 0) return failed(c.status, st == 0 ? 27 : st, record195 != 0 ? 23 : 13);
  const int32_t start = kov::kTrue;
  if (record195 == 0) {
    int32_t previous = 0, son = 0, end = 0;
    if (sofrsa(&copy, &start, &previous, &son, &end, c.status) != 0 || *c.status != 0)
      return failed(c.status, *c.status, 4);
    while (end == 0) {
      int32_t count = 0, step = 0;
      step = kov::is_true(lvisvl(&son)) ? move_exact(son, c.matrix, c.mode, &count, 5, c.status)
                                        : move_plain(son, c.matrix, 5, c.status);
      if (step != 0) return failed(c.status, *c.status, step);
      if (count > 0) {
        if (giucnz(&copy_id, &copy, &st) != 0) return failed(c.status, st == 0 ? 27 : st, 14);
        *c.result = copy;
      }
      previous = son;
      if (sofrsa(&copy, &start, &previous, &son, &end, c.status) != 0 || *c.status != 0)
        return failed(c.status, *c.status, 6);
    }
    return 0;
  }
  // A visible solid with its record 195: its sons in exact form are moved
  // together. The parts walk and the sub-volume walk may meet a son twice;
  // it is moved once.
  std::vector<int32_t> table, plain;
  auto gather = [&](int32_t son) {
    std::vector<int32_t>& into = kov::is_true(lvisvl(&son)) ? table : plain;
    if (std::find(into.begin(), into.end(), son) == into.end()) into.push_back(son);
  };
  int32_t previous = 0, son = 0, end = 0;
  for (;;) {
    if (sofrsa(&copy, &start, &previous, &son, &end, c.status) != 0 || *c.status != 0)
      return failed(c.status, *c.status, 26);
    if (end != 0) break;
    gather(son);
    previous = son;
  }
  previous = 0;
  for (;;) {
    if (sofsib(&copy, &previous, &son, &end, c.status) != 0 || *c.status != 0) return failed(c.status, *c.status, 26);
    if (end != 0) break;
    gather(son);
    previous = son;
  }
  if (sofmod(c.status) != 0 || *c.status != 0) return failed(c.status, *c.status, 28);
  if (!table.empty()) {
    const int32_t n = static_cast<int32_t>(table.size()), no = kov::kFalse;
    int32_t count = 0, output = 0;
    sotrf2(&n, table.data(), c.matrix, &no, &c.mode, &count, &output, c.status);
    if (*c.status != 0) return failed(c.status, *c.status, 27);
  }
  for (int32_t p : plain)
    if (const int32_t step = move_plain(p, c.matrix, 27, c.status)) return failed(c.status, *c.status, step);
  *c.status = 0;
  soupin(&copy_id, c.status);
  if (*c.status != 0) return failed(c.status, *c.status, 30);
  return 0;
}

// Types 253 and 254: a new element from the element's records.
int32_t copy_block(int32_t element, int32_t type, int32_t subtype, Copy& c) {
  const int32_t k2 = 2, k59 = 59;
  int32_t a2 = 0, l2 = 0, a59 = 0, l59 = 0;
  if (adres1(&element, &k2, &a2, &l2) != 0) return failed(c.status, 27, 7);
  if (kov::is_true(lvisvl(&element)) && adres1(&element, &k59, &a59, &l59) != 0) return failed(c.status, 27, 8);
  if (l2 < 0) l2 = 0;
  if (l59 < 0) l59 = 0;
  // Both records, record 2 first, in one table (the records' addresses do
  // not hold while the new element is defined).
  std::vector<double> words(static_cast<std::size_t>(l2 + l59) + 1, 0.0);
  if (l2 > 0) std::memcpy(words.data(), kov::shw::record(a2), 8u * static_cast<std::size_t>(l2));
  if (l59 > 0) std::memcpy(words.data() + l2, kov::shw::record(a59), 8u * static_cast<std::size_t>(l59));
  if (l59 < 1) {
    const int32_t index = ilnsol(words.data(), words.data()), owner = 0, no = kov::kFalse, yes = kov::kTrue;
    if (soldfr(&owner, &type, &no, &no, &yes, reinterpret_cast<const int32_t*>(words.data()), &index, c.result,
               c.status) != 0 ||
        *c.status != 0)
      return failed(c.status, *c.status == 0 ? 27 : *c.status, 12);
    // A block without its exact form moves as its mathematical block.
    if (kov::is_true(c.sons))
      if (const int32_t step = move_plain(*c.result, c.matrix, 11, c.status)) return failed(c.status, *c.status, step);
    return 0;
  }
  int32_t n = 0;
  lectp0(&element, &n);
  std::vector<int32_t> flags(static_cast<std::size_t>(std::max(n, 1)), 0), elements(flags.size(), 0);
  if (n > 0) lectp2(&element, &n, flags.data(), elements.data());
  if (sofmod(c.status) != 0 || *c.status != 0) return failed(c.status, *c.status, 20);
  const int32_t ws = kov::shw::current_set_word(), one = 1, chain = 122, zero = 0, two = 2;
  const char name[1] = {' '};
  if (defel1(&ws, &type, &subtype, &one, &chain, &n, flags.data(), elements.data(), &zero, name, &two, &l2,
             words.data(), c.result, c.status, 1) != 0 ||
      *c.status != 0)
    return failed(c.status, *c.status == 0 ? 27 : *c.status, 10);
  if (kov::is_true(c.sons) && (ajopl3(c.result, &n, c.status) != 0 || *c.status != 0))
    return failed(c.status, *c.status == 0 ? 27 : *c.status, 31);
  int32_t address = 0;
  if (defdes(c.result, &k59, &l59, words.data() + l2, &zero, &address, c.status) != 0 || *c.status != 0)
    return failed(c.status, *c.status == 0 ? 27 : *c.status, 17);
  sogmod();
  if (!kov::is_true(c.sons) || identity(c.matrix)) return 0;
  int32_t count = 0;
  if (const int32_t step = move_exact(*c.result, c.matrix, c.mode, &count, 11, c.status))
    return failed(c.status, *c.status, step);
  return 0;
}

}  // namespace

int32_t sotdpx(const int32_t* element, const double* matrix, const int32_t* duplicate, const int32_t* sons,
               const int32_t* mode, int32_t* result, int32_t* status) {
  *status = 0;
  *result = 0;
  int32_t type = 0, subtype = 0;
  lectyp(element, &type, &subtype);
  if (type == 232) type = subtype;
  Copy c{matrix, *sons, *mode, result, status};
  int32_t answer = 0;
  if (type == 16 || type == 17)
    answer = copy_polyhedral(*element, type, duplicate, c);
  else if (type == 253 || type == 254)
    answer = copy_block(*element, type, subtype, c);
  else
    answer = failed(status, 27, 1);
  sogmod();
  return answer;
}
