#pragma once
// What a layout file says about a node beyond the node's own properties: its action tag (timelines find
// their nodes by it), the custom class it was made as, its named callback, and whether it is the root of a
// nested layout file. Kept beside the node (and dropped when the node is destroyed), so any node class can
// come from a layout.
//
// Where the file places a node relative to its parent (percent position and size, edges, margins,
// stretching) is not kept here: the loader hands it to the node's engine::ui::LayoutComponent, its one
// home, and the layout pass is the UI module's (engine::ui::Helper::doLayout).
#include <cstdint>
#include <functional>
#include <string>

namespace engine {
class Node;
}

namespace engine::layout {

enum class CallbackType : uint8_t { None, Click, Touch, Event };

struct NodeLayoutInfo {
    int actionTag = 0;
    /// The root of a nested layout file: `file` names it, `fileActionTag` is the root's action tag in
    /// that file (the including file's own action tag for the node is `actionTag`).
    bool fileRoot = false;
    std::string file;
    int fileActionTag = 0;
    std::string className;
    std::string customProperty;
    std::string callbackName;
    CallbackType callbackType = CallbackType::None;
};

/// The node's layout information, or nullptr for a node that did not come from a layout.
const NodeLayoutInfo* getLayoutInfo(const Node* node);
/// The node's layout information, created empty when missing.
NodeLayoutInfo& layoutInfoFor(Node* node);

/// 0 when the node has none.
int getActionTag(const Node* node);
void setActionTag(Node* node, int tag);

/// Depth-first, parent first: the first node under `root` (root included) with this action tag.
Node* findNodeByActionTag(Node* root, int actionTag);

/// Visits the tree children first (each child's whole subtree in child order, then the node itself), the
/// walk the game's after-load hooks need. Every node is kept alive during the walk, and the walk goes
/// over a copy of each child list, so a visit may change the tree.
void visitPostOrder(Node* root, const std::function<void(Node*)>& visit);

}  // namespace engine::layout
