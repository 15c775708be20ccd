// Bar sides of a mathematical block, from its faces' domains.
#include <cstdint>

#include "kov/fail.h"
#include "kov/polyblock.h"
#include "kovtopology_hiddenlines.h"

int32_t vshpla(const double* block, int32_t* table, int32_t* status) {
  *status = 0;
  const kov::pb::Block b(const_cast<double*>(block));
  const int32_t nb = b.nb();
  for (int32_t i = 0; i < nb; ++i) {
    int32_t* r = table + 6 * i;
    r[0] = i + 1;
    r[1] = INT32_MAX;
    r[2] = r[3] = r[4] = r[5] = 0;
  }
  int32_t unit = b.first_subvolume_unit();
  for (int32_t s = 1; s <= b.ns(); ++s) {
    int32_t fu = unit + 2;
    for (int32_t f = 1; f <= b.sv_faces(unit); ++f) {
      int32_t w = kov::pb::kFaFirstDomainWord;
      for (int32_t d = 1; d <= b.fa_domains(fu); ++d) {
        const int32_t n = b.word(fu, w++);
        for (int32_t k = 0; k < n; ++k) {
          const int32_t bar = b.word(fu, w++);
          if (bar < 1 || bar > nb) return kov::fail(status, 186, 186, "VSHPLA  ");
          int32_t* r = table + 6 * (bar - 1);
          if (r[2] == 0) {
            r[2] = s;
            r[3] = f;
          } else if (r[4] == 0) {
            r[4] = s;
            r[5] = f;
          }
        }
      }
      fu += b.fa_length(fu);
    }
    unit += b.sv_length(unit);
  }
  for (int32_t i = 0; i < nb; ++i) {
    int32_t* r = table + 6 * i;
    if (r[2] != 0 && r[4] != 0 && r[2] != r[4]) {
      const int32_t lo = r[2] < r[4] ? r[2] : r[4], hi = r[2] < r[4] ? r[4] : r[2];
      r[1] = 65536 * lo + hi;
    }
  }
  return 0;
}
