// The working frame of the drafting views: the identity and scale 1 unless
// a test gives the model another transformation or scale.
#include <algorithm>

#include "kovlxgutil_frames.h"

namespace kov::lxg {

WorkingFrameSettings& working_frame_settings() {
  static WorkingFrameSettings settings;
  return settings;
}

void reset_working_frame_settings() { working_frame_settings() = WorkingFrameSettings{}; }

}  // namespace kov::lxg

int32_t lectdc(double* transformation, double* scale) {
  const kov::lxg::WorkingFrameSettings& s = kov::lxg::working_frame_settings();
  std::copy(s.transformation, s.transformation + 12, transformation);
  *scale = s.scale;
  return 0;
}

int32_t lecetd(double* scale) {
  *scale = kov::lxg::working_frame_settings().working_scale;
  return 0;
}
