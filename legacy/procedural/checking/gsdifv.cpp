// Mass properties of one model element, kept in its description record 13
// with the caller's value; computed once per element.
#include <cmath>
#include <cstring>
#include <new>

#include "kov/fail.h"
#include "kov/gmacer.h"
#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "kovcdbentity.h"
#include "kovchecking.h"
#include "kovlxgutil.h"
#include "kovlxsystem.h"
#include "kovtransforms.h"

namespace {

constexpr int32_t kRecord = 13;
constexpr int32_t kBufferWords = 20;

double* record_words(int32_t address) { return kov::shw::record(address); }

}  // namespace

KOV_API int32_t gsdifv(const int32_t* context, const int32_t* element, const double* value, int32_t* status) {
  static double buffer[kBufferWords];
  static const char kName[8] = {'G', 'S', 'D', 'I', 'F', 'V', ' ', ' '};
  int32_t handle = 0, index = 0;
  double* rec = buffer;
  int32_t number = 0, type = 0, subtype = 0, access = 0;
  int32_t n = 0;
  const int32_t option = 0;
  int32_t address = 0, length = 0, words = 0;
  bool computed = false;

  giuope();
  kov::gm::open(kName);
  *status = 0;
  // The record buffer: the static one, or a work table beside it when the
  // record is longer.
  auto take_buffer = [&](int32_t count) {
    if (count <= kBufferWords) return true;
    const int32_t code = 3;
    if (altes(buffer, &code, &count, &index, &handle) != 0) return false;
    rec = kov::legacy_elem(buffer, index);
    return true;
  };
  auto failure = [&]() {
    const int32_t err = kov::gm::get(kov::gm::kErrorWord);
    bftier(&err, kName, 8);
    *status = (err == 200 || err == 201) ? 7 : 1997;
  };

  try {
    if (giuchg(context, status) != 0) goto refused;
    if (giucn1(element, &number, &type, &subtype, &access, status) != 0) goto refused;
    if (type != 17 && type != 16 && type != 7 && type != 6) {
      giuuty(&number, &type, &subtype);
      const int32_t p[3] = {*element, type, subtype};
      kov::gm::int_params(3, p);
      *status = 27;
      goto refused;
    }
    if (access == 0) {
      kov::gm::int_params(1, element);
      *status = 6;
      goto refused;
    }
    if ((*status = kov::trf::workspace_refusal()) != 0) goto refused;
    if (type == 6 || type == 7) {
      kov::gm::set(kov::gm::kErrorWord, 202);
      const int32_t two = 2;
      if (adres1(&number, &two, &address, &length) != 0) {
        failure();
        goto refused;
      }
      n = kov::load<int16_t>(record_words(address), 0);
      kov::gm::set(kov::gm::kErrorWord, 0);
    }
    words = n + 14;
    if (adres1(&number, &kRecord, &address, &length) == 0) {
      // Stored already: only the caller value may change.
      const double* stored = record_words(address);
      if (length >= words && stored[n + 12] == *value) goto done;
      if (!take_buffer(words)) {
        *status = 36;
        goto refused;
      }
      for (int32_t i = 0; i < words; ++i) rec[i] = i < length ? stored[i] : 0.0;
      rec[n + 12] = *value;
      int32_t err = 0;
      if (moddes(&number, &kRecord, &words, rec, &option, &address, &err) != 0) {
        kov::gm::set(kov::gm::kErrorWord, err);
        failure();
        goto refused;
      }
      goto done;
    }
    if (type == 6 || type == 7) {
      if (!take_buffer(words)) {
        *status = 36;
        goto refused;
      }
      int32_t err = 0;
      const int32_t bad = type == 6 ? ansfac(&number, &n, value, rec, &err) : ansvo(&number, &n, value, rec, &err);
      kov::gm::set(kov::gm::kErrorWord, err);
      if (bad != 0) {
        failure();
        goto refused;
      }
    } else {
      int32_t a = 0, b = 0, c = 0, blocks = 0, err = 0;
      const int32_t found = type == 16 ? adrpsu(&number, &a, &b, &c, &blocks, &err) : adrpso(&number, &a, &b, &c, &blocks, &err);
      if (found != 1) {
        kov::gm::set(kov::gm::kErrorWord, err != 0 ? err : 186);
        failure();
        goto refused;
      }
      const int32_t kind = type == 16 ? 2 : 1;
      unsigned char existed = 0;
      sold13(&number, &blocks, &kind, rec, &existed, &err);
      kov::gm::set(kov::gm::kErrorWord, err);
      if (err != 0) {
        failure();
        goto refused;
      }
      rec[12] = *value;
    }
    // A measure, centre or moment that is no finite number (a vertex near
    // the end of the reals, a coefficient that is none) is no result: the
    // computation failed, as the integration's own refusals (142 for a face
    // or volume, 186 for polyhedral data), and no record is written.
    for (int32_t i = 1; i < n + 12; ++i)
      if (!std::isfinite(rec[i])) {
        kov::gm::set(kov::gm::kErrorWord, type == 6 || type == 7 ? 142 : 186);
        failure();
        goto refused;
      }
    {
      int32_t err = 0;
      if (ajodes(&number, &kRecord, &words, rec, &option, &address, &err) != 0) {
        kov::gm::set(kov::gm::kErrorWord, err);
        failure();
        goto refused;
      }
    }
  } catch (const std::bad_alloc&) {
    *status = 36;
    goto refused;
  }
  computed = true;
done:
  (void)computed;
  kov::shw::mark_state_done();
  detes(&handle);
  giuclo(kName, 8);
  *status = 0;
  return 0;
refused:
  detes(&handle);
  {
    const int32_t answer = giufin(status);
    giuclo(kName, 8);
    return answer & 1;
  }
}
