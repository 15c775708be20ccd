// A volume element of the model for the roads' tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "kovcdbentity.h"

namespace kov::test {

// A volume element of the model (type 7) of these faces, as the model
// database defines one: the faces its sons, its record a single item that
// counts `count` faces.
inline int32_t volume_of(const std::vector<int32_t>& faces, int16_t count) {
  const int32_t type = 7, zero = 0, n = static_cast<int32_t>(faces.size()), kind = 2, length = 1;
  const std::vector<int32_t> codes(faces.size(), 62);
  int32_t v = 0, status = 0, address = 0;
  EXPECT_EQ(defele(&zero, &type, &zero, &n, codes.data(), faces.data(), &zero, &zero, &zero, &zero, nullptr, &v,
                   &status),
            0);
  double record = 0.0;
  const int16_t items[2] = {1, count};
  std::memcpy(&record, items, sizeof items);
  EXPECT_EQ(ajodes(&v, &kind, &length, &record, &zero, &address, &status), 0);
  return v;
}
inline int32_t volume_of(const std::vector<int32_t>& faces) {
  return volume_of(faces, static_cast<int16_t>(faces.size()));
}

}  // namespace kov::test
