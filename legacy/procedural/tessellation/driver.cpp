// The mesher driver: flags, tolerances, element check and dispatch.
#include <algorithm>

#include "kov/fail.h"
#include "kov/lxsyscomd.h"
#include "kovcdbentity.h"
#include "kovlxsystem.h"
#include "kovtessellation.h"
#include "tess_internal.h"

using namespace kov::tess;

int32_t ysytol(const int32_t* element, int32_t* status) {
  *status = 0;
  int32_t set = decale[4];
  const int32_t number = jelovl(element);
  if (number > 0) {
    int32_t words[5] = {};
    const int32_t answer = lecof7(&number, words, status);
    if (answer == 1) {
      if (*status == 0) *status = 23;
      trace_icod20(1, *status + 1000);
      return 1;
    }
    if (answer == 0) set = words[1];
  }
  const int order[12] = {1, 2, 3, 0, 5, 8, 9, 10, 11, 12, 7, 6};
  double* t = tolerances();
  for (int k = 0; k < 12; ++k) t[k] = order[k] ? toler[set + order[k] - 1] : 0.0;
  t[3] = t[1] * t[1];
  return 0;
}

int32_t ysymsh(const int32_t* element, const int32_t* n, const int32_t* /*list*/, const double* sag,
               const double* step, double* /*pbase*/, int32_t* /*pdesc*/, double* /*nbase*/, int32_t* /*ndesc*/,
               int32_t* /*tbase*/, int32_t* /*tdesc*/, int32_t* /*cbase*/, int32_t* cdesc, int32_t* /*rbase*/,
               int32_t* /*rdesc*/, int32_t* status) {
  *status = 0;
  int32_t step_no = 0;
  if (ysyini(status) != 0) step_no = 24;
  if (!step_no && ysytol(element, status) != 0) step_no = 23;
  const Flags& f = flags();
  if (!step_no && f.structure) {
    if (cdesc[4] != 3 && cdesc[0]) detes(&cdesc[0]);
    if (cdesc[4] != 3) cdesc[1] = 0, cdesc[2] = 0, cdesc[4] = 3;
    cdesc[3] = 0;
    if (*n < 1) *status = 3999, step_no = 18;
  }
  if (!step_no) {
    const double r2 = tol_real(2), r3 = tol_real(3);
    double* w = working();
    w[0] = std::max(std::min(*sag, r3), r2);
    w[3] = std::max(std::min(*step, r3), 10.0 * r2);
    int32_t el = 0, type = 0, subtype = 0;
    if (giucnz(element, &el, status) != 0) step_no = 2;
    if (!step_no) {
      lectyp(&el, &type, &subtype);
      const bool taken = type == 47 || type == 5 || type == 253 || type == 254 || type == 35 || type == 6 ||
                         type == 13 || type == 17 || type == 7;
      if (!taken) *status = 27, step_no = 3;
    }
    // The topology tables and the face pipeline are not built yet.
    if (!step_no) *status = 3999, step_no = 4;
  }
  trace_icod(step_no, "YSYMSH  ", *status + 1000 * step_no);
  return 1;
}
