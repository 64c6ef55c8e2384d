/*
 * Drags a node by touch, reports pick-up, movement and arrival in the end rectangle to the
 * delegate by tool number, and sends the node home on release. A touch runs through began, moved
 * and ended, with bDragEnded shutting out moves after the end. The enable flag is off during the
 * way home, so the tool cannot be picked up until it arrives.
 */
#include "Framework/DragToRectTool.h"

#include "engine/core/ActionsComposite.h"
#include "engine/core/ActionsInstant.h"
#include "engine/core/ActionsInterval.h"
#include "engine/core/Ref.h"

DragToRectTool* DragToRectTool::createWithBaseNode(engine::Node* base) {
    return engine::createObject<DragToRectTool>([&](DragToRectTool& tool) { return tool.initWithBaseNode(base); });
}

bool DragToRectTool::initWithBaseNode(engine::Node* base) {
    if (!AutoBackMovableGameTool::initWithBaseNode(base)) return false;
    bLocked = false;
    _bEnable = true;
    _bAutoMatch = true;
    bDragEnded = true;
    return true;
}

engine::Rect DragToRectTool::getWorldBoundingBox(engine::Node* node) {
    if (!node) return engine::Rect();
    engine::Rect box = node->getBoundingBox();
    if (engine::Node* parent = node->getParent()) box.origin = parent->convertToWorldSpace(box.origin);
    return box;
}

bool DragToRectTool::onTouchBegan(engine::Touch* touch, engine::Event* event) {
    if (bLocked || !_bEnable) return false;
    bDragEnded = false;
    if (!MovableGameTool::onTouchBegan(touch, event)) return false;
    if (_delegate) _delegate->pickTool(_no);
    return true;
}

void DragToRectTool::onTouchMoved(engine::Touch* touch, engine::Event* event) {
    // Checked on every move because a delegate may lock or disable the tool in the middle of a
    // drag.
    if (bLocked || !_bEnable || bDragEnded) return;
    // The delegate's calls may release the tool; this reference keeps it alive until the method
    // returns.
    engine::RefPtr<DragToRectTool> keep(this);
    MovableGameTool::onTouchMoved(touch, event);
    if (!_delegate) return;
    _delegate->toolMove(_no);
    if (!_bAutoMatch || !_node) return;
    engine::Node* parent = _node->getParent();
    const engine::Vec2 at = parent ? parent->convertToWorldSpace(_node->getPosition()) : _node->getPosition();
    // The node's position decides, not its box or the finger. The report repeats on each move
    // inside the rectangle, so the delegate must cope with several for one drag.
    if (_endRect.containsPoint(at)) _delegate->toolMatch(_no);
}

void DragToRectTool::onTouchEnded(engine::Touch* touch, engine::Event* event) {
    bDragEnded = true;
    engine::RefPtr<DragToRectTool> keep(this);
    if (bLocked || !_bEnable || !_movable) {
        // The button's own end handling runs on this path too, so that the press it began is
        // finished.
        engine::ui::Button::onTouchEnded(touch, event);
        return;
    }
    if (_delegate) _delegate->resetTool(_no, _autoBackDuration);
    engine::ui::Button::onTouchEnded(touch, event);
    // The delegate may have locked the tool or moved it on; the slide home happens all the same, as
    // the scenes expect (they stop it by stopping the base node's actions).
    backToOrigin();
}

engine::FiniteTimeAction* DragToRectTool::restoreEnable(bool enable) {
    // The action holds the tool through this reference, so the flag can still be written if the
    // tool is otherwise released during the slide.
    engine::RefPtr<DragToRectTool> self(this);
    return engine::CallFunc::create([self, enable]() { self->_bEnable = enable; });
}

void DragToRectTool::backToOrigin() {
    if (!_node) return;
    // The earlier value is put back rather than true: a tool the delegate disabled in resetTool
    // stays disabled after the slide.
    const bool enable = _bEnable;
    _bEnable = false;
    _node->runAction(engine::Sequence::create(engine::MoveTo::create(_autoBackDuration, _origin), restoreEnable(enable)));
}

void DragToRectTool::scaleBackToOrigin() {
    if (!_node) return;
    const bool enable = _bEnable;
    _bEnable = false;
    const float scale = _node->getScaleX();
    // The node shrinks before it jumps, so it seems to grow at home: from scale 0.8 it drops to
    // 0.01, moves to the origin and returns to 0.8 in 0.3 s.
    _node->setScale(0.01f);
    _node->setPosition(_origin);
    _node->runAction(engine::Sequence::create(engine::ScaleTo::create(0.3f, scale), restoreEnable(enable)));
}
