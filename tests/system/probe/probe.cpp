/*
 * Defines the static array and the exported function returning its address.
 */
#include "probe.h"

namespace {
alignas(64) double probe_array[256];
}

double* kov_probe_array(void) { return probe_array; }
