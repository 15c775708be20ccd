/*
 * Reads the process environment; a null name answers null.
 */
#include "kovsysgroup.h"

#include <cstdlib>

const char* KovGetEnv(const char* name) { return name ? std::getenv(name) : nullptr; }
