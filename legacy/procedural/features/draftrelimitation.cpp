// The relimited face draft of one solid loaded into the journal (istdrs):
// the faces of its group gathered into a temporary skin (or, with a
// parting element, the solid itself), the relimitation curves and draft
// surfaces computed over them, the drafted pieces built as new volumes of
// the journal, relimited by the parting element, gathered into one shell,
// written for the caller and committed.
#include <algorithm>
#include <cstring>
#include <vector>

#include "draft_internal.h"
#include "kovcdbentity.h"
#include "kovfeatures.h"
#include "kovlxgutil.h"
#include "kovlxsystem.h"
#include "kovmaths_tables.h"
#include "kovpending.h"
#include "kovsolidtree.h"
#include "kovtopology.h"
#include "kovtopology_draft.h"

using namespace kov::feat;
using namespace kov::feat::draft;

namespace {

constexpr int32_t kPlaneType = 4;
constexpr int32_t kBadKind = 256, kRelimitationFailed = 481, kRelimitationStopped = 4953, kSurfaceRefused = 4835;
constexpr int32_t kPiecesRefused = 105, kRelimit = 475, kManyVolumes = 4959, kJoinsRefused = 4960;
constexpr int32_t kNoVolume = 27, kReportKind = 1012;
constexpr int32_t kCurveWords = 46, kCurveCurve = 1, kCurveSurface = 7, kCurveFace = 8, kCurveChainElement = 37,
                  kCurveFollow = 38;

// Word w (1-based) of relimitation curve record r of the table.
int32_t curve_word(const int32_t* d, int32_t r, int32_t w) { return int_at(data, d, kCurveWords * (r - 1) + w); }
void set_curve_word(const int32_t* d, int32_t r, int32_t w, int32_t v) {
  set_int_at(data, d, kCurveWords * (r - 1) + w, v);
}

// The four reals of a solid's draft in the relimited reading: from byte
// 8 ((w + 1) div 2) of the definition.
double relimited_real(const double* definition, int32_t w, int k) {
  return kov::load<double>(definition, 8u * static_cast<std::size_t>((w + 1) / 2) + 8u * static_cast<std::size_t>(k - 1));
}

int32_t grow(OwnTable& t, int32_t n) {
  const int32_t want = n < 1 ? 1 : n, zero = 0;
  int32_t st = 0;
  if (sorall(data, t.d, &want, &zero, &st) != 0) return 1;
  t.d[wt::kCount] = n;
  for (int32_t k = 1; k <= n; ++k) set_int_at(data, t.d, k, 0);
  return 0;
}

}  // namespace

int32_t istdrs(const int32_t* k, int32_t* pair, const int32_t* kind, double* definition, void* records,
               const int32_t* nfaces, int32_t* result, int32_t* status) {
  *status = 0;
  const Records rec{records};
  OwnTable groups{wt::kItems}, ids{wt::kIntegers}, elements{wt::kIntegers}, options{wt::kIntegers},
      curves{wt::kIntegers}, pieces{wt::kIntegers};
  int32_t step = 0, skin = 0;
  const int32_t zero = 0, one = 1, two = 2;
  const bool parting = pair[0] != 0;

  auto erase_skin = [&]() {
    if (skin == 0) return 0;
    int32_t id = skin;
    skin = 0;
    return soxeff(&id, status);
  };
  // What the relimitation made for the records (their curves, draft
  // surfaces and chain elements) once it has returned them.
  int32_t made_records = 0;
  auto erase_made = [&]() {
    std::vector<int32_t> gone;
    for (int32_t r = 1; r <= made_records; ++r)
      for (int32_t word : {kCurveSurface, kCurveChainElement, kCurveCurve}) {
        int32_t id = curve_word(curves.d, r, word), element = 0, st = 0;
        if (id == 0 || std::find(gone.begin(), gone.end(), id) != gone.end()) continue;
        gone.push_back(id);
        if (giucnz(&id, &element, &st) == 0 && element != 0) mbueff(&element, &st);
      }
    made_records = 0;
  };
  auto end = [&]() {
    // A temporary skin left by a failure goes as well, and so does what the
    // relimitation made for the pieces: the model is left as it was.
    if (skin != 0) {
      int32_t id = skin, st = 0;
      soxeff(&id, &st);
    }
    if (*status != 0) erase_made();
    if (*status != 0) {
      trace_text(*status * 100 + step, "ISTDRS;");
      return 1;
    }
    return 0;
  };
  auto fail = [&](int32_t s) {
    step = s;
    return end();
  };
  // A failure reported through the draft error report: the routine's
  // status is the code the report gives back.
  int32_t second_word[2] = {0, 0};
  auto reported = [&](int32_t code, int32_t detail, int32_t s) {
    *status = code;
    int32_t element = 0, st = 0;
    if (istqjv(k, &element, &st) == 0) {
      int32_t copy = code;
      toderi(&kReportKind, &detail, &one, &element, &copy);
      *status = copy;
    }
    return fail(s);
  };
  auto nothing_to_draft = [&]() {
    trace_text(2, "PAS DE FACE A DEP DANS LA FR;");
    *status = 0;
    return 0;
  };

  // 1. The solid made current, the journal's error words cleared.
  if (istch2(k) != 0) return *status = kNoVolume, fail(1);
  {
    int32_t flag = 1;
    if (istozj(&two, &flag, status) != 0) return fail(1);
    const double reals[3] = {};
    int32_t st = 0;
    isterw(&zero, &zero, &zero, reals, &zero, &zero, &st);
    toprsx(&zero, &one, second_word, &st);
  }
  // 2. The solid's draft face record.
  if (*nfaces < 1) return nothing_to_draft();
  int32_t f = *nfaces;
  for (int32_t i = 1; i < *nfaces; ++i)
    if (rec.get(i, rw::kJournal) == *k) {
      f = i;
      break;
    }
  const int32_t w = rec.get(f, rw::kBlock);
  if (w == 0 || rec.get(f, rw::kGroup) == 0 || rec.get(f, rw::kJournal) != *k) return nothing_to_draft();
  // 3. The draft direction block.
  double block[6];
  for (int r = 1; r <= 4; ++r) block[r - 1] = relimited_real(definition, w, r);
  block[3] = 90.0 - block[3];
  block[4] = 1.0;
  block[5] = 0.0;
  // 4. The box, 5. the solid's identifier.
  if (!in_table(blk::kVolume, *k)) return *status = kNoVolume, fail(4);
  const int32_t volume_id = get(blk::kVolume, *k, volume_at::kId);
  const int32_t solid_id = volume_id != 0 ? volume_id : get(blk::kVolume, *k, volume_at::kOldId);
  double box[6] = {0, 0, 0, 0, 0, 0};
  {
    int32_t element = 0, type = 0, subtype = 0, st = 0;
    const int32_t boxed = parting ? pair[0] : volume_id;
    if (giucnz(&boxed, &element, status) != 0) return fail(4);
    lectyp(&element, &type, &subtype);
    if (!parting || type != kPlaneType) tpgbox(&element, &zero, box, &st);
  }
  // 6. The groups of the solid's records.
  int32_t group = 0, group_count = 0;
  if (!parting) {
    int32_t n = 0;
    for (int32_t i = 1; i <= *nfaces; ++i) {
      const int32_t g = rec.get(i, rw::kGroup);
      if (rec.get(i, rw::kJournal) != *k || g == 0) continue;
      int32_t at = 0;
      for (int32_t e = 1; e <= n && at == 0; ++e)
        if (kov::load<int32_t>(data, 8u * static_cast<std::size_t>(groups.d[wt::kPosition] + e - 1)) == g) at = e;
      if (at == 0) {
        const int32_t want = n + 1, extra = 4;
        int32_t st = 0;
        if (sorall(data, groups.d, &want, &extra, &st) != 0) return *status = 36, fail(6);
        at = ++n;
        groups.d[wt::kCount] = n;
        kov::store<int32_t>(data, 8u * static_cast<std::size_t>(groups.d[wt::kPosition] + at - 1), g);
        kov::store<int32_t>(data, 8u * static_cast<std::size_t>(groups.d[wt::kPosition] + at - 1) + 4, 0);
      }
      const std::size_t counter = 8u * static_cast<std::size_t>(groups.d[wt::kPosition] + at - 1) + 4;
      kov::store<int32_t>(data, counter, kov::load<int32_t>(data, counter) + 1);
    }
    if (n == 0) return nothing_to_draft();
    if (n > 1) return 0;
    group = kov::load<int32_t>(data, 8u * static_cast<std::size_t>(groups.d[wt::kPosition]));
    group_count = kov::load<int32_t>(data, 8u * static_cast<std::size_t>(groups.d[wt::kPosition]) + 4);
  }
  if (grow(ids, group_count) != 0 || grow(elements, group_count) != 0 || grow(options, group_count) != 0)
    return *status = 36, fail(6);

  // 7. The group.
  int32_t mode = 0, element_id = 0, count = 0;
  if (!parting) {
    int32_t skin_option = 0;
    for (int32_t i = 1; i <= *nfaces && count < group_count; ++i) {
      if (rec.get(i, rw::kJournal) != *k || rec.get(i, rw::kGroup) != group) continue;
      int32_t id = rec.get(i, rw::kFace), face = 0;
      if (giucnz(&id, &face, status) != 0) return fail(7);
      if (count == 0) skin_option = rec.get(i, rw::kOrientation);
      ++count;
      set_int_at(data, ids.d, count, id);
      set_int_at(data, elements.d, count, face);
    }
    if (count > 0) {
      int32_t made = 0;
      const std::vector<int32_t> faces = ints_of(elements), zeros = ints_of(options);
      if (creski(&count, faces.data(), zeros.data(), &skin_option, &made, status) != 0) return fail(7);
      if (giurec(&made, &skin, status) != 0) {
        int32_t st = 0;
        mbueff(&made, &st);
        return fail(7);
      }
    }
    element_id = skin;
  } else {
    element_id = solid_id;
    if (*kind == 2) mode = 1;
    else if (*kind == 3) mode = 2;
    else return *status = kBadKind, fail(7);
  }
  int32_t curve_count = 0, stop = 0;
  {
    std::vector<int32_t> face_list = ints_of(ids);
    if (todrla(&mode, &element_id, &count, face_list.data(), block, box, pair, &solid_id, &curve_count, data,
               curves.d, &stop, status) != 0) {
      *status = *status == kSurfaceRefused ? kRelimitationStopped : kRelimitationFailed;
      return fail(10);
    }
  }
  made_records = curve_count;
  if (!parting && erase_skin() != 0) return fail(7);
  if (stop != 0) return *status = kRelimitationStopped, fail(9);
  for (int32_t r = 1; r <= curve_count; ++r)
    for (int32_t i = 1; i <= *nfaces; ++i)
      if (rec.get(i, rw::kFace) == curve_word(curves.d, r, kCurveFace))
        set_curve_word(curves.d, r, kCurveFollow, rec.get(i, rw::kFollow));
  // The drafted pieces as new volumes of the journal.
  int32_t word = 0, made[2] = {0, 0};
  {
    const void* curve_records = kov::byte_at(data, 4 * static_cast<std::ptrdiff_t>(curves.d[wt::kPosition]));
    if (todde2(&word, k, &curve_count, curve_records, block, made, pieces.d, status) != 0) {
      if (*status == kPiecesRefused) return fail(21);
      return fail(20);
    }
  }
  if (parting && made[1] > made[0]) return reported(kRelimit, kManyVolumes, 13);
  int32_t parting_journal = 0;
  if (parting) {
    double point[3] = {}, normal[3] = {};
    if (ytpnbi(&pair[1], point, normal, status) != 0) return fail(1);
    const double along = normal[0] * block[0] + normal[1] * block[1] + normal[2] * block[2];
    if (along < 0.0 && pair[0] != pair[1] && skwins(&pair[1], &zero, status) != 0) return fail(1);
    if (istcha(&pair[1], &parting_journal, status) != 0) return fail(1);
    if (istch2(&parting_journal) != 0) return *status = kNoVolume, fail(1);
  }
  const int32_t side = block[5] < 0.0 ? 1 : block[5] > 0.0 ? -1 : 0;
  for (int32_t v = made[0]; v <= made[1]; ++v) {
    int32_t st = 0;
    if (isrel(&v, &parting_journal, &side, &st) != 0) return reported(kRelimit, st, 11);
  }
  if (parting) {
    int32_t st = 0;
    if (isrelcj(made, &parting_journal, &st) != 0) return reported(kRelimit, kJoinsRefused, 40);
  }
  // The faces of the last new volume's first shell join the first's.
  if (made[1] > made[0]) {
    // Records outside their tables, or a face list that does not end,
    // refuse the pieces rather than be followed.
    const int32_t faces = count_of(blk::kFace);
    auto next_face = [&](int32_t face) { return in_table(blk::kFace, face) ? get(blk::kFace, face, face_at::kNext) : 0; };
    if (!in_table(blk::kVolume, made[0]) || !in_table(blk::kVolume, made[1])) return *status = kNoVolume, fail(20);
    const int32_t first_shell = get(blk::kVolume, made[0], volume_at::kShell);
    const int32_t last_shell = get(blk::kVolume, made[1], volume_at::kShell);
    if (!in_table(blk::kShell, first_shell) || !in_table(blk::kShell, last_shell)) return *status = kNoVolume, fail(20);
    const int32_t moved = get(blk::kShell, last_shell, shell_at::kFace);
    int32_t tail = get(blk::kShell, first_shell, shell_at::kFace), walked = 0;
    if (tail == 0) {
      put(blk::kShell, first_shell, shell_at::kFace, moved);
    } else {
      while (next_face(tail) != 0 && ++walked <= faces) tail = next_face(tail);
      if (!in_table(blk::kFace, tail) || walked > faces) return *status = kNoVolume, fail(20);
      put(blk::kFace, tail, face_at::kNext, moved);
    }
    walked = 0;
    for (int32_t face = moved; in_table(blk::kFace, face) && walked++ <= faces; face = next_face(face))
      put(blk::kFace, face, face_at::kShell, first_shell);
  }
  {
    int32_t st = 0;
    if (isw000(&one, made, k, result, &st) != 0) return reported(st, 1, 50);
  }
  if (migrtj(status) != 0 || purgetj(status) != 0) return fail(1);
  return end();
}
