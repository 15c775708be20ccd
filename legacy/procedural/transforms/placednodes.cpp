// The construction elements of a placed solid node brought into the node's
// own frame (travo1, travob): the node's parameters are copied, the copies
// moved by the inverse placement, and a working node of the same kind is
// made on them.
#include <array>
#include <cstring>
#include <vector>

#include "kov/lxsyscomd.h"
#include "kov/outofmemory.h"
#include "kov/sharedwords.h"
#include "kovcdbentity.h"
#include "kovgeometry.h"
#include "kovlxgutil.h"
#include "kovlxsystem.h"
#include "kovmaths_core.h"
#include "kovtransforms.h"
#include "neighbours.h"

namespace {

constexpr int32_t kSweepKind = 24;
constexpr int32_t kStaticEntries = 20;
constexpr double kIdentity[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};

// Kinds whose generators work from the node as it stands.
bool unmoved_kind(int32_t kind) {
  for (int32_t k : {26, 30, 32, 34, 38, 40, 42, 44, 46})
    if (kind == k) return true;
  return false;
}
// Kinds that take a single construction element.
bool single_element_kind(int32_t kind) { return kind == 18 || kind == 12 || kind == 14 || kind == 106; }

// The parameter list and the copy list: n entries each, in a static area up
// to 10 parameters, else in one work table of 2n words.
struct Lists {
  std::array<int32_t, kStaticEntries> area{};
  int32_t handle = 0, index = 0, n = 0;
  int32_t* base = area.data();
  bool take(int32_t count) {
    n = count;
    area.fill(0);
    base = area.data();
    if (2 * n <= kStaticEntries) return true;
    const int32_t four = 2, size = 2 * n;
    if (altes(dynar, &four, &size, &index, &handle) != 0) return false;
    base = kov::legacy_elem(reinterpret_cast<int32_t*>(dynar), index);
    std::memset(base, 0, static_cast<std::size_t>(size) * sizeof(int32_t));
    return true;
  }
  int32_t* parameters() { return base; }
  int32_t* copies() { return base + n; }
  ~Lists() { detes(&handle); }
};

void report(const int32_t* status, int32_t step) {
  const int32_t diag = 1000 * step + *status;
  bftier(&diag, "TRAVO1  ", 8);
}

// Erases the copies made so far, stopping at the first erasure that fails
// (its status is not passed on). An entry that is the node's own parameter
// (a point path is not copied) is no copy of ours and stays.
void erase_copies(const int32_t* parameters, const int32_t* copies, int32_t n) {
  for (int32_t i = 0; i < n; ++i) {
    const int32_t c = copies[i];
    if (c == 0 || c == parameters[i]) continue;
    int32_t type = 0, subtype = 0, scratch = 0;
    lectyp(&c, &type, &subtype);
    if (type == 232) type = subtype;
    int32_t failed = 0;
    if (type == 13 || type == 6 || type == 7) {
      int32_t id = 0;
      failed = giurec(&c, &id, &scratch) != 0 || soxeff(&id, &scratch) != 0;
    } else {
      failed = mbueff(&c, &scratch) != 0;
    }
    if (failed) return;
  }
}

// The body of travo1 (always_invert false) and travob (true).
int32_t bring_into_frame(const int32_t* node, int32_t* result, int32_t* status, bool always_invert) {
  *status = 0;
  *result = 0;
  double inverse[12];
  std::memcpy(inverse, kIdentity, sizeof inverse);
  int32_t type = 0, kind = 0;
  lectyp(node, &type, &kind);
  if (unmoved_kind(kind)) {
    *result = *node;
    return 0;
  }
  const bool overlaid = (lelovl(node) & 1) != 0;
  Lists lists;
  int32_t n = 0;
  bool made = false;  // a new node is in result
  // The heap running out below: the new node goes with its sons, or the
  // copies made so far go.
  const kov::ReleaseOnUnwind release([&] {
    int32_t scratch = 0;
    if (made) {
      soeffc(result, &scratch);
    } else {
      erase_copies(lists.parameters(), lists.copies(), lists.n);
    }
    *result = 0;
  });
  int32_t step = 0;

  // The new node of the same kind on the copies (step 8).
  auto make_node = [&]() -> int32_t {
    int32_t address14 = 0, length14 = 0;
    const int32_t node_data = 14;
    if (adres1(node, &node_data, &address14, &length14) != 0) return *status = 202, 6;
    // The record is copied out: the new node's definition adds records.
    std::vector<double> record(kov::shw::record(address14), kov::shw::record(address14) + length14);
    if (defpca(&kind, record.data(), &length14, lists.copies(), &n, result, status) != 0 || *status != 0) {
      // A node left unfinished goes alone: the copies are erased below.
      if (*result != 0) {
        int32_t scratch = 0;
        mbueff(result, &scratch);
      }
      *result = 0;
      return 7;
    }
    made = true;
    return 0;
  };

  // The steps up to the new node; 0 on success, else the failing step.
  auto prepare = [&]() -> int32_t {
    lectp0(node, &n);
    if (n < 0) n = 0;
    bool unplaced = false;
    int32_t address = 0, length = 0;
    const int32_t placement = 34;
    if (adres1(node, &placement, &address, &length) == 0) {
      const double* m = kov::shw::record(address);
      bool invert = always_invert;
      if (!always_invert) {
        int32_t a1 = 0, a2 = 0, a3 = 0, a4 = 0, identity = 0;
        typtr1(m, &a1, &a2, &a3, &a4, &identity);
        invert = (identity & 1) == 0 || overlaid;
        unplaced = !invert;
      }
      if (invert) {
        if (length < 12) return *status = 186, 1;
        int32_t singular = 0;
        inmat3(m, inverse, &singular);
        if (singular != 0) return *status = 186, 1;
      }
    }
    if (!lists.take(n)) return *status = 36, 2;
    if (n > 0) lectp1(node, &n, lists.parameters());
    int32_t* params = lists.parameters();
    int32_t* copies = lists.copies();
    if (n <= 1 && single_element_kind(kind)) {
      int32_t id = 0, answer = 0;
      if (giurec(node, &id, status) != 0) return 24;
      if (solext(&id, &answer, status) != 0 || *status != 0) return 25;
      if ((answer & 1) == 0) {
        if (n == 0 || unplaced) return -1;  // nothing moves: the node itself
        traver(&n, params, inverse, copies, status);
        if (*status != 0) return 3;
        return make_node();
      }
      n = 1;
      // The node's reference: a mode word, an 8-byte value held as two
      // words and its date-time.
      int32_t integer = 0, pair[2] = {0, 0}, date[2] = {0, 0};
      if (sol245(node, &params[0], &integer, pair, date, status) != 0 || *status != 0) return 19;
      double value = 0.0, stamp = 0.0;
      std::memcpy(&value, pair, sizeof value);
      std::memcpy(&stamp, date, sizeof stamp);
      int32_t etype = 0, esub = 0;
      lectyp(&params[0], &etype, &esub);
      if (etype == 35) {
        if (traitm(&params[0], &integer, &value, inverse, copies, status) != 0 || *status != 0) return 12;
      } else if (etype == 13) {
        traver(&n, params, inverse, copies, status);
        if (*status != 0) return 15;
      } else {
        return *status = 406, 20;
      }
      double when = 0.0;
      const int32_t mode = 3;
      if (acctms(&params[0], &mode, &when, status) != 0 || *status != 0) return 20;
      int32_t later = 0;
      if (datdif(&when, &stamp, &mode, &later, status) != 0 || *status != 0) return 22;
      int32_t renewed[2] = {0, 0};
      std::memcpy(renewed, &when, sizeof renewed);
      if (later == 1 && (som245(node, &params[0], &integer, pair, renewed, status) != 0 || *status != 0))
        return 23;
    } else {
      if (unplaced || (!always_invert && n == 0)) return -1;
      traver(&n, params, inverse, copies, status);
      if (*status != 0) return 3;
    }
    return make_node();
  };

  step = prepare();
  if (step == -1) step = 0;
  if (step == 0 && kind == kSweepKind) {
    if (made) {
      if (always_invert && soswec(result, status) != 0) step = 11;
      if (step == 0) {
        travsw(result, &n, lists.copies(), status);
        if (*status != 0) {
          *status = 63;
          step = 10;
        }
      }
    }
    if (step == 0) {
      const int32_t one = 1;
      travlo(node, &one, result, status);
      if (*status != 0) step = 9;
    }
  }
  if (step == 0) {
    if (*result == 0) *result = *node;
    return 0;
  }
  report(status, step);
  if (made) {
    // After the new node: it goes with its sons, the copies among them.
    int32_t scratch = 0;
    soeffc(result, &scratch);
  } else if (step > 2) {
    erase_copies(lists.parameters(), lists.copies(), n);
  }
  *result = 0;
  return 0;
}

}  // namespace

int32_t travo1(const int32_t* node, int32_t* result, int32_t* status) {
  return bring_into_frame(node, result, status, false);
}

int32_t travob(const int32_t* node, int32_t* result, int32_t* status) {
  return bring_into_frame(node, result, status, true);
}
