#pragma once
// The screen geometry every scene relies on, fixed at launch by the application object.
//
//                          before launch   after launch on Android
//   kSizeDevice            320 x 480       320 x 480 (what scenes are laid out against)
//   kMiniGameSizeDevice    320 x 480       kSizeDevice (the arcade's design size)
//   qp::size               640 x 960       kSizeDevice
//   sizeScale              1.0             1.0 (distances and speeds are multiplied by it)
//   qp::scale              1.0             sizeScale x 0.5
//   GZConstant::s_scale    1.0             sizeScale
//   willEnter              false           true; false while the game is in the background
#include "Framework/GZConstant.h"
#include "engine/core/Math.h"

extern engine::Size kSizeDevice;
extern engine::Size kMiniGameSizeDevice;
extern float sizeScale;
extern bool willEnter;

namespace qp {
extern engine::Size size;
extern float scale;
}  // namespace qp
