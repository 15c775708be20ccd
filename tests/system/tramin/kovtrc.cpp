// A translation module for tramin: fills the 256-byte table with the
// identity, except that "a" becomes "#", so that a test can tell the loaded
// table from the built-in upper-case translation.
#include <cstdint>

#include "kov/legacy.h"

extern "C" KOV_EXPORT int32_t kovtrc(unsigned char* table) {
  for (int k = 0; k < 256; ++k) table[k] = static_cast<unsigned char>(k);
  table[static_cast<unsigned char>('a')] = '#';
  return 0;
}
