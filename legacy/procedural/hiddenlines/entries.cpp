// Entry readers of a polyline table: where face f's entry lies, its label,
// header words and face cursor; the attribute of a block's sub-volumes; the
// face kind of the host's elements and of volumes and skins.
#include "hl_internal.h"

using namespace kov::hl;

namespace {

int32_t head(const double* entry, int n) { return kov::load<int32_t>(entry, 4u * static_cast<std::size_t>(n - 1)); }

// 1-based word of face f's entry in the table; the cursor (columns 12 to 16)
// names the previous face's block. False with status 500 for a face beyond
// the table, 27 for an entry that leaves the table's length.
bool entry_word(const int32_t* tabpol, const int32_t* cursor, int32_t f, int32_t* word, bool* polyline,
                int32_t* status) {
  const double* t = rtab(tabpol, 1);
  const int32_t k = kov::load<int32_t>(t, 0), p = kov::load<int32_t>(t, 4), len = tabpol[kCount];
  *polyline = f > k;
  int32_t w = 0;
  if (!*polyline) {
    w = f == 1 ? 2 : cursor[1] - tabpol[kIndex] + 1 + cursor[3];
  } else {
    const int32_t m = p > 0 ? kov::load<int32_t>(rtab(tabpol, p), 0) : 0;
    if (f - k > m) {
      *status = 500;
      return false;
    }
    w = f == k + 1 ? p + 1 : cursor[1] - tabpol[kIndex] + 1 + cursor[3];
  }
  if (w < 2 || w + 2 > len) {
    *status = 27;
    return false;
  }
  if (*polyline) {
    const int32_t skip = head(rtab(tabpol, w), 4);
    if (skip > 0) w += skip;
    if (w + 2 > len) {
      *status = 27;
      return false;
    }
  }
  const int32_t l = head(rtab(tabpol, w), 2);
  if (l < 0 || w + 2 + l > len) {
    *status = 27;
    return false;
  }
  // A face's block is walked by every later step: one that does not hold
  // together is refused like an entry that leaves the table (its numbers
  // are checked where the view is computed).
  if (!*polyline && !kov::pb::holds_together(rtab(tabpol, w + 3), l, false)) {
    *status = 27;
    return false;
  }
  *word = w;
  return true;
}

// The entry of face f, or null with the failure traced under `tag8`.
const double* locate(const int32_t* tabpol, const int32_t* cursor, int32_t f, int32_t* w, bool* polyline,
                     int32_t* status, const char* tag8) {
  *status = 0;
  if (entry_word(tabpol, cursor, f, w, polyline, status)) return rtab(tabpol, *w);
  int32_t diag = 1000 + *status;
  bftier(&diag, tag8, 8);
  return nullptr;
}

}  // namespace

int32_t soxkgr(int32_t*, const int32_t* face, int32_t* tabpol, int32_t* label, int32_t* cursor, int32_t* status) {
  int32_t w = 0;
  bool polyline = false;
  const double* entry = locate(tabpol, cursor, *face, &w, &polyline, status, "SOXKGR  ");
  if (entry == nullptr) return 1;
  *label = head(entry, 3);
  cursor[0] = tabpol[kHandle];
  cursor[1] = tabpol[kIndex] + w - 1 + 3;
  cursor[3] = head(entry, 2);
  return 0;
}

int32_t soxigf(int32_t*, const int32_t* face, int32_t* tabpol, int32_t* cursor, int32_t* heads, int32_t* status) {
  int32_t w = 0;
  bool polyline = false;
  const double* entry = locate(tabpol, cursor, *face, &w, &polyline, status, "SOXIGF  ");
  if (entry == nullptr) return 1;
  heads[0] = head(entry, 1);
  heads[1] = head(entry, 5);
  heads[2] = head(entry, 6);
  heads[3] = 0;
  if (polyline) {
    heads[3] = 1;
    const int32_t l = head(entry, 2);
    const double* block = entry + 3;
    const int32_t x = kov::load<int32_t>(block, 0);
    if (x >= 1 && x <= l && kov::load<int16_t>(block + (x - 1), 4) != 0) heads[3] = 0;
  }
  return 0;
}

int32_t socofr(double* block, const int32_t* value, const int32_t* n, int32_t* status) {
  *status = 0;
  kov::pb::Block b(block);
  if (*n < 0) {
    *status = 27;
    int32_t diag = 1000 + 27;
    bftier(&diag, " SOCOFR;", 8);
    return 1;
  }
  if (b.nv() < 0 || b.ns() < 0) {
    *status = 27;
    int32_t diag = 2000 + 27;
    bftier(&diag, " SOCOFR;", 8);
    return 1;
  }
  int32_t unit = b.first_subvolume_unit();
  for (int32_t s = 1; s <= b.ns(); ++s) {
    if (*n == 0 || *n == s) b.set_i32(kov::pb::unit_byte(unit) + 4, *value);
    unit += b.sv_length(unit);
  }
  return 0;
}

int32_t skicfr(const int32_t* type, const int32_t* face, int32_t* tabpol, int32_t* kind, int32_t* cursor,
               int32_t* label, int32_t* status) {
  *status = 0;
  const double* t = rtab(tabpol, 1);
  const int32_t k = kov::load<int32_t>(t, 0);
  const double* entry = kov::at_elements(data, static_cast<std::ptrdiff_t>(cursor[1]) - 3);
  const int32_t h = head(entry, 4), c = head(entry, 6);
  const int32_t ty = *type;
  if (*face <= k) {
    if (ty == 6 || ty == 253 || ty == 13 || ty == 35)
      *kind = h > 0 ? 5 : 4;
    else if (ty == 7 || ty == 254)
      *kind = h > 0 ? 5 : 3;
    else if (ty == 777)
      *kind = h > 0 ? 5 : (engine().closed_skin != 0 ? 3 : 4);
    else
      *kind = 0;
  } else if (k == 0) {
    *kind = 7;
  } else if (ty == 777) {
    *kind = 6;
  } else {
    *kind = c == 0 ? 9 : 6;
  }
  if (*label != 0) *label = -*label;
  return 0;
}
