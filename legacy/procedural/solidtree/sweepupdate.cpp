// The parameters of a sweep node rewritten after its centre curves were
// moved: a composite centre curve is decoded into its pieces, which take
// the place of the centre list, and the node data record counts them.
#include <algorithm>
#include <vector>

#include "kov/legacy.h"
#include "kov/lxsyscomd.h"
#include "kovcdbentity.h"
#include "kovevaluation.h"
#include "kovlxsystem.h"
#include "kovsolidtree.h"
#include "records_layout.h"
#include "tablewords.h"

namespace {

using kov::solidtree::fail_named;
using kov::solidtree::word_at;

constexpr int32_t kComposite = 12;
constexpr int kHandle = 0, kIndex = 1, kCapacity = 2, kCount = 3;

// Element k (from 1) of a four-word descriptor's table, its index 0-based.
int32_t decoded(const int32_t* desc, int32_t k) {
  return *word_at(data, desc[kIndex] + 1, k);
}

}  // namespace

int32_t soswec(const int32_t* node, int32_t* status) {
  *status = 0;
  // The reader's two lists (five words, 1-based index), the four decode
  // tables (four words, 0-based index), the new parameter list and the
  // copy of the node data record.
  int32_t counts[5] = {0, 1, 0, 0, 2}, curves[5] = {0, 1, 0, 0, 2};
  int32_t a[4] = {}, b[4] = {}, c[4] = {}, d[4] = {};
  int32_t list[5] = {0, 1, 0, 0, 2}, copy[5] = {0, 1, 0, 0, 3};
  bool replaced = false;
  auto leave = [&](int32_t code, int32_t step) {
    // The pieces made by the decode are the node's only once its
    // parameters name them.
    if (code != 0 && !replaced && b[kHandle] != 0) {
      for (int32_t k = 1; k <= b[kCount]; ++k) {
        int32_t id = decoded(b, k), piece = 0, st = 0;
        if (giucnz(&id, &piece, &st) == 0 && piece > 0) mbueff(&piece, &st);
      }
    }
    for (int32_t* h : {&counts[kHandle], &curves[kHandle], &a[kHandle], &b[kHandle], &c[kHandle], &d[kHandle],
                       &list[kHandle], &copy[kHandle]})
      if (*h != 0) detes(h);
    if (code == 0) return 0;
    return fail_named(status, code, code + 10000 * step, "SOSWEC ;");
  };
  auto failed = [](int32_t st, int32_t fallback) { return st != 0 ? st : fallback; };

  int32_t found = 0, n = 0, st = 0;
  const int32_t centre = 2;
  soclpg(node, &centre, &found, &n, data, counts, data, curves, &st);
  if (st != 0) return leave(st, 1);
  bool composite = false;
  for (int32_t k = 1; k <= curves[kCount] && !composite; ++k) {
    int32_t type = 0, subtype = 0;
    lectyp(word_at(data, curves[kIndex], k), &type, &subtype);
    composite = type == kComposite;
  }
  if (!composite) return leave(0, 0);

  int32_t id = 0;
  if (giurec(node, &id, &st) != 0) return leave(failed(st, 14), 3);
  const int32_t zero = 0;
  dcdfcs(&id, &centre, &zero, data, a, b, c, d, &st);
  if (st != 0) return leave(st, 4);
  int32_t parameters = 0;
  lecnpa(node, &parameters);
  list[kCapacity] = std::max(1, b[kCount] + parameters);
  if (altes(data, &list[4], &list[kCapacity], &list[kIndex], &list[kHandle]) != 0) {
    list[kHandle] = 0;
    return leave(36, 9);
  }
  // Appends one identifier; false when the list is full (a node whose
  // lists hold more than its parameters).
  auto append = [&](int32_t value) {
    if (list[kCount] >= list[kCapacity]) return false;
    *word_at(data, list[kIndex], ++list[kCount]) = value;
    return true;
  };
  // Appends the identifiers of a list of element numbers.
  auto append_ids = [&](const int32_t* desc, int32_t* code) {
    for (int32_t k = 1; k <= desc[kCount]; ++k) {
      int32_t element = *word_at(data, desc[kIndex], k), pid = 0, s = 0;
      if (giurec(&element, &pid, &s) != 0) return *code = failed(s, 14), false;
      if (!append(pid)) return *code = 36, false;
    }
    return true;
  };

  // The element slots of the profile: the two profile parameters and the
  // two optional ones (the reals are not elements).
  int32_t first = 0, second = 0, integers[2] = {0, 0};
  double reals[2] = {0.0, 0.0};
  soclpl(node, &first, &second, reals, integers, &st);
  if (st != 0) return leave(st, 10);
  for (int32_t slot : {first, second, integers[0], integers[1]}) {
    if (slot == 0) continue;
    int32_t pid = 0;
    if (giurec(&slot, &pid, &st) != 0) return leave(failed(st, 14), 15);
    if (!append(pid)) return leave(36, 9);
  }
  int32_t code = 0;
  const int32_t spine = 3, profile = 1;
  soclpg(node, &spine, &found, &n, data, counts, data, curves, &st);
  if (st != 0) return leave(st, 11);
  if (!append_ids(curves, &code)) return leave(code, 13);
  for (int32_t k = 1; k <= b[kCount]; ++k)
    if (!append(decoded(b, k))) return leave(36, 9);
  soclpg(node, &profile, &found, &n, data, counts, data, curves, &st);
  if (st != 0) return leave(st, 12);
  if (!append_ids(curves, &code)) return leave(code, 14);

  std::vector<int32_t> ids(static_cast<std::size_t>(list[kCount]));
  for (int32_t k = 1; k <= list[kCount]; ++k) ids[static_cast<std::size_t>(k - 1)] = *word_at(data, list[kIndex], k);
  socpar(&id, ids.data(), &list[kCount], &st);
  if (st != 0) return leave(st, 5);
  replaced = true;

  int32_t address = 0, length = 0;
  if (adres1(node, &kov::st::kDataRecord, &address, &length) != 0) return leave(202, 6);
  copy[kCapacity] = std::max(1, length);
  if (altes(data, &copy[4], &copy[kCapacity], &copy[kIndex], &copy[kHandle]) != 0) {
    copy[kHandle] = 0;
    return leave(36, 7);
  }
  double* words = kov::legacy_elem(data, copy[kIndex]);
  std::copy_n(kov::st::record_at(address), length, words);
  if (length >= 4) kov::st::set_half(words, 4, 4, b[kCount]);
  int32_t where = 0;
  moddes(node, &kov::st::kDataRecord, &length, words, &zero, &where, &st);
  if (st != 0) return leave(st, 8);
  return leave(0, 0);
}
