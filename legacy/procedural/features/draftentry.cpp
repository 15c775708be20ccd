// The face draft entry: the draft face records made from the caller's
// draft definition, the split by the parting element, the pieces loaded
// into the topological journal and drafted (or, in the relimited draft,
// relimited), the clash test of the drafted pieces, the commit, the join
// of the two sides and the follow-up of the new faces.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "draft_internal.h"
#include "kov/gmacer.h"
#include "kovcdbentity.h"
#include "kovfeatures.h"
#include "kovlxgutil.h"
#include "kovlxsystem.h"
#include "kovmaths_tables.h"
#include "kovpending.h"
#include "kovtopology.h"
#include "kovtopology_draft.h"

using namespace kov::feat;
using namespace kov::feat::draft;

namespace {

// Types 4 and 5 are compared with what lectyp reports for the parting element. kMaxPartingFaces
// bounds the option array handed to creski.
constexpr int32_t kPlaneType = 4, kSurfaceType = 5, kMaxPartingFaces = 4;
// Status values given to the caller through the status argument, not step numbers; kMisuse is what
// finish puts in place of a bare -1.
constexpr int32_t kNothingDrafted = 6, kNoNeutralEdges = 491, kClash = 463, kMisuse = 228, kPieceRefused = 27;
constexpr int32_t kJoin = 601, kItemWords = 7;

// The working storage of the entry (one call at a time).
struct Tables {
  // Each table is a five-word descriptor read through the wt indices. The elements sit in `data`,
  // apart from those of correspondence, and kPosition counts in units of the table's own element
  // size.
  int32_t records[5], neutral[5], temporaries[5], moved[5], parts[5], journals[5], correspondence[5], joined[5],
      further[5];
  // Zeroes the descriptors without freeing anything, so storage of an earlier call must already
  // have gone through free_all; a nested ytedep call would lose the outer call's handles here.
  void clear() {
    for (int32_t* d : {records, neutral, temporaries, parts, journals, correspondence, joined, further}) {
      std::memset(d, 0, 5 * sizeof(int32_t));
      d[wt::kKind] = wt::kIntegers;
    }
    std::memset(neutral, 0, 5 * sizeof(int32_t));
    // neutral and moved hold 8-byte reals, so they take the kItems kind while the other tables
    // hold integers; free_all passes the same kind back to reset_table.
    neutral[wt::kKind] = wt::kItems;
    std::memset(moved, 0, 5 * sizeof(int32_t));
    moved[wt::kKind] = wt::kItems;
  }
  void free_all() {
    for (int32_t* d : {records, neutral, temporaries, moved, parts, journals, further}) reset_table(d, d[wt::kKind]);
    // The join correspondence table lives in `dynar`.
    if (correspondence[wt::kHandle] != 0) detes(&correspondence[wt::kHandle]);
    correspondence[0] = correspondence[1] = correspondence[2] = correspondence[3] = 0;
    reset_table(joined, wt::kIntegers);
  }
};
Tables g_tables;

int32_t erase_id(int32_t id, int32_t* status) { return soxeff(&id, status); }

// The position counts 8-byte reals here, whereas records_of counts 4-byte words, so this is only
// for tables of kind kItems.
double* reals_of(const int32_t* d) { return data + d[wt::kPosition]; }

}  // namespace

// Looks for one record with a draft surface and leaves status untouched when it finds it, so the
// caller must pass a cleared status. With no records at all the answer is also kNothingDrafted.
int32_t todnof(const int32_t* count, const void* records, int32_t* status) {
  const Records rec{const_cast<void*>(records)};
  for (int32_t k = 1; k <= *count; ++k)
    if (rec.get(k, rw::kSurface) != 0) return 0;
  *status = kNothingDrafted;
  return 0;
}

// Hands the follow-up word of each newly issued face to istece, then passes the whole list to
// majfrd in one call. It returns 0 even on failure, so the caller has to test status.
int32_t tomfrd(const int32_t* result, const void* records, const int32_t* count, int32_t* status) {
  *status = 0;
  const Records rec{const_cast<void*>(records)};
  OwnTable items{wt::kIntegers};
  int32_t step = 0;
  auto end = [&]() {
    // Step and status share one number in the trace: a failed allocation, status 36 at step 1,
    // shows as 1036.
    if (step != 0) trace_text(*status + 1000 * step, "TOMFRD;");
    return 0;
  };
  // Room for the case where every record qualifies, and at least one word so that an empty record
  // list does not ask for a zero-sized table.
  const int32_t want = std::max(kItemWords * *count, 1), zero = 0;
  int32_t st = 0;
  if (sorall(data, items.d, &want, &zero, &st) != 0) return *status = 36, step = 1, end();
  int32_t n = 0;
  for (int32_t k = 1; k <= *count; ++k) {
    const int32_t issued = rec.get(k, rw::kIssued), before = rec.get(k, rw::kUncutFace);
    // Only faces of the result solid that have a draft surface and were really replaced count; a
    // face whose issued identifier equals the one before the split has nothing to follow up.
    if (rec.get(k, rw::kSolid) != *result || rec.get(k, rw::kSurface) <= 0 || issued == 0 || issued == before) continue;
    const int32_t a = 0, b = 28, c = 41, e = 0, f = 6, one = 1, six = 6, follow = rec.get(k, rw::kFollow);
    if (istece(&a, &b, &c, &follow, &e, &f, &issued, &one, &six, &before, status) != 0) return step = 3, end();
    // Items are packed by n, not by k, so skipped records leave no gaps: if records 1 and 3 of
    // three qualify, they fill words 1-7 and 8-14.
    const int32_t at = kItemWords * n;
    set_int_at(data, items.d, at + 1, issued);
    set_int_at(data, items.d, at + 2, rec.get(k, rw::kSurface));
    for (int w = 3; w <= 6; ++w) set_int_at(data, items.d, at + w, 0);
    set_int_at(data, items.d, at + 7, follow);
    ++n;
  }
  items.d[wt::kCount] = kItemWords * n;
  const int32_t* list = reinterpret_cast<const int32_t*>(kov::byte_at(data, 4 * static_cast<std::ptrdiff_t>(items.d[wt::kPosition])));
  if (majfrd(result, list, &n, status) != 0) return step = 2, end();
  return end();
}

// Runs the whole draft and returns 0 on success, 1 on failure with the reason in status. Every
// exit goes through finish, which undoes partial work according to the local flags (step,
// made_here, skin_made, journal_open), so these must be kept in line with what exists at each
// moment.
int32_t ytedep(int32_t* solid, const int32_t* parting, const int32_t* kind, double* definition, int32_t* result,
               int32_t* status) {
  *status = 0;
  Tables& t = g_tables;
  const int32_t S0 = *solid, P = *parting;
  int32_t S = S0, step = 0, R = 0, cutting = 0, made_here = 0, p = 0, n = 0, J0 = 0, skin_made = 0;
  bool journal_open = false, erase_caller = false;
  const bool relimited = definition_kind(definition) == 4 || definition_kind(definition) == 14;
  // In the relimited draft the record building and the split see no parting element; it reaches
  // istdrs later, through the pair P and R.
  const int32_t parting_value = relimited ? 0 : P;
  const int32_t zero = 0, one = 1, two = 2;
  t.clear();

  // Common exit: a non-zero step first erases what the failed draft left, then temporaries, tables
  // and an open journal are released in both cases. The tables must be freed last, since the
  // clean-up reads identifiers from them.
  auto finish = [&]() {
    const Records rec = records_of(t.records);
    if (step != 0) {
      int32_t st = 0;
      todxvld(t.records, t.neutral, &st);
      for (int32_t k = 1; k <= n; ++k) {
        const int32_t piece = rec.get(k, rw::kSolid);
        if (piece == 0 || piece == S0) continue;
        // Several records can name the same piece. Clearing it from all of them first means it is
        // erased once: with solids 50, 50, 60, record 1 erases 50, record 2 is skipped and record
        // 3 erases 60.
        for (int32_t q = 1; q <= n; ++q)
          if (rec.get(q, rw::kSolid) == piece) rec.set(q, rw::kSolid, 0);
        int32_t element = 0;
        if (giucnz(&piece, &element, &st) == 0) erase_id(piece, &st);
      }
      if (made_here != 0 && cutting != 0) erase_id(cutting, &st), cutting = 0;
      // The skin made here for a parting element, and the neutral planes
      // the draft moved, go with the failure.
      if (skin_made != 0) erase_id(skin_made, &st), skin_made = 0;
      for (int32_t r = 1; r <= t.moved[wt::kCount] / kMovedPlaneReals; ++r) {
        // Moved plane records are 13 reals long, so record 2 starts 104 bytes after record 1; the
        // identifier is in bytes 4-7 of the first real, and zero means there is no plane to erase.
        const unsigned char* at = kov::byte_at(data, 8 * static_cast<std::ptrdiff_t>(t.moved[wt::kPosition] + kMovedPlaneReals * (r - 1)));
        const int32_t plane = kov::load<int32_t>(at, kMovedPlaneId);
        int32_t element = 0;
        if (plane != 0 && giucnz(&plane, &element, &st) == 0) mbueff(&element, &st);
      }
    }
    if (*status == -1) *status = kMisuse;
    for (int32_t k = 1; k <= t.temporaries[wt::kCount]; ++k) {
      int32_t id = int_at(data, t.temporaries, k), element = 0, st = 0;
      if (giucnz(&id, &element, &st) == 0) mbueff(&element, &st);
    }
    {
      const int32_t three = 3;
      int32_t words = 0, st = 0;
      toprsx(&three, &one, &words, &st);
    }
    t.free_all();
    // The flag is dropped as soon as the main path has committed the journal, so that it is not
    // closed a second time here.
    if (journal_open) istdel();
    if (step != 0) {
      // The trace number is status times 100 plus step: a clash, 463 at step 1, gives 46301.
      trace_text(*status * 100 + step, "YTEDEP  ");
      return 1;
    }
    return 0;
  };
  auto fail = [&](int32_t s) {
    step = s;
    return finish();
  };

  // The element that stands for the parting element in the relimited draft.
  if (relimited && P != 0) {
    int32_t element = 0, type = 0, subtype = 0;
    if (giucnz(&P, &element, status) != 0) return fail(1);
    lectyp(&element, &type, &subtype);
    if (type == kPlaneType) {
      int32_t skin = 0;
      if (plnskf(&P, &skin, status) != 0) return fail(1);
      // Recorded at once in skin_made, so that any later failure in this branch erases the skin.
      R = skin_made = skin;
      int32_t skin_element = 0;
      if (giucnz(&skin, &skin_element, status) != 0) return fail(1);
      int32_t cursor = 0, next = 0, code = 0, face = 0;
      // lecpsu returns the place of the following face in next, which has to be fed back as the
      // cursor; the walk ends at its first non-zero return.
      while (lecpsu(&skin_element, &cursor, &next, &code, &face) == 0) {
        cursor = next;
        int32_t fid = 0;
        if (giurec(&face, &fid, status) != 0) return fail(1);
        const int32_t six = 6;
        if (istesu(&zero, &six, &fid, &one, &P, &zero, status) != 0) return fail(1);
      }
    } else if (type == kSurfaceType) {
      int32_t faces[kMaxPartingFaces * 4] = {}, options[kMaxPartingFaces] = {}, count = 0;
      if (crefas(&P, &count, faces, status) != 0) return fail(1);
      // The options array has room for four faces only, so a larger count must stop here, before
      // the loop writes to it.
      if (count < 0 || count > kMaxPartingFaces) return *status = 14, fail(2);
      for (int32_t k = 0; k < count; ++k) {
        const int32_t six = 6;
        if (istesu(&zero, &six, &faces[k], &one, &P, &zero, status) != 0) return fail(1);
        int32_t element2 = 0;
        if (giucnz(&faces[k], &element2, status) != 0) return fail(2);
        // The entry changes meaning here, from identifier to element: istesu above needed the
        // identifier, creski below takes the elements.
        faces[k] = element2, options[k] = 0;
      }
      int32_t skin = 0;
      if (creski(&count, faces, options, &one, &skin, status) != 0) return fail(2);
      // Until the identifier is known skin_made is still zero and finish could not remove the
      // skin, hence the direct erase by element on failure.
      if (giurec(&skin, &R, status) != 0) {
        int32_t st = 0;
        mbueff(&skin, &st);
        return fail(2);
      }
      skin_made = R;
    } else {
      // Any other element is used as it is. skin_made stays zero, because the caller's own element
      // must not be erased on exit.
      R = P;
    }
  }
  {
    const double reals[3] = {};
    int32_t st = 0;
    isterw(&zero, &zero, &zero, reals, &zero, &zero, &st);
  }
  if (todcht(solid, definition, &parting_value, t.records, t.neutral, t.temporaries, status) != 0) return fail(1);
  // The table count is in words, not records: 66 words are 3 records. It is worked out again after
  // the split, which is given the table and may change it.
  n = t.records[wt::kCount] / kRecordWords;
  if (n == 0) {
    *result = S;
    *status = kNothingDrafted;
    return fail(6);
  }
  // A draft direction or angle that is no number is refused before the
  // split and the journal, as a flat draft angle is (23), the value in the
  // error record.
  {
    const Records rec = records_of(t.records);
    for (int32_t k = 1; k <= n; ++k) {
      const int32_t w = rec.get(k, rw::kBlock);
      if (w <= 0) continue;
      // Only the direction (1-3) and the angle (4) are tested; the extrapolation lengths, reals 5
      // and 6, pass unchecked. Records without a block are skipped above.
      for (int r = 1; r <= 4; ++r) {
        const double v = block_real(definition, w, r);
        if (std::isfinite(v)) continue;
        kov::gm::set(kov::gm::kRealCount, 1);
        kov::gm::set_real(1, v);
        *status = 23;
        return fail(32);
      }
    }
  }
  if (tosplid(solid, &parting_value, &zero, &n, t.records, &p, t.parts, &cutting, &made_here, status) != 0)
    return fail(20);
  n = t.records[wt::kCount] / kRecordWords;

  if (istini() != 0) return fail(1);
  journal_open = true;
  // The cutting element has to be loaded before the pieces: it takes number J0, and the later
  // loops address piece i as J0 + i. Without one J0 stays 0 and the pieces count from 1.
  if (cutting != 0 && istcha(&cutting, &J0, status) != 0) return fail(1);
  {
    // Five runs of p words: journal numbers by piece, then journal numbers of side 1 and of the
    // other side, then identifiers of side 1 and of the other side. For p = 3 they begin at words
    // 1, 4, 7, 10 and 13.
    const int32_t want = 5 * p;
    if (sorall(data, t.journals, &want, &zero, status) != 0) return fail(1);
    t.journals[wt::kCount] = want;
  }
  bool caller_is_piece = false;
  for (int32_t i = 1; i <= p; ++i) {
    int32_t piece = int_at(data, t.parts, 2 * i - 1), number = 0;
    // Remembers whether the split kept the caller's solid as one of the pieces; this decides at
    // the end whether that solid has to be erased separately.
    caller_is_piece = caller_is_piece || piece == S;
    if (istcha(&piece, &number, status) != 0) return fail(1);
    set_int_at(data, t.journals, i, number);
    if (todmjt(&one, &piece, &number, &n, t.records, &zero, status) != 0) return fail(1);
    if (istdskm(&number, t.records, status) != 0) return *status = kPieceRefused, fail(5);
    if (!relimited) {
      if (todxvl(&number, t.records, t.neutral, status) != 0) return fail(1);
      if (todxvl2(&number, t.records, t.neutral, definition, t.moved, status) != 0) return fail(1);
      if (todmjt(&two, &piece, &number, &n, t.records, t.neutral, status) != 0) return fail(8);
    }
  }
  // Can be judged only after the loop, since the neutral table is handed on for each piece in
  // turn; one piece without neutral edges is no error as long as another supplied some.
  if (!relimited && t.neutral[wt::kCount] == 0) {
    const int32_t message = 3697;
    int32_t work = 0, stop = 0;
    todrsx(&message, &zero, &zero, &zero, &zero, &zero, &zero, &work, &zero, &zero, &zero, "", &zero, &stop, 0);
    *status = kNoNeutralEdges;
    return fail(7);
  }
  for (int32_t i = 1; i <= p; ++i) {
    const int32_t j = J0 + i;
    int32_t X = 0, Y = 0;
    if (istqjv(&j, &X, status) != 0) return fail(1);
    // Records holds a raw address worked out from the table position, so it is taken afresh for
    // each piece rather than kept across calls that are given the table.
    Records rec = records_of(t.records);
    if (!relimited) {
      if (istsfu(&j, status) != 0) return fail(1);
      // The return value is not used; success is read from status alone on the next line.
      toddeg(&j, &cutting, rec.base, &n, reals_of(t.neutral), definition, reals_of(t.moved), status);
      if (*status != 0) return fail(1);
    } else {
      int32_t pair[2] = {P, R};
      if (istdrs(&j, pair, kind, definition, rec.base, &n, result, status) != 0) return fail(9);
      // istdrs may replace the second entry. If it still names the skin made above, the skin is
      // erased and skin_made cleared, so that finish does not erase it again.
      if (pair[1] != pair[0] && pair[1] != 0 && pair[1] == skin_made) {
        int32_t st = 0;
        erase_id(pair[1], &st);
        skin_made = 0;
      }
      if (*status != 0) return fail(1);
    }
    if (istqjv(&j, &Y, status) != 0) return fail(1);
    // When the draft gave the piece a new identifier, the solid under the old one is dropped,
    // except the caller's solid, whose fate is settled at the very end.
    if (Y != X && X != S && erase_id(X, status) != 0) return fail(1);
  }
  // The relimited draft has its result from istdrs already and skips the clash test, commit and
  // join; finish closes the journal, which is still open.
  if (relimited) return finish();

  if (J0 != 0 && istqjv(&J0, &cutting, status) != 0) return fail(1);
  // The two sides: journal numbers and current identifiers.
  int32_t a = 0, b = 0;
  for (int32_t i = 1; i <= p; ++i) {
    const int32_t j = J0 + i;
    int32_t id = 0;
    if (istqjv(&j, &id, status) != 0) return fail(1);
    // Parts holds pairs of piece and side. With p = 3 and sides 1, other, 1, the numbers go to
    // words 4, 7 and 5 and the identifiers to words 10, 13 and 11.
    if (int_at(data, t.parts, 2 * i) == 1) {
      ++a;
      set_int_at(data, t.journals, p + a, j);
      set_int_at(data, t.journals, 3 * p + a, id);
    } else {
      ++b;
      set_int_at(data, t.journals, 2 * p + b, j);
      set_int_at(data, t.journals, 4 * p + b, id);
    }
  }
  for (const auto& [size, at] : {std::pair<int32_t, int32_t>{a, p}, {b, 2 * p}}) {
    // Each side is tested by itself, and a side with fewer than two pieces has no pair that could
    // clash.
    if (size < 2) continue;
    const int32_t twelve = 12;
    int32_t clashes = 0;
    const int32_t* list = reinterpret_cast<const int32_t*>(kov::byte_at(data, 4 * static_cast<std::ptrdiff_t>(t.journals[wt::kPosition] + at)));
    if (isvsol(&twelve, &size, list, &clashes, status) != 0) return fail(1);
    if (clashes >= 1) {
      trace_text(clashes, "KO CHOC ENTRE FR ||;");
      int32_t words = 0, st = 0;
      toprsx(&zero, &one, &words, &st);
      *status = kClash;
      int32_t copy = kClash;
      const int32_t kind12 = 12;
      toderi(&kind12, &two, &one, &S, &copy);
      *status = kClash;
      return fail(1);
    }
  }
  {
    const int32_t first = J0 + 1;
    // The first piece is the result unless the join below replaces it. It is read now because the
    // journal is closed a few lines further on.
    if (istqjv(&first, result, status) != 0) return fail(1);
  }
  if (migrtj(status) != 0) return fail(1);
  journal_open = false;
  if (istdel() != 0) return *status = 1, fail(1);
  todnof(&n, records_of(t.records).base, status);
  if (*status == kNothingDrafted) {
    *result = S;
    return fail(6);
  }
  // A caller's solid that no piece is goes only once the draft succeeded.
  erase_caller = !caller_is_piece;
  // A join needs pieces on both sides; with one side empty the result stays the first piece.
  if (a >= 1 && b >= 1) {
    const int32_t* first = reinterpret_cast<const int32_t*>(kov::byte_at(data, 4 * static_cast<std::ptrdiff_t>(t.journals[wt::kPosition] + 3 * p)));
    const int32_t* second = reinterpret_cast<const int32_t*>(kov::byte_at(data, 4 * static_cast<std::ptrdiff_t>(t.journals[wt::kPosition] + 4 * p)));
    unsigned char header[kov::topo::op_header::kBytes];
    kov::topo::op_header::prepare(header, t.correspondence);
    const int32_t code = kJoin;
    int32_t confirmation = 0;
    if (iss000(first, &one, &one, second, &one, &one, &code, header, data, t.joined, &confirmation, status) != 0)
      return fail(1);
    *result = int_at(data, t.joined, 1);
    kov::topo::op_header::slot(header, t.correspondence);
    Records rec = records_of(t.records);
    for (int32_t k = 1; k <= n; ++k) {
      rec.set(k, rw::kSolid, *result);
      for (int32_t e = 0; e < t.correspondence[wt::kCount] / 4; ++e) {
        const int32_t w1 = kov::load<int32_t>(dynar + 4 * static_cast<std::ptrdiff_t>(t.correspondence[wt::kPosition] + 4 * e), 0);
        const int32_t w2 = kov::load<int32_t>(dynar + 4 * static_cast<std::ptrdiff_t>(t.correspondence[wt::kPosition] + 4 * e + 1), 0);
        // Each correspondence entry is four words, the second the identifier before the join and
        // the first the one after: an entry 81, 12 turns issued face 12 into 81. The break keeps
        // the new identifier from being matched again by a later entry.
        if (rec.get(k, rw::kIssued) == w2) {
          rec.set(k, rw::kIssued, w1);
          break;
        }
      }
    }
    // The records already name the joined solid at this point, so a refusal here lets finish find
    // and erase it through them.
    if (confirmation != 1) return fail(31);
  }
  // Must follow the rewriting of the records above, because tomfrd keeps only those whose solid is
  // the final result.
  tomfrd(result, records_of(t.records).base, &n, status);
  if (*status != 0) return fail(1);
  if (made_here != 0 && cutting != 0) {
    int32_t st = 0;
    erase_id(cutting, &st);
    // Cleared so that a failure in the remaining steps does not make finish erase the cutting
    // element twice.
    cutting = 0, made_here = 0;
  }
  if (todxvld(t.records, t.neutral, status) != 0) return fail(1);
  // The caller's solid goes last, after every other step that can fail. It is erased when no piece
  // was that solid or when the result has another identifier; solid is set to zero only in the
  // first case.
  if (erase_caller || (S != 0 && S != *result)) {
    if (erase_id(S, status) != 0) return fail(2);
    if (erase_caller) *solid = 0;
  }
  return finish();
}
