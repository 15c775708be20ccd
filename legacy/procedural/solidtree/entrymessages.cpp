// Message mapping of the solid generation entry.
#include "kovsolidtree.h"

// Narrows the messages 3997 to 3999 by error code: 200 and 201 give 7, 36 gives 36, the listed
// group 3960; other codes change nothing.
int32_t sotrer(const int32_t* error, int32_t* message) {
  if (*message < 3997 || *message > 3999) return 0;
  switch (*error) {
    case 200:
    case 201:
      *message = 7;
      break;
    case 36:
      *message = 36;
      break;
    case 0:
    case 1:
    case 4:
    case 14:
    case 27:
    case 28:
    case 100:
    case 186:
    case 202:
    case 256:
    case 344:
      *message = 3960;
      break;
    default:
      break;
  }
  return 0;
}
