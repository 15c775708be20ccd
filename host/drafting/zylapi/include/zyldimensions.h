// Where the stand-in keeps the data of dimensions (types 3015 to 3022) and
// of fill boundaries (type 2010) in an element's integers and reals. Tests
// build such elements with these places.
#pragma once

#include <cstdint>

namespace zyl::dim {

// Integers of a dimension. 0 to 32 are the integer getters (dmtypg ...
// dmdegg, in the order of zylapi.h); then:
constexpr int kInt = 33;          // brkdim: its first integer
constexpr int kOrientation = 34;  // brkdim: the orientation code
constexpr int kParts = 35;        // dmprim: 8 part handles {1, n}, as n (0: no part)
constexpr int kAssStatus = 43;    // assget: its status (0: associative)
constexpr int kAssociated = 44;   // assget: 2 associated handles {1, n}, as n (0: none)
constexpr int kSelectors = 46;    // extrtv: the end selectors w0, w1
constexpr int kInts = 48;         // integers of a full dimension record

// Reals of a dimension. 0 to 22 are the real getters (dmhgtg ... dmdtmg);
// then brkdim's eight reals R0 to R7.
constexpr int kBreak = 23;
constexpr int kReals = 31;

// Integer getters by name, for the fixtures.
constexpr int kSclg = 7, kPung = 8, kDpcg = 9, kDpag = 10, kPttg = 11, kSung = 14, kSftg = 15;
constexpr int kWe1g = 18, kWe2g = 19, kEe1g = 21, kEs1g = 23, kEs2g = 24, kLfgg = 27;
// Real getters by name.
constexpr int kHgtg = 0, kPutg = 2, kPltg = 3, kOe1g = 7, kOang = 9;

}  // namespace zyl::dim

namespace zyl::fill {

// A fill boundary (type 2010): integers 0 to 6 are rtfill's FillIntOut and
// reals 0 to 5 its FillDouble; integer 7 + k is the number of reals of
// polygon k + 1, whose reals follow one polygon after another from real 6.
constexpr int kInts = 7;
constexpr int kReals = 6;

}  // namespace zyl::fill
