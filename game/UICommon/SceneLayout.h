#pragma once
// Loading the game's scene layouts: the tree of a layout file with every node's after-load hook run
// (qp::QPCcsFileInit), and readers for the layout-backed classes.
//
//     class StartSceneReader : public LayoutReaderOf<StartScene> { ... };
//     ENGINE_LAYOUT_REGISTER_READER(StartSceneReader, StartSceneReader::getInstance);
#include <string>

#include "engine/core/Math.h"
#include "engine/layout/NodeReader.h"

namespace engine {
class Node;
class Scene;
namespace layout {
class Timeline;
}
}  // namespace engine

namespace scenelayout {

/// The layout's tree (autoreleased) sized to `size` (zero: its own size), with the after-load hooks run;
/// null with a log line when the file is missing or does not load.
engine::Node* load(const std::string& path, const engine::Size& size = engine::Size::ZERO);
/// The same at the window size.
engine::Node* loadAtWindowSize(const std::string& path);
/// A new timeline of the layout (autoreleased), or null.
engine::layout::Timeline* timeline(const std::string& path);
/// A new timeline of the layout run on `node` and parked on its first frame; null, with nothing run, when
/// `path` is null or the layout has none.
engine::layout::Timeline* parkedTimeline(engine::Node* node, const char* path);
/// A new scene holding `node` at `z` with `tag` (an empty scene, logged, when the node is null).
engine::Scene* sceneWith(engine::Node* node, int z = 0, int tag = -1);
/// The text of a label or text widget (Label, ui::Text, a button's title); false when `node` shows none.
bool setNodeText(engine::Node* node, const std::string& text);

/// A new scene named `name` holding `layer` at `z` with `tag`; logs (naming `path`) when the layer is not
/// the class the scene is named after, and keeps an empty scene when nothing loaded.
engine::Scene* namedSceneWith(engine::Node* layer, bool rootIsTheClass, const std::string& path,
                              const std::string& name, int z, int tag);

/// A new scene named `name` holding the layout `path` loaded at the window size at `z` with `tag`; its
/// root is expected to be a T.
template <class T>
engine::Scene* sceneOfLayout(const std::string& path, const std::string& name, int z = 0, int tag = -1) {
    engine::Node* layer = loadAtWindowSize(path);
    return namedSceneWith(layer, dynamic_cast<T*>(layer) != nullptr, path, name, z, tag);
}

}  // namespace scenelayout

/// The reader of a layout-backed class: makes the node with T::create() and sets what the layout stores.
template <class T>
class LayoutReaderOf : public engine::layout::NodeReader {
public:
    engine::Node* createNodeWithFlatBuffers(const engine::layout::fb::NodeTree* tree) override {
        T* node = T::create();
        if (node) applyCommonProperties(node, tree);
        return node;
    }
};
