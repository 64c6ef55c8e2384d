/*
 * Loads layouts and wraps them in scenes for the other screens. load() checks that the file exists
 * before it hands over to the loader, and the scene builders give back a scene even when nothing
 * loaded, so that a caller can name and show it without a null check. Problems are logged rather
 * than passed up as errors.
 */
#include "UICommon/SceneLayout.h"

#include "Framework/QPCSLoader.h"
#include "engine/core/Director.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/layout/Loader.h"
#include "engine/layout/Timeline.h"
#include "engine/render/Label.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace scenelayout {

engine::Node* load(const std::string& path, const engine::Size& size) {
    if (!engine::FileUtils::getInstance()->isFileExist(path)) {
        engine::log("layout %s: not in the asset pack", path.c_str());
        return nullptr;
    }
    // Both sides must be above zero to count as a size: 800 x 0 falls back to the layout's own
    // size.
    return size.width > 0 && size.height > 0 ? qp::QPCSLoader::createNode(path, size) : qp::QPCSLoader::createNode(path);
}

engine::Node* loadAtWindowSize(const std::string& path) {
    return load(path, engine::Director::getInstance()->getWinSize());
}

engine::layout::Timeline* timeline(const std::string& path) { return engine::layout::Loader::createTimeline(path); }

engine::layout::Timeline* parkedTimeline(engine::Node* node, const char* path) {
    engine::layout::Timeline* line = path ? timeline(path) : nullptr;
    if (!line) return nullptr;
    // Running the timeline gives it its node; parking it afterwards holds it on frame 0 until a
    // caller plays it.
    node->runAction(line);
    line->gotoFrameAndPause(0);
    return line;
}

engine::Scene* sceneWith(engine::Node* node, int z, int tag) {
    engine::Scene* scene = engine::Scene::create();
    if (!node) {
        engine::log("scene: nothing to show; the scene stays empty");
        return scene;
    }
    scene->addChild(node, z, tag);
    return scene;
}

engine::Scene* namedSceneWith(engine::Node* layer, bool rootIsTheClass, const std::string& path,
                              const std::string& name, int z, int tag) {
    // A root of the wrong class is only logged and still goes into the scene. A null layer is left
    // to sceneWith(), which logs it.
    if (layer && !rootIsTheClass) engine::log("%s: the root of %s is not a %s", name.c_str(), path.c_str(), name.c_str());
    engine::Scene* scene = sceneWith(layer, z, tag);
    scene->setName(name);
    return scene;
}

bool setNodeText(engine::Node* node, const std::string& text) {
    // A null node fails all three casts and ends in false, so callers may pass the result of a
    // failed search directly.
    if (auto* label = dynamic_cast<engine::Label*>(node)) {
        label->setString(text);
        return true;
    }
    if (auto* widget = dynamic_cast<engine::ui::Text*>(node)) {
        widget->setString(text);
        return true;
    }
    if (auto* button = dynamic_cast<engine::ui::Button*>(node)) {
        button->setTitleText(text);
        return true;
    }
    return false;
}

}  // namespace scenelayout
