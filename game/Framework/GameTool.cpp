/*
 * Binds an invisible button to a scene node and turns touches on that button into movement of the
 * node. The binding happens at init, and each later class adds one touch phase to it: a touch
 * start records the finger's place, moves shift the node by the difference, and a release starts
 * the slide home. The stages share the base node pointer and the last touch location, so a move
 * relies on an accepted touch start before it.
 */
#include "Framework/GameTool.h"

#include "engine/core/ActionsInterval.h"
#include "engine/core/Event.h"
#include "engine/core/Log.h"

namespace qp {

namespace {

template <class T>
T* make(engine::Node* base) {
    // One factory body serves all three classes; T decides which initWithBaseNode override runs.
    return engine::createObject<T>([&](T& tool) { return tool.initWithBaseNode(base); });
}

}  // namespace

// ---- GameTool ----

GameTool* GameTool::createWithBaseNode(engine::Node* base) { return make<GameTool>(base); }

bool GameTool::initWithBaseNode(engine::Node* base) {
    if (!base) {
        engine::log("tool: no base node");
        return false;
    }
    if (!Button::init()) return false;
    _node = base;
    ignoreContentAdaptWithSize(false);
    const engine::Size size = base->getContentSize();
    setContentSize(size);
    // The position is in the base's own space: a base of 80 x 40 puts the tool at (40, 20).
    setPosition(engine::Vec2(size.width / 2, size.height / 2));
    base->addChild(this);
    return true;
}

// ---- MovableGameTool ----

MovableGameTool* MovableGameTool::createWithBaseNode(engine::Node* base) { return make<MovableGameTool>(base); }

bool MovableGameTool::onTouchBegan(engine::Touch* touch, engine::Event* event) {
    if (!GameTool::onTouchBegan(touch, event)) return false;
    _lastLocation = touch->getLocation();
    return true;
}

void MovableGameTool::onTouchMoved(engine::Touch* touch, engine::Event* event) {
    GameTool::onTouchMoved(touch, event);
    dragBaseNode(touch);
}

void MovableGameTool::dragBaseNode(engine::Touch* touch) {
    const engine::Vec2 location = touch->getLocation();
    if (_movable && _node) {
        engine::Node* parent = _node->getParent();
        // Touch locations are world points, so the node's position is taken to world space,
        // shifted there and converted back. A node at world (100, 50) with the finger going from
        // (110, 60) to (115, 58) lands at (105, 48).
        const engine::Vec2 position = parent ? parent->convertToWorldSpace(_node->getPosition()) : _node->getPosition();
        const engine::Vec2 target = position + location - _lastLocation;
        _node->setPosition(parent ? parent->convertToNodeSpace(target) : target);
    }
    // Updated even while the tool is not movable; otherwise the node would jump by the whole
    // missed distance once movement is allowed again.
    _lastLocation = location;
}

// ---- AutoBackMovableGameTool ----

AutoBackMovableGameTool* AutoBackMovableGameTool::createWithBaseNode(engine::Node* base) {
    return make<AutoBackMovableGameTool>(base);
}

bool AutoBackMovableGameTool::initWithBaseNode(engine::Node* base) {
    if (!MovableGameTool::initWithBaseNode(base)) return false;
    _autoBackDuration = 0.3f;
    _autoBack = true;
    _origin = base->getPosition();
    return true;
}

void AutoBackMovableGameTool::onTouchEnded(engine::Touch* touch, engine::Event* event) {
    MovableGameTool::onTouchEnded(touch, event);
    if (_autoBack && _node) _node->runAction(engine::MoveTo::create(_autoBackDuration, _origin));
}

}  // namespace qp
