// Stand-ins for services of absent modules (the absent solid library, meshing,
// hidden-line, debugging and display services). Most announce their call on
// standard output; a few set one fixed status; two do nothing.
#include <cstdio>

#include "kovlxmaths.h"

namespace {
// The result is printf's own: the number of characters written, or a negative value if the write
// fails. For a six-letter name such as soacln that is 31, so a nonzero result is the normal case.
int32_t announce(const char* name) { return std::printf("Bouchon NxSolB   %s appele\n", name); }
}  // namespace

// #name turns the identifier itself into the printed text, so a function and its message cannot
// drift apart.
#define KOV_ANNOUNCE(name) \
  int32_t name(void) { return announce(#name); }
KOV_MATHS_ANNOUNCING_STUBS(KOV_ANNOUNCE)
#undef KOV_ANNOUNCE

int32_t soacln(const int32_t*, const int32_t*, int32_t*, int32_t*, int32_t*, int32_t*, int32_t*) {
  // None of the five output pointers is written; the caller's values stay as they were.
  return announce("soacln");
}

// The number out picks both the parameter list and the pointer that is cleared: 10 selects
// KOV_MATHS_ARGS_10 and sets *a10 to 0. Unlike announce, these return 0, not a character count.
#define KOV_ONE_OUTPUT(name, text, out) \
  int32_t name(KOV_MATHS_ARGS_##out) {  \
    std::fputs(text, stdout);           \
    *a##out = 0;                        \
    return 0;                           \
  }
KOV_ONE_OUTPUT(isfmjh, "Bouchon isfmjh appele\n", 10)
KOV_ONE_OUTPUT(istfp0, "Bouchon istfp0 appele\n", 2)
KOV_ONE_OUTPUT(istfp1, "Bouchon istfp1 appele\n", 3)
KOV_ONE_OUTPUT(istoce, "Bouchon istoce appele\n", 10)
KOV_ONE_OUTPUT(istocfq, "Bouchon istocfq appele\n", 6)
KOV_ONE_OUTPUT(istorp, "Bouchon istorp appele\n", 1)
KOV_ONE_OUTPUT(istosp, "Bouchon istosp appele\n", 1)
KOV_ONE_OUTPUT(istosu, "Bouchon istosu appele\n", 6)
#undef KOV_ONE_OUTPUT

#define KOV_FIXED_STATUS(name, out, value) \
  int32_t name(KOV_MATHS_ARGS_##out) {     \
    *a##out = value;                       \
    return 0;                              \
  }
KOV_FIXED_STATUS(adrsug, 7, 27)
KOV_FIXED_STATUS(litsexp, 7, 3999)
KOV_FIXED_STATUS(girtti, 5, 3999)
KOV_FIXED_STATUS(iaosol, 5, 3999)
KOV_FIXED_STATUS(iaoxpr, 5, 3999)
KOV_FIXED_STATUS(sodupd, 5, 3999)
KOV_FIXED_STATUS(yszcrv, 4, 3999)
KOV_FIXED_STATUS(yszrgm, 8, 3999)
KOV_FIXED_STATUS(yszso1, 9, 3999)
#undef KOV_FIXED_STATUS

int32_t sovepl(const void*, int32_t* a2, int32_t* a3) {
  *a2 = 1;
  *a3 = 0;
  return 0;
}

void colhfr(void) {}
void visms2(void) {}
