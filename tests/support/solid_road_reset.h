// The state every solid-road test starts from: the host's road settings,
// geometry answers, topology log and script cleared, the error stack
// created afresh.
#pragma once

#include "kovgeometry.h"
#include "kovlxgutil.h"
#include "kovlxsystem.h"
#include "kovtopology.h"
#include "toposcript.h"

namespace kov::test {
inline void reset_solid_road() {
  kov::lxg::reset_solid_road_settings();
  kov::geo::reset_solid_road_answers();
  kov::topo::reset_solid_road_log();
  kov::topo::clear_script();
  gecrplf____no_exp_();
  geinplf____no_exp_();
}
}  // namespace kov::test
