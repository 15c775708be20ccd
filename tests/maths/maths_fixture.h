// Shared fixture of the geometry tests: a tolerance set with known slots.
#pragma once

#include <gtest/gtest.h>

#include "kov/lxsyscomd.h"
#include "kovlxmaths.h"

// T2 1e-6 (smallest length), T3 1e6 (half-size of the model space), T4 1e-12
// (squared distance of coincident points), T5 1e-9 (orthogonality), T12 1e-9
// (smallest cross product), in a set that starts at word 101 of `toler`.
class Tolerances : public ::testing::Test {
 protected:
  void SetUp() override {
    kov_comd_set_offsets(100, 0);
    kov_comd_set_tolerance(2, 1e-6);
    kov_comd_set_tolerance(3, 1e6);
    kov_comd_set_tolerance(4, 1e-12);
    kov_comd_set_tolerance(5, 1e-9);
    kov_comd_set_tolerance(12, 1e-9);
  }
};
