// Connected parts of item sets: the chosen faces (sharing an edge) or
// curves (meeting at their ends) of a set, split into parts in a parts
// table (the part count, then per part its length and its items).
#include <algorithm>
#include <cstring>
#include <vector>

#include "kov/fail.h"
#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "kovcdbentity.h"
#include "kovconstructions.h"
#include "kovlxsystem.h"
#include "kovlxsystem_tables.h"
#include "kovmaths_tables.h"
#include "kovtopology.h"
#include "kovtopology_meetings.h"
#include "ordering.h"

namespace {

// Parts descriptor: handle, position (index - 1 from sorall), capacity,
// count, kind.
enum { kHandle = 0, kPosition = 1, kCapacity = 2, kCount = 3, kKind = 4 };

// step + 100 * status, traced under a six- or seven-character text.
int32_t fail_small(int32_t* status, int32_t code, int32_t step, const char* text, int32_t len) {
  *status = code;
  // Both numbers share one integer: code 86 at step 12 gives 8612. The answer is always 1, so
  // callers can return this call directly.
  const int32_t diag = step + 100 * code;
  bftier(&diag, text, len);
  return 1;
}

// The parts table in the caller's base.
struct Parts {
  int32_t* base;
  // This is the caller's own descriptor, not a copy: append moves its count, and a changed
  // position is seen at the next access. Nothing here checks the capacity, so the table must have
  // been given its full room beforehand.
  int32_t* d;
  int32_t& at(int32_t k) const { return base[d[kPosition] + k]; }  // 0-based element k
  void append(int32_t v) const { at(d[kCount]++) = v; }
};

// Identifiers of the items (mode 1 as given; mode 0 converted).
int32_t identifiers(int32_t mode, int32_t count, const int32_t* items, std::vector<int32_t>* ids) {
  ids->assign(items, items + count);
  // Mode 1 items are taken as identifiers already and pass through unchanged; an empty list gives
  // an empty vector in either mode.
  if (mode == 1) return 0;
  for (int32_t& v : *ids) {
    int32_t id = 0, st = 0;
    // The 27 covers a giurec that fails without setting a status; otherwise the failure would come
    // back as 0 and read as success.
    if (giurec(&v, &id, &st) != 0) return st != 0 ? st : 27;
    v = id;
  }
  return 0;
}

// The vertices of a stack of 4-byte integers, bottom first.
std::vector<int32_t> stack_values(int32_t stack) {
  int32_t length = 0, n = 0;
  infpil(&stack, &length, &n);
  // A negative count gives an empty vector. The entries are asked for as 1 to n and stored at 0 to
  // n - 1; the stack stays with the caller, who has to free it.
  std::vector<int32_t> v(static_cast<std::size_t>(std::max(n, 0)));
  for (int32_t k = 1; k <= n; ++k) lecpil(&stack, &k, &v[static_cast<std::size_t>(k - 1)]);
  return v;
}

}  // namespace

// Works on a temporary graph with one vertex per item and one edge per pair reported by ytlkf2, so
// a part is a connected component. Without seeds every component is written; with seeds only the
// components holding a seed, and positions receives where each seed's part begins. The table holds
// item positions counted from 1, not identifiers.
int32_t tocxfa(const int32_t* mode, const int32_t*, const int32_t* count, const int32_t* items,
               const int32_t* seeds_n, const int32_t* seeds, int32_t* positions, int32_t* base, int32_t* desc,
               int32_t* status) {
  static const char kText[] = "TOCXFA";
  *status = 0;
  // The descriptor is put in a known empty state before the first check, so an early failure
  // leaves no handle from an earlier use in it.
  desc[0] = desc[1] = desc[2] = desc[3] = 0;
  desc[4] = 2;
  if (*mode != 0 && *mode != 1) return fail_small(status, 86, 12, kText, 6);
  std::vector<int32_t> ids;
  if (int32_t st = identifiers(*mode, *count, items, &ids); st != 0) return fail_small(status, st, 11, kText, 6);
  int32_t pairs = 0, pd[5] = {}, graph = 0, stack = 0, st = 0;
  // Every way out after this point goes through here, success included (code 0), so that the pair
  // table, the component stack and the graph are released once. The parts table is not touched,
  // since it belongs to the caller.
  auto end = [&](int32_t code, int32_t step) {
    detes(&pd[0]);
    if (stack != 0) finpil(&stack);
    int32_t user = 0, s2 = 0;
    if (graph != 0) ygdgra(&graph, &user, &s2);
    return code != 0 ? fail_small(status, code, step, kText, 6) : 0;
  };
  *status = 666;
  // The status is preset to 666, so a call that answers 0 without writing a status still counts as
  // a failure; one that fails with status 0 is reported as 27.
  if (ytlkf2(count, ids.data(), &pairs, pd, data, status) != 0 || *status != 0) return end(*status ? *status : 27, 9);
  const int32_t zero = 0;
  if (ygwgra(&zero, &zero, &zero, &graph, &st) != 0) return end(st, 2);
  // The vertices are made in item order because vertex k stands for item k from here on: the
  // pairs, the seeds and the finished table all use that number.
  for (int32_t i = 0; i < *count; ++i) {
    int32_t v = 0;
    if (ygwsom(&graph, &zero, &v, &st) != 0) return end(st, 3);
  }
  // The pair records are 20 bytes long and the position in the descriptor counts them from 1,
  // hence the - 1.
  const unsigned char* recs = reinterpret_cast<const unsigned char*>(data) + 20 * (static_cast<std::ptrdiff_t>(pd[1]) - 1);
  for (int32_t p = 1; p <= pairs; ++p) {
    // The two item numbers of a pair open its record: pair 3 is read at bytes 40 and 44.
    const int32_t a = kov::load<int32_t>(recs, 20u * (p - 1)), b = kov::load<int32_t>(recs, 20u * (p - 1) + 4);
    const double real = 0.0;
    int32_t edge = 0;
    if (ygware(&graph, &a, &b, &zero, &p, &real, &edge, &st) != 0) return end(st, 5);
  }
  // The worst case is every item alone, with one length and one item each, plus the part count: 3
  // items need 3 * 2 + 1 = 7. The bound holds only while no item is written in two parts.
  const int32_t room = 2 * *count + 1;
  if (sorall(base, desc, &room, &zero, &st) != 0) return end(st != 0 ? st : 36, 7);
  const Parts parts{base, desc};
  // Element 0 is the part count and is raised by new_part; the first part's length therefore goes
  // to element 1.
  parts.at(0) = 0;
  desc[kCount] = 1;
  // A new part: the component of the vertex; the position of its length.
  // Answers the failing step (8 the component, 1 a vertex's part number),
  // 0 when made.
  auto new_part = [&](int32_t vertex, int32_t* at) {
    int32_t comp = 0;
    if (ygicsc(&graph, &vertex, &comp, &st) != 0) return 8;
    const std::vector<int32_t> vs = stack_values(comp);
    // The values have been copied out, so the component's stack can be freed before any later step
    // can fail.
    finpil(&comp);
    const int32_t number = ++parts.at(0);
    *at = desc[kCount];
    // The length goes in before the items, at the position just answered. With two items in the
    // first part, its length is at 1, its items at 2 and 3, and the next part starts at 4.
    parts.append(static_cast<int32_t>(vs.size()));
    for (int32_t v : vs) {
      parts.append(v);
      // The part number becomes the vertex's attribute, which is 0 until then. The seed loop reads
      // it to tell that a vertex is already in the table.
      if (ygwats(&graph, &v, &number, &st) != 0) return 1;
    }
    return 0;
  };
  if (*seeds_n <= 0) {
    int32_t components = 0;
    if (ygicnb(&graph, &components, &stack, &st) != 0) return end(st, 6);
    const std::vector<int32_t> lowest = stack_values(stack);
    // The stack was read bottom first, so going backwards takes its entries from the top down, and
    // that fixes the order of the parts.
    for (auto it = lowest.rbegin(); it != lowest.rend(); ++it) {
      int32_t at = 0;
      if (const int32_t step = new_part(*it, &at)) return end(st, step);
    }
  } else {
    // Indexed by part number, which starts at 1 and cannot exceed the item count, hence the extra
    // entry.
    std::vector<int32_t> part_at(static_cast<std::size_t>(*count) + 1, 0);
    for (int32_t s = 0; s < *seeds_n; ++s) {
      int32_t attribute = 0;
      if (ygrats(&graph, &seeds[s], &attribute, &st) != 0) return end(st, 10);
      // A positive attribute means an earlier seed already wrote this component. The seed shares
      // that part's position: if seeds 1 and 3 are connected and come first, both get position 1
      // and the part is written once.
      if (attribute > 0) {
        positions[s] = part_at[static_cast<std::size_t>(attribute)];
        continue;
      }
      int32_t at = 0;
      if (const int32_t step = new_part(seeds[s], &at)) return end(st, step);
      positions[s] = at;
      // The part count has just been raised by new_part, so it is the number of the part this seed
      // created.
      part_at[static_cast<std::size_t>(parts.at(0))] = at;
    }
  }
  return end(0, 0);
}

// Builds a graph whose vertices are the curves' meeting points and whose edges are the curves.
// With source 0 the curves come from ids and are ordered here; otherwise the ordering record and
// the curves are read from the source element. On success the graph belongs to the caller.
int32_t yt1mkg(const int32_t* source, const int32_t* count, int32_t* ids, int32_t* others, int32_t* free_ends,
               int32_t* valence, int32_t* graph, int32_t* status) {
  static const char kText[] = "YT1MKG; ";
  *others = *free_ends = *valence = *graph = 0;
  *status = 0;
  // The graph is destroyed and its handle zeroed, so a caller has nothing to free after a failure.
  // Here the code is the high part: code 27 at step 3 gives 27003.
  auto fail_at = [&](int32_t code, int32_t step) {
    int32_t user = 0, st = 0;
    if (*graph != 0) ygdgra(graph, &user, &st);
    *graph = 0;
    *status = code;
    const int32_t diag = 1000 * code + step;
    bftier(&diag, kText, 7);
    return 1;
  };
  const int32_t n = *count;
  std::vector<double> record;
  std::vector<int32_t> values;  // the edge values, per item
  if (*source == 0) {
    // One and a half reals per curve, rounded up, and six more: 3 curves give 5 + 3 + 2 + 1 = 11.
    record.assign(static_cast<std::size_t>(5 + n + (n + 1) / 2 + 1), 0.0);
    std::vector<int32_t> runs_per_chain(static_cast<std::size_t>(n) + 1), items_per_run(static_cast<std::size_t>(n) + 1);
    int32_t chains = 0, runs = 0, kept = 0, val = 0, ambiguity = 0, st = 0;
    const double tol = kov::shw::tolerance(1);
    const int32_t no = 0;
    if (ordfr1(count, ids, &tol, &no, record.data(), &chains, runs_per_chain.data(), &runs, items_per_run.data(),
               &kept, &val, &ambiguity, &st) != 0)
      return fail_at(st, 2);
    // An ordering that succeeded but is ambiguous is refused as well, before any graph exists.
    if (ambiguity != 0) return fail_at(27, 3);
  } else {
    int32_t element = 0, st = 0, sons = 0, address = 0, length = 0;
    if (giucnz(source, &element, &st) != 0) return fail_at(27, 10);
    lectp0(&element, &sons);
    const int32_t two = 2;
    if (adres1(&element, &two, &address, &length) != 0) return fail_at(27, 9);
    record.assign(kov::shw::record(address), kov::shw::record(address) + length);
    values.assign(static_cast<std::size_t>(sons), 0);
    if (sons > 0) lectp1(&element, &sons, values.data());
  }
  const int32_t items = kov::ord::pair_second(record.data(), 1), vertices = kov::ord::pair_second(record.data(), 2);
  int32_t user = 0, st = 0;
  // The first four characters of the text, YT1M, are passed to the graph as its user word.
  std::memcpy(&user, kText, 4);
  const int32_t zero = 0;
  if (ygwgra(&zero, &zero, &user, graph, &st) != 0) return fail_at(st, 4);
  // Made in sequence so that the graph's numbers agree with the begin and end vertices stored in
  // the items.
  for (int32_t v = 1; v <= vertices; ++v) {
    int32_t made = 0;
    if (ygwsom(graph, &zero, &made, &st) != 0) return fail_at(st, 5);
  }
  for (int32_t i = 1; i <= items; ++i) {
    const kov::ord::Item it = kov::ord::item(kov::ord::item_bytes(record.data()), i);
    // With source 0 the edge carries the curve's position in ids, counted from 1; with a source
    // element it carries the son itself.
    int32_t value = it.curve;
    double size = 0.0;
    if (*source == 0) {
      const int32_t id = ids[it.curve - 1];
      if (ysismp(&id, &size, &st) != 0) return fail_at(st, 6);
    } else {
      const int32_t son = values[static_cast<std::size_t>(it.curve - 1)];
      int32_t sid = 0;
      giurec(&son, &sid, &st);
      ids[0] = sid;
      if (ysismp(&son, &size, &st) != 0) return fail_at(st, 11);
      value = son;
    }
    const int32_t b = it.begin, e = it.end, sense = it.sense > 0 ? 1 : 0;
    int32_t edge = 0;
    if (ygware(graph, &b, &e, &sense, &value, &size, &edge, &st) != 0) return fail_at(st, 7);
  }
  // Vertices touched by one curve end are the free ends, the rest go to others. Two curves end to
  // end have degrees 1, 2, 1: two free ends, one other, and valence 2.
  for (int32_t v = 1; v <= vertices; ++v) {
    int32_t degree = 0;
    if (ygrcis(graph, &v, &degree, &st) != 0) return fail_at(st, 8);
    if (degree == 1) ++*free_ends;
    else ++*others;
    *valence = std::max(*valence, degree);
  }
  return 0;
}

int32_t tocxmo(const int32_t* mode, const int32_t* second, const int32_t* count, const int32_t* items,
               const int32_t* seeds_n, const int32_t* seeds, int32_t* positions, int32_t* base, int32_t* desc,
               int32_t* status) {
  static const char kText[] = "TOCXMO";
  *status = 0;
  if (*mode != 0 && *mode != 1) return fail_small(status, 86, 12, kText, 6);
  std::vector<int32_t> ids;
  if (int32_t st = identifiers(*mode, *count, items, &ids); st != 0) return fail_small(status, st, 11, kText, 6);
  int32_t others = 0, free_ends = 0, valence = 0, graph = 0, st = 0;
  const int32_t zero = 0;
  if (yt1mkg(&zero, count, ids.data(), &others, &free_ends, &valence, &graph, &st) != 0)
    return fail_small(status, st, 9, kText, 6);
  tocxfb(&graph, second, &zero, count, seeds_n, seeds, positions, base, desc, &st);
  // The graph is destroyed before the status of the split is looked at, so both outcomes release
  // it.
  int32_t user = 0, s2 = 0;
  ygdgra(&graph, &user, &s2);
  if (st != 0) return fail_small(status, st, 13, kText, 6);
  return 0;
}

int32_t ytgcxp(const int32_t* set, const int32_t* count, const int32_t* items, int32_t* base, int32_t* desc,
               int32_t* status) {
  static const char kText[] = "YTGCXP;";
  *status = 0;
  std::vector<int32_t> list(items, items + std::max(*count, 0));
  bool curves = false, faces = false;
  int32_t st = 0;
  // An empty list with a set means all the set's items; a list that is given is used as it is and
  // the set is not read.
  if (list.empty() && *set != 0) {
    int32_t element = 0, type = 0, subtype = 0, n = 0;
    if (giucnz(set, &element, &st) != 0) return fail_small(status, 27, 1, kText, 7);
    lectyp(&element, &type, &subtype);
    // For a whole set the set's own type decides: 253 with subtype 51 holds curves, and every
    // other set is treated as faces.
    curves = type == 253 && subtype == 51;
    faces = !curves;
    lectp0(&element, &n);
    std::vector<int32_t> sons(static_cast<std::size_t>(std::max(n, 0)));
    if (n > 0) lectp1(&element, &n, sons.data());
    for (int32_t s : sons) {
      int32_t id = 0;
      if (giurec(&s, &id, &st) != 0) return fail_small(status, 27, 3, kText, 7);
      list.push_back(id);
    }
  } else if (!list.empty()) {
    int32_t element = 0, type = 0, subtype = 0;
    if (giucnz(&list[0], &element, &st) != 0) return fail_small(status, 27, 4, kText, 7);
    lectyp(&element, &type, &subtype);
    // Only the first item is examined, so the list is expected to hold one sort of item. Types
    // other than 2, 3 and 6 lead to the table without parts below.
    curves = type == 2 || type == 3;
    faces = type == 6;
  }
  const int32_t one = 1, zero = 0, n = static_cast<int32_t>(list.size());
  if (!curves && !faces) {
    // No parts: a table holding the part count 0.
    if (sorall(base, desc, &one, &zero, &st) != 0) return fail_small(status, st ? st : 36, 2, kText, 7);
    base[desc[kPosition]] = 0;
    desc[kCount] = 1;
    return 0;
  }
  if (curves) {
    // Mode 1 because the list holds identifiers by now. No seeds are given, so no positions are
    // asked for and both pointers may be null.
    if (tocxmo(&one, &zero, &n, list.data(), &zero, nullptr, nullptr, base, desc, &st) != 0)
      return fail_small(status, st, 5, kText, 7);
  } else if (tocxfa(&one, &zero, &n, list.data(), &zero, nullptr, nullptr, base, desc, &st) != 0) {
    return fail_small(status, st, 6, kText, 7);
  }
  // Positions become identifiers.
  const Parts parts{base, desc};
  // This is the index of the current part's length. In the table 2, 2, 1, 3, 1, 2 the first part
  // is at 1 with items 1 and 3, the next at 1 + 1 + 2 = 4 with item 2. Counts and lengths must
  // stay as they are; only the items are replaced.
  int32_t at = 1;
  for (int32_t p = 0; p < parts.at(0); ++p) {
    const int32_t len = parts.at(at);
    for (int32_t k = 1; k <= len; ++k) parts.at(at + k) = list[static_cast<std::size_t>(parts.at(at + k) - 1)];
    at += 1 + len;
  }
  return 0;
}

int32_t itmredv2(const int32_t* member, const int32_t* item, const int32_t* count, int32_t* out, int32_t* status) {
  static const char kText[] = "ITMREDV2;";
  *status = 0;
  auto fail_at = [&](int32_t code, int32_t step) {
    *status = code;
    // Here the step is the high part, unlike in yt1mkg: code 27 at step 1 gives 1027.
    const int32_t diag = 1000 * step + code;
    bftier(&diag, kText, 9);
    return 1;
  };
  int32_t it = 0, me = 0, st = 0;
  if (giucnz(item, &it, &st) != 0 || giucnz(member, &me, &st) != 0) return fail_at(27, 1);
  int32_t found = 0;
  // The sons S of one element whose sons T carry, in their chain 124, a
  // curve geometry whose chain 122 starts with the item.
  auto search = [&](int32_t element) {
    int32_t at = 0, next = 0, code = 0, s = 0;
    // The count is shared by all calls of the search and stops the walk, so out is never written
    // past its end; matches beyond the requested number are not looked for.
    while (found < *count && lecpas(&element, &at, &next, &code, &s) == 0) {
      at = next;
      bool hit = false;
      int32_t tat = 0, tnext = 0, tcode = 0, t = 0;
      while (!hit && lecpas(&s, &tat, &tnext, &tcode, &t) == 0) {
        tat = tnext;
        const int32_t c124 = 124, c122 = 122, start = 0;
        int32_t x = 0;
        // The walk resumes from the last element read, starting at 0. The cursor moves in the loop
        // header so that the continue below still advances.
        for (int32_t cursor = 0; !hit && lecchn(&c124, &t, &cursor, &x) == 0; cursor = x) {
          int32_t type = 0, sub = 0;
          lectyp(&x, &type, &sub);
          if (type != 248 && type != 246 && type != 247) continue;
          int32_t head = 0;
          // Reading chain 122 from 0 gives its first element, and only that one is compared with
          // the item.
          if (lecchn(&c122, &x, &start, &head) == 0 && head == it) hit = true;
        }
      }
      if (hit) {
        int32_t sid = 0;
        giurec(&s, &sid, &st);
        out[found++] = sid;
      }
    }
  };
  int32_t type = 0, sub = 0;
  lectyp(&me, &type, &sub);
  if (type == 254 && sub == 1) {
    const int32_t c122 = 122;
    int32_t m = 0;
    // A block is searched member by member until enough sons are found, so the sons may come from
    // different members.
    for (int32_t cursor = 0; found < *count && lecchn(&c122, &me, &cursor, &m) == 0; cursor = m) search(m);
    if (found < *count) return fail_at(27, 1);
    return 0;
  }
  search(me);
  if (found != *count) return fail_at(27, 1);
  return 0;
}

int32_t itmcxp(const int32_t* set, const int32_t* count, const int32_t* items, int32_t* base, int32_t* desc,
               int32_t* status) {
  static const char kText[] = "ITMCXP; ";
  *status = 0;
  desc[0] = 0, desc[1] = 1, desc[2] = 1, desc[3] = 0, desc[4] = 2;
  // On every failure the parts table is given back and the descriptor
  // holds no room and no element.
  auto fail_at = [&](int32_t code, int32_t step) {
    // The caller must see an empty table after a failure, whatever the descriptor held before;
    // handle and position keep the values set at the start.
    desc[kCapacity] = desc[kCount] = 0;
    *status = code;
    const int32_t diag = 1000 * step + code;
    bftier(&diag, kText, 7);
    return 1;
  };
  int32_t element = 0, st = 0;
  if (giucnz(set, &element, &st) != 0) return fail_at(27, 3);
  // An empty list is refused here because ytgcxp would take it to mean the whole set.
  if (*count == 0) return fail_at(256, 1);
  int32_t type = 0, sub = 0;
  lectyp(&element, &type, &sub);
  if (!(type == 254 && sub == 1)) {
    // The work is done on a local descriptor, copied to the caller's only on success, so a
    // released handle never reaches the caller.
    int32_t d[5] = {0, 0, 0, 0, 2};
    if (ytgcxp(set, count, items, base, d, &st) != 0) {
      detes(&d[0]);
      return fail_at(st, 2);
    }
    std::memcpy(desc, d, sizeof d);
    // Parts counts positions from 0, while the descriptor handed back counts from 1, so this comes
    // after the last use of the table here.
    desc[kPosition] += 1;
    return 0;
  }
  // A block of members: each member's items split into parts, the parts
  // gathered in one table.
  int32_t d[5] = {0, 0, 0, 0, 2};
  // The same bound as in tocxfa. It holds across members because an item claimed by one member is
  // taken off the list before the next.
  const int32_t room = 2 * *count + 1, zero = 0;
  if (sorall(base, d, &room, &zero, &st) != 0) return fail_at(27, 4);
  auto fail_block = [&](int32_t code, int32_t step) {
    detes(&d[0]);
    return fail_at(code, step);
  };
  const Parts parts{base, d};
  parts.at(0) = 0;
  d[kCount] = 1;
  std::vector<int32_t> remaining(items, items + *count);
  const int32_t c122 = 122;
  int32_t m = 0, members = 0;
  for (int32_t cursor = 0; lecchn(&c122, &element, &cursor, &m) == 0; cursor = m) {
    ++members;
    int32_t mid = 0;
    if (giurec(&m, &mid, &st) != 0) return fail_block(27, 8);
    std::vector<int32_t> mine;
    for (int32_t& r : remaining) {
      // Claimed items are erased after each member, so a 0 met here was already in the given list;
      // it is passed over.
      if (r == 0) continue;
      int32_t e = 0, t = 0, s = 0;
      if (giucnz(&r, &e, &st) != 0) return fail_block(27, 9);
      lectyp(&e, &t, &s);
      bool belongs = false;
      if (t == 6) {
        int32_t code = 0, position = 0;
        belongs = lecnu2(&m, &e, &code, &position) != 1;
      } else {
        int32_t sons[2] = {}, s2 = 0;
        const int32_t two = 2;
        // Any item other than a face belongs to the member when two matching sons are found. Not
        // finding them is an ordinary answer here, so the status is dropped.
        belongs = itmredv2(&mid, &r, &two, sons, &s2) == 0;
      }
      if (belongs) mine.push_back(r), r = 0;
    }
    remaining.erase(std::remove(remaining.begin(), remaining.end(), 0), remaining.end());
    // Passing an empty list on would make ytgcxp split the whole member instead of adding nothing.
    if (mine.empty()) continue;
    int32_t md[5] = {0, 0, 0, 0, 2};
    const int32_t mn = static_cast<int32_t>(mine.size());
    if (ytgcxp(&mid, &mn, mine.data(), base, md, &st) != 0) {
      detes(&md[0]);
      return fail_block(st, 11);
    }
    // Appended: the member's parts after those already gathered.
    const Parts got{base, md};
    int32_t at = 1;
    for (int32_t p = 0; p < got.at(0); ++p) {
      const int32_t len = got.at(at);
      ++parts.at(0);
      // Starting at 0 copies the length along with the items. A member table 1, 2, 7, 9 adds 2, 7,
      // 9 and raises the part count by one.
      for (int32_t k = 0; k <= len; ++k) parts.append(got.at(at + k));
      at += 1 + len;
    }
    detes(&md[0]);
  }
  // Only a block without members fails here; items that no member claimed are simply absent from
  // the table.
  if (members == 0) return fail_block(27, 7);
  std::memcpy(desc, d, sizeof d);
  desc[kPosition] += 1;
  return 0;
}
