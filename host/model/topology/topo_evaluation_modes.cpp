// The modes the topology library tells the face-path recomputation of the
// solid evaluation.
#include <cstdint>

#include "kovtopology.h"

int32_t soomod(const int32_t* code, int32_t* answer, int32_t* status) {
  *status = 0;
  // No general join of single faces is asked for here.
  answer[0] = *code;
  answer[1] = 0;
  return 0;
}
