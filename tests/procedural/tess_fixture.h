// A model with the mesher's tolerances and fresh mesher tables for each
// tessellation test; the tables are given back at its end.
#pragma once

#include <gtest/gtest.h>

#include "kovfixtures.h"
#include "kovtessellation.h"
#include "tess_traces.h"

namespace kov::test {

class MesherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m.tolerance_set({0.1, 1e-6, 1e6, 1e-12, 0.0, 0.01, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0});
    tess_traces().clear();
    ysyinc();
  }
  void TearDown() override { ysyt03(); }

  kov::fx::Model m;
};

}  // namespace kov::test
