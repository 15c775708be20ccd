// The shell of a skin for the offset primitive: a request of one thickness
// group holding every face of the skin, run without commit; the one volume
// made and the three border tables handed back.
#include <cstring>

#include "kovcdbentity.h"
#include "kovfeatures.h"
#include "kovlxsystem.h"
#include "kovmaths_tables.h"
#include "shell_internal.h"

using namespace kov::feat;

namespace {
constexpr int32_t kNotOne = 89, kNoRoom = 36;
constexpr int32_t kFaceType = 6, kReferenceType = 232;
constexpr int32_t kRequestUnits = 30;
}  // namespace

// Returns 0 on every path, so the caller learns of a failure from status alone, while bftier gets
// the number of the step that failed. The caller's three table headers are written back only at
// the end, so a refused call leaves them as they were.
int32_t shlski(const int32_t* skin, const double* thickness, const int32_t* option, int32_t* result, int32_t* t1,
               int32_t* t2, int32_t* t3, int32_t* status) {
  *status = 0;
  OwnTable request{wt::kItems}, results{wt::kIntegers};
  int32_t step = 0;
  auto end = [&](int32_t s) {
    step = s;
    if (step != 0) bftier(&step, "SHLSKI;", 7);
    return 0;
  };
  // All three border tables must come in empty. The comma sets status first, and the value
  // returned is the 0 of end.
  if (t1[wt::kCount] != 0 || t2[wt::kCount] != 0 || t3[wt::kCount] != 0) return *status = kNotOne, end(1);
  int32_t element = 0;
  if (giucnz(skin, &element, status) != 0) return end(2);
  int32_t params = 0;
  lectp0(&element, &params);
  {
    // Room is asked for by parameter count, before it is known which parameters are faces; the
    // table's count is cut to n + 6 afterwards.
    const int32_t want = params + 6, extra = kRequestUnits;
    if (sorall(data, request.d, &want, &extra, status) != 0) return *status = kNoRoom, end(3);
  }
  unsigned char* r = kov::byte_at(data, 8 * static_cast<std::ptrdiff_t>(request.d[wt::kPosition]));
  std::memset(r, 0, 8u * static_cast<std::size_t>(params + 6));
  auto word = [&](int32_t k, int32_t v) { kov::store<int32_t>(r, 4u * static_cast<std::size_t>(k), v); };
  int32_t n = 0;
  {
    int32_t cursor = 0, next = 0, code = 0, son = 0;
    while (lecpas(&element, &cursor, &next, &code, &son) == 0) {
      cursor = next;
      int32_t type = 0, subtype = 0;
      lectyp(&son, &type, &subtype);
      // A reference is judged by its subtype, so a face reached through one is still taken.
      if ((type == kReferenceType ? subtype : type) != kFaceType) continue;
      int32_t id = 0;
      if (giurec(&son, &id, status) != 0) return end(4);
      ++n;
      // Items are 8 bytes and the first six are the header, so face 1 fills words 12 and 13, face
      // 2 words 14 and 15.
      word(2 * (6 + n) - 2, id);
      word(2 * (6 + n) - 1, n);
    }
  }
  word(0, n + 6), word(1, 1), word(2, 1), word(3, 0), word(4, n + 4), word(5, n), word(6, 1), word(7, 2);
  kov::store<double>(r, 32, *thickness);
  kov::store<double>(r, 40, 0.0);
  request.d[wt::kCount] = n + 6;
  {
    int32_t own[15];
    std::memcpy(own, t1, 20), std::memcpy(own + 5, t2, 20), std::memcpy(own + 10, t3, 20);
    const int32_t one = 1, zero = 0, commit = 0, edges = *option == 1 ? -1 : 0, pass = -1;
    if (soral2(data, results.d, &one, &zero, status) != 0) return *status = kNoRoom, end(5);
    const int32_t* record = reinterpret_cast<const int32_t*>(r);
    if (yshell(record, skin, &commit, &edges, &pass, own, data, results.d, status) != 0) return end(5);
    if (results.count() != 1) return *status = kNotOne, end(6);
    *result = kov::load<int32_t>(data, 4u * static_cast<std::size_t>(results.d[wt::kPosition] - 1));
    std::memcpy(t1, own, 20), std::memcpy(t2, own + 5, 20), std::memcpy(t3, own + 10, 20);
  }
  return end(0);
}
