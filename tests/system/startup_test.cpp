// Start-up: the system state area, its offsets, the error record.
#include <gtest/gtest.h>

#include <cstring>

#include "fresh.h"
#include "kov/gmacer.h"
#include "kov/lxsyscomd.h"
#include "kovlxsystem.h"

namespace {

// Counts the blocks of pool 3 by walking it with meminf. A block returned with state 1 is the last
// and still counts; state 2 brings no block, so an empty pool gives 0 and leaves last_length
// unwritten.
int32_t pool3_blocks(int32_t* last_length) {
  const int32_t pool = 3;
  int32_t cursor = 0, length = 0, state = 0, n = 0;
  char name[8];
  for (;;) {
    meminf(&pool, &cursor, name, &length, &state, 8);
    if (state == 2) break;
    ++n;
    *last_length = length;
    if (state == 1) break;
  }
  return n;
}

TEST(Startup, StateAreaOffsetsAndErrorRecord) {
  in_fresh_process([] {
    // The fill makes sure that the blanks and zeros checked below were written by the start-up and
    // were not there already.
    std::memset(gmacer, 0x5a, 1024);
    KOV_EXPECT(inikovlx() == 0);
    // The four entries give one offset in units of 8, 4, 2 and 1 bytes: if the first is 10, the
    // last is 80, the byte offset used from ensor.
    KOV_EXPECT(decalv[1] == 2 * decalv[0] && decalv[2] == 4 * decalv[0] && decalv[3] == 8 * decalv[0]);
    const unsigned char* area = reinterpret_cast<unsigned char*>(ensor) + decalv[3];
    KOV_EXPECT(std::memcmp(area, "        ", 8) == 0);
    for (int b = 8; b < 24; ++b) KOV_EXPECT(area[b] == 0);
    for (int b = 34; b < 128; ++b) KOV_EXPECT(area[b] == 0);  // the temporary-result flag is false
    int32_t length = 0;
    KOV_EXPECT(pool3_blocks(&length) == 1);
    KOV_EXPECT(length == 2424);
    // The error record's initial state.
    const unsigned char* g = kov::gm::bytes();
    KOV_EXPECT(std::memcmp(g, "        ", 8) == 0);
    for (int w : {3, 4, 5, 18, 43, 44, 48, 6, 17, 151, 155}) KOV_EXPECT(kov::gm::get(w) == 0);
    for (int k = 1; k <= 12; ++k) KOV_EXPECT(kov::gm::real(k) == 0.0);
    for (int b = 192; b < 600; ++b) KOV_EXPECT(g[b] == ' ');
    for (int b = 620; b < 625; ++b) KOV_EXPECT(g[b] == 255);
    for (int b = 625; b < 640; ++b) KOV_EXPECT(g[b] == 0);
    KOV_EXPECT(kov::gm::get(161) == -1);
    KOV_EXPECT(visbuf[1001] == 500 && visbuf[1004] == 501 && visbuf[1000] == 0);
    // A second start-up allocates nothing and leaves visbuf alone.
    visbuf[1001] = 7;
    KOV_EXPECT(inikovlx() == 0);
    KOV_EXPECT(pool3_blocks(&length) == 1);
    KOV_EXPECT(visbuf[1001] == 7);
  });
}

TEST(Startup, StateAreaBeforeStartUpSkipsTheOneTimeSteps) {
  in_fresh_process([] {
    KOV_EXPECT(gesvir0() == 0);
    int32_t length = 0;
    KOV_EXPECT(pool3_blocks(&length) == 1);
    KOV_EXPECT(inikovlx() == 0);
    // gesvir0 has already made the state area, so inikovlx passes over the step that would set
    // this entry to 500.
    KOV_EXPECT(visbuf[1001] == 0);  // skipped
    KOV_EXPECT(pool3_blocks(&length) == 1);
  });
}

}  // namespace
