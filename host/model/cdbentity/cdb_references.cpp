// The placement context of a reference: not kept by this model database.
#include "cdbreferences.h"
#include "kov/fail.h"

int32_t lectca(const int32_t*, int32_t* word, int32_t* stack1, int32_t* stack2, double*, int32_t* status) {
  *word = *stack1 = *stack2 = 0;
  return kov::fail(status, 3999, 3999, "LECTCA  ");
}
