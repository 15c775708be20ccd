// KovLxgUtilities: solid utilities the kernel calls on exact solids (host
// stand-in): walks over the faces and parts of a solid, the exact-form
// test, the stamp of a generated solid and erasure by identifier.
//
// Every argument by address; result 1 on failure with a non-zero status
// (cleared on entry), 0 on success; logical answers -1 (true) or 0.
#pragma once

#include <cstdint>

#include "kov/legacy.h"

#define KOV_LXG_API KOV_EXTERN_C KOV_EXPORT

// Walk of a solid (a volume or a skin, element number). mode 1: next :=
// the face after `previous` (0: the first); mode -1: the parts of the solid
// (a volume or skin is its own one part). end := 1 after the last item
// (next then 0), else 0. Status 27 no such solid, 186 a mode other than 1
// or -1 or an element that is no solid, 27 a previous item not in it.
KOV_LXG_API int32_t sofrsa(const int32_t* solid, const int32_t* mode, const int32_t* previous, int32_t* next,
                           int32_t* end, int32_t* status);
// found := -1 when the face (element number) is one of the solid's faces.
KOV_LXG_API int32_t sofrsx(const int32_t* solid, const int32_t* zero, const int32_t* face, int32_t* found,
                           int32_t* status);
// True (bit 0) for an element in exact form: a face made by the topology
// library, a volume or a skin of such faces.
KOV_LXG_API int32_t lvisvl(const int32_t* element);
// code 8: the solid's stamp, value, becomes its visual word; code 0: the
// display is brought up to date (nothing to do here). Other codes: 3999
// with a trace. The fourth argument is not read.
KOV_LXG_API int32_t solmod(const int32_t* element, const int32_t* code, const int32_t* value, const int32_t* spare,
                           int32_t* status);
// Erases the element of that identifier; 27 when it names none.
KOV_LXG_API int32_t soxeff(const int32_t* identifier, int32_t* status);

// 1 when the element is a polyhedral solid (adrpso, type 17) or surface
// (adrpsu, type 16): blocks := its number of block elements; address, b and
// c := 0. 0 otherwise, nothing written. Status cleared.
KOV_API int32_t adrpso(const int32_t* element, int32_t* address, int32_t* b, int32_t* c, int32_t* blocks,
                       int32_t* status);
KOV_API int32_t adrpsu(const int32_t* element, int32_t* address, int32_t* b, int32_t* c, int32_t* blocks,
                       int32_t* status);

// red, green, blue := the colour number's components in [0, 1]: 0 white,
// 1 to 7 the corners of the colour cube (bit 0 red, bit 1 green, bit 2
// blue), above 7 a packed 0xRRGGBB value. The context is not read. A
// negative number: 186.
KOV_LXG_API int32_t girrgb(const int32_t* context, const int32_t* colour, double* red, double* green, double* blue,
                           int32_t* status);

// Standard settings of a new solid node: code 15912 gives the starting
// node state (integer 3, "to be generated"); code 15911 the display
// parameters (integer 0, reals 0.0, 0.0). The two words are not read.
// Another code: status 186, nothing written.
KOV_LXG_API int32_t solstd(const int32_t* code, const int32_t* word1, int32_t* integer, const int32_t* word2,
                           double* reals, int32_t* status);
// Shape mark of an element after a change of its type: records nothing.
// 1 when the element does not exist.
KOV_LXG_API int32_t mbushp(const int32_t* mark, const int32_t* element);
// Makes an element visible on the host's display: nothing to show here.
KOV_API int32_t visele(const int32_t* element);
