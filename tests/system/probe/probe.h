// A library of its own with a static array, used as a base array.
#pragma once
#include "kov/legacy.h"
KOV_API double* kov_probe_array(void);
