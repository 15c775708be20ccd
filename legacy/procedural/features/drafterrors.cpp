// The draft error report: a failure of the topology library during a
// feature operation turned into a report of the model elements the
// journal's error record names, related to the caller's elements, and the
// status the caller returns.
#include <algorithm>

#include "draft_internal.h"
#include "kovcdbentity.h"
#include "kovfeatures.h"
#include "kovlxsystem.h"
#include "kovtopology.h"
#include "kovtopology_draft.h"

using namespace kov::feat;

namespace {

// kMaxListed is the length of each list in the report and the room offered to istder, so changing
// it resizes both together.
constexpr int32_t kMaxListed = 38, kFaceType = 6, kSurfaceType = 5, kItemType = 249;

// The lists and the result status of the last report.
struct Report {
  // The arrays run in parallel: face_related[i] belongs to faces[i]. A related value of 0 means
  // that no element of the caller is known for the entry.
  int32_t faces[kMaxListed] = {}, face_related[kMaxListed] = {};
  int32_t items[kMaxListed] = {}, item_related[kMaxListed] = {};
  int32_t nfaces = 0, nitems = 0, result = 0;
};
// One report is shared by all calls and emptied at the start of each, so its contents last only
// until the next toderi.
Report g_report;

bool listed(int32_t id, const int32_t* list, int32_t count) { return std::find(list, list + count, id) != list + count; }

// The identifier of the first father of `element` (levels deep: 1 its
// items, 2 the items of its items) that the caller's list holds; false when
// the walk runs out first.
bool related_item(int32_t element, int levels, const int32_t* list, int32_t count, int32_t* related) {
  int32_t cursor = 0, father = 0;
  // The father just read is handed back as the cursor, so each call gives the next one until
  // recfil returns nonzero.
  while (recfil(&element, &cursor, &father) == 0) {
    cursor = father;
    // With two levels a father's own identifier is not compared; only the fathers of that father
    // are.
    if (levels > 1) {
      if (related_item(father, levels - 1, list, count, related)) return true;
      continue;
    }
    int32_t id = 0, st = 0;
    if (giurec(&father, &id, &st) == 0 && listed(id, list, count)) {
      *related = id;
      return true;
    }
  }
  return false;
}

}  // namespace

// Returns 0 in every case; the outcome is in *status, which is replaced by the report's result.
// Kinds 12 and 1012 share message 12 but gather their elements differently.
int32_t toderi(const int32_t* kind, const int32_t* mode, const int32_t* count, const int32_t* list, int32_t* status) {
  Report& r = g_report;
  r = Report{};
  const int32_t message = *kind <= 1000 ? *kind : *kind - 1000;
  // The report has been emptied by now, so a call without a failure leaves no lists from an
  // earlier one.
  if (*status == 0) return 0;
  int32_t detail = 0;
  // For kind 12 a mode below 1000 picks the status: 2 gives 463, others 475. From 1000 up the mode
  // is itself the detail, so 1200 gives result 0 and detail 1200.
  if (*kind == 12) {
    r.result = *mode < 1000 ? (*mode == 2 ? 463 : 475) : 0;
    detail = *mode < 1000 ? 0 : *mode;
  } else {
    r.result = *status;
    detail = *mode != 0 ? *mode : 1;
  }
  const int32_t first = *count > 0 ? list[0] : 0;
  int32_t further[5] = {0, 0, 0, 0, wt::kIntegers};
  // Returns from here on go through done(), which frees the table istder3 may have filled and
  // hands the result to the caller.
  auto done = [&]() {
    if (further[wt::kHandle] != 0) detes(&further[wt::kHandle]);
    *status = r.result;
    return 0;
  };

  int32_t code = 0, value = 0, nrec = 0, elements[16] = {}, st = 0;
  double reals[3] = {};
  char text[35] = {};
  if (isterr(&code, text, &value, reals, &nrec, elements, &st, 35) != 0) return done();
  for (int32_t k = 0; k < nrec; ++k) {
    int32_t element = 0, type = 0, subtype = 0;
    if (giucnz(&elements[k], &element, &st) != 0) {
      st = 0;
      continue;
    }
    lectyp(&element, &type, &subtype);
    if (type == kFaceType || type == kSurfaceType) {
      // A full face list skips the entry but not the loop, since later records may still be items.
      if (r.nfaces >= kMaxListed) continue;
      int32_t related = 0;
      // A surface is listed with related 0. A face without a father in the caller's list ends the
      // call before any message is put out, unless mode is 1.
      if (type == kFaceType) {
        if (*mode == 1) related = first;
        else if (!related_item(element, 1, list, *count, &related)) return done();
      }
      r.faces[r.nfaces] = element, r.face_related[r.nfaces++] = related;
    } else if (type == kItemType) {
      if (r.nitems >= kMaxListed) continue;
      int32_t related = first;
      if (*mode != 1 && !related_item(element, 2, list, *count, &related)) return done();
      r.items[r.nitems] = element, r.item_related[r.nitems++] = related;
    }
  }
  // Four or more items without a face clear the status and leave only the detail 4958 for the
  // message.
  if (*kind == 12 && *mode < 1000 && r.nfaces == 0 && r.nitems > 3) {
    r.result = 0;
    detail = 4958;
  }
  st = 0;
  if (*kind == 12) {
    // With no elements in the error record, istder2 fills the lists from the caller's list. The
    // counts it returns are clamped because they index the fixed arrays afterwards.
    if (nrec == 0) {
      const int32_t ten = 10, zero = 0;
      int32_t nf = r.nfaces, ni = r.nitems;
      istder2(&ten, &zero, list, &nf, r.faces, &ni, r.items, &st);
      r.nfaces = std::clamp(nf, 0, kMaxListed), r.nitems = std::clamp(ni, 0, kMaxListed);
      r.face_related[0] = first;
    }
    // ids holds ten entries, so only the first ten faces are passed on to istder.
    const int32_t ten = 10, n = std::min(r.nfaces, 10);
    int32_t ids[10] = {}, more = 0, more_list[kMaxListed] = {};
    for (int32_t k = 0; k < n; ++k) giurec(&r.faces[k], &ids[k], &st);
    st = 0;
    const int32_t room = kMaxListed;
    if (istder(&ten, &n, ids, r.face_related, &room, &more, more_list, &st) == 0)
      for (int32_t k = 0; k < std::min(more, kMaxListed) && r.nitems < kMaxListed; ++k) {
        int32_t element = 0, s2 = 0;
        if (giucnz(&more_list[k], &element, &s2) == 0) r.items[r.nitems] = element, r.item_related[r.nitems++] = 0;
      }
  } else if (*kind == 1012) {
    const int32_t one = 1;
    // The items read here replace those gathered in the loop above, starting again at index 0.
    if (istder3(&one, further, data, &st) != 0) return done();
    r.nitems = std::min(further[wt::kCount], kMaxListed);
    for (int32_t k = 1; k <= r.nitems; ++k) r.items[k - 1] = int_at(data, further, k), r.item_related[k - 1] = 0;
  }
  // st still holds the outcome of the gathering calls above, so a failure there suppresses the
  // message although the lists are filled.
  if ((r.nfaces > 0 || r.nitems > 0) && st == 0) {
    const int32_t zero = 0;
    int32_t work = 0, stop = 0;
    todrsx(&message, &zero, &r.nfaces, r.face_related, &r.nfaces, r.faces, &zero, &work, &r.nitems, r.items, &nrec,
           text, &detail, &stop, 35);
    if (stop != 0) {
      const int32_t three = 3, one = 1;
      int32_t v = 0, s3 = 0;
      toprsx(&three, &one, &v, &s3);
    }
  }
  return done();
}
