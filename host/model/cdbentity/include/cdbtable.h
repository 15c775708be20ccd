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
#include <utility>
#include <vector>

#include "kov/legacy.h"

namespace kov::cdb {

constexpr int32_t kFirstIdentifier = 100001;
constexpr int32_t kMaxElements = 99999;  // numbers stay below the identifiers
constexpr int kNameLength = 72;
constexpr int32_t kDeclaredWords = 8192;  // `decldm` seen as 8-byte words
// The chain a wire heads to its geometry (and an element in boundary form
// to its block).
constexpr int32_t kWireGeometryChain = 122;
// Records whose 4-byte words name other elements by persistent identifier
// (0: none): a face's curves of its edges' uses in its support's
// parameters, as the topology library keeps them. A copy of a list of
// elements renames those that name an element of the list after its copy.
constexpr int32_t kIdentifierRecord = 64;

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
  // The class the topology library keeps for an edge between two faces
  // (soacvf): 0 while it has none.
  int32_t edge_class = 0;
  int32_t flag = 0;  // numbering word: set by numflg, answered by lecnuo and lecnum
  bool overlaid = false;
  // Elements named by this one (0: none). Each is counted in the named
  // element's `named`, so that erasing it clears them.
  int32_t support = 0;     // the surface it lies on (recfon)
  int32_t synonym = 0;     // its geometric synonym (recsyn)
  int32_t referenced = 0;  // what a reference or a group names (lecdpa)
  int32_t named = 0;       // how many support, synonym and reference words name it
  // Sets: the set this element belongs to (0: none) and, for a set, its
  // members in ring order (set, first member, ..., last member, set).
  int32_t owner = 0;
  std::vector<int32_t> members;
  int32_t head = 0;        // header flag byte (modhea); lelacc is true when not 0
  int32_t level = 0;       // level 0-255 (lecniv)
  int32_t tolerance = 0;   // its tolerance set number, 0: the current set (jelovl)
  bool in_use = false;     // still in use: callers spare it when erasing (lecefa)
  bool kept = false;       // protected from erasure (modpos "ERASE")
  char keyword[8] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};  // position keyword (modpos)
  // One 8-byte word of the element's own in `data`, made on first use
  // (lecila); handle 0 while there is none.
  Record unit;
  int32_t set_flag = 0;  // set flag byte (modfla)
  // Shape and line type of its items by item number (vemshp, vematl), and
  // how many times its display was brought up to date with them (modrvi).
  std::map<int32_t, int32_t> item_shape, item_line_type;
  int32_t refreshed = 0;
  bool selected = false;  // the display mark of mbusel, cleared by mbures
};

// Answers of the caller checks, settable by the host or a test.
struct Context {
  int32_t context_status = 0;   // giuchg: 0 accepts, else refused with this status
  int32_t workspace_state = 0;  // giutws first answer
  int32_t workspace_answer = 0; // giutws second answer
  // giutws answers (state, answer) for the workspace a workspace word
  // names (the word at byte 624 of the current model's area); a word
  // without an entry gets the two above.
  std::map<int32_t, std::pair<int32_t, int32_t>> workspaces;
  int32_t workspace_status = 0; // giuwst: 0 accepts
  int32_t access = 1;           // giucnv fourth answer for an existing element
  int32_t placed_copy = 0;      // samaut answer: 1 asks for a placed copy
  int32_t environment[3] = {0, 0, 0};  // girenv answers (temporary results, axis state, spare)
  int32_t temporary_mode = 0;   // last value given to gictmm
  int32_t axis_state = 1;       // last value given to gicaxm
};

// A report handed to msgver: routine name, text, element, message number.
struct Message {
  std::string routine;
  std::string text;
  int32_t element = 0;
  int32_t number = 0;
};

using Table = std::map<int32_t, Element>;

// The table (read and, for tests that break a model on purpose, write).
KOV_EXPORT Table& table();
KOV_EXPORT Context& context();
// The element of a number, or null.
KOV_EXPORT Element* find(int32_t number);
// The same for reading alone: with a journal open the element is not kept
// for it, as nothing read through it changes the element.
KOV_EXPORT const Element* look(int32_t number);
// The element number of an identifier: 0 when it was never handed out or
// its element is gone.
KOV_EXPORT int32_t number_of(int32_t identifier);
// True when the identifier was handed out (its element may be gone).
KOV_EXPORT bool issued(int32_t identifier);
// Erases every element (records freed), forgets every identifier and
// switch and restores the default answers. Numbering starts again.
KOV_EXPORT void reset();
// How many times the table was reset: what another stand-in keeps by
// identifier belongs to the model of one reset, since identifiers are
// handed out again after it.
KOV_EXPORT long resets();
// Named logical switch read by `gmalog` (names compared without trailing
// blanks). Switches never set read false.
KOV_EXPORT void set_switch(const std::string& name, bool value);
// Pointer to the first 8-byte word of a declared block (host side only).
KOV_EXPORT unsigned char* block_bytes(const Record& b);
// Pointer to the first 8-byte word of a record (host side only).
KOV_EXPORT double* record_words(const Record& r);

// The elements below the roots, each once, depth first from each root in
// order: an element, then what lies below each of its sons in order, the
// members of its chain 122 and its support (what a solid is made of).
KOV_EXPORT std::vector<int32_t> gather_below(const std::vector<int32_t>& roots);

// Relations the host sets on defined elements; 0 clears. False (nothing
// changed) when either element does not exist or the two are one.
KOV_EXPORT bool set_support(int32_t element, int32_t support);
KOV_EXPORT bool set_synonym(int32_t element, int32_t synonym);
KOV_EXPORT bool set_reference(int32_t element, int32_t referenced);
// The element leaves its set and becomes the last member of `set` (0: of
// none). False when either does not exist, or the element is the set or
// one of the sets that contain it.
KOV_EXPORT bool join_set(int32_t element, int32_t set);
// Tolerance set `number` (> 0) lies at `offset` in `toler`; a negative
// offset drops it.
KOV_EXPORT void set_tolerance_set(int32_t number, int32_t offset);
// Reports handed to msgver since the last reset, in order.
KOV_EXPORT std::vector<Message>& messages();

// Words and flag bytes of the current model's area in `ges` that the kernel
// reads, as byte offsets from the start of the area (4 x decale(2), which
// is decale(4) when the host keeps both in step).
namespace ges_at {
constexpr int32_t kWorkspace = 624;     // 4-byte workspace word handed to giutws
constexpr int32_t kAxisSystem = 640;    // 4-byte word: the element of the local axis system
constexpr int32_t kCurrentSet = 668;    // 4-byte word: the current set, head of the model's ring
constexpr int32_t kCurrentPlane = 808;  // 4-byte word: the current plane
constexpr int32_t kDisplayMode = 852;   // 4-byte display-mode word
constexpr int32_t kFamilyFlags = 857;   // byte: bit 0 the family-handled flag
constexpr int32_t kModelFlags = 867;    // byte: the model flag byte
constexpr int32_t kViewCode = 868;      // 4-byte view code (1, 2 or 3)
}  // namespace ges_at
// Read or write a 4-byte word (byte offset a multiple of 4) or a byte of
// the current model's area; offsets outside `ges` read 0 and write nothing.
KOV_EXPORT int32_t ges_word(int32_t byte);
KOV_EXPORT void set_ges_word(int32_t byte, int32_t value);
KOV_EXPORT int32_t ges_byte(int32_t byte);
KOV_EXPORT void set_ges_byte(int32_t byte, int32_t value);

// Changes made inside the topological journal. After journal_begin each
// element is kept (sons, chains, relations, sets, records) the first time
// it is reached through the table, as it stood then, with the declared
// blocks; journal_commit makes the model as it stands the one kept;
// journal_drop puts what was kept back (every element made since is gone, every element erased since is
// back, records and sons as they were; record addresses may change), false
// when a record could not get its storage back; journal_end forgets the
// copy. Element numbers and identifiers handed out since the copy stay
// spent. Outside a journal nothing is kept.
KOV_EXPORT bool journal_open();
KOV_EXPORT void journal_begin();
KOV_EXPORT void journal_commit();
KOV_EXPORT bool journal_drop();
KOV_EXPORT void journal_end();

}  // namespace kov::cdb
