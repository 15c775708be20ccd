// Records by kind: work tables against `data`, addressed from decale(9).
#include "cdb_internal.h"
#include "kovcdbentity.h"

using namespace kov::cdb;

namespace {

// Common path of the routines that store a record. With `replace` false a kind the element already
// has is refused; with `replace` true it is rewritten, or added when it is missing.
int32_t add(const int32_t* element, const int32_t* kind, const int32_t* length, const void* words,
            int32_t* address, int32_t* status, bool replace) {
  *status = 0;
  Element* e = find(*element);
  if (!e) return fail_quietly(status, kNoElement);
  if (*length < 0) return fail_quietly(status, kRefused);
  if (!replace && record_of(*e, *kind)) return fail_quietly(status, kRefused);
  // When memory fails the element keeps the record it had, and `address` is not written.
  if (!put_record(*e, *kind, *length, words)) return fail_quietly(status, kNoMemory);
  address_of(*record_of(*e, *kind), address);
  return 0;
}

int32_t remove(const int32_t* element, const int32_t* kind, int32_t* status) {
  *status = 0;
  Element* e = find(*element);
  if (!e) return fail_quietly(status, kNoElement);
  // Tested before the drop so that a missing kind is reported as kNoRecord, apart from a missing
  // element.
  if (!record_of(*e, *kind)) return fail_quietly(status, kNoRecord);
  drop_record(*e, *kind);
  return 0;
}

}  // namespace

// Both outputs are written only once the record is found and its address fits, so on a return of 1
// they keep their old values. It uses find although it only reads: the caller can write through
// the address it gets, and an open journal must have kept the element before that.
int32_t adres1(const int32_t* element, const int32_t* kind, int32_t* address, int32_t* length) {
  Element* e = find(*element);
  if (!e) return 1;
  const Record* r = record_of(*e, *kind);
  int32_t a = 0;
  if (!r || !address_of(*r, &a)) return 1;
  *address = a;
  *length = r->length;
  return 0;
}

// Adds only: a kind already present is refused and its record left as it is. The fifth argument is
// ignored, here and in the other routines that take it.
int32_t ajodes(const int32_t* element, const int32_t* kind, const int32_t* length, const void* words,
               const int32_t*, int32_t* address, int32_t* status) {
  return add(element, kind, length, words, address, status, false);
}
int32_t defdes(const int32_t* element, const int32_t* kind, const int32_t* length, const void* words,
               const int32_t*, int32_t* address, int32_t* status) {
  return add(element, kind, length, words, address, status, false);
}
int32_t dftdes(const int32_t* element, const int32_t* kind, const int32_t* length, const void* words,
               const int32_t*, int32_t* address, int32_t* status) {
  return add(element, kind, length, words, address, status, false);
}
int32_t dftdec(const int32_t* element, const int32_t* kind, const int32_t* length, const void* words,
               const int32_t*, int32_t* address, int32_t* status) {
  return add(element, kind, length, words, address, status, false);
}
// Unlike the adding routines this accepts a kind that is already there. The new length may differ
// from the old one, so use the address returned here, not one taken earlier.
int32_t moddes(const int32_t* element, const int32_t* kind, const int32_t* length, const void* words,
               const int32_t*, int32_t* address, int32_t* status) {
  return add(element, kind, length, words, address, status, true);
}
int32_t moddat(const int32_t* element, const int32_t* kind, const int32_t* length, const void* words,
               const int32_t*, int32_t* address, int32_t* status) {
  return add(element, kind, length, words, address, status, true);
}

int32_t ajodat(const int32_t* element, const int32_t* kind, const int32_t* length, const void* words,
               const int32_t*, int32_t* address, int32_t* status) {
  return add(element, kind, length, words, address, status, false);
}

// The result is the reverse of adres1: 1 when the record is found, 0 when the element, the record
// or a fitting address is lacking.
int32_t recdt1(const int32_t* element, const int32_t* kind, int32_t* address, int32_t* length) {
  return adres1(element, kind, address, length) == 0 ? 1 : 0;
}

int32_t supdes(const int32_t* element, const int32_t* kind, const int32_t*, int32_t* status) {
  return remove(element, kind, status);
}
int32_t supdat(const int32_t* element, const int32_t* kind, const int32_t*, int32_t* status) {
  return remove(element, kind, status);
}
// There is no status argument, so the code goes into a local and the caller has just the return
// value to go by.
int32_t supdst(const int32_t* element, const int32_t* kind) {
  int32_t status = 0;
  return remove(element, kind, &status);
}
