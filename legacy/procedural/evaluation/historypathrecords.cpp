// The description record in which a point path keeps the answer of its
// own evaluation: eleven small values and a list of element identifiers,
// written once from a stack and read back by the sub-volume application.
#include <cstdint>
#include <vector>

#include "kov/sharedwords.h"
#include "history_tables.h"
#include "kovevaluation.h"

namespace {

using namespace kov::hist;

// The point paths of this model keep their path kind and reference stack
// in their record of kind 2, so their answer has a record kind of its own.
constexpr int32_t kDescriptionRecord = 52;

bool has_record(const int32_t* element) {
  int32_t address = 0, length = 0;
  return adres1(element, &kDescriptionRecord, &address, &length) == 0;
}

int32_t exists(const int32_t* id, int32_t* flag, int32_t* status, const char* name) {
  *flag = 0;
  *status = 0;
  int32_t element = 0, st = 0;
  if (giucnz(id, &element, &st) != 0) return fail_at(status, st != 0 ? st : 27, 1, name);
  if (has_record(&element)) *flag = 1;
  return 0;
}

void put16(std::vector<double>& w, int32_t word, int32_t byte, int32_t v) {
  kov::store<int16_t>(w.data(), 8u * static_cast<unsigned>(word - 1) + static_cast<unsigned>(byte),
                      static_cast<int16_t>(v));
}
void put32(std::vector<double>& w, int32_t word, int32_t byte, int32_t v) {
  kov::store<int32_t>(w.data(), 8u * static_cast<unsigned>(word - 1) + static_cast<unsigned>(byte), v);
}

}  // namespace

KOV_API int32_t socde1(const int32_t* id, int32_t* flag, int32_t* status) {
  return exists(id, flag, status, "SOCDE1");
}

KOV_API int32_t socdet(const int32_t* id, const int32_t* stack, const int32_t* option, int32_t* flag,
                       int32_t* status) {
  const char* name = "SOCDET";
  if (exists(id, flag, status, name) != 0) return 1;
  if (*flag == 1) return 0;
  if (*stack == 0) return 0;
  int32_t count = 0;
  if (!stack_count(*stack, &count)) return fail_at(status, 344, 2, name);
  if (count == 0) return 0;
  std::vector<int32_t> v;
  if (!stack_values(*stack, &v) || v.size() < 11) return fail_at(status, 344, 3, name);
  const int32_t n = v[1] > 0 ? v[1] : 0;
  if (static_cast<int32_t>(v.size()) < 11 + n) return fail_at(status, 344, 3, name);
  const int32_t words = (n - 1) / 2 + 4;
  std::vector<double> record(static_cast<std::size_t>(words), 0.0);
  put32(record, 1, 0, v[0]);
  put16(record, 1, 4, v[1]);
  put16(record, 1, 6, v[2]);
  put16(record, 2, 0, v[3]);
  put16(record, 2, 2, v[4]);
  put16(record, 2, 4, v[5]);
  put16(record, 2, 6, v[6]);
  put16(record, 3, 0, v[7]);
  put16(record, 3, 2, v[8]);
  put16(record, 3, 4, v[9]);
  put16(record, 3, 6, v[10]);
  for (int32_t k = 0; k < n; ++k) put32(record, 4 + k / 2, 4 * (k % 2), v[static_cast<std::size_t>(11 + k)]);
  int32_t element = 0, st = 0, address = 0;
  giucnz(id, &element, &st);
  const int32_t zero = 0;
  const int32_t written = (*option & 1) != 0
                              ? dftdes(&element, &kDescriptionRecord, &words, record.data(), &zero, &address, &st)
                              : dftdec(&element, &kDescriptionRecord, &words, record.data(), &zero, &address, &st);
  if (written != 0) return fail_at(status, st != 0 ? st : 27, 5, name);
  *flag = 1;
  return 0;
}

KOV_API int32_t soldet(const int32_t* id, const int32_t* mode, int32_t* flag, int32_t* values, void* base,
                       int32_t* desc, int32_t* status) {
  *flag = 0;
  *status = 0;
  const char* name = "SOLDET";
  reset(desc, 1, 1, 2);
  if (*mode != 0 && *mode != 1) return report_at(status, 256, 1, name);
  int32_t element = 0, st = 0;
  if (giucnz(id, &element, &st) != 0) return report_at(status, st != 0 ? st : 27, 2, name);
  int32_t address = 0, length = 0;
  if (adres1(&element, &kDescriptionRecord, &address, &length) != 0) return 0;
  if (length < 4) return report_at(status, 202, 2, name);
  const unsigned char* r =
      reinterpret_cast<const unsigned char*>(kov::shw::record(address));
  *flag = 1;
  const int32_t n = kov::load<int16_t>(r, 4);
  const unsigned offsets[10] = {4, 6, 8, 10, 12, 14, 16, 18, 20, 22};
  for (int k = 0; k < 10; ++k) values[k] = kov::load<int16_t>(r, offsets[k]);
  if (*mode == 0) return 0;
  // The list is always handed over in a table of its own, never written
  // into the caller's base array unasked; it is read only as far as the
  // record holds it.
  int32_t entries = n < 2 ? 1 : n;
  if (entries > 2 * (length - 3)) entries = 2 * (length - 3);
  int32_t capacity = entries, index = 1;
  const int32_t kind = 2;
  if (altes(base, &kind, &capacity, &index, &desc[kHandle]) != 0) return report_at(status, 36, 3, name);
  desc[kIndex] = index;
  desc[kCapacity] = capacity;
  for (int32_t k = 0; k < entries; ++k) put4(base, index, k + 1, kov::load<int32_t>(r, 24u + 4u * static_cast<unsigned>(k)));
  desc[kCount] = entries;
  return 0;
}
