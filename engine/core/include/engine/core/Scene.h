#pragma once
// A scene: the root of a tree the director runs. Its size is the design (window) size and it ignores
// its anchor point for position, so its children are laid out from the bottom-left corner.
#include "engine/core/Node.h"

namespace engine {

class Scene : public Node {
public:
    static Scene* create();
    bool init() override;

protected:
    friend struct ObjectFactory;
    Scene();
    ~Scene() override;
};

}  // namespace engine
