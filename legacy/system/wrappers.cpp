// Interface wrappers of the work tables and stacks: the interface-routine
// pattern around each service, with numbered statuses in `gmacer`.
#include "kov/gmacer.h"
#include "kovlxsystem.h"

namespace {

// The failure exit of every wrapper: parameters into `gmacer`, the answer
// of giufin, close.
int32_t interface_failure(const char* name, int32_t* status, int32_t code, int32_t n = 0, int32_t p1 = 0, int32_t p2 = 0) {
  *status = code;
  const int32_t p[2] = {p1, p2};
  // Parameters are handed over only when n is positive, and before giufin is called; status 36
  // passes none.
  if (n > 0) kov::gm::int_params(n, p);
  // Only the lowest bit of giufin's answer is returned, so a failed call answers 0 or 1, while the
  // numbered code is set in *status beforehand.
  int32_t answer = giufin(status) & 1;
  giuclo(name, 8);
  return answer;
}

int32_t done(const char* name) {
  giuclo(name, 8);
  return 0;
}

int32_t open(const char* name, int32_t* status) {
  giuope();
  kov::gm::open(name);
  *status = 0;
  return 0;
}

// Common body of the allocating wrappers: open, take the block through altes, and turn its
// one-based index into a zero-based offset, so index 1 gives offset 0. Both failure exits leave
// *offset as it was, so callers must look at the status before using it.
int32_t gial(const char* name, void* base, int32_t type, const int32_t* count, int32_t* handle, int32_t* offset,
             int32_t* status) {
  open(name, status);
  // A count of zero or less ends here with status 194 and the count as parameter; altes is not
  // called and the handle stays untouched.
  if (*count <= 0) return interface_failure(name, status, 194, 1, *count);
  int32_t index = 0;
  if (altes(base, &type, count, &index, handle) == 1) return interface_failure(name, status, 36);
  *offset = index - 1;
  return done(name);
}

}  // namespace

int32_t giali4(void* base, const int32_t* count, int32_t* handle, int32_t* offset, int32_t* status) {
  return gial("GIALI4  ", base, 2, count, handle, offset, status);
}

int32_t giall1(void* base, const int32_t* count, int32_t* handle, int32_t* offset, int32_t* status) {
  return gial("GIALL1  ", base, 0, count, handle, offset, status);
}

int32_t gialr8(void* base, const int32_t* count, int32_t* handle, int32_t* offset, int32_t* status) {
  return gial("GIALR8  ", base, 3, count, handle, offset, status);
}

// Passes the negated length as the element type, which altes takes as elements of that many bytes:
// length 24 becomes type -24. The offset then counts such elements, not bytes.
int32_t gialcn(void* base, const int32_t* length, const int32_t* count, int32_t* handle, int32_t* offset,
               int32_t* status) {
  static const char name[] = "GIALCN  ";
  // This exit is taken before gial has opened anything, so it needs its own open to match the
  // close in interface_failure.
  if (*length < 8) {
    open(name, status);
    return interface_failure(name, status, 255, 1, *length);
  }
  return gial(name, base, -*length, count, handle, offset, status);
}

int32_t gusini(const int32_t* length, int32_t* handle, int32_t* status) {
  static const char name[] = "GUSINI  ";
  open(name, status);
  if (inipil(length, handle) != 0) return interface_failure(name, status, 200, 1, *handle);
  return done(name);
}

int32_t guspus(const int32_t* handle, const void* element, int32_t* position, int32_t* status) {
  static const char name[] = "GUSPUS  ";
  open(name, status);
  int32_t pos = 0;
  // The position goes out only on answer 0; a failed push leaves the caller's value alone.
  switch (empile(handle, element, &pos)) {
    case 0: *position = pos; return done(name);
    case 1: return interface_failure(name, status, 199, 1, *handle);
    default: return interface_failure(name, status, 198, 1, *handle);
  }
}

int32_t guspop(const int32_t* handle, void* element, int32_t* empty, int32_t* status) {
  static const char name[] = "GUSPOP  ";
  open(name, status);
  // Answer 2 means an empty stack and is no failure: *empty becomes 1 and the call still ends
  // through done with status 0. Only answer 1 is reported, with *empty at 0.
  int32_t r = depile(handle, element);
  *empty = r == 2 ? 1 : 0;
  if (r == 1) return interface_failure(name, status, 199, 1, *handle);
  return done(name);
}

int32_t gusrea(const int32_t* handle, const int32_t* position, void* element, int32_t* status) {
  static const char name[] = "GUSREA  ";
  open(name, status);
  switch (lecpil(handle, position, element)) {
    case 0: return done(name);
    case 1: return interface_failure(name, status, 199, 1, *handle);
    // The one failure here with two parameters: position first, then handle.
    default: return interface_failure(name, status, 196, 2, *position, *handle);
  }
}

int32_t gusinf(const int32_t* handle, int32_t* length, int32_t* count, int32_t* status) {
  static const char name[] = "GUSINF  ";
  open(name, status);
  int32_t l = 0, c = 0;
  // Results pass through locals so that a refused handle leaves the caller's length and count
  // unchanged.
  if (infpil(handle, &l, &c) != 0) return interface_failure(name, status, 199, 1, *handle);
  *length = l;
  *count = c;
  return done(name);
}

int32_t gusemp(const int32_t* handle, int32_t* status) {
  static const char name[] = "GUSEMP  ";
  open(name, status);
  if (vidpil(handle) != 0) return interface_failure(name, status, 199, 1, *handle);
  return done(name);
}

int32_t gusend(int32_t* handle, int32_t* status) {
  static const char name[] = "GUSEND  ";
  open(name, status);
  if (finpil(handle) != 0) return interface_failure(name, status, 199, 1, *handle);
  return done(name);
}
