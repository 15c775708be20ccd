// Reading a mesh structure back in tests: the rows of its header and the
// elements of one of its structured tables.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "kov/meshheader.h"
#include "kovlxsystem_tables.h"

namespace kov::test {

inline std::vector<int32_t> rows_of(int32_t structure) {
  std::vector<int32_t> rows(kov::mesh::kHeaderRows);
  int32_t status = 0;
  const int32_t first = 1, n = kov::mesh::kHeaderRows;
  yutrea(&structure, &first, &n, rows.data(), &status);
  return rows;
}

template <typename T>
std::vector<T> table_of(int32_t t) {
  int32_t length = 0, capacity = 0, status = 0;
  yutinf(&t, &length, &capacity, &status);
  std::vector<unsigned char> bytes(static_cast<std::size_t>(length) * capacity);
  const int32_t first = 1;
  yutrea(&t, &first, &capacity, bytes.data(), &status);
  std::vector<T> out(bytes.size() / sizeof(T));
  std::memcpy(out.data(), bytes.data(), out.size() * sizeof(T));
  return out;
}

}  // namespace kov::test
