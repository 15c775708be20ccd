// The roads of the solids the kernel generates from their nodes: each
// road's node (or the request that makes its solid) and its exact solid,
// for every test of the folder that starts from a generated solid.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "kovfixtures.h"
#include "roads_chain.h"

namespace kov::roads {

// A road: the node its solid is generated from, or (`made`) the solid a
// request other than the generation makes; and the exact solid.
struct Road {
  const char* name;
  std::function<int32_t(kov::fx::Model&)> node;
  Exact exact;
  std::function<int32_t(kov::fx::Model&)> made = nullptr;
};

// The road of that name (roads_generated_test.cpp), or one without a
// node nor a request when there is none.
const Road& road_named(const std::string& name);

}  // namespace kov::roads
