#pragma once
// Loads a scene layout file made with the UI editor (binary ".csb", older screens JSON) and hands back
// its tree once every layout-backed node in it has run its after-load hook.
//
//     engine::Node* root = qp::QPCSLoader::createNode("Ccs/HomeScene.csb");
//     addChild(root);
//
// The format is chosen by the exact text after the last "." of the path: "csb", "json" or
// "ExportJson". Any other text ("CSB", "csb.bak", a name without a dot or ending in ".") gives no node
// and no log line. A layout-backed class finds its nodes in initWithCSFile(), which runs children
// first (QPCcsFileInit::runAfterLoadHooks), after any sizing. Scenes load the layout's timeline
// themselves (engine::layout::Loader::createTimeline on the same path).
#include <string>

#include "engine/core/Math.h"

namespace engine {
class Node;
}

namespace qp {

class QPCSLoader {
public:
    /// Loads through the engine's layout loader. When `size` is not the zero size, the root's content
    /// size becomes `size` and the layout pass runs over the tree (percent sizes and positions), before
    /// the after-load hooks. Null when the file cannot be loaded.
    static engine::Node* createNode(const std::string& path, const engine::Size& size);

    /// Loads by the path's extension as above, no sizing, then runs the after-load hooks.
    static engine::Node* createNode(const std::string& path);

    /// As createNode(path), sized to the Director's visible size (with the layout pass) before the hooks.
    static engine::Node* createNodeWithVisibleSize(const std::string& path);
};

}  // namespace qp
