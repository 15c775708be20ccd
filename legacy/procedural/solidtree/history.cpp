// The construction history of a polyhedral solid or surface: its stored
// record of 16-bit tokens in prefix order, the node table it decodes to
// (one node of three integers per operation, innermost first, the root
// last), and the routines that count, encode, prune, compact, cache and
// search them.
#include <cstring>
#include <vector>

#include "kov/fail.h"
#include "kovcdbentity.h"
#include "kovlxsystem.h"
#include "kovmaths_tables.h"
#include "kovsolidtree.h"
#include "records_layout.h"
#include "tablewords.h"

namespace {

using namespace kov::st;

constexpr const char* kCsglhi = "CSGLHI  ";
constexpr const char* kCsglhs = "CSGLHS;";
constexpr const char* kCsgtri = "CSGTRI  ";
constexpr const char* kCsgtas = "CSGTAS  ";
constexpr const char* kCsgraz = "CSGRAZ; ";
constexpr const char* kCsgbrn = "CSGBRN  ";
constexpr const char* kCsgb11 = "CSGB11  ";
constexpr const char* kCsgb10 = "CSGB10  ";
constexpr const char* kSolidh = "SOLIDH ;";

// Token forms.
constexpr uint16_t kOperationBit = 0x8000, kNodeBit = 0x4000, kNodeMask = 0x3FFF, kCodeMask = 0x7FFF;
// The replacement step: its result is its right operand.
constexpr int32_t kReplacement = 7;

bool operation(uint16_t t) { return (t & kOperationBit) != 0; }
// The operation bit must be clear, since the low bits of an operation are its code. So 0x8007 is
// operation 7, 0x4003 refers to node 3 and 0x0005 is leaf 5.
bool node_reference(uint16_t t) { return (t & (kOperationBit | kNodeBit)) == kNodeBit; }

// Halfword h (from 1) of a record.
uint16_t token(const void* record, int32_t h) { return kov::load<uint16_t>(record, 2u * static_cast<unsigned>(h - 1)); }
void set_token(void* record, int32_t h, uint16_t t) { kov::store<uint16_t>(record, 2u * static_cast<unsigned>(h - 1), t); }

// Integer i (from 1) of a node table.
int32_t& at(int32_t* table, int32_t i) { return table[i - 1]; }
// Node k fills table[3k - 3] to table[3k - 1] with code, left and right operand. Node 2 is at 3, 4
// and 5. A negative operand names a node, a positive one a leaf.
int32_t code_of(const int32_t* table, int32_t k) { return table[3 * k - 3]; }
int32_t left_of(const int32_t* table, int32_t k) { return table[3 * k - 2]; }
int32_t right_of(const int32_t* table, int32_t k) { return table[3 * k - 1]; }

// The stored history of an element: record kind `kind`, its length L in
// halfwords (halfword 1) and the number of halfwords the record holds.
bool history_record(const int32_t* element, int32_t kind, const double** record, int32_t* length,
                    int32_t* room) {
  // The record size is counted in doubles, each holding four halfwords. The length is handed back
  // as stored, so callers compare it with the room themselves.
  int32_t address = 0, words = 0;
  if (adres1(element, &kind, &address, &words) == 1 || words < 1) return false;
  *record = record_at(address);
  *length = token(*record, 1);
  *room = 4 * words;
  return true;
}

// The node count of a history of L halfwords, 1 at least.
int32_t node_count(int32_t length) {
  // n operations have n + 1 leaves, which with the length halfword makes L = 2n + 2, so L 8 gives
  // 3 nodes. A lone leaf has L 2 and is raised to 1 because it still takes one row.
  const int32_t n = length / 2 - 1;
  return n < 1 ? 1 : n;
}

// Polyhedral type of an element, a type-232 element counting as its subtype.
bool polyhedral(const int32_t* element) {
  int32_t type = 0, subtype = 0;
  lectyp(element, &type, &subtype);
  if (type == kFamily) type = subtype;
  return type == kPolySolid || type == kPolySurface;
}

// The decoder of both record kinds.
void decode(const int32_t* element, int32_t kind, int32_t missing, int32_t* leaf_offset, int32_t* node_offset,
            int32_t* descriptor, int32_t* status) {
  *status = missing;
  const double* record = nullptr;
  int32_t length = 0, room = 0;
  // Without a record the status stays at the caller's value for that case, and neither the offsets
  // nor the table are touched.
  if (!history_record(element, kind, &record, &length, &room)) return;
  // A length that the record cannot hold, or below a single leaf, is a
  // malformed token string.
  if (length < 2 || length > room) {
    *status = 27;
    return;
  }
  const int32_t n = length / 2 - 1;
  // Room for the node rows, a working copy of the tokens and three spare integers, which the
  // single row of a lone leaf needs. For L 8 that is 9 + 4 + 3 = 16.
  const int32_t needed = 3 * n + (length + 1) / 2 + 3;
  // This descriptor is just index, handle and capacity in that order, not the five-word form that
  // csglhs and csgb11 use.
  int32_t& index = descriptor[0];
  int32_t& handle = descriptor[1];
  int32_t& capacity = descriptor[2];
  // A table that is large enough is used again. If altes fails, the 36 set here is what the caller
  // sees.
  if (handle == 0 || capacity < needed) {
    *status = 36;
    capacity = needed;
    const int32_t type4 = 2;
    if (altes(dynar, &type4, &capacity, &index, &handle) == 1) return;
  }
  // The table is ready: from here the status tells how the decoding went,
  // also when the caller's table was large enough already.
  *status = 0;
  unsigned char* table = element_at(dynar, index, 1, 4);
  auto set_node = [&](int32_t k, int32_t c, int32_t l, int32_t r) {
    kov::store<int32_t>(table, 12u * static_cast<unsigned>(k - 1), c);
    kov::store<int32_t>(table, 12u * static_cast<unsigned>(k - 1) + 4, l);
    kov::store<int32_t>(table, 12u * static_cast<unsigned>(k - 1) + 8, r);
  };
  // A lone leaf becomes a row with code 0, the leaf on the left and 0 on the right. dcdhs2
  // recognises this form by its code.
  if (n == 0) {
    set_node(1, 0, token(record, 2), 0);
    *leaf_offset += 1;
    *node_offset += 1;
  } else {
    unsigned char* w = table + 12u * static_cast<unsigned>(n);
    // The reduction below shortens the string in place, so it works on a copy behind the rows and
    // leaves the stored record as it is.
    std::memcpy(w, record, 2u * static_cast<unsigned>(length));
    // Node references become negative numbers and leaves are shifted by the caller's offset. With
    // an offset of 10, leaf 2 becomes 12 and 0x4003 becomes -3.
    auto operand = [&](uint16_t x) {
      return (x & kNodeBit) != 0 ? -static_cast<int32_t>(x & kNodeMask) : x + *leaf_offset;
    };
    // j counts the rows written. s is 0 while looking for an operation, 1 after one and 2 after
    // its first operand. A further operation restarts at 1, so the innermost one is reduced first.
    int32_t j = 0, s = 0, current = 0, i = 1;
    bool complete = false;
    // Tokens are read only up to the current length W[1].
    while (!complete && i + 1 <= token(w, 1)) {
      const uint16_t t = token(w, i + 1);
      if (operation(t)) {
        current = t & kCodeMask;
        s = 1;
      } else if (s == 1) {
        s = 2;
      } else if (s == 2) {
        ++j;
        // The operation is at i - 1 and its operands at i and i + 1. Tokens 6, 0x8001, 0x8002, 1,
        // 2, 3 give row 1 as (2, 1, 2), then row 2 as (1, -1, 3).
        set_node(j, current, operand(token(w, i)), operand(t));
        // The reference takes the place of the operation. The two operands are then closed up,
        // which shortens the string by 2, so j cannot pass n.
        set_token(w, i - 1, static_cast<uint16_t>(((*node_offset + j) & kNodeMask) | kNodeBit));
        const int32_t len = token(w, 1);
        for (int32_t h = i; h + 2 <= len; ++h) set_token(w, h, token(w, h + 2));
        set_token(w, 1, static_cast<uint16_t>(len - 2));
        // Only the length and one reference are left, so the whole tree has been reduced and the
        // last row is the root.
        if (len - 2 == 2) {
          complete = true;
        } else {
          // Goes back so that the next token read is the one two places before the new reference.
          // An operation there already has its left operand and can take the reference as its
          // right one.
          i = i - 5 > 0 ? i - 5 : 0;
          s = 0;
        }
      }
      ++i;
    }
    // The tokens ran out before they reduced to one reference. The offsets are not advanced in
    // this case.
    if (!complete) {
      *status = 27;
      return;
    }
  }
  *leaf_offset += n + 1;
  *node_offset += n;
}

// Token of an operand: a leaf as it stands, a node reference with bit 14.
uint16_t operand_token(int32_t x) {
  // The inverse of the operand step in decode: -3 becomes 0x4003 again and a leaf keeps its
  // number.
  return x < 0 ? static_cast<uint16_t>(((-x) & kNodeMask) | kNodeBit) : static_cast<uint16_t>(x);
}

// Count (decode false) or decode of a solid's history into `table`.
int32_t count_or_decode(const int32_t* solid, int32_t* count, int32_t* table, int32_t* status, bool decode_it) {
  *status = 0;
  // A solid without a history record is an ordinary answer, so code 2 is returned quietly while
  // the other codes are reported.
  auto fail = [&](int32_t c) {
    if (c == 2) return kov::fail_quietly(status, c);
    return kov::fail(status, c, c, kCsglhi);
  };
  if (!polyhedral(solid)) return fail(1);
  int32_t address = 0, words = 0;
  if (adres1(solid, &kHistoryRecord, &address, &words) == 1) return fail(2);
  const int32_t n = node_count(token(record_at(address), 1));
  if (!decode_it) {
    *count = n;
    return 0;
  }
  // With zero offsets, leaves and nodes keep the solid's own numbers. The zero descriptor makes
  // dcdhs1 allocate a table of its own.
  int32_t descriptor[3] = {0, 0, 0}, leaves = 0, nodes = 0, st = 0;
  dcdhs1(solid, &leaves, &nodes, descriptor, &st);
  // Only the n rows are copied and the token string behind them is left out. The caller's table
  // needs 3n integers, with n taken from csgllh.
  if (st == 0) std::memcpy(table, element_at(dynar, descriptor[0], 1, 4), 12u * static_cast<unsigned>(n));
  detes(&descriptor[1]);
  // Running out of room is told apart from a token string that does not decode: 4 for the first, 3
  // for the second.
  if (st == 36) return fail(4);
  if (st != 0) return fail(3);
  return 0;
}

}  // namespace

int32_t dcdhs1(const int32_t* element, int32_t* leaf_offset, int32_t* node_offset, int32_t* descriptor,
               int32_t* status) {
  // Status 302 means the element has no history of this kind. The return value is always 0.
  decode(element, kHistoryRecord, 302, leaf_offset, node_offset, descriptor, status);
  return 0;
}

int32_t dcdhsb(const int32_t* element, int32_t* leaf_offset, int32_t* node_offset, int32_t* descriptor,
               int32_t* status) {
  // Same decoding for the saved history record. A missing record gives 27 here, the code a
  // malformed string also gets.
  decode(element, kSavedHistoryRecord, 27, leaf_offset, node_offset, descriptor, status);
  return 0;
}

int32_t dcdhs2(const int32_t* table, const int32_t* root, void* record) {
  // The table of a lone leaf: the record is just the length 2 and the operand that is not 0.
  if (code_of(table, 1) == 0) {
    set_token(record, 1, 2);
    set_token(record, 2, operand_token(left_of(table, 1) != 0 ? left_of(table, 1) : right_of(table, 1)));
    return 0;
  }
  // Starts with the root alone and then expands its references in place. The record must have room
  // for 2 root + 2 halfwords.
  const int32_t r = *root;
  set_token(record, 1, 4);
  set_token(record, 2, static_cast<uint16_t>(code_of(table, r) | kOperationBit));
  set_token(record, 3, operand_token(left_of(table, r)));
  set_token(record, 4, operand_token(right_of(table, r)));
  // A subtree of nodes 1 to root encodes to at most 2 root + 2 halfwords:
  // a reference that would need more (a node named twice, or above the
  // root) is not expanded.
  const int32_t limit = 2 * r + 2;
  // An expanded reference leaves an operation at h, and the scan goes on with its left operand,
  // which yields prefix order. Rows (2, 1, 2) and (1, -1, 3) with root 2 go from 4, 0x8001,
  // 0x4001, 3 to 6, 0x8001, 0x8002, 1, 2, 3.
  for (int32_t h = 3; h <= token(record, 1); ++h) {
    const uint16_t t = token(record, h);
    if (!node_reference(t)) continue;
    const int32_t k = t & kNodeMask;
    const int32_t len = token(record, 1);
    if (k < 1 || k > r || len + 2 > limit) continue;
    // Moves from the end backwards, so no token is overwritten before it has been shifted by two.
    for (int32_t g = len; g > h; --g) set_token(record, g + 2, token(record, g));
    set_token(record, h, static_cast<uint16_t>(code_of(table, k) | kOperationBit));
    set_token(record, h + 1, operand_token(left_of(table, k)));
    set_token(record, h + 2, operand_token(right_of(table, k)));
    set_token(record, 1, static_cast<uint16_t>(len + 2));
  }
  return 0;
}

int32_t csgllh(const int32_t* solid, int32_t* count, int32_t* status) {
  return count_or_decode(solid, count, nullptr, status, false);
}

int32_t csglhi(const int32_t* solid, int32_t* table, int32_t* status) {
  int32_t count = 0;
  return count_or_decode(solid, &count, table, status, true);
}

// Delivers the decoded rows and the root of the pruned history, from the cache block of the solid
// if there is one. The return is always 0, so failure shows in status and in an empty descriptor.
int32_t csglhs(const int32_t* solid, void* base, int32_t* descriptor, int32_t* root, int32_t* status) {
  for (int k = 0; k < 5; ++k) descriptor[k] = 0;
  descriptor[kDescKind] = 2;
  *root = 0;
  *status = 0;
  auto fail = [&](int32_t c, int32_t step) {
    detes(&descriptor[kDescHandle]);
    descriptor[kDescIndex] = descriptor[kDescCapacity] = descriptor[kDescCount] = 0;
    *root = 0;
    kov::solidtree::fail_at(status, c, step, kCsglhs);
    return 0;
  };
  int32_t id = 0;
  if (giurec(solid, &id, status) == 1) return fail(*status, 5);
  const int32_t type4 = 2;
  int32_t address = 0, words = 0, st = 0;
  // The block starts with the node count and the root in 8 bytes, followed by the rows. Only the
  // rows are copied, so here the index already points at node 1.
  if (adresb(&id, &kHistoryCacheBlock, &address, &words, &st) == 0 && words >= 1) {
    const unsigned char* block = decldm + 8 * (static_cast<std::ptrdiff_t>(address) - 1);
    const int32_t n = kov::load<int32_t>(block, 0), r = kov::load<int32_t>(block, 4);
    const int32_t elements = 2 * words;
    if (altes(base, &type4, &elements, &descriptor[kDescIndex], &descriptor[kDescHandle]) == 1) return fail(36, 2);
    std::memcpy(element_at(base, descriptor[kDescIndex], 1, 4), block + 8, 8u * static_cast<unsigned>(words - 1));
    descriptor[kDescCapacity] = descriptor[kDescCount] = n;
    *root = r;
    return 0;
  }
  int32_t n = 0;
  if (csgllh(solid, &n, status) == 1) return fail(*status, 1);
  // Two header integers, n decoded rows and n rows for the pruned copy: 20 integers for n 3.
  const int32_t elements = 6 * n + 2;
  if (altes(base, &type4, &elements, &descriptor[kDescIndex], &descriptor[kDescHandle]) == 1) return fail(36, 2);
  int32_t* header = reinterpret_cast<int32_t*>(element_at(base, descriptor[kDescIndex], 1, 4));
  // Steps over the header, so the caller finds node 1 at the index just as after a cache hit.
  descriptor[kDescIndex] += 2;
  descriptor[kDescCapacity] = descriptor[kDescCount] = n;
  int32_t* nodes = header + 2;
  if (csglhi(solid, nodes, status) == 1) return fail(*status, 3);
  int32_t r = 0;
  // The pruned rows go 3n integers behind the decoded ones. The root numbers a row of that pruned
  // copy, not of the decoded table.
  if (csgtri(nodes, &n, nodes + 3 * n, &r, status) == 1) return fail(*status, 4);
  header[0] = n;
  header[1] = r;
  *root = r;
  // The length is in 8-byte words and covers header, decoded rows and pruned rows: for n 3, 10
  // words for 20 integers.
  const int32_t length = 3 * n + 1;
  int32_t where = 0, ignored = 0;
  // The answer of ajodtb is ignored on purpose, as the caller's table is already complete and only
  // the saving of later work would be lost.
  ajodtb(&id, &kHistoryCacheBlock, &length, header, &where, &ignored);
  *status = 0;
  return 0;
}

int32_t csgtri(const int32_t* table, const int32_t* count, int32_t* work, int32_t* root, int32_t* status) {
  *status = 0;
  const int32_t n = *count;
  // Pruning is done on the copy in work, which needs 3n integers, and the given table is left as
  // it was.
  std::memcpy(work, table, 12u * static_cast<unsigned>(n > 0 ? n : 0));
  *root = n;
  bool cleared = false;
  for (int32_t k = 1; k <= n; ++k) {
    if (code_of(work, k) != kReplacement) continue;
    // The last row is the root and has no parent to redirect. Clearing it is enough, and the count
    // left after csgtas becomes the new root.
    if (k != n) {
      bool found = false;
      for (int32_t i = 1; i <= n && !found; ++i) {
        for (int32_t side = 2; side <= 3 && !found; ++side) {
          if (at(work, 3 * i - 3 + side) == -k) {
            // The parent takes over the right operand. With node 2 as (7, 4, -1) and node 3 as (1,
            // -2, 5), node 3 becomes (1, -1, 5), and after compaction it is node 2.
            at(work, 3 * i - 3 + side) = right_of(work, k);
            found = true;
          }
        }
      }
      // A replacement that no row refers to means the table is not a proper tree.
      if (!found) return kov::fail(status, 186, 1, kCsgtri);
    }
    // Two zero operands are the mark by which csgtas recognises a row to drop.
    at(work, 3 * k - 2) = at(work, 3 * k - 1) = at(work, 3 * k) = 0;
    cleared = true;
  }
  if (cleared && csgtas(work, root, status) == 1) return kov::fail(status, *status, 2, kCsgtri);
  return 0;
}

int32_t csgtas(int32_t* table, int32_t* count, int32_t* status) {
  *status = 0;
  const int32_t n = *count;
  // Number of dropped rows so far, which is how far each later row moves down. Rows beyond the new
  // count keep stale contents.
  int32_t gap = 0;
  for (int32_t k = 1; k <= n; ++k) {
    if (left_of(table, k) == 0 && right_of(table, k) == 0) {
      ++gap;
      continue;
    }
    if (gap == 0) continue;
    const int32_t target = k - gap;
    if (target < 1) return kov::fail(status, 186, 186, kCsgtas);
    std::memcpy(table + 3 * (target - 1), table + 3 * (k - 1), 12);
    bool moved = false;
    // Stops at the first match, as each node is expected to have one parent. The new number is
    // below k, so the search for a later row cannot mistake it for its own.
    for (int32_t i = 1; i <= 3 * n && !moved; ++i) {
      if (i % 3 == 1) continue;  // operation codes are not operands
      if (at(table, i) == -k) {
        at(table, i) = -target;
        moved = true;
      }
    }
  }
  *count = n - gap;
  return 0;
}

int32_t csgraz(int32_t* table, const int32_t* root, int32_t* status) {
  *status = 0;
  const int32_t k = *root;
  // A root below 1 is a leaf or nothing, so there is no branch to keep and the table is left
  // alone.
  if (k < 1) return 0;
  int32_t handle = 0, index = 0;
  const int32_t type4 = 2;
  if (altes(dynar, &type4, &k, &index, &handle) == 1) return kov::fail(status, 36, 36 + 1000, kCsgraz);
  auto mark = [&](int32_t i) -> unsigned char* { return element_at(dynar, index, i, 4); };
  // One mark per row, with only the root set at first. Rows above the root are neither marked nor
  // cleared.
  for (int32_t i = 1; i <= k; ++i) kov::store<int32_t>(mark(i), 0, i == k ? 1 : 0);
  bool again = true;
  while (again) {
    again = false;
    // A pass ends after the row that set a new mark and starts again from row 1. Marks are never
    // taken back, so the loop ends once every reachable row has one.
    for (int32_t i = 1; i <= k && !again; ++i) {
      if (kov::load<int32_t>(mark(i), 0) == 0) continue;
      for (const int32_t x : {left_of(table, i), right_of(table, i)}) {
        // Skips leaves, references outside the first k rows and nodes already marked. The last of
        // these also makes a cycle end.
        if (x >= 0 || -x > k || kov::load<int32_t>(mark(-x), 0) != 0) continue;
        kov::store<int32_t>(mark(-x), 0, 1);
        again = true;
      }
    }
  }
  // Rows the root does not reach lose both operands but keep their place, so the numbers stay
  // valid until csgtas closes the gaps.
  for (int32_t i = 1; i <= k; ++i)
    if (kov::load<int32_t>(mark(i), 0) == 0) at(table, 3 * i - 1) = at(table, 3 * i) = 0;
  detes(&handle);
  return 0;
}

int32_t csgbrn(const int32_t* table, const int32_t* count, const int32_t* start, int32_t* leaves, int32_t* number,
               int32_t* status) {
  *status = 0;
  const int32_t n = *count;
  // A branch of at most n nodes has at most n + 1 leaves: a table that
  // would give more (a node reached twice, or a cycle) is refused before
  // the caller's list could overflow.
  std::vector<int32_t> list{*start};
  for (;;) {
    size_t first = list.size();
    for (size_t e = 0; e < list.size(); ++e) {
      // A 0 is neither a leaf nor a node, so an operand that was cleared earlier is refused here.
      if (list[e] == 0) return kov::fail(status, 186, 1, kCsgbrn);
      if (list[e] < 0) {
        first = e;
        break;
      }
    }
    if (first == list.size()) break;
    const int32_t k = -list[first];
    if (k > n) return kov::fail(status, 186, 2, kCsgbrn);
    if (static_cast<int32_t>(list.size()) + 1 > n + 1) return kov::fail(status, 186, 3, kCsgbrn);
    // The node is replaced by its right operand and the left one is put in front, which keeps the
    // leaves in order. For rows (2, 1, 2) and (1, -1, 3), a start of -2 gives -1, 3 and then 1, 2,
    // 3.
    list[first] = right_of(table, k);
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(first), left_of(table, k));
  }
  // Written only once the list is complete, so a refused table leaves the caller's list untouched.
  // The list must have room for count + 1 integers.
  std::memcpy(leaves, list.data(), 4u * list.size());
  *number = static_cast<int32_t>(list.size());
  return 0;
}

int32_t csgb11(const int32_t* table, const int32_t* count, const int32_t* start, void* base, int32_t* descriptor,
               int32_t* status) {
  *status = 0;
  // Kind 1 makes this a table of halfwords, matching the entry size of 2 used for out.
  const int32_t reset[5] = {0, 0, 0, 0, 1};
  std::memcpy(descriptor, reset, sizeof reset);
  const int32_t n = *count > 0 ? *count : 0;
  int32_t local[5] = {0, 0, 0, 0, 2};
  auto fail = [&](int32_t c, int32_t step) {
    detes(&local[kDescHandle]);
    return kov::fail(status, c, c + 1000 * step, kCsgb11);
  };
  // The longest record n nodes can give, which is also the bound dcdhs2 keeps to when it expands.
  const int32_t tokens = 2 * n + 2, none = 0;
  if (kov::is_true(sorall(base, descriptor, &tokens, &none, status))) return fail(186, 1);
  descriptor[kDescCount] = 0;
  unsigned char* out = element_at(base, descriptor[kDescIndex] + 1, 1, 2);
  if (*start >= 0) {
    // A start that is a leaf is wrapped in a row with code 0, so dcdhs2 writes the two-halfword
    // record of a lone leaf.
    const int32_t pseudo[3] = {0, *start, 0}, one = 1;
    dcdhs2(pseudo, &one, out);
  } else {
    const int32_t k = -*start;
    if (k > n) return fail(186, 3);
    const int32_t ints = 3 * n;
    if (kov::is_true(sorall(dynar, local, &ints, &none, status))) return fail(*status, 2);
    int32_t* copy = reinterpret_cast<int32_t*>(element_at(dynar, local[kDescIndex] + 1, 1, 4));
    // csgraz and csgtas change the rows they work on, so they get a copy and the caller's table
    // stays whole.
    std::memcpy(copy, table, 12u * static_cast<unsigned>(n));
    int32_t st = 0, root = k;
    // Clearing must come before compacting. csgtas then lowers root to the number of rows left,
    // the last of which is the start node under its new number.
    if (csgraz(copy, &k, &st) == 1) return fail(st, 3);
    if (csgtas(copy, &root, &st) == 1) return fail(st, 4);
    dcdhs2(copy, &root, out);
  }
  descriptor[kDescCount] = token(out, 1);
  detes(&local[kDescHandle]);
  return 0;
}

int32_t csgb10(const int32_t* table, const int32_t* count, const void* record, const int32_t* start,
               int32_t* first, int32_t* last, int32_t* status) {
  *status = 0;
  int32_t d[5] = {0, 0, 0, 0, 0}, st = 0;
  if (csgb11(table, count, start, dynar, d, &st) == 1) {
    detes(&d[kDescHandle]);
    return kov::fail(status, st, st + 1000, kCsgb10);
  }
  const unsigned char* pattern = element_at(dynar, d[kDescIndex] + 1, 1, 2);
  // Counts of tokens without the length halfword. If the pattern is longer than the record, the
  // search loop does not run at all.
  const int32_t p = token(pattern, 1) - 1, r = token(record, 1) - 1;
  // The search goes token by token: a match across two tokens names none.
  int32_t found = 0;
  // Positions count tokens, so token 1 is halfword 2. In 6, 0x8001, 0x8002, 1, 2, 3 the branch
  // 0x8002, 1, 2 is found as first 2 and last 4.
  for (int32_t t = 1; t + p - 1 <= r && found == 0; ++t) {
    bool same = true;
    for (int32_t q = 1; q <= p && same; ++q) same = token(record, t + q) == token(pattern, q + 1);
    if (same) found = t;
  }
  detes(&d[kDescHandle]);
  // Tested before the search result, because an empty pattern matches at the first position and
  // would look like a find.
  if (p < 1) return kov::fail(status, 186, 186 + 2000, kCsgb10);
  if (found == 0) return kov::fail(status, 186, 186 + 3000, kCsgb10);
  *first = found;
  *last = found + p - 1;
  return 0;
}

// Lists the operands of the stored history in prefix order without building the node table. The
// return is always 0, and a failure is told by status with a count of 0.
int32_t solidh(const int32_t* element, void* base, int32_t* descriptor, int32_t* status) {
  *status = 0;
  descriptor[kDescCount] = 0;
  const double* record = nullptr;
  int32_t length = 0, room = 0;
  if (!history_record(element, kHistoryRecord, &record, &length, &room)) {
    kov::fail(status, 186, 186 + 1000, kSolidh);
    return 0;
  }
  if (length > room) length = room;  // never read past the record
  // A table that is large enough is used again. The halfword length is a sufficient size, since at
  // least the length halfword itself is not stored.
  if (descriptor[kDescHandle] == 0 || descriptor[kDescCapacity] < length) {
    const int32_t type4 = 2;
    if (altes(base, &type4, &length, &descriptor[kDescIndex], &descriptor[kDescHandle]) == 1) {
      kov::fail(status, 36, 36 + 2000, kSolidh);
      return 0;
    }
    descriptor[kDescCapacity] = length;
    descriptor[kDescKind] = 2;
  }
  int32_t n = 0;
  for (int32_t h = 2; h <= length; ++h) {
    const uint16_t t = token(record, h);
    // Operations are skipped and operand tokens stored unchanged: 6, 0x8001, 0x8002, 1, 2, 3 gives
    // 1, 2, 3.
    if (!operation(t)) set_i4(base, descriptor[kDescIndex], ++n, t);
  }
  descriptor[kDescCount] = n;
  return 0;
}
