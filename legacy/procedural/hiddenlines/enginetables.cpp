// The engine's work tables: their empty state at the start of a run and
// their release at its end, the elements' polyline tables included.
#include "hl_internal.h"
#include "kovlxsystem.h"
#include "kovmaths_tables.h"

using namespace kov::hl;

int32_t vshiap(int32_t* status) {
  *status = 0;
  if (vshgei(status) != 0) return fail_icod(status, *status, 1, "VSHIAP");
  return 0;
}

int32_t vshgei(int32_t* status) {
  *status = 0;
  Engine& e = engine();
  auto reset = [](int32_t* d, int32_t kind) {
    d[kHandle] = d[kIndex] = d[kCap] = d[kCount] = 0;
    d[kKind] = kind;
  };
  reset(e.face_table, 3);
  reset(e.matrices, 3);
  reset(e.extras, 3);
  reset(e.face_list, 2);
  reset(e.grid[0], 3);
  reset(e.grid[1], 0);
  reset(e.grid[2], 3);
  e.records = 0;
  e.elements = 0;
  e.first_pass = -1;
  e.growth = 2048;
  e.refused = 0;
  e.give_up = 0;
  e.need_faces = 0;
  e.need_matrices = 0;
  for (int32_t& s : e.sizes) s = 0;
  return 0;
}

int32_t vshgin(void) {
  for (auto& d : engine().fill) d[kHandle] = 0;
  return 0;
}

int32_t vshgfi(void) {
  Engine& e = engine();
  for (int k = 0; k < 7; ++k)
    if (e.fill[k][kHandle] != 0) tab_free(e.fill[k]);
  return 0;
}

int32_t vshgef(void) {
  Engine& e = engine();
  for (auto& d : e.grid) tab_free(d);
  tab_free(e.matrices);
  tab_free(e.extras);
  tab_free(e.face_list);
  // Every polyline table is named by column 12 of the records of its
  // element: sort the records on it and free each distinct handle once
  // (without the heap, which may be what ended the run).
  if (e.records > 0 && e.face_table[kHandle] != 0) {
    const int32_t n = e.records, len = kRecWords, key = cCursor;
    int32_t* recs = wtab(e.face_table, 1);
    int32_t scratch[kRecWords];
    sori4(recs, &len, &n, &key, scratch);
    int32_t freed = 0;
    for (int32_t k = 0; k < n; ++k) {
      int32_t hnd = recs[k * kRecWords + cCursor - 1];
      if (hnd == 0 || hnd == freed) continue;
      freed = hnd;
      detes(&hnd);
    }
  }
  tab_free(e.face_table);
  e.records = 0;
  return 0;
}

int32_t vshfin(void) {
  vshgef();
  vshgfi();
  return 0;
}
