// Sample host session: starts the legacy environment and uses the system
// services the way a host does, printing what it did. Exit status 0 when
// all went well.
#include <cstdio>
#include <cstring>

#include "kov/lxsyscomd.h"
#include "kovlxsystem.h"

namespace {

int failures = 0;

void check(bool ok, const char* what) {
  std::printf("  %-58s %s\n", what, ok ? "ok" : "FAILED");
  if (!ok) ++failures;
}

void work_table() {
  std::printf("work table against data:\n");
  int32_t type = 3, count = 10, index = 0, handle = 0;
  check(altes(data, &type, &count, &index, &handle) == 0, "altes: 10 reals");
  for (int k = 0; k < 10; ++k) data[index - 1 + k] = k * 1.5;
  check(std::memcmp(&data[index - 1 + 10], "CHURCH  ", 8) == 0, "end marker behind element 10");
  count = 1000;
  check(altes(data, &type, &count, &index, &handle) == 0, "altes: grown to 1000 reals");
  bool kept = true;
  for (int k = 0; k < 10; ++k) kept = kept && data[index - 1 + k] == k * 1.5;
  check(kept, "the first 10 reals kept");
  check(detes(&handle) == 0 && handle == 0, "detes: released");
}

void stack() {
  std::printf("stack of 4-byte integers:\n");
  int32_t len = 4, handle = 0, pos = 0;
  check(inipil(&len, &handle) == 0, "inipil");
  for (int32_t v = 1; v <= 500; ++v) empile(&handle, &v, &pos);
  check(pos == 500, "empile: 500 pushed");
  int32_t sum = 0, v = 0;
  while (depile(&handle, &v) == 0) sum += v;
  check(sum == 500 * 501 / 2, "depile: all popped, newest first");
  check(finpil(&handle) == 0, "finpil");
}

}  // namespace

int main() {
  std::printf("kov_sample: legacy environment\n");
  check(inikovlx() == 0, "inikovlx");
  check(decalv[3] == 8 * decalv[0], "system state area published in decalv");
  work_table();
  stack();
  int32_t zero = 0, status = 0;
  giares(&zero, &status);
  if (failures == 0)
    std::printf("kov_sample: all went well\n");
  else
    std::printf("kov_sample: %d step(s) failed\n", failures);
  return failures == 0 ? 0 : 1;
}
