// Work tables live in the system services' pool beside those the model
// database holds as element records: the tests of the feature operations
// count the former to show that a call gave back every table it took.
#pragma once

#include "cdbtable.h"
#include "poolcount.h"

namespace kov::test {

inline int work_tables() {
  int records = 0;
  for (const auto& [n, e] : kov::cdb::table())
    for (const auto& r : e.records) records += r.handle != 0 ? 1 : 0;
  return pool_blocks(1) - records;
}

}  // namespace kov::test
