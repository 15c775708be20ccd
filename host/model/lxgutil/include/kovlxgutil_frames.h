// The working frame of the drafting views (host stand-in).
#pragma once

#include <cstdint>

#include "kovlxgutil.h"

// The working transformation (12 reals: linear part by columns, then the
// translation) and its scale: the identity and 1.0 unless a test set
// others (kov::lxg::working_frame_settings). Result 0.
KOV_LXG_API int32_t lectdc(double* transformation, double* scale);
// The scale of the working frame when the model has one: 1.0 unless a test
// set another. Result 0.
KOV_LXG_API int32_t lecetd(double* scale);

namespace kov::lxg {
// What lectdc and lecetd answer, settable by a test.
struct WorkingFrameSettings {
  double transformation[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  double scale = 1.0;          // lectdc
  double working_scale = 1.0;  // lecetd
};
KOV_EXPORT WorkingFrameSettings& working_frame_settings();
KOV_EXPORT void reset_working_frame_settings();
}  // namespace kov::lxg
