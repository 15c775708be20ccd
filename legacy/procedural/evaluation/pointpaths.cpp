// The point paths of curves between two faces (kind -249) and of faces
// (kind -6) defined for a table of stack pairs: an equal path recorded at
// the solid, or made earlier in the same call, is reused; the others are
// made temporary or permanent by the option word and the mode.
#include <cstdint>
#include <cstring>

#include "history_tables.h"
#include "path_comparisons.h"
#include "kovevaluation.h"
#include "kovsolidtree.h"

namespace {

using namespace kov::hist;

constexpr int32_t kCurveKind = -249, kFaceKind = -6;
constexpr int32_t kSolidNode = 255, kRepeated = 20;

// The decoded option word.
struct Options {
  bool make = false, permanent = false, flag = false, keep_reused = false, all_temporary = false;
  int32_t mode = 0;
  explicit Options(int32_t w) {
    make = (w & 1) != 0;
    permanent = make && (w & 2) != 0;
    flag = make && (w & 4) != 0;
    const bool b3 = (w & 8) != 0, b4 = (w & 16) != 0;
    if (permanent) mode = b3 && !b4 ? 1 : (b4 && !b3 ? 2 : 0);
    keep_reused = (w & 32) != 0;
    all_temporary = (w & 64) != 0;
  }
};

// Stacks seen in place by 1-based element positions in the base array;
// a handle 0 cannot be seen. The comparison records hold those positions,
// as the curve lookup reads them.
using View = StackView<1, false>;

// The positions (from 1) on the path stack of the first `wanted` solid
// nodes that are not repetitions; 14 when an element cannot be read, 15
// when one has no element number, 0 when they are found (a path stack
// with fewer runs past its end and is refused as unreadable).
int32_t node_positions(int32_t stack, int32_t count, int32_t wanted, int32_t* positions, int32_t* status) {
  int32_t found = 0;
  for (int32_t p = 1; found < wanted; ++p) {
    int32_t id = 0, e = 0, st = 0;
    if (p > count || lecpil(&stack, &p, &id) != 0) return *status = 344, 14;
    if (giucnz(&id, &e, &st) != 0) return *status = st != 0 ? st : 27, 15;
    int32_t type = 0, subtype = 0;
    lectyp(&e, &type, &subtype);
    if (type == kSolidNode && subtype != kRepeated) positions[found++] = p;
  }
  return 0;
}

struct Definer {
  int32_t kind;
  const char* name;   // of a permanent path
  const char* trace;  // the failure's name
  int32_t nodes;      // the solid nodes marked with role 2
};
constexpr Definer kCurves{kCurveKind, "RED", "SOPAAR ;", 2};
constexpr Definer kFaces{kFaceKind, "RSU", "SOPARS ;", 1};
// The identifier prefix given to a reused permanent path of either kind.
constexpr char kReusedPrefix[] = "RSU";

// The one body of sopaar and sopars; descriptions only for sopaar.
int32_t define(const Definer& def, void* base, const int32_t* pairs, void* dbase, const int32_t* ddesc,
               const int32_t* mode, const int32_t* options, bool order, void* obase, int32_t* odesc,
               int32_t* status) {
  *status = 0;
  const Options opt(*options);
  const bool curves = def.kind == kCurveKind;
  int32_t m = *mode;
  bool search = true;
  if (m == 2) {
    m = 0;
    search = pairs[kCount] != 2;
  }
  const int32_t n = pairs[kCount] / 2;
  // The result table: cleared (the face paths' with room for one pair in
  // element 1 of the result base, the curve paths' once the pairs are
  // known).
  reset(odesc, curves ? 0 : 1, curves ? 0 : 1, 2);
  int32_t roles = 0;
  Comparisons<View> table;
  const auto finish = [&](int32_t code, int32_t step) {
    drop(&roles);
    table.drop_existing();
    if (step == 0) return 0;
    if (odesc[kHandle] != 0) release(odesc);
    odesc[kCount] = 0;
    fail_at(status, code, step, def.trace);
    return 0;
  };
  if (n <= 0) return 0;
  int32_t st = 0;
  if (order) {
    if (soctrz(base, pairs, &st), st != 0) return finish(st, 1);
  } else if (!curves) {
    if (soctri(base, pairs, &st), st != 0) return finish(st, 1);
  }
  const auto pair_stack = [&](int32_t k) { return get4(base, pairs[kIndex], k); };
  int32_t first = pair_stack(1), head = 0, head_element = 0;
  const int32_t one = 1;
  if (first == 0 || lecpil(&first, &one, &head) != 0) return finish(344, 2);
  if (giucnz(&head, &head_element, &st) != 0) return finish(st != 0 ? st : 27, 4);
  int32_t existing = 0;
  if (search) {
    if (recptt(&head, &def.kind, &table.list, &st) != 0) return finish(st != 0 ? st : 27, 5);
    if (table.list != 0 && !stack_count(table.list, &existing)) return finish(344, 6);
  }
  if (!grow(data, table.d, existing + n, 0)) return finish(36, 7);
  std::memset(table.record(1), 0, static_cast<std::size_t>(kComparisonBytes) * static_cast<std::size_t>(existing + n));
  for (int32_t k = 1; k <= existing; ++k) {
    int32_t path = 0;
    if (lecpil(&table.list, &k, &path) != 0) return finish(344, 8);
    if (const int32_t failed = table.add_existing(path, base, &st); failed != 0)
      return failed == 1 ? finish(st != 0 ? st : 27, 9) : finish(344, 11);
  }
  if (n == 1) {
    // One pair: its identifier goes to element 1 of the result base.
    odesc[kIndex] = 1;
    odesc[kCapacity] = 1;
  } else if (!grow(obase, odesc, n, 0)) {
    return finish(36, 10);
  }
  bool half_count = false;
  const bool describe = curves && ddesc != nullptr && ddesc[kCount] > 0;
  for (int32_t k = 1; k <= n; ++k) {
    int32_t a = pair_stack(2 * k - 1), b = pair_stack(2 * k);
    View va, vb;
    if (!view_of(a, base, &va) || !view_of(b, base, &vb)) return finish(344, 12);
    int32_t path = 0;
    bool reused = false;
    if (table.d[kCount] > 0) {
      if (curves) {
        const int32_t key[4] = {va.position, va.count, vb.position, vb.count};
        int32_t found = 0;
        sofrcp(static_cast<const int32_t*>(base), key, data, table.d, &found, &path);
        reused = found != 0 && path != 0;
      } else {
        path = table.find(base, va, vb);
        reused = path != 0;
      }
    }
    if (!reused) {
      path = 0;
      if (opt.make) {
        if (roles == 0) {
          const int32_t four = 4;
          if (inipil(&four, &roles) != 0) return finish(344, 13);
        }
        int32_t p[2] = {0, 0};
        if (const int32_t step = node_positions(a, va.count, def.nodes, p, &st); step != 0) return finish(st, step);
        const int32_t total = va.count + vb.count;
        for (int32_t r = 1; r <= total; ++r) {
          const bool marked = r == p[0] || (def.nodes == 2 && r == p[1]);
          if (!push(&roles, marked ? 2 : 1)) return finish(344, r <= p[0] ? 16 : 19);
        }
        if (va.count == vb.count / 2) half_count = true;
        const int32_t zero = 0;
        int32_t failed = 0;
        bool permanent = false;
        if (m != 0 || opt.all_temporary) {
          failed = dftpth(&a, &b, &roles, &def.kind, &zero, &path, &st);
        } else if (opt.permanent || half_count) {
          const int32_t flag = opt.flag ? -1 : 0;
          failed = defpth(&a, &b, &roles, &def.kind, &opt.mode, &flag, def.name, &path, &st, 3);
          permanent = true;
        } else {
          failed = dftpth(&a, &b, &roles, &def.kind, &zero, &path, &st);
        }
        if (failed != 0 || st != 0) return finish(st != 0 ? st : 27, 20);
        if (permanent && curves) {
          // The new path and the set it was placed in must be known by
          // their numbers.
          int32_t e = 0, set = 0, set_id = 0;
          if (giucnz(&path, &e, &st) != 0) return finish(27, 27);
          if (rececc(&e, &set) == 0 && giurec(&set, &set_id, &st) != 0) return finish(27, 28);
        }
        if (vidpil(&roles) != 0) return finish(344, 21);
        table.add(path, va, vb);
      }
    }
    if (opt.make && path != 0) {
      int32_t e = 0;
      if (giucnz(&path, &e, &st) != 0) return finish(st != 0 ? st : 27, 22);
      const bool temporary = (leltem(&e) & 1) != 0;
      if (reused && !temporary && m == 0 && !opt.keep_reused && !opt.all_temporary) {
        if (opt.flag && (sopaid(&path, kReusedPrefix, &st, 3), st != 0)) return finish(st, 31);
        if (curves) {
          if (modefp(&path, &opt.mode, &st) != 0 || st != 0) return finish(st != 0 ? st : 262, 32);
        } else {
          int32_t stored = 0;
          if (lecpt2(&path, &stored, &st) != 0) return finish(st != 0 ? st : 27, 33);
          if (stored < opt.mode && (modefp(&path, &opt.mode, &st) != 0 || st != 0))
            return finish(st != 0 ? st : 262, 32);
        }
      }
      if (describe && !(reused && temporary)) {
        int32_t has = 0;
        if (socde1(&path, &has, &st), st != 0) return finish(st, 23);
        if (has == 0) {
          int32_t description = get4(dbase, ddesc[kIndex], k);
          // Bit 0 of the writer's option: the path is temporary.
          const int32_t option = temporary ? 1 : 0;
          if (socdet(&path, &description, &option, &has, &st), st != 0) return finish(st, 23);
        }
      }
    }
    put4(obase, odesc[kIndex], ++odesc[kCount], path);
  }
  return finish(0, 0);
}

}  // namespace

KOV_API int32_t sopaar(void* base, const int32_t* pairs, void* dbase, const int32_t* ddesc, const int32_t* mode,
                       const int32_t* spare, const int32_t* options, const int32_t* order, void* obase,
                       int32_t* odesc, int32_t* status) {
  (void)spare;
  return define(kCurves, base, pairs, dbase, ddesc, mode, options, (*order & 1) != 0, obase, odesc, status);
}

KOV_API int32_t sopars(void* base, const int32_t* pairs, const int32_t* spare1, const int32_t* spare2,
                       const int32_t* mode, const int32_t* spare3, const int32_t* options, void* obase,
                       int32_t* odesc, int32_t* status) {
  (void)spare1;
  (void)spare2;
  (void)spare3;
  return define(kFaces, base, pairs, nullptr, nullptr, mode, options, false, obase, odesc, status);
}
