// The fillet operation: the two exported entries that build a descriptor
// and run it, and the driver that runs a descriptor pass by pass inside
// the topological journal, committing each pass and loading its result
// again, and that restores the follow-up tables when a step failed.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "features_internal.h"
#include "kov/edgeset.h"
#include "kov/fail.h"
#include "kovcdbentity.h"
#include "kovfeatures.h"
#include "kovlxgutil.h"
#include "kovlxmaths.h"
#include "kovlxsystem.h"
#include "kovtopology.h"
#include "law.h"

using namespace kov::feat;
using kov::edgeset::EdgeSetImage;

namespace {

constexpr int32_t kMalformed = 14, kNoRoom = 36, kLoadFailed = 161;
constexpr int32_t kFilletLevel = 1291;

// Everything the driver allocates, cleared on entry and freed on exit.
struct Run {
  int32_t operation[kov::edgeset::kWords] = {};
  int32_t auxiliary[kov::edgeset::kWords] = {};
  int32_t faces[3][5] = {};
  int32_t pairs[2][5] = {};  // identifiers of the operation's and the auxiliary edges
  int32_t marked[5] = {};    // the marked auxiliary edges
  int32_t law[kLawWords] = {};
  bool law_set = false;

  void clear() {
    for (int32_t* r : {operation, auxiliary}) std::fill(r, r + kov::edgeset::kWords, 0);
    for (auto& t : faces) std::fill(t, t + 5, 0), t[wt::kKind] = wt::kIntegers;
    for (auto& t : pairs) std::fill(t, t + 5, 0), t[wt::kKind] = wt::kIntegers;
    std::fill(marked, marked + 5, 0), marked[wt::kKind] = wt::kIntegers;
    law_set = false;
  }
  void free_all() {
    for (int32_t* r : {operation, auxiliary})
      for (int t : {kov::edgeset::kTableA, kov::edgeset::kTableB, kov::edgeset::kTableC, kov::edgeset::kTableD})
        if (r[t] != 0) detes(&r[t]);
    for (auto& t : faces) reset_table(t, wt::kIntegers);
    for (auto& t : pairs) reset_table(t, wt::kIntegers);
    reset_table(marked, wt::kIntegers);
  }
};

Run g_run;

std::vector<int32_t> table_ints(const int32_t* d) {
  std::vector<int32_t> v(static_cast<std::size_t>(std::max(0, d[wt::kCount])) + 1, 0);
  for (int32_t k = 1; k <= d[wt::kCount]; ++k) v[static_cast<std::size_t>(k - 1)] = int_at(data, d, k);
  return v;
}
void put_ints(int32_t* d, const std::vector<int32_t>& v) {
  for (int32_t k = 1; k <= d[wt::kCount]; ++k) set_int_at(data, d, k, v[static_cast<std::size_t>(k - 1)]);
}

bool store_image(const EdgeSetImage& image, int32_t* record, int32_t* status) {
  auto grow = [](int32_t* d, int32_t need, int32_t* st) {
    const int32_t extra = 50;
    return !kov::is_true(sorall(data, d, &need, &extra, st));
  };
  return image.store(record, grow, status);
}

// isfmag over every group of an edge-set record (mode 1 writes the arrays
// it changed back into the record).
int32_t edges_by_identifier(int32_t mode, int32_t* record, int32_t* pairs, int32_t* status) {
  EdgeSetImage image;
  if (!image.load(record)) return *status = kMalformed, 1;
  const int32_t first = 1, last = image.groups();
  image.counts.push_back(0), image.b[0].push_back(0), image.b[2].push_back(0);
  if (isfmag(&mode, &first, &last, image.counts.data(), image.b[2].data(), image.b[0].data(), data, pairs, status) != 0)
    return 1;
  image.counts.pop_back(), image.b[0].pop_back(), image.b[2].pop_back();
  if (mode == 1 && !store_image(image, record, status)) return 1;
  return 0;
}

// Loads the solid into the open journal and makes it current: 0, or the
// failing step (`load`: istcha, `current`: istch22, whose negative status
// becomes 161).
int32_t load(const int32_t* solid, int32_t* journal, int32_t* status, int32_t load_step, int32_t current_step) {
  if (istcha(solid, journal, status) != 0 || *status != 0) return load_step;
  if (istch22(journal, status) != 0 || *status != 0) {
    if (*status < 0) *status = kLoadFailed;
    if (*status == 0) *status = kLoadFailed;
    return current_step;
  }
  return 0;
}

}  // namespace

int32_t opfixc(const int32_t* solid, const double* items, int32_t* result, int32_t* status) {
  *result = 0;
  *status = 0;
  Run& r = g_run;
  r.clear();
  int32_t step = 0, pass = 0, journal = 0, kind = 0, family = 0, group = 0, made = 0;
  bool saved = false, open = false;
  double radius = 0.0;
  auto at = [&](int32_t s) {
    step = s;
    if (*status == 0) *status = kLoadFailed;
  };
  do {
    // Level test of the solid node the follow-up block names.
    const int32_t level = kFilletLevel, no_node = 0;
    int32_t level_answer = 0;
    if (sofitop(&level, &no_node, &level_answer, status) != 0) {
      at(62);
      break;
    }
    if (csg2cop(status) != 0) {
      step = 45, *status = kNoRoom;
      break;
    }
    saved = true;
    r.law_set = false;
    if (istini() != 0) {
      step = 15, *status = kov::topo::kNoElement;
      break;
    }
    open = true;
    if (const int32_t s = load(solid, &journal, status, 15, 64); s != 0) {
      at(s);
      break;
    }
    if (lecfrx(items, &kind, &family, status) != 0) {
      at(2);
      break;
    }
    if (kind != 2 && kind != 3) {
      step = 3, *status = kMalformed;
      break;
    }
    if (arfini(items, &journal, &family, r.operation, r.auxiliary, data, r.faces[0], data, r.faces[1], data,
               r.faces[2], &radius, &group, status) != 0) {
      at(4);
      break;
    }
    // Kind 2 updates the groups in mode 1 with option bits 7, kind 3 in
    // mode 0 with option bits 3.
    const int32_t update_mode = kind == 2 ? 1 : 0, option_bits = kind == 2 ? 7 : 3;
    const int32_t n1 = r.faces[0][wt::kCount], n2 = r.faces[1][wt::kCount], n3 = r.faces[2][wt::kCount];
    const bool by_faces = family == 2 || family == 3;
    const bool runs = (family == 2 && n1 > 0 && n2 > 0) || (family == 3 && n1 > 0 && n2 > 0 && n3 > 0) ||
                      (!by_faces && r.operation[1] >= 1);
    bool failed = false;
    while (runs) {
      // 1-2. The auxiliary edges still marked, in state 6 in the journal.
      if (r.auxiliary[2] > 0) {
        const int32_t two = 2;
        int32_t g = 0, f = 0, l = 0;
        if (opfmja(r.auxiliary, &two, &journal, &pass, &g, &f, &l, status) != 0) {
          at(27), failed = true;
          break;
        }
      }
      if (getrol(r.auxiliary, data, r.marked, status) != 0) {
        at(5), failed = true;
        break;
      }
      const std::vector<int32_t> marked = table_ints(r.marked);
      const int32_t nmarked = r.marked[wt::kCount];
      for (int32_t k = 0; k < nmarked && !failed; ++k) {
        const int32_t code = 22, state = 6;
        if (istear(&code, &marked[static_cast<std::size_t>(k)], &state, status) != 0) at(48), failed = true;
      }
      if (failed) break;
      // 3. The group of the pass.
      int32_t first = 0, last = 0;
      if (!by_faces) {
        if (opfmja(r.operation, &update_mode, &journal, &pass, &group, &first, &last, status) != 0) {
          at(26), failed = true;
          break;
        }
        if (group <= 0) break;
      } else {
        group = first = last = pass = 0;
      }
      // 4. The identifiers of the edges, to find them again after the reload.
      if (edges_by_identifier(0, r.operation, r.pairs[0], status) != 0 ||
          edges_by_identifier(0, r.auxiliary, r.pairs[1], status) != 0) {
        at(6), failed = true;
        break;
      }
      // 5. The range of the group.
      EdgeSetImage image;
      if (!image.load(r.operation)) {
        step = 6, *status = kMalformed, failed = true;
        break;
      }
      int32_t closed = 0, npos = 0;
      std::vector<int32_t> range(1, 0), fourth(1, 0);
      if (!by_faces) {
        closed = image.closed[static_cast<std::size_t>(group - 1)];
        npos = last - first + 1;
        range.assign(image.b[2].begin() + (first - 1), image.b[2].begin() + last);
        fourth.assign(image.b[3].begin() + (first - 1), image.b[3].begin() + last);
        range.push_back(0), fourth.push_back(0);
      }
      // 6. The law of the pass.
      LawPass lp;
      lp.family = family, lp.lo = first, lp.hi = last, lp.closed = closed, lp.level = level_answer, lp.radius = radius;
      if (const int32_t s = fillet_law(lp, r.operation, r.law, status); s != 0) {
        at(s), failed = true;
        break;
      }
      r.law_set = true;
      // 7-8. The journal's solid and the edges of the pass registered.
      int32_t current = 0;
      if (istqjv(&journal, &current, status) != 0) {
        at(19), failed = true;
        break;
      }
      if (by_faces) {
        const int32_t one = 1;
        if (isfwct(&group, &one, &group, status) != 0) {
          at(49), failed = true;
          break;
        }
      } else if (isfwct(range.data(), &npos, fourth.data(), status) != 0) {
        at(21), failed = true;
        break;
      }
      // 9. The computation.
      const std::vector<int32_t> f1 = table_ints(r.faces[0]), f2 = table_ints(r.faces[1]),
                                 f3 = table_ints(r.faces[2]);
      const int32_t two = 2, one = 1;
      int32_t new_solid = 0;
      yttnfi(&pass, solid, &journal, f1.data(), &n1, f2.data(), &n2, f3.data(), &n3, marked.data(), &nmarked,
             range.data(), &npos, &two, &option_bits, r.law, &one, &new_solid, status);
      if (*status != 0) {
        at(21), failed = true;
        break;
      }
      // 10. An intermediate solid of an earlier pass is erased.
      ++pass;
      if (istqjv(&journal, &current, status) != 0) {
        at(19), failed = true;
        break;
      }
      if (new_solid != current && current != 0 && current != *solid) {
        int32_t ignored = 0;
        soxeff(&current, &ignored);
      }
      // 11. The pass's work finished and committed.
      if (*status != 0) {
        at(42), failed = true;
        break;
      }
      if (istofi(&pass, status) != 0) {
        at(32), failed = true;
        break;
      }
      if (migrtj(status) != 0) {
        at(33), failed = true;
        break;
      }
      // 12. The saved identifiers followed (a failure is traced by isfusa
      // and shows in the edges it could not follow).
      {
        EdgeSetImage op, aux;
        op.load(r.operation), aux.load(r.auxiliary);
        std::vector<int32_t> p1 = table_ints(r.pairs[0]), p2 = table_ints(r.pairs[1]);
        const int32_t a1 = 1, l1 = op.groups(), l2 = aux.groups();
        op.counts.push_back(0), aux.counts.push_back(0);
        p1.push_back(0), p2.push_back(0);
        int32_t usa = 0;
        isfusa(&a1, &l1, op.counts.data(), p1.data(), &a1, &l2, aux.counts.data(), p2.data(), &usa);
        put_ints(r.pairs[0], p1), put_ints(r.pairs[1], p2);
      }
      // 13. The new solid loaded into a new journal; its edges found again.
      if (new_solid != 0) {
        made = new_solid;
        istdel();
        open = false;
        if (istini() != 0) {
          step = 65, *status = kov::topo::kNoElement, failed = true;
          break;
        }
        open = true;
        if (load(&new_solid, &journal, status, 65, 65) != 0) {
          at(65), failed = true;
          break;
        }
        if (edges_by_identifier(1, r.operation, r.pairs[0], status) != 0 ||
            edges_by_identifier(1, r.auxiliary, r.pairs[1], status) != 0) {
          at(7), failed = true;
          break;
        }
      }
      *result = new_solid != 0 ? new_solid : *result;
      // 14. The group is done.
      if (by_faces) break;
      EdgeSetImage done;
      if (!done.load(r.operation) || group > done.groups()) {
        step = 7, *status = kMalformed, failed = true;
        break;
      }
      int32_t& count = done.counts[static_cast<std::size_t>(group - 1)];
      count = -std::abs(count);
      if (!store_image(done, r.operation, status)) {
        at(7), failed = true;
        break;
      }
    }
    if (failed) break;
    // 9. The last journal (the reloaded result) is dropped.
    if (purgetj(status) != 0) {
      at(43);
      break;
    }
    *result = made != 0 ? made : *solid;
  } while (false);

  // Common exit.
  if (*status != 0 && saved) {
    int32_t st = 0;
    if (cop2csg(&st) != 0) step = 46;
    else delcop();
  } else {
    delcop();
  }
  if (open) istdel();
  if (step == 0 && ytfcmm(result, status) != 0) at(61);
  if (r.law_set) {
    int32_t st = 0;
    isgdou(r.law, &st);
    r.law_set = false;
  }
  r.free_all();
  if (step == 0) return 0;
  int32_t st = 0;
  yterrv(solid, &st);
  if (*result != 0 && *result != *solid) {
    int32_t element = 0;
    if (giucnz(result, &element, &st) == 0) mbueff(&element, &st);
    *result = 0;
  }
  const int32_t keep = *status;
  kov::fail(status, keep, step, "OPFIXC  ");
  return 1;
}

namespace {

// Runs a descriptor that `write` builds into a local table, then frees it;
// a descriptor that cannot be built: status 36, result unchanged.
template <typename Write>
void run_built(int32_t solid, Write write, int32_t* result, int32_t* status) {
  int32_t handle[4] = {0, 0, 0, 0};
  double* item1 = nullptr;
  if (write(&item1, handle) != 0) {
    *status = kNoRoom;
    return;
  }
  opfixc(&solid, item1, result, status);
  if (handle[0] != 0) detes(&handle[0]);
}

}  // namespace

void AddFilletFace(int32_t solid, double radius, int32_t face1, int32_t face2, int32_t* result, int32_t* status) {
  // A radius that is no positive number makes a face-face request without
  // its radius: the descriptor writer refuses it (14) before anything is
  // built, the result untouched.
  if (!(std::isfinite(radius) && radius > 0.0)) {
    kov::fail(status, 14, 10, "CTFFFF  ");
    return;
  }
  run_built(
      solid, [&](double** item1, int32_t* handle) { return ctffff(&face1, &face2, &radius, item1, handle, status); },
      result, status);
}

void AddFilletTriTangent(int32_t solid, int32_t faces1, int32_t faces2, int32_t faces3, int32_t* result,
                         int32_t* status) {
  run_built(
      solid,
      [&](double** item1, int32_t* handle) { return ctfftg(&faces1, &faces2, &faces3, item1, handle, status); },
      result, status);
}
