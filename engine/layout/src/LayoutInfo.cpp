/*
 * Keeps layout data beside nodes, in one table keyed by node address, and walks node trees. Reads
 * go through getLayoutInfo, which adds nothing; writes go through layoutInfoFor, which creates the
 * entry on first use. The destruction callback erases entries, so a new node at a reused address
 * does not inherit old data.
 */
#include "engine/layout/LayoutInfo.h"

#include <unordered_map>
#include <vector>

#include "engine/core/Node.h"

namespace engine::layout {

namespace {

// Layout information by node; an entry goes when its node is destroyed.
class InfoTable : public NodeTargetObserver {
public:
    InfoTable() { Node::addTargetObserver(this); }
    ~InfoTable() override { Node::removeTargetObserver(this); }
    void nodeDestroyed(Node* node) override { _infos.erase(node); }
    std::unordered_map<const Node*, NodeLayoutInfo> _infos;
};

InfoTable& table() {
    static InfoTable* t = new InfoTable();  // lives as long as any node might
    return *t;
}

}  // namespace

// Null when the node has no entry. The pointer survives later insertions, since unordered_map does
// not move its elements.
const NodeLayoutInfo* getLayoutInfo(const Node* node) {
    auto& infos = table()._infos;
    auto it = infos.find(node);
    return it == infos.end() ? nullptr : &it->second;
}

NodeLayoutInfo& layoutInfoFor(Node* node) { return table()._infos[node]; }

int getActionTag(const Node* node) {
    const NodeLayoutInfo* info = getLayoutInfo(node);
    return info ? info->actionTag : 0;
}

void setActionTag(Node* node, int tag) {
    if (node) layoutInfoFor(node).actionTag = tag;
}

Node* findNodeByActionTag(Node* root, int actionTag) {
    if (!root) return nullptr;
    if (getActionTag(root) == actionTag) return root;
    for (Node* child : root->getChildren())
        if (Node* found = findNodeByActionTag(child, actionTag)) return found;
    return nullptr;
}

void visitPostOrder(Node* root, const std::function<void(Node*)>& visit) {
    if (!root) return;
    RefPtr<Node> keep(root);
    // The children are copied with references, so `visit` may remove nodes without upsetting the
    // loop.
    std::vector<RefPtr<Node>> children(root->getChildren().begin(), root->getChildren().end());
    for (auto& child : children) visitPostOrder(child.get(), visit);
    visit(root);
}

}  // namespace engine::layout
