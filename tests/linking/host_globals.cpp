// Globals of a host program that bear the names of shared blocks. They are
// the program's own and must stay apart from the blocks.
#include <cstdint>

extern "C" {
double data[4] = {1, 2, 3, 4};
int32_t ges[4] = {5, 6, 7, 8};
double toler[4] = {9, 10, 11, 12};
}
