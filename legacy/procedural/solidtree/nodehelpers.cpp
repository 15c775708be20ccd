// Small services on solid nodes: the replacement of an element's whole
// parameter list, whether a value is on a stack, whether an element has a
// record of kind 195, and the comparison of two stored date-time values.
#include "kov/fail.h"
#include "kovcdbentity.h"
#include "kovlxsystem.h"
#include "kovsolidtree.h"
#include "records_layout.h"

namespace {
constexpr const char* kSocpar = "SOCPAR;";

int32_t fail_at(int32_t* status, int32_t code, int32_t step) {
  *status = code;
  const int32_t diag = code + 1000 * step;
  bftier(&diag, kSocpar, 7);
  return 1;
}
}  // namespace

int32_t socpar(const int32_t* id, const int32_t* sons, const int32_t* count, int32_t* status) {
  *status = 0;
  int32_t element = 0, st = 0;
  if (giucnz(id, &element, &st) == 1) return fail_at(status, 27, 1);
  int32_t type = 0, subtype = 0;
  lectyp(&element, &type, &subtype);
  const int32_t n = *count > 0 ? *count : 0;
  // A work table of 2 x count integers: the link codes, then the sons'
  // element numbers; given back on every path.
  const int32_t four = 2, words = 2 * n;
  int32_t handle = 0, index = 0;
  if (altes(data, &four, &words, &index, &handle) != 0) return fail_at(status, 36, 2);
  struct Table {
    int32_t* handle;
    ~Table() { detes(handle); }
  } release{&handle};
  const int32_t code = type == kov::st::kSolidNode ? 0 : 6;
  for (int32_t k = 1; k <= n; ++k) kov::st::set_i4(data, index, k, code);
  // The new sons are all converted before the old ones are removed, so
  // that a son that cannot be found leaves the element as it was instead
  // of without parameters.
  for (int32_t k = 1; k <= n; ++k) {
    int32_t son = 0;
    if (giucnz(&sons[k - 1], &son, &st) != 0) return fail_at(status, 27, 3);
    kov::st::set_i4(data, index, n + k, son);
  }
  supall(&element);
  if (n == 0) return 0;
  int32_t first = 0, total = 0;
  const int32_t* elements = reinterpret_cast<const int32_t*>(kov::st::element_at(data, index, n + 1, 4));
  if (ajopar(&element, &n, &code, elements, &first, &total, &st) != 0) return fail_at(status, st, 4);
  return 0;
}

int32_t mempil(const int32_t* value, const int32_t* stack) {
  int32_t length = 0, count = 0;
  if (infpil(stack, &length, &count) != 0) return 0;
  for (int32_t p = 1; p <= count; ++p) {
    int32_t v = 0;
    if (lecpil(stack, &p, &v) != 0) return 0;
    if (v == *value) return 1;
  }
  return 0;
}

int32_t sox7(const int32_t* element, int32_t* flag, int32_t* status) {
  *status = 0;
  const int32_t kind = 195;
  int32_t address = 0, length = 0;
  *flag = adres1(element, &kind, &address, &length) == 0 ? 1 : 0;
  return 0;
}

int32_t datdif(const double* first, const double* second, const int32_t* mode, int32_t* result, int32_t* status) {
  *result = 0;
  *status = 0;
  auto order = [&](auto a, auto b) { *result = a > b ? 1 : (a < b ? -1 : 0); };
  const int32_t s1 = kov::load<int32_t>(first, 0), s2 = kov::load<int32_t>(second, 0);
  switch (*mode) {
    case 1: order(s1 / 86400, s2 / 86400); break;
    case 2: order(s1, s2); break;
    case 3: order(*first, *second); break;
    default: break;
  }
  return 0;
}
