#include "App/GameApplication.h"

engine::Size kSizeDevice(320, 480);
engine::Size kMiniGameSizeDevice(320, 480);
float sizeScale = 1.0f;
bool willEnter = false;
float GZConstant::s_scale = 1.0f;

namespace qp {
engine::Size size(640, 960);
float scale = 1.0f;
}  // namespace qp
