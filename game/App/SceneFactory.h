#pragma once
// A function that builds a new scene: where an activity goes next when it is done.
#include <functional>

namespace engine {
class Scene;
}

using sceneFactory = std::function<engine::Scene*()>;
