#pragma once
// Scenes whose own screens are still to come are built this way meanwhile: the scene holds one layer
// of the class (a scene base, so the back key, the add-to-home-screen pop-up and rewarded videos work
// there too), and the layer holds the screen's layout at the window size when the asset pack has it.
#include "UICommon/SceneLayout.h"
#include "engine/core/Scene.h"

template <class T>
engine::Scene* standInScene(const char* layout, int z = 0, int tag = -1) {
    T* layer = T::create();
    if (layer && layout) {
        if (engine::Node* tree = scenelayout::loadAtWindowSize(layout)) layer->addChild(tree);
    }
    return scenelayout::sceneWith(layer, z, tag);
}
