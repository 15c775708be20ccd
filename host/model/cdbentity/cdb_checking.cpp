// The visual word of a defect mark.
#include "kovcdbentity.h"

int32_t veecli(int32_t* word, const int32_t* flag) {
  // The special mark (bit 13) set or cleared.
  constexpr uint32_t kSpecialMark = 1u << 13;
  uint32_t w = static_cast<uint32_t>(*word);
  w = (*flag & 1) != 0 ? (w | kSpecialMark) : (w & ~kSpecialMark);
  *word = static_cast<int32_t>(w);
  return 0;
}
