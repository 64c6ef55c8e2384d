/*
 * Reports a finished scar node's number to its delegate and measures children for hit rects.
 */
#include "WorkPlace/BaseScarNode.h"

#include "Framework/DragToRectTool.h"

void BaseScarNode::reportFinish() {
    if (_delegate) _delegate->finish(_no);
}

namespace scarnode {
engine::Rect worldBox(engine::Node* node) { return DragToRectTool::getWorldBoundingBox(node); }
}  // namespace scarnode
