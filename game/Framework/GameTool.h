#pragma once
// Tools the player drags: an invisible button laid over a node of the scene (its base node), so that
// the tool's touch area is the base node's box and touching it drags the base node.
//
//   qp::GameTool                 the button bound to its base node (a child of it, the base's size)
//   qp::MovableGameTool          the base node follows the finger, whatever point of it was touched
//   qp::AutoBackMovableGameTool  on release the base node slides back to where the tool was made
//
//     auto* tool = qp::AutoBackMovableGameTool::createWithBaseNode(comb);   // comb: a sprite of the tray
//     tool->setAutoBackDuration(0.5f);
#include "engine/core/Math.h"
#include "engine/ui/Button.h"

namespace qp {

class GameTool : public engine::ui::Button {
public:
    /// A tool over `base`, added to it as a child; null (with a log line) without a base.
    static GameTool* createWithBaseNode(engine::Node* base);

    /// A button without pictures, of the base's content size, centred on the base and added to it.
    virtual bool initWithBaseNode(engine::Node* base);
    virtual engine::Node* getBaseNode() const { return _node; }
    virtual void setBaseNode(engine::Node* node) { _node = node; }

protected:
    /// The node the tool drags; not owned (the tool is its child).
    engine::Node* _node = nullptr;
};

class MovableGameTool : public GameTool {
public:
    static MovableGameTool* createWithBaseNode(engine::Node* base);

    virtual bool getMovable() const { return _movable; }
    virtual void setMovable(bool movable) { _movable = movable; }

    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;

protected:
    /// The base node moves by the finger's movement since the last touch point (when movable).
    void dragBaseNode(engine::Touch* touch);

    bool _movable = true;
    /// The last touch location, world points.
    engine::Vec2 _lastLocation;
};

class AutoBackMovableGameTool : public MovableGameTool {
public:
    static AutoBackMovableGameTool* createWithBaseNode(engine::Node* base);

    /// The tool, then a slide home of 0.3 s on release; home is the base node's position now.
    bool initWithBaseNode(engine::Node* base) override;

    virtual float getAutoBackDuration() const { return _autoBackDuration; }
    virtual void setAutoBackDuration(float duration) { _autoBackDuration = duration; }
    virtual bool getAutoBack() const { return _autoBack; }
    virtual void setAutoBack(bool autoBack) { _autoBack = autoBack; }

    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

protected:
    float _autoBackDuration = 0.3f;
    bool _autoBack = true;
    /// Where the base node slides back to (its parent's space).
    engine::Vec2 _origin;
};

}  // namespace qp
