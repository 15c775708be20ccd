// The topological operations of the relimitation of a contour sweep:
// scripted host computations, each logged with its integer words.
#include <algorithm>

#include "kov/fail.h"
#include "kov/legacy.h"
#include "kovmaths_tables.h"
#include "kovtopology_draft.h"
#include "kovtopology_sweeps.h"
#include "toporecords.h"
#include "toposcript.h"

namespace {

// Stands in for the sweep operations without computing any geometry: a call logs its integer words
// under the routine's name, and most then take the next queued answer for that name. The answer
// supplies the status, the result and, where the routine has outputs, its integers. Most entry
// points go through one of two shared helpers, a plain one and one that also handles three counts
// and a result table. The log and the queue live outside these functions, so answers must be
// queued before the calls that use them.
constexpr int32_t kNotServed = 3999, kNoRoom = 36;

void log_call(const char* name, std::vector<int32_t> words) {
  kov::topo::draft_calls()[name].push_back(std::move(words));
}

// The next answer of the routine: false (status set, traced when none
// is queued) for a failure.
bool answered(const char* routine, const char* tag, int32_t* status, kov::topo::Answer* a) {
  *status = 0;
  if (!kov::topo::next_answer(routine, a)) {
    kov::fail(status, kNotServed, 1, tag);
    return false;
  }
  *status = a->status;
  // Both words must be zero. An answer with status 0 and a nonzero result still counts as a
  // failure, so callers must test the return value and not the status alone.
  return a->status == 0 && a->result == 0;
}

// An answer shorter than expected reads as zeros, so a script may leave out trailing words.
int32_t at(const kov::topo::Answer& a, std::size_t k) { return k < a.integers.size() ? a.integers[k] : 0; }

// A plain operation: logged, answered.
int32_t plain(const char* routine, const char* tag, std::vector<int32_t> words, int32_t* status) {
  // Logged before the answer is taken, so a call that fails still leaves its words.
  log_call(routine, std::move(words));
  kov::topo::Answer a;
  return answered(routine, tag, status, &a) ? 0 : 1;
}

// The three counts, then (append) the volume record numbers added to the
// result table of the base. Logged: the result's count and the three
// counts as handed in.
int32_t counts_and_volumes(const char* routine, const char* tag, bool append, void* base, int32_t* result,
                           int32_t* counts, int32_t* status) {
  log_call(routine, {result[3], counts[0], counts[1], counts[2]});
  kov::topo::Answer a;
  if (!answered(routine, tag, status, &a)) return 1;
  // Handed back as answered, negatives included; only the sum below treats a negative count as 0.
  for (int i = 0; i < 3; ++i) counts[i] = at(a, static_cast<std::size_t>(i));
  const int32_t made = std::max(counts[0], 0) + std::max(counts[1], 0) + std::max(counts[2], 0);
  if (!append) {
    // The result can only shrink here: 5 entries with 3 made become 3, while 2 stay 2. The base is
    // not touched.
    result[3] = std::min(result[3], made);
    return 0;
  }
  if (made > 0) {
    const int32_t want = result[3] + made, extra = 4;
    int32_t st = 0;
    // result[2] is compared as the room of the table, and sorall is asked for more only when the
    // new total exceeds it. On failure result[3] keeps its old value, though counts already holds
    // the answer's.
    if (result[2] < want && sorall(base, result, &want, &extra, &st) != 0) return kov::fail(status, kNoRoom, 2, tag);
    // The volume numbers follow the three counts in the answer. With result[3] = 2 and counts 1,
    // 0, 2, made is 3: answer words 3 to 5 go to table words result[1] + 2 to result[1] + 4, and
    // result[3] becomes 5.
    for (int32_t k = 0; k < made; ++k)
      kov::store<int32_t>(base, 4u * static_cast<std::size_t>(result[1] + result[3] + k), at(a, 3u + k));
    result[3] = want;
  }
  return 0;
}

}  // namespace

int32_t iss100(const int32_t* solid, const int32_t*, const int32_t*, const int32_t* count, const int32_t* slots,
               int32_t* operation, int32_t*, int32_t* status) {
  return plain("iss100", "ISS100  ", {*solid, *count, *slots, *operation}, status);
}

int32_t iss200(const int32_t* handles, const int32_t* count, const int32_t*, const int32_t*, int32_t* operation,
               int32_t*, int32_t* status) {
  // The first handle is read only when the count is positive; otherwise 0 is logged in its place.
  return plain("iss200", "ISS200  ", {*count > 0 ? handles[0] : 0, *count, *operation}, status);
}

int32_t iss3x1(int32_t*, const int32_t* solid, const int32_t*, const int32_t* count, const int32_t* flags, int32_t*,
               int32_t* status) {
  return plain("iss3x1", "ISS3X1  ", {*solid, *count, flags[0], flags[1]}, status);
}

int32_t iss3x6(int32_t*, int32_t*, int32_t* status) { return plain("iss3x6", "ISS3X6  ", {}, status); }

int32_t iss3x2(int32_t*, int32_t*, const int32_t* profile, const double* position, const int32_t* handle,
               int32_t* status) {
  // The log holds integers only, so the position is written in thousandths, cut toward zero: 2.5
  // gives 2500.
  return plain("iss3x2", "ISS3X2  ", {*profile, *handle, static_cast<int32_t>(*position * 1000.0)}, status);
}

int32_t iss3x4(int32_t*, int32_t*, const int32_t* code, const int32_t* slot, int32_t* status) {
  return plain("iss3x4", "ISS3X4  ", {*code, *slot}, status);
}

int32_t iss3x7(int32_t*, int32_t*, const int32_t* code, const int32_t* slot, int32_t* status) {
  return plain("iss3x7", "ISS3X7  ", {*code, *slot}, status);
}

int32_t iss3x3(int32_t*, int32_t*, const int32_t* code1, const int32_t* slot1, const int32_t* code2,
               const int32_t* slot2, int32_t* operation, int32_t* status) {
  // The operation is logged as handed in, before the answer may replace it.
  log_call("iss3x3", {*code1, *slot1, *code2, *slot2, *operation});
  kov::topo::Answer a;
  if (!answered("iss3x3", "ISS3X3  ", status, &a)) return 1;
  // An answer without integers leaves the caller's operation unchanged.
  if (!a.integers.empty()) *operation = a.integers[0];
  return 0;
}

int32_t iss3x8(int32_t*, int32_t*, int32_t* status) { return plain("iss3x8", "ISS3X8  ", {}, status); }

int32_t iss340(int32_t*, int32_t*, void* base, int32_t* result, int32_t* counts, int32_t* status) {
  return counts_and_volumes("iss340", "ISS340  ", true, base, result, counts, status);
}

int32_t iss363(int32_t*, int32_t*, const int32_t* nerased, const int32_t*, const int32_t* count22,
               const int32_t* count23, const int32_t* extended, const int32_t*, void* base, int32_t* result,
               int32_t* counts, int32_t* status) {
  // These words go under a name of their own, so the "iss363" entry keeps the four-word layout of
  // the shared helper. Only one answer is taken, under "iss363".
  log_call("iss363 counts", {*nerased, *count22, *count23, *extended});
  return counts_and_volumes("iss363", "ISS363  ", false, base, result, counts, status);
}

int32_t iss360(int32_t*, int32_t*, int32_t* flag, int32_t* status) {
  log_call("iss360", {});
  kov::topo::Answer a;
  if (!answered("iss360", "ISS360  ", status, &a)) return 1;
  *flag = at(a, 0);
  // The volume records the operation left without a shell: their first
  // shell word cleared.
  namespace blk = kov::topo::block;
  // Word 0 is the flag, so the volume numbers start at 1. A number for which no record is found is
  // skipped.
  for (std::size_t k = 1; k < a.integers.size(); ++k)
    if (unsigned char* r = kov::topo::record_bytes(blk::kVolume, a.integers[k]))
      kov::store<int32_t>(r, static_cast<std::size_t>(kov::topo::volume_at::kShell), 0);
  return 0;
}

int32_t iss362(int32_t*, int32_t*, int32_t* flag, int32_t* status) {
  log_call("iss362", {});
  kov::topo::Answer a;
  if (!answered("iss362", "ISS362  ", status, &a)) return 1;
  *flag = at(a, 0);
  return 0;
}

int32_t iss500(int32_t*, int32_t*, void* base, int32_t* result, int32_t* counts, int32_t* status) {
  return counts_and_volumes("iss500", "ISS500  ", false, base, result, counts, status);
}

int32_t istsui2(const int32_t* count, const int32_t* list, const int32_t* mode, int32_t* status) {
  *status = 0;
  std::vector<int32_t> words = {*count, *mode};
  // A negative count is logged as it is but adds no list words. Count 2, mode 1 and list 7, 9 give
  // 2, 1, 7, 9.
  words.insert(words.end(), list, list + std::max(*count, 0));
  log_call("istsui2", std::move(words));
  return 0;
}

int32_t istsui3(const int32_t* count, const int32_t* list, const int32_t*, const int32_t*, const int32_t* mode,
                int32_t* status) {
  *status = 0;
  std::vector<int32_t> words = {*count, *mode};
  words.insert(words.end(), list, list + std::max(*count, 0));
  // Like istsui2, this takes no answer from the queue and returns 0 every time.
  log_call("istsui3", std::move(words));
  return 0;
}
