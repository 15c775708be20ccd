// The face entry of a sub-volume that holds a face, and the faces on
// either side of a group of elements of a sub-volume, for the face path
// records of the solid evaluation.
#include <cstring>
#include <vector>

#include "kov/fail.h"
#include "kov/lxsyscomd.h"
#include "kovcdbentity.h"
#include "kovlxsystem.h"
#include "kovtopology.h"
#include "topo_internal.h"
#include "toposcript.h"

namespace {

// 4-byte element k of a table of `data` whose index names its first
// element.
unsigned char* word_at(int32_t index, int32_t k) {
  return reinterpret_cast<unsigned char*>(data) + 4 * (static_cast<std::ptrdiff_t>(index) + k - 2);
}

// The table grown to hold n elements (index naming its first element).
bool room_for(int32_t* d, int32_t n) {
  if (d[0] != 0 && d[2] >= n) return true;
  const int32_t kind = 2;
  int32_t capacity = n < 1 ? 1 : n, index = d[1];
  if (altes(data, &kind, &capacity, &index, &d[0]) != 0) return false;
  d[1] = index;
  d[2] = capacity;
  return true;
}

}  // namespace

int32_t sofaje(const int32_t* sub_volume, const int32_t* face, const int32_t* mode, int32_t* pair, int32_t* entry,
               int32_t* status) {
  (void)mode;
  *status = 0;
  pair[0] = pair[1] = 0;
  *entry = 0;
  int32_t f = 0, st = 0, code = 0, position = 0;
  if (giucnz(face, &f, &st) != 0 || lecnu2(sub_volume, &f, &code, &position) != 0)
    return kov::fail(status, 27, 1, "SOFAJE  ");
  const int32_t record_kind = 2;
  int32_t address = 0, words = 0;
  if (adres1(sub_volume, &record_kind, &address, &words) == 1) return kov::fail(status, 202, 2, "SOFAJE  ");
  const double* r = data + (static_cast<std::ptrdiff_t>(decale[8]) + address - 1);
  const int32_t faces = kov::load<int16_t>(r, 2);
  // Face entries from word 6: (length, count g; selector, join), then g
  // parameter indexes of 32 bits.
  int32_t w = 6;
  for (int32_t k = 1; k <= faces; ++k) {
    if (w + 1 > words) break;
    const double* p = r + (w - 1);
    const int32_t length = kov::load<int16_t>(p, 0), g = kov::load<int16_t>(p, 2);
    if (length < 2 || g < 0 || w + 1 + (g + 1) / 2 > words) break;
    for (int32_t i = 0; i < g; ++i)
      if (kov::load<int32_t>(p, 16u + 4u * static_cast<unsigned>(i)) == position) {
        pair[0] = kov::load<int16_t>(p, 8);
        pair[1] = kov::load<int16_t>(p, 10);
        *entry = k;
        return 0;
      }
    w += length;
  }
  return kov::fail(status, 27, 3, "SOFAJE  ");
}

int32_t ytfecv(const int32_t* sub_volume, const int32_t* n, const int32_t* elements, const int32_t* orientation,
               void* g_base, int32_t* g, void* flag_base, int32_t* flags, int32_t* status) {
  (void)sub_volume;
  (void)n;
  (void)elements;
  (void)orientation;
  (void)g_base;
  (void)flag_base;
  *status = 0;
  kov::topo::Answer a;
  if (!kov::topo::next_answer("ytfecv", &a)) return kov::fail(status, kov::topo::kNotServed, 1, "YTFECV  ");
  if (a.status != 0) {
    *status = a.status;
    return 1;
  }
  // The answer: m, the m faces to append, then one flag a face of the
  // extended list (1 when not given).
  const int32_t m = a.integers.empty() ? 0 : a.integers[0];
  const int32_t before = g[3], after = before + m;
  if (m < 0 || static_cast<int32_t>(a.integers.size()) < 1 + m) return kov::fail(status, 186, 2, "YTFECV  ");
  if (!room_for(g, after) || !room_for(flags, after)) return kov::fail(status, 36, 3, "YTFECV  ");
  for (int32_t k = 1; k <= m; ++k) kov::store<int32_t>(word_at(g[1], before + k), 0, a.integers[static_cast<std::size_t>(k)]);
  g[3] = after;
  g[4] = 2;
  for (int32_t k = 1; k <= after; ++k) {
    const std::size_t at = static_cast<std::size_t>(m + k);
    kov::store<int32_t>(word_at(flags[1], k), 0, at < a.integers.size() ? a.integers[at] : 1);
  }
  flags[3] = after;
  flags[4] = 2;
  return a.result;
}
