// The frame of the solid node tree's element tests: a model with the usual
// tolerance set whose work tables, less those the model's records and
// units hold, are the same after a test as before, and verify() clean.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cdbtable.h"
#include "kovfixtures.h"
#include "poolcount.h"

namespace kov::test {

// The work tables that the model's records and units hold.
inline int32_t model_tables() {
  int32_t n = 0;
  for (const auto& [number, e] : kov::cdb::table()) n += static_cast<int32_t>(e.records.size()) + (e.unit.handle != 0);
  return n;
}

class SolidTreeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_.tolerance_set({1e-3, 1e-6, 1e5, 0, 1e-9, 0, 0, 0, 0, 1e-4});
    tables_ = pool_blocks(1) - model_tables();
  }
  void TearDown() override {
    m_.set_switch("KOV_SDM_MDL_FR7", false);
    EXPECT_EQ(pool_blocks(1) - model_tables(), tables_) << "every work table is given back";
    EXPECT_EQ(kov::fx::verify(), std::vector<std::string>{});
  }
  kov::fx::Model m_;
  int32_t tables_ = 0;
};

}  // namespace kov::test
