// The parting-plane split of a drafted solid: the parting element turned
// into a cutting element, the solid cut with it, and the draft face
// records shared out over the pieces (a record per piece face, a record of
// its own for every piece without a drafted face); without a parting
// element the solid itself is the only piece.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "draft_internal.h"
#include "kovcdbentity.h"
#include "kovfeatures.h"
#include "kovlxsystem.h"
#include "kovmaths_core.h"
#include "kovmaths_tables.h"
#include "kovtopology.h"
#include "kovtopology_draft.h"

using namespace kov::feat;
using namespace kov::feat::draft;

namespace {

// Cuts a solid with a parting element and gives each piece its draft face records. tosplid
// prepares the cutting element and the block to cut, calls istplif, and hands the piece and
// n-uplet tables to tosplie, which merges the n-uplets with the records; without a parting element
// or n-uplets it writes a single piece itself. The parts table holds two words per piece,
// identifier and side, the side being raised by 100 until a record claims the piece. Both routines
// return 1 on failure and report through split_failure.
constexpr int32_t kNotFound = 256, kWrongType = 27, kNoVolume = 46, kNoRoom = 36, kNoStatus = 89;
constexpr int32_t kSkin = 13, kFrontier = 253, kBlock = 254, kVolume = 7;

const char* tosplid_message(int32_t step) {
  switch (step) {
    case 1: return "GIUCNZ PLAN DE JOINT";
    case 2: return "SPLTRXF: TRANSFORMATION PLAN DE JOINT EN VOLUME";
    case 4: return "GIUCNZ FR @ DECOUPER";
    case 5: return "FR @ DECOUPER. TYPE INCORRECT:";
    case 6: return "VOLSOL ELEMENT @ DECOUPER: VOL-->F.R";
    case 7: return "SPLIT FR";
    case 14: return "PB GIUREC";
    default: return " TOSPLID: SPLIT DEPOUILLE /";
  }
}
const char* tosplie_message(int32_t step) {
  switch (step) {
    case 3: return "ALLOC BLOCS DEPOUILLE";
    case 8: return "TRI DES BLOCS D{POUILLE";
    case 9: return "TRI DES N-UPLETS DE FACE";
    case 11: return "ALLOC BLOCS F.R";
    case 12: return "FRS NON DEPOUILLABLES PERDUES";
    case 13: return "ELEMENT NEUTRE PERDU DANS LE SPLIT";
    case 18: return "PB ISTECE: SUIVI DES FACES DE DEPOUILLE (JOURNAL TOP.)";
    case 19: return "PB ISTESU: SUIVI DES FACES DE DEPOUILLE (JOURNAL TOP.)";
    default: return " TOSPLID: SPLIT DEPOUILLE /";
  }
}

// The failure report of both routines: a status 0 becomes 89, todier
// gives the status to return, the trace is step x 1000 + status with the
// status's message text, ":" and the step's message (80 characters).
void split_failure(const char* name, int32_t kind, int32_t step, const char* message, const char* suffix,
                   int32_t* status) {
  if (*status == 0) *status = kNoStatus;
  int32_t fresh = *status, flag = 0;
  todier(&kind, name, status, &fresh, &flag, 8);
  *status = fresh;
  char area[81];
  // The status's message text comes from an absent message service: blank.
  mntlec2();
  // The area takes 80 characters and a terminator, so a longer message is cut. bftier gets a fixed
  // length of 80, which is why the text is padded with blanks instead of being ended by a zero.
  std::snprintf(area, sizeof area, ":%s%s", message, suffix);
  char text[80];
  std::memset(text, ' ', sizeof text);
  std::memcpy(text, area, std::min<std::size_t>(std::strlen(area), sizeof text));
  int32_t diag = step * 1000 + *status;
  bftier(&diag, text, 80);
}

// Sorts whole records in place on the given word numbers. Fewer than two records are in order
// already and skip the library call.
int32_t sort_records(const int32_t* d, int32_t n, std::initializer_list<int32_t> keys, int32_t* status) {
  const int32_t words = kRecordWords, nk = static_cast<int32_t>(keys.size());
  if (n < 2) return 0;
  return tousor(&nk, keys.begin(), &words, &n, records_of(d).base, status);
}

}  // namespace

// Shares the records over the pieces. On return count is the new number of records, and parts
// holds a plain side of 1, -1 or 0 for each piece. The records table may grow, so a caller must
// work out its addresses again.
int32_t tosplie(int32_t* count, int32_t* records, int32_t* parts, const int32_t* counts, const int32_t* pieces,
                const int32_t* nuplets, int32_t* piece_count, int32_t* status) {
  *status = 0;
  int32_t step = 0;
  // A code of 0 keeps the status left by the call that failed; split_failure turns a status still
  // at 0 into 89.
  auto fail = [&](int32_t s, int32_t code) {
    step = s;
    if (code != 0) *status = code;
    split_failure("TOSPLIE ", 1, step, tosplie_message(step), "", status);
    if (*status != 0) trace_text(step + 100 * *status, "TSPOSPLIE;");
    return 1;
  };
  const int32_t P = counts[0];
  *piece_count = P;
  if (parts[wt::kCapacity] < 2 * P) {
    const int32_t want = 2 * P, zero = 0;
    int32_t st = 0;
    if (sorall(data, parts, &want, &zero, &st) != 0) return fail(11, kNoRoom);
  }
  parts[wt::kCount] = 2 * P;
  for (int32_t k = 1; k <= P; ++k) {
    // The pieces come in the order side 1, side -1, then the rest. Counts of 4, 2 and 1 give the
    // codes 101, 101, 99 and 100.
    const int32_t side = k <= counts[1] ? 1 : k <= counts[1] + counts[2] ? -1 : 0;
    set_int_at(data, parts, 2 * k - 1, offset_table_word(*pieces, k));
    set_int_at(data, parts, 2 * k, 100 + side);
  }
  int32_t n = *count;
  // The merge below needs the records and the n-uplets in the same order: uncut face first, then
  // side.
  if (sort_records(records, n, {rw::kUncutFace, rw::kSide}, status) != 0) return fail(8, 0);
  for (int32_t k = 1; k <= n; ++k) records_of(records).set(k, rw::kWork, 0);
  // The n-uplets, copied out of their offset table and sorted by words 3, 4.
  int32_t nu_cap = 0, nu_len = 0, five = 5, two = 2;
  int32_t table = *nuplets;
  topalof(&five, &table, &two, &nu_cap, &nu_len, nullptr, status);
  const int32_t m = nu_len / 4;
  // Room for at least one n-uplet keeps the buffer non-empty when the table has none. Words 1 to 4
  // of an n-uplet are used as the new face, its piece, the uncut face and the side.
  std::vector<int32_t> nu(static_cast<std::size_t>(4 * std::max(m, 1)), 0);
  for (int32_t k = 0; k < 4 * m; ++k) nu[static_cast<std::size_t>(k)] = offset_table_word(*nuplets, k + 1);
  {
    const int32_t words = 4, nk = 2, keys[2] = {3, 4};
    if (m > 1 && tousor(&nk, keys, &words, &m, nu.data(), status) != 0) return fail(9, 0);
  }
  auto part_of = [&](int32_t piece) {
    for (int32_t k = 1; k <= P; ++k)
      if (int_at(data, parts, 2 * k - 1) == piece) return k;
    return 0;
  };
  auto nw = [&](int32_t i, int w) { return nu[static_cast<std::size_t>(4 * (i - 1) + w - 1)]; };
  // A side other than +1 or -1 is replaced by its sign (0 counting as +1);
  // the side as it came stays the record's key for the matching.
  std::vector<int32_t> key_sides(static_cast<std::size_t>(n) + 1, 0);
  for (int32_t j = 1; j <= n; ++j) {
    Records rec = records_of(records);
    // Side 5 becomes 1 in both the record and its key, and -3 becomes -1. Side 0 is written as 1
    // in the record but keeps the key 0, so it can still match n-uplets of either side.
    int32_t side = rec.get(j, rw::kSide);
    if (side != 1 && side != -1) {
      trace_text(side, "TOSPLIE SIDE;");
      rec.set(j, rw::kSide, side < 0 ? -1 : 1);
      side = side < 0 ? -1 : side > 0 ? 1 : 0;
    }
    key_sides[static_cast<std::size_t>(j)] = side;
  }
  int32_t added = 0;
  // The first pass claims pieces and counts the further matches, so that the table can grow once
  // between the passes. The second pass walks the same way and does the writing.
  for (int pass = 1; pass <= 2; ++pass) {
    // A merge of the sorted records and n-uplets; a record's further
    // matches go to new records after the n received. The n-uplet position
    // goes back to the first n-uplet that matched the previous record.
    int32_t extra = 0, i = 1, first_match = 0, matches = 0, side = 0;
    for (int32_t j = 1; j <= n && i <= m;) {
      Records rec = records_of(records);
      // The record's side as it came is its key (0 matches either side).
      side = key_sides[static_cast<std::size_t>(j)];
      const int32_t a = rec.get(j, rw::kUncutFace), b = nw(i, 3);
      const bool sides_match = side == 0 || side == nw(i, 4);
      // For the same uncut face, a record of side -1 comes before an n-uplet of side 1 and is
      // finished with; a record of side 1 facing an n-uplet of side -1 waits while the n-uplets
      // move on.
      const bool record_first = a < b || (a == b && !sides_match && side < nw(i, 4));
      if (record_first) {
        ++j;
        if (first_match != 0) i = first_match;
        first_match = 0, matches = 0;
        continue;
      }
      if (a > b || !sides_match) {
        ++i;
        continue;
      }
      if (first_match == 0) first_match = i;
      ++matches;
      if (pass == 1) {
        const int32_t k = part_of(nw(i, 2));
        if (k != 0) {
          // Taking off the 100 marks the piece as claimed: 101 becomes 1. A later match sees a
          // code outside 99 to 101 and leaves it alone.
          const int32_t code = int_at(data, parts, 2 * k);
          if (code >= 99 && code <= 101) set_int_at(data, parts, 2 * k, code - 100);
        }
        if (matches > 1) ++extra;
      } else {
        // The first match is written over the record itself, later ones to n + 1, n + 2 and so on.
        // The whole record is copied first, so the new one keeps its neutral and block words.
        const int32_t target = matches == 1 ? j : n + (++added);
        if (target != j) std::memcpy(rec.bytes(target), rec.bytes(j), 4u * kRecordWords);
        rec.set(target, rw::kFace, nw(i, 1));
        rec.set(target, rw::kSolid, nw(i, 2));
        rec.set(target, rw::kSide, nw(i, 4));
        rec.set(target, rw::kWork, 1);
        // A face that kept its identifier through the cut needs no relation between old and new.
        if (a != nw(i, 1)) {
          const bool only = i == m || nw(i + 1, 3) != b;
          const int32_t zero = 0, six = 6, one = 1, face = nw(i, 1), from = nw(i, 3);
          if (only) {
            if (istesu(&zero, &six, &face, &one, &from, &zero, status) != 0) return fail(19, 0);
          } else {
            const int32_t follow = rec.get(target, rw::kFollow);
            if (istece(&zero, &zero, &zero, &follow, &zero, &six, &face, &one, &six, &from, status) != 0)
              return fail(18, 0);
          }
        }
      }
      ++i;
    }
    if (pass == 1) {
      int32_t lost = 0;
      for (int32_t k = 1; k <= P; ++k)
        if (int_at(data, parts, 2 * k) >= 99) ++lost;
      // Room for the records received, one for each unclaimed piece and one for each further
      // match: 5 records, 1 piece and 2 matches ask for 8.
      const int32_t want = kRecordWords * (n + lost + extra);
      if (records[wt::kCapacity] < want) {
        const int32_t zero = 0;
        int32_t st = 0;
        if (sorall(data, records, &want, &zero, &st) != 0) return fail(3, kNoRoom);
      }
    }
  }
  n += added;
  records[wt::kCount] = kRecordWords * n;
  // The matched records, in order.
  Records rec = records_of(records);
  int32_t kept = 0;
  for (int32_t k = 1; k <= n; ++k) {
    // Unmatched records are dropped here. Since kept never passes k, moving a record down cannot
    // overwrite one still to be read.
    if (rec.get(k, rw::kWork) != 1) continue;
    // A neutral of kind 1 is an element identifier, and it must still lead to an element after the
    // cut; otherwise the split fails with step 13.
    if (rec.get(k, rw::kNeutralKind) == 1) {
      int32_t id = rec.get(k, rw::kNeutral), element = 0, st = 0;
      if (giucnz(&id, &element, &st) != 0) return fail(13, kWrongType);
    }
    ++kept;
    if (kept != k) std::memmove(rec.bytes(kept), rec.bytes(k), 4u * kRecordWords);
  }
  if (kept == 0) trace_text(n, "<-- NBBLOC ELIM TOSPLID. RESTE: 0");
  int32_t lost = 0, made = 0;
  for (int32_t k = 1; k <= P; ++k) {
    const int32_t code = int_at(data, parts, 2 * k);
    // Codes still between 99 and 101 belong to pieces that no n-uplet claimed. Each gets a zeroed
    // record with its identifier, its side and neutral kind 4, placed behind the kept records.
    if (code < 99 || code > 101) continue;
    ++lost;
    set_int_at(data, parts, 2 * k, code - 100);
    // lost has been raised already, so stopping here leaves made behind it and the test after the
    // loop reports the failure.
    if (records[wt::kCapacity] < kRecordWords * (kept + made + 1)) break;
    std::memset(rec.bytes(kept + made + 1), 0, 4u * kRecordWords);
    rec.set(kept + made + 1, rw::kSolid, int_at(data, parts, 2 * k - 1));
    rec.set(kept + made + 1, rw::kSide, code - 100);
    rec.set(kept + made + 1, rw::kNeutralKind, 4);
    ++made;
  }
  if (made != lost) return fail(12, kNoRoom);
  *count = kept + made;
  records[wt::kCount] = kRecordWords * *count;
  return 0;
}

// Splits the solid, or takes it whole. made_here is -1 when the cutting element is a volume built
// here and 0 when the parting element serves directly. The offset tables from istplif are local
// and are released in finish on success and failure alike.
int32_t tosplid(const int32_t* solid, const int32_t* parting, const int32_t*, int32_t* count, int32_t* records,
                int32_t* piece_count, int32_t* parts, int32_t* cutting, int32_t* made_here, int32_t* status) {
  *status = 0;
  *piece_count = 0;
  int32_t step = 0, pieces = 0, nuplets = 0, code = 610;
  char suffix[16] = "";
  auto finish = [&](int32_t kind) {
    if (step != 0 || *status != 0) split_failure("TOSPLID ", kind, step, tosplid_message(step), suffix, status);
    for (int32_t* t : {&pieces, &nuplets})
      if (*t != 0) {
        // A table that fails the guard test is traced and not freed.
        if (offset_table_guarded(*t)) free_offset_table(t);
        else trace_text(*t, "TOSPLID ");
      }
    return step != 0 || *status != 0 ? 1 : 0;
  };
  // Step 7, the cut itself, is reported with message kind 2, the others with kind 1. Step 0 with
  // status 0 changes neither, which lets a failure of tosplie pass through.
  auto fail = [&](int32_t s, int32_t st) {
    step = s;
    if (st != 0) *status = st;
    return finish(s == 7 ? 2 : 1);
  };
  *cutting = 0, *made_here = 0;
  if (*parting != 0) {
    int32_t element = 0, type = 0, subtype = 0;
    if (giucnz(parting, &element, status) != 0) return fail(1, kNotFound);
    lectyp(&element, &type, &subtype);
    *made_here = -1;
    int32_t cut = element;
    if (type == kSkin || type == kFrontier || type == kBlock) {
      *made_here = 0;
    } else {
      int32_t volume = 0;
      // A wrong type, 27, is returned as 46 here, since it means that no volume could be made from
      // the parting element.
      if (spltrxf(&element, &volume, status) != 0) return fail(2, *status == kWrongType ? kNoVolume : *status);
      code = 611;
      cut = volume;
      int32_t cursor = 0, next = 0, link = 0, face = 0, k = 0;
      // Walks the faces of the new volume, the cursor taking the next position until lecpsu
      // returns non-zero. Every face is related to the parting element under its running number k,
      // from 1.
      while (lecpsu(&cut, &cursor, &next, &link, &face) == 0) {
        cursor = next;
        ++k;
        int32_t fid = 0, st = 0;
        giurec(&face, &fid, &st);
        const int32_t zero = 0, b = 28, c = 41, six = 6, one = 1;
        if (istece(&zero, &b, &c, &k, &zero, &six, &fid, &one, &six, parting, status) != 0) return fail(1, kNotFound);
      }
    }
    if (giurec(&cut, cutting, status) != 0) return fail(14, 0);
  }
  int32_t element = 0, type = 0, subtype = 0, block = *solid;
  if (giucnz(solid, &element, status) != 0) return fail(4, kNotFound);
  lectyp(&element, &type, &subtype);
  // The cut works on a block: a volume is converted first, a block is used as it stands, and other
  // types are refused with the type number added to the message.
  if (type == kVolume) {
    int32_t made = 0;
    if (volsol(&element, &made, status) != 0) return fail(6, 0);
    if (giurec(&made, &block, status) != 0) return fail(14, 0);
  } else if (type != kBlock) {
    std::snprintf(suffix, sizeof suffix, "%d", type);
    return fail(5, kWrongType);
  }
  int32_t split[4] = {};
  if (*parting != 0) {
    const int32_t zero = 0;
    int32_t spare = 0;
    if (istplif(&block, &spare, cutting, &code, &zero, split, &pieces, &nuplets, status) != 0) return fail(7, 0);
  }
  int32_t cap = 0, len = 0, five = 5, two = 2;
  if (nuplets != 0) topalof(&five, &nuplets, &two, &cap, &len, nullptr, status);
  // No parting element, or a cut that gave no n-uplets, leaves one piece. Each record's face is
  // then its uncut face, and parts holds the solid with side 1.
  if (*parting == 0 || len == 0) {
    Records rec = records_of(records);
    for (int32_t k = 1; k <= *count; ++k) rec.set(k, rw::kFace, rec.get(k, rw::kUncutFace));
    const int32_t want = 2, zero = 0;
    int32_t st = 0;
    if (parts[wt::kCapacity] < want && sorall(data, parts, &want, &zero, &st) != 0) return fail(1, kNotFound);
    parts[wt::kCount] = 2;
    set_int_at(data, parts, 1, *solid);
    set_int_at(data, parts, 2, 1);
    *piece_count = 1;
    return finish(1);
  }
  if (tosplie(count, records, parts, split, &pieces, &nuplets, piece_count, status) != 0) return fail(0, 0);
  return finish(1);
}
