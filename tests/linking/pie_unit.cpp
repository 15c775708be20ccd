// A unit of a host program compiled as a position-independent executable
// that reads a shared block.
#include "kov/lxsyscomd.h"

double first_word() { return data[0]; }
