// The sweep parameter record: 20 integers carried from the sweep node
// generation through the sweep to the face builders. Indices are 0-based
// positions of its words 1 to 20.
#pragma once

#include <cstdint>

namespace kov::gen::sweep {

constexpr int kWords = 20;
constexpr int kReference = 0;   // word 1: the reference plane, surface or skin
constexpr int kPlacement = 1;   // word 2: the element whose record 2 is the profile's axis matrix
constexpr int kLaw1 = 6;        // word 7: an option word (a law)
constexpr int kLaw2 = 7;        // word 8: an option word (a law)
constexpr int kCentreFlag = 8;  // word 9: the centre-curve flag
constexpr int kSpine = 9;       // word 10: the spine, 0 when the centre curve is its own
constexpr int kSegment = 10;    // word 11: the profile piece taken as a segment
constexpr int kLaw3 = 11;       // word 12: an option word (a law)
constexpr int kStraight = 12;   // word 13: a single straight centre curve
constexpr int kNoCheck = 13;    // word 14: the swept solid is not verified
constexpr int kVariant = 14;    // word 15: 1 for the sweep's variants 2 and 3
constexpr int kOwnOrder = 15;   // word 16: centre curves in their own order on a skin
constexpr int kOnSkin = 16;     // word 17: centre curves already on the skin

// Options present: word 7, 8 or 12 non-zero.
inline bool options(const int32_t* rec) { return rec[kLaw1] != 0 || rec[kLaw2] != 0 || rec[kLaw3] != 0; }

}  // namespace kov::gen::sweep
