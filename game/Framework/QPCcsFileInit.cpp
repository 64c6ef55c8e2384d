/*
 * Recursion reaches the leaves first, and a reference held on each node keeps it alive while hooks
 * change the tree.
 */
#include "Framework/QPCcsFileInit.h"

#include <vector>

#include "engine/core/Node.h"

namespace qp {

void QPCcsFileInit::runAfterLoadHooks(engine::Node* root) {
    if (!root) return;
    root->retain();
    std::vector<engine::Node*> children = root->getChildren();
    // All are held up front, because one child's hook may remove a sibling.
    for (engine::Node* child : children) child->retain();
    for (engine::Node* child : children) {
        runAfterLoadHooks(child);
        child->release();
    }
    if (auto* hooked = dynamic_cast<QPCcsFileInit*>(root)) hooked->initWithCSFile();
    root->release();
}

}  // namespace qp
