// KovLxgUtilities: what the hidden-line engine asks of the host's utilities
// (host stand-in): the printing switch of a run and the attribute word of
// hidden lines.
#pragma once

#include <cstdint>

#include "kov/legacy.h"

#define KOV_LXG_HL_API KOV_EXTERN_C KOV_EXPORT

// Printing switch: bit 0 of lauprt() set means printing is on already;
// lprton / lprtoff switch it.
KOV_LXG_HL_API int32_t lauprt(void);
KOV_LXG_HL_API int32_t lprton(void);
KOV_LXG_HL_API int32_t lprtoff(void);
// The attribute word of hidden lines: bit 13 (hidden lines have their own
// attribute word), plus bit 10 when `hidden` is 1 (hidden parts drawn,
// edges cut). The other arguments are not read. Result 0.
KOV_LXG_HL_API int32_t vishdk(const int32_t* mode, int32_t* word, const int32_t* l1, const int32_t* l2,
                              const int32_t* hidden, const int32_t* one, const int32_t* l3);
// Display attributes of an element (vi173r) or of an element type
// (vi173s) under a code: the attribute word, a second word and two reals.
// Code 2 gives the attribute word of the faces and the two reals of their
// mesh (sag, bar length); code 6 gives the mesh reals of meshed faces,
// surfaces and grids. vi173r sets `missing` to 1 when the element has no
// attributes of its own (the caller then asks by type), vi173s when it
// serves no such code (result 1 then). Outputs are written only when found.
KOV_LXG_HL_API int32_t vi173r(const int32_t* element, const int32_t* code, int32_t* word, int32_t* word2,
                              double* reals, int32_t* missing);
KOV_LXG_HL_API int32_t vi173s(const int32_t* type, const int32_t* code, int32_t* word, int32_t* word2,
                              double* reals, int32_t* missing);
// The box of a grid element (six 4-byte reals xmin, xmax, ..., zmax); the
// work word is not read. 27 when the grid has no box recorded here.
KOV_LXG_HL_API int32_t ugrbel(const int32_t* grid, float* box, int32_t* work, int32_t* status);

#ifdef __cplusplus
#include <array>
#include <map>
#include <utility>
namespace kov::lxg {
struct DisplayAttributes {
  int32_t word = 0, word2 = 0;
  double reals[2] = {0.01, 0.0};
};
// What the stand-ins answer, settable by a test: attributes of elements
// and of types by (element or type, code); a type without an entry of
// its own answers the defaults of codes 2 and 6, whose mesher reals (sag
// and step) are sized on the element vi173r was last asked about and on
// the length tolerance. Grid boxes by element.
struct HiddenLineDisplay {
  std::map<std::pair<int32_t, int32_t>, DisplayAttributes> by_element, by_type;
  std::map<int32_t, std::array<float, 6>> grid_boxes;
};
KOV_EXPORT HiddenLineDisplay& hidden_line_display();
KOV_EXPORT void reset_hidden_line_display();
}  // namespace kov::lxg
#endif
