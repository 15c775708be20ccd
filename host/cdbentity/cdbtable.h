// The element table of the model database stand-in, as the host side (the
// fixtures, the sample host, the tests) sees it. The legacy routines of
// kovcdbentity.h are the only way the kernel reaches it.
//
// Element numbers count from 1 and are never reused; persistent
// identifiers count from kFirstIdentifier and are never reused either, so a
// number passed where an identifier is expected (or the reverse) names
// nothing. Records live in work tables placed against `data`.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "kov/legacy.h"

namespace kov::cdb {

constexpr int32_t kFirstIdentifier = 100001;
constexpr int32_t kMaxElements = 99999;  // numbers stay below the identifiers
constexpr int kNameLength = 72;
constexpr int32_t kDeclaredWords = 8192;  // `decldm` seen as 8-byte words

// Status codes the stand-in reports.
constexpr int32_t kNoElement = 27;  // element or identifier that names nothing, bad position
constexpr int32_t kNoRecord = 202;  // record kind absent
constexpr int32_t kNoMemory = 36;   // a work table was refused, or the table is full
constexpr int32_t kRefused = 186;   // inconsistent request (already there, not on the chain)

// One son link of a father: the son, its link code and its skip flag.
struct Link {
  int32_t son = 0;
  int32_t code = 0;
  bool skip = false;
};

// One record: a work table of `length` 8-byte words against `data`; its
// first word is data[index - 1] (0-based).
struct Record {
  int32_t kind = 0;
  int32_t length = 0;
  int32_t index = 0;
  int32_t handle = 0;
};

struct Element {
  int32_t number = 0;
  int32_t identifier = 0;
  int32_t type = 0;  // 232: the subtype carries the real type
  int32_t subtype = 0;
  bool temporary = false;
  bool defined = false;  // false while only reserved
  std::vector<Link> sons;
  std::vector<int32_t> fathers;  // one entry per son link naming this element
  // Chains this element heads, by code, in order. A chain may be open and
  // empty.
  std::map<int32_t, std::vector<int32_t>> chains;
  // The head of the chain of each code this element hangs on (one a code).
  std::map<int32_t, int32_t> on;
  std::vector<Record> records;
  // Declared blocks in `decldm`, by kind: `index` is the 1-based 8-byte
  // word of `decldm` where the block starts (no handle).
  std::vector<Record> blocks;
  uint32_t visual = 0;
  char name[kNameLength];
  int32_t version[2] = {0, 0};
  int32_t work = 0;  // transient work word
  int32_t flag = 0;  // numbering flag
  bool overlaid = false;
  bool accessed = false;
};

// Answers of the caller checks, settable by the host or a test.
struct Context {
  int32_t context_status = 0;   // giuchg: 0 accepts, else refused with this status
  int32_t workspace_state = 0;  // giutws first answer
  int32_t workspace_answer = 0; // giutws second answer
  int32_t workspace_status = 0; // giuwst: 0 accepts
  int32_t access = 1;           // giucnv fourth answer for an existing element
};

using Table = std::map<int32_t, Element>;

// The table (read and, for tests that break a model on purpose, write).
KOV_EXPORT Table& table();
KOV_EXPORT Context& context();
// The element of a number, or null.
KOV_EXPORT Element* find(int32_t number);
// The element number of an identifier: 0 when it was never handed out or
// its element is gone.
KOV_EXPORT int32_t number_of(int32_t identifier);
// True when the identifier was handed out (its element may be gone).
KOV_EXPORT bool issued(int32_t identifier);
// Erases every element (records freed), forgets every identifier and
// switch and restores the default answers. Numbering starts again.
KOV_EXPORT void reset();
// Named logical switch read by `gmalog` (names compared without trailing
// blanks). Switches never set read false.
KOV_EXPORT void set_switch(const std::string& name, bool value);
// Pointer to the first 8-byte word of a declared block (host side only).
KOV_EXPORT unsigned char* block_bytes(const Record& b);
// Pointer to the first 8-byte word of a record (host side only).
KOV_EXPORT double* record_words(const Record& r);

}  // namespace kov::cdb
