// Start-up of the legacy environment and the system state area.
#include <cstring>
#include <initializer_list>

#include "kov/gmacer.h"
#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "kovlxsystem.h"

namespace {

// Two entry points set up the legacy environment once per process. inikovlx calls the setup
// services, fills part of visbuf and ends its one-time branch with gesvir0, which allocates the
// state area, records its offset from ensor in four units and resets the gmacer data. Two guards
// link them: done stops gesvir0 from allocating twice, and the marker in started makes inikovlx
// skip its branch once gesvir0 has run.
constexpr char kMarker[4] = {'K', 'O', 'V', 'X'};
char started[4] = {' ', ' ', ' ', ' '};
int32_t done = 0;
int32_t state_handle = 0;
int32_t batch_word = 0;

void init_gmacer() {
  unsigned char* g = kov::gm::bytes();
  std::memset(g, ' ', 8);
  for (int w : {3, 4, 5, 18, 43}) kov::gm::set(w, 0);
  for (int k = 1; k <= 12; ++k) {
    kov::gm::set(kov::gm::kIntFirst + k - 1, 0);
    kov::gm::set_real(k, 0.0);
  }
  for (int k = 1; k <= 5; ++k) {
    kov::gm::set(43 + k, 0);
    std::memset(kov::gm::text(k), ' ', kov::gm::kTextLength);
  }
  std::memset(g + 592, ' ', 8);
  for (int k = 1; k <= 5; ++k) {
    kov::gm::set(150 + k, 0);
    g[620 + k - 1] = 255;
    g[625 + k - 1] = 0;
    g[630 + k - 1] = 0;
    g[635 + k - 1] = 0;
  }
  kov::gm::set(161, -1);
}

}  // namespace

int32_t gesvir0(void) {
  if (done) return 0;
  std::memcpy(started, kMarker, 4);
  // Set before the allocation, so a call that fails in alpatt is not retried by later calls.
  done = 1;
  const int32_t type = 3, count = 295;
  int32_t i = 0;
  if (alpatt(ensor, &type, &count, &i, &state_handle) == 1) return 0;
  // i counts 8-byte elements from 1: i = 101 gives the offsets 100, 200, 400 and 800.
  kov::shw::set_decalv_word(kov::shw::kDecalvWords8, i - 1);
  kov::shw::set_decalv_word(kov::shw::kDecalvWords4, 2 * (i - 1));
  kov::shw::set_decalv_word(kov::shw::kDecalvWords2, 4 * (i - 1));
  kov::shw::set_decalv_word(kov::shw::kDecalvBytes, 8 * (i - 1));
  unsigned char* area = kov::shw::state_area();
  std::memset(area, ' ', 8);
  std::memset(area + 8, 0, 16);
  kov::shw::clear_temporary_flag();
  std::memset(area + 35, 0, 93);
  init_gmacer();
  return 0;
}

int32_t inikovlx(void) {
  int32_t zero = 0;
  inidcl(&zero);
  aixio();
  if (std::memcmp(started, kMarker, 4) != 0) {
    tabreb();
    batini();
    ifiatb();
    mulrep();
    vimlrnx();
    lbatch(&batch_word);
    visbuf[1000] = 0;
    visbuf[1001] = 500;
    visbuf[1002] = 0;
    visbuf[1003] = 0;
    visbuf[1004] = 501;
    for (int w = 1026; w <= 1029; ++w) visbuf[w - 1] = 0;
    int32_t one = 1;
    prgini(&one);
    gesvir0();
  }
  giucal();
  return 0;
}
