// Moves of the record layouts that several transformers share.
#include "recordmoves.h"

#include <cstring>

#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "kovcdbentity.h"
#include "kovgeometry.h"
#include "kovlxsystem.h"
#include "kovmaths_core.h"
#include "kovmaths_numeric.h"
#include "neighbours.h"
#include "kov/legacy.h"

namespace kov::trf {

namespace {
constexpr int32_t kPlacementLength = 12;
double* words_at(int32_t address) { return kov::shw::record(address); }
}  // namespace

// An element without a record of this kind counts as success, since there is nothing to move. A
// record shorter than 12 reals is refused before anything is read from it.
bool compose_placement(const int32_t* element, int32_t kind, const double* matrix, bool keep, int32_t* status) {
  int32_t address = 0, length = 0;
  if (adres1(element, &kind, &address, &length) != 0) return true;
  if (length < kPlacementLength) {
    *status = 110;
    return false;
  }
  double p[kPlacementLength];
  std::memcpy(p, words_at(address), sizeof p);
  // The result replaces the input in the local copy; the stored record changes only through the
  // write below.
  fmat4(p, matrix, p);
  const int32_t twelve = kPlacementLength, flag = 1;
  const int32_t written = keep ? moddat(element, &kind, &twelve, p, &flag, &address, status)
                               : moddes(element, &kind, &twelve, p, &flag, &address, status);
  // Whatever status the write reported is replaced by 110.
  if (written != 0) *status = 110;
  return written == 0;
}

// The result tells which stage failed: 4 for reading the box, 5 for moving it, 6 for writing it
// back, and 0 for success.
int32_t move_axis_block(const int32_t* element, int32_t index, const double* matrix, int32_t* status,
                        bool rebuild) {
  // The box record's four header values and a table of its other words
  // (handle, 1-based index, capacity, count, kind) in dynar.
  int32_t fields[4] = {0, 0, 0, 0};
  int32_t table[5] = {0, 0, 0, 0, 0};
  if (socrbe(element, &index, &fields[0], &fields[1], &fields[2], &fields[3], table, status) != 0) return 4;
  int32_t step = 0;
  // A box with another header is not moved, but it is still written back as read.
  if (fields[1] == 1 && fields[2] == 1 && fields[3] == 3) {
    // A point and three axes as 12 single-precision reals, moved in double
    // precision.
    float f[12];
    // The table index is 1-based and counts 8-byte words, while dynar is addressed in bytes: index
    // 5 gives byte 32.
    unsigned char* at = kov::at_elements(dynar, 8 * (static_cast<std::ptrdiff_t>(table[1]) - 1));
    // Twelve 4-byte reals fill 48 bytes, or six words, so a shorter table cannot be read as a
    // frame.
    if (table[3] < 6) {
      *status = 186;
      step = 5;
    } else {
      std::memcpy(f, at, sizeof f);
      double origin[3], axes[9];
      for (int k = 0; k < 3; ++k) origin[k] = f[k];
      for (int k = 0; k < 9; ++k) axes[k] = f[3 + k];
      const int32_t three = 3;
      // The matrix is passed in two parts, its first nine reals and those that follow, and the
      // moved frame overwrites the old one.
      if (ynatpp(&three, origin, axes, matrix, matrix + 9, origin, axes, status) != 0 || *status != 0) {
        step = 5;
      } else if (double o[3], e[9];
                 rebuild && (ynadvp(&three, origin, axes, o, e, status) != 0 || *status != 0)) {
        step = 5;
      } else {
        if (rebuild) {
          std::memcpy(origin, o, sizeof o);
          std::memcpy(axes, e, sizeof e);
        }
        for (int k = 0; k < 3; ++k) f[k] = static_cast<float>(origin[k]);
        for (int k = 0; k < 9; ++k) f[3 + k] = static_cast<float>(axes[k]);
        std::memcpy(at, f, sizeof f);
      }
    }
  }
  // Skipped after a failed move, so the stored box keeps its old values.
  if (step == 0 && socmbe(element, &index, &fields[0], &fields[1], &fields[2], &fields[3], table, status) != 0)
    step = 6;
  // The table is released whether or not the move and the write succeeded.
  if (table[0] != 0) detes(&table[0]);
  return step;
}

// Works on a copy and leaves the stored record alone. A missing or empty record gives true with no
// items; a malformed one gives false, and items stays empty because it is filled after the last
// item has been moved.
bool moved_point_items(const int32_t* element, const double* matrix, std::vector<double>* items, int32_t* status) {
  items->clear();
  const int32_t kind = 4;
  int32_t address = 0, length = 0;
  if (adres1(element, &kind, &address, &length) != 0 || length <= 0) return true;
  std::vector<double> copy(words_at(address), words_at(address) + length);
  for (int32_t at = 0; at < length;) {
    int16_t header[4];
    std::memcpy(header, &copy[static_cast<std::size_t>(at)], sizeof header);
    // The second 16-bit word of an item is its size in reals, header included. At least 4 are
    // needed for the header and three coordinates, which also makes sure that the walk advances.
    const int32_t size = header[1];
    if (size < 4 || at + size > length) {
      *status = 110;
      return false;
    }
    const int32_t one = 1, three = 3;
    const double unit = 1.0;
    double work[12];
    double* p = &copy[static_cast<std::size_t>(at) + 1];
    if (traels(&one, matrix, &three, p, p, &unit, work, work) != 0) {
      *status = 110;
      return false;
    }
    at += size;
  }
  *items = std::move(copy);
  return true;
}

// Lists the 1-based start of each cell. On false the list may hold the cells found before the bad
// one, so it should not be used.
bool grid_cells(const double* grid, int32_t length, std::vector<int32_t>* starts, int32_t* rows,
                int32_t* columns) {
  starts->clear();
  *rows = *columns = 0;
  if (length < 1) return false;
  *rows = kov::load<int16_t>(grid, 0);
  *columns = kov::load<int16_t>(grid, 2);
  if (*rows < 0 || *columns < 0) return false;
  constexpr int32_t kFirstCell = 5, kCellWords = 17;
  int32_t at = kFirstCell;
  for (int32_t k = 0; k < *rows * *columns; ++k) {
    if (at > length) return false;
    const int32_t cell = kov::load<int16_t>(grid, 8u * static_cast<std::size_t>(at - 1));
    // The cell's last real has to lie inside the record: a cell of 17 starting at 5 ends at 21,
    // and the next starts at 22.
    if (cell < kCellWords || at + cell - 1 > length) return false;
    starts->push_back(at);
    at += cell;
  }
  return true;
}

// Asks for the record first, so supdst is not called for a kind the element does not have.
void drop_superseded(const int32_t* element, int32_t kind) {
  int32_t address = 0, length = 0;
  if (adres1(element, &kind, &address, &length) == 0) supdst(element, &kind);
}

// Points into the shared model area, so writing through it changes state that other code sees.
unsigned char* family_flag() {
  return kov::shw::model_bytes() + kov::shw::kModelFamilyFlagByte;
}

// No elements, or a failed count, leaves the links empty and counts as success; status is set only
// when building the table fails.
bool workspace_links(int32_t workspace, const std::vector<int32_t>& sources, Links* links, int32_t* status) {
  links->table.clear();
  links->count = links->word = 0;
  int32_t k = 0;
  const int32_t no = kov::kFalse, four = 4, sub = 24;
  if (nomels(&workspace, &k, &no, &four, &sub) != 0 || k <= 0) return true;
  links->table.assign(static_cast<std::size_t>(k), 0);
  const int32_t m = static_cast<int32_t>(sources.size());
  if (tabnp2(&workspace, &k, &no, &m, sources.data(), &links->count, &links->word, links->table.data()) != 0) {
    *status = 36;
    return false;
  }
  return true;
}

// Follows at most n members from the element and splices in pieces that are not yet on the ring. A
// refusal can come after earlier members were already relinked; those changes stay.
bool complete_ring(const int32_t* element, int32_t n, bool refuse_35, bool* relinked, int32_t* status) {
  *relinked = false;
  const int32_t zero = 0, yes = kov::kTrue;
  auto successor = [&](int32_t e) {
    int32_t next = 0;
    lecztr(&e, &zero, &next);
    return next;
  };
  int32_t current = *element;
  for (int32_t step = 0; step < n; ++step) {
    int32_t member = successor(current);
    if (member == 0) break;
    int32_t type = 0, subtype = 0;
    lectyp(&member, &type, &subtype);
    // Type 232 is judged by its subtype. Its own subtype then becomes 0, so such a member can be
    // refused as 35 but is not opened for pieces.
    if (type == 232) {
      type = subtype;
      subtype = 0;
    }
    if (type == 35 && refuse_35) {
      *status = 27;
      return false;
    }
    const int32_t next = successor(member);
    // Pieces are looked for when the low bit of lelfan for the following element is clear. The
    // flag is set even if every piece proves to be on the ring already.
    if ((type == 253 || type == 254) && subtype > 0 && (lelfan(&next) & 1) == 0) {
      *relinked = true;
      int32_t count = 0;
      lecnbp(&member, &count);
      std::vector<int32_t> pieces(static_cast<std::size_t>(count > 0 ? count : 1), 0);
      const int32_t code = 22;
      if (count > 0 && lectpi(&member, &code, &count, pieces.data()) == 0) {
        for (int32_t k = 0; k < count; ++k) {
          const int32_t piece = pieces[static_cast<std::size_t>(k)];
          // Is the piece on the ring already? The walk is bounded: a ring
          // that does not come back ends it.
          bool met = false;
          int32_t walk = member;
          for (int32_t guard = 0; guard <= n + count; ++guard) {
            walk = successor(walk);
            if (walk == piece) met = true;
            if (met || walk == member || walk == 0) break;
          }
          if (met || piece == 0) continue;
          // Both successors are read before either is changed, and exchanging them joins two rings
          // into one. From M-N-M and P-Q-P, M now leads to Q, Q to P and P to N. A piece on the
          // ring already would split it instead, hence the walk above.
          const int32_t a = successor(member), b = successor(piece);
          modztr(&member, &yes, &b);
          modztr(&piece, &yes, &a);
          // The next piece goes in after this one, and the outer walk resumes behind the last
          // piece, so the inserted ones do not use up its n steps.
          member = piece;
        }
      }
    }
    current = member;
  }
  return true;
}

}  // namespace kov::trf
