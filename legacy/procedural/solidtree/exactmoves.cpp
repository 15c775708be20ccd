// Moving elements held in exact (face-and-edge) form through the topology
// library: a copy of each element is kept first, the library moves the
// elements, and when the matrix changes scale the face senses of the moved
// element are checked and the kept copy is put back if some came out wrong.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "kov/fail.h"
#include "kov/legacy.h"
#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "kovcdbentity.h"
#include "kovgeometry.h"
#include "kovlxgutil.h"
#include "kovlxsystem.h"
#include "kovsolidtree.h"
#include "kovtopology.h"
#include "records_layout.h"
#include "tablewords.h"

namespace {

using namespace kov::st;

// Each element's records and parameter lists are read into memory and used to define a twin, whose
// identifier is held in a table while the topology library does the move. The single and list
// entries share one body, which either erases the twins at the end or, when a moved element has
// wrong faces, first uses the twin's sons to refill that element and then reports 15. Failure
// paths erase the registered twins before they return. Order matters: the twins must exist before
// the library call, and must outlive the sense review that may need them.
constexpr const char* kName = "SOTRFX  ";

// The entries codes[k] and sons[k] belong to the same parameter, so both lists keep the same
// length; the two records are held as doubles.
struct Exact {
  std::vector<double> r2, r59;
  std::vector<int32_t> codes, sons;
};

// Records 2 and 59 and the two parameter lists of an element; 202 missing.
int32_t read_exact(int32_t element, Exact* x, int32_t step2, int32_t step59) {
  const int32_t k2 = 2, k59 = 59;
  int32_t a2 = 0, l2 = 0, a59 = 0, l59 = 0;
  // The caller supplies the step numbers, so one reader can report different places: steps 3 and 4
  // before the move, 12 and 13 after it.
  if (adres1(&element, &k2, &a2, &l2) != 0) return step2;
  if (adres1(&element, &k59, &a59, &l59) != 0) return step59;
  // The contents are copied out of the record storage, so x stays usable while later calls define
  // or erase elements.
  x->r2.assign(record_at(a2), record_at(a2) + l2);
  x->r59.assign(record_at(a59), record_at(a59) + l59);
  int32_t n = 0;
  lectp0(&element, &n);
  x->codes.assign(static_cast<std::size_t>(std::max(n, 1)), 0);
  x->sons.assign(x->codes.size(), 0);
  if (n > 0) lectp2(&element, &n, x->codes.data(), x->sons.data());
  x->codes.resize(static_cast<std::size_t>(n));
  x->sons.resize(static_cast<std::size_t>(n));
  return 0;
}

// Builds a new element from lists read earlier and takes just the type from the source: 254 sets
// the block flag. Note the order of the lists: defvel receives sons before codes, while lectp2
// fills codes before sons.
int32_t define_copy(int32_t element, const Exact& x, int32_t* copy, int32_t* status) {
  int32_t type = 0, subtype = 0;
  lectyp(&element, &type, &subtype);
  const int32_t zero = 0, block = type == 254 ? kov::kTrue : kov::kFalse;
  const int32_t l2 = static_cast<int32_t>(x.r2.size()), l59 = static_cast<int32_t>(x.r59.size());
  const int32_t n = static_cast<int32_t>(x.sons.size());
  return defvel(&zero, &block, x.r2.data(), &l2, x.r59.data(), &l59, x.sons.data(), x.codes.data(), &n, copy,
                status);
}

int32_t move(bool list, int32_t count, const int32_t* elements, const double* matrix, const int32_t* check,
             const int32_t* choice, int32_t* output1, int32_t* output2, int32_t* status) {
  *status = 0;
  *output1 = *output2 = 0;
  // The first count words go to the library call with the rest; the second half holds the
  // identifiers of the kept copies. With count 3, the copy of element k (from 0) is at word 3 + k.
  // Zero means no copy is registered.
  std::vector<int32_t> table(2 * static_cast<std::size_t>(std::max(count, 1)), 0);
  // A failure erases the kept copies made so far: left behind they would
  // stay in the model as volumes of their own.
  auto fail = [&](int32_t code, int32_t step) {
    for (int32_t k = 0; k < count; ++k) {
      int32_t& id = table[static_cast<std::size_t>(count + k)];
      int32_t st = 0;
      if (id != 0) soxeff(&id, &st);
      id = 0;
    }
    return fail_step(status, code, step, kName);
  };
  // Each identifier is zeroed once its copy is erased, so if one erasure fails, the cleanup in
  // fail does not erase the earlier ones again.
  auto erase_kept = [&](int32_t step) -> bool {
    for (int32_t k = 0; k < count; ++k) {
      int32_t& id = table[static_cast<std::size_t>(count + k)];
      if (id == 0) continue;
      if (soxeff(&id, status) != 0) return fail(*status, step), false;
      id = 0;
    }
    return true;
  };
  // This refusal comes before the first copy is made, so nothing has been added to the model yet.
  if (kov::is_true(*check)) {
    int32_t a[5] = {0, 0, 0, 0, 0};
    typtr1(matrix, &a[0], &a[1], &a[2], &a[3], &a[4]);
    if (kov::is_true(a[1])) return fail(263, 1);
  }
  for (int32_t k = 0; k < count; ++k) {
    Exact x;
    if (const int32_t step = read_exact(elements[k], &x, 3, 4)) return fail(202, step);
    int32_t copy = 0;
    // Success needs both a zero return and a zero status; when a call fails without setting a
    // status, 27 is reported in its place.
    if (define_copy(elements[k], x, &copy, status) != 0 || *status != 0) return fail(*status == 0 ? 27 : *status, 6);
    int32_t st = 0;
    // The copy is remembered by identifier, which giucnz turns back into an element after the
    // library has changed the model.
    if (giurec(&copy, &table[static_cast<std::size_t>(count + k)], &st) != 0) return fail(27, 7);
  }
  int32_t scratch = 0, zero = 0;
  const int32_t moved = *choice == 0
                            ? ytelf3(&count, elements, matrix, &scratch, &zero, table.data(), output1, output2, status)
                            : ytelf4(&count, elements, matrix, &scratch, &zero, choice, table.data(), output1, output2,
                                     status);
  if (moved != 0 || *status != 0) return fail(*status == 0 ? 27 : *status, 2);
  if (kov::is_true(*check)) {
    // The review below looks at elements[0] alone, so a list with the check on stops here with
    // 256.
    if (list) return fail(256, 24);
    double factor = 1.0;
    int32_t f1 = 0, f2 = 0, f3 = 0, f4 = 0;
    tsttrf(matrix, &factor, &f1, &f2, &f3, &f4);
    const double tolerance = kov::shw::tolerance(2);
    // Taking the absolute value first leaves out a pure mirror: a factor of -1 gives a difference
    // of 0, while a factor of 2 gives 1.
    if (kov::is_true(f2) && std::fabs(std::fabs(factor) - 1.0) > tolerance) {
      // The sense review of the moved element's faces.
      const int32_t element = elements[0];
      std::vector<int32_t> wrong;
      int32_t cursor = 0, last = 0;
      for (;;) {
        int32_t position = 0, flag = 0, son = 0;
        if (lecpsu(&element, &cursor, &position, &flag, &son) != 0) break;
        // The cursor must advance before the continue below, or a skipped parameter would be read
        // again without end.
        cursor = position;
        if (flag != 0 && flag != 62) continue;
        int32_t n = 0;
        lectp0(&son, &n);
        std::vector<int32_t> senses(static_cast<std::size_t>(n + 10), 0);
        todgof();
        sensfa(&son, senses.data(), status);
        todgon();
        last = *status;
        // Status 15 from sensfa marks a face with a wrong sense. Its position is noted and the
        // status cleared, so the walk goes on and gathers the others.
        if (*status == 15) wrong.push_back(position);
        *status = 0;
      }
      if (wrong.empty() && last != 0 && last != 15) return fail(last, 10);
      if (!wrong.empty()) {
        Exact now;
        if (const int32_t step = read_exact(element, &now, 12, 13)) return fail(202, step);
        int32_t second = 0, second_id = 0, st = 0;
        if (define_copy(element, now, &second, status) != 0 || *status != 0) return fail(*status == 0 ? 27 : *status, 16);
        if (giurec(&second, &second_id, &st) != 0) return fail(14, 18);
        supall(&element);
        int32_t kept = 0;
        // A single element is under review here, so its kept copy is the first word of the table's
        // second half.
        if (giucnz(&table[static_cast<std::size_t>(count)], &kept, &st) != 0) return fail(14, 20);
        Exact before;
        read_exact(kept, &before, 12, 13);
        for (int32_t p : wrong)
          if (p >= 1 && p <= static_cast<int32_t>(now.sons.size()) && p <= static_cast<int32_t>(before.sons.size()))
            now.sons[static_cast<std::size_t>(p - 1)] = before.sons[static_cast<std::size_t>(p - 1)];
        const int32_t np = static_cast<int32_t>(before.sons.size()), code0 = 0;
        // The element is refilled with the sons of the kept copy, which were read into before and
        // so do not depend on the erasures that follow.
        if (ajopar(&element, &np, &code0, before.sons.data(), output1, output2, status) != 0 || *status != 0)
          return fail(*status == 0 ? 27 : *status, 19);
        if (soxeff(&second_id, status) != 0) return fail(*status, 18);
        if (!erase_kept(21)) return 1;
        *status = 15;
        const int32_t message = 1029, positions = static_cast<int32_t>(wrong.size());
        torgra(&message, status, &positions, wrong.data());
        // A completed restoration still ends as failure 15, so the caller learns that the move did
        // not stand; the kept identifiers are already zero, and fail erases nothing more.
        return fail(15, 9);
      }
    }
  }
  if (!erase_kept(8)) return 1;
  return 0;
}

}  // namespace

int32_t sotrfx(const int32_t* element, const double* matrix, const int32_t* check, const int32_t* choice,
               int32_t* output1, int32_t* output2, int32_t* status) {
  return move(false, 1, element, matrix, check, choice, output1, output2, status);
}

// Takes several elements, with one matrix and one choice for the whole list.
int32_t sotrf2(const int32_t* count, const int32_t* elements, const double* matrix, const int32_t* check,
               const int32_t* choice, int32_t* output1, int32_t* output2, int32_t* status) {
  return move(true, *count, elements, matrix, check, choice, output1, output2, status);
}

// Wraps sotrfx between sofmod and sogmod. The zero choice selects ytelf3, and a failure inside
// keeps its own status code but is reported again under this name as step 2.
int32_t sotrxs(const int32_t* element, const double* matrix, const int32_t* check, int32_t* output1,
               int32_t* output2, int32_t* status) {
  *status = 0;
  if (sofmod(status) != 0) {
    sogmod();
    return fail_step(status, *status, 1, "SOTRXS  ");
  }
  const int32_t zero = 0;
  if (sotrfx(element, matrix, check, &zero, output1, output2, status) != 0) {
    sogmod();
    return fail_step(status, *status, 2, "SOTRXS  ");
  }
  sogmod();
  sogmod();
  return 0;
}
