#pragma once
// The tool of the treatment scenes: dragged from its tray to a target rectangle, it tells its scene
// when it is picked up, moved, over the target and released, and then slides home.
//
//     auto* tool = DragToRectTool::createWithBaseNode(tweezers);
//     tool->setDelegate(this);
//     tool->setNo(2);
//     tool->setEndRect(DragToRectTool::getWorldBoundingBox(eyeNode));
//
// What the delegate hears, in order: pickTool(no) on an accepted touch; toolMove(no) on every move and,
// while the base node's anchor point lies in the end rectangle, toolMatch(no) on that move too (the
// scene decides itself when a match counts); on release resetTool(no, autoBackDuration), then the
// slide home, during which the tool answers no touches. A tool without a delegate drags and slides
// home without reporting.
//
// Scenes lock a tool with `bLocked = true` (every touch is then refused) and re-arm it with
// `bLocked = false; bDragEnded = true;`.
#include "Framework/GameTool.h"
#include "engine/core/Math.h"

class DragToRectToolDelegate {
public:
    virtual ~DragToRectToolDelegate() = default;
    virtual void pickTool(int no) { (void)no; }
    virtual void toolMatch(int no) = 0;
    virtual void toolMove(int no) { (void)no; }
    virtual void resetTool(int no, float duration) {
        (void)no;
        (void)duration;
    }
};

class DragToRectTool : public qp::AutoBackMovableGameTool {
public:
    static DragToRectTool* createWithBaseNode(engine::Node* base);
    bool initWithBaseNode(engine::Node* base) override;

    /// A node's bounding box (in its parent's space) with its origin turned into world points by the
    /// parent; the size is left as it is.
    static engine::Rect getWorldBoundingBox(engine::Node* node);

    virtual bool getBEnable() const { return _bEnable; }
    virtual void setBEnable(bool enable) { _bEnable = enable; }
    virtual DragToRectToolDelegate* getDelegate() const { return _delegate; }
    virtual void setDelegate(DragToRectToolDelegate* delegate) { _delegate = delegate; }
    /// World points.
    virtual const engine::Rect& getEndRect() const { return _endRect; }
    virtual void setEndRect(const engine::Rect& rect) { _endRect = rect; }
    virtual int getNo() const { return _no; }
    virtual void setNo(int no) { _no = no; }
    virtual bool getBAutoMatch() const { return _bAutoMatch; }
    virtual void setBAutoMatch(bool autoMatch) { _bAutoMatch = autoMatch; }

    /// Slides the base node home in autoBackDuration; no touches are answered meanwhile.
    void backToOrigin();
    /// Puts the base node home at once, shrunk to nothing, and grows it back in 0.3 s; no touches
    /// are answered meanwhile.
    void scaleBackToOrigin();
    void setOriginPosition(const engine::Vec2& origin) { _origin = origin; }
    const engine::Vec2& getOriginPosition() const { return _origin; }

    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

    /// Set by scenes: a locked tool refuses every touch.
    bool bLocked = false;
    /// False from an accepted touch to its release; scenes set it back to true when they re-arm a tool.
    bool bDragEnded = true;

protected:
    /// The callback that ends a slide home: gives back the enable flag the slide began with.
    engine::FiniteTimeAction* restoreEnable(bool enable);

    bool _bEnable = true;
    DragToRectToolDelegate* _delegate = nullptr;
    engine::Rect _endRect;
    int _no = 0;
    bool _bAutoMatch = true;
};
