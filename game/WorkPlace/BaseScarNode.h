#pragma once
// A spot of work on a patient that a treatment scene places in its layout and drives with its tools:
// the scene feeds it tool or finger positions, the node changes its own children, names the child the
// idle hint should point at, and tells the scene through ScarDelegate when its work (or a phase of it)
// is done.
#include "engine/core/Math.h"
#include "engine/core/Node.h"

class ScarDelegate {
public:
    virtual ~ScarDelegate() = default;
    /// The scar node numbered `no` has finished (a phase of) its work.
    virtual void finish(int no) = 0;
};

class BaseScarNode : public engine::Node {
public:
    ENGINE_CREATE_FUNC(BaseScarNode)
    bool init() override { return engine::Node::init(); }

    virtual ScarDelegate* getDelegate() const { return _delegate; }
    virtual void setDelegate(ScarDelegate* delegate) { _delegate = delegate; }
    /// Builds the node's lists once the scene has laid itself out (the scene calls it from initScars).
    virtual void initOnTransitionEnd() {}
    /// World points.
    virtual const engine::Rect& getHitRect() const { return _hitRect; }
    virtual void setHitRect(const engine::Rect& rect) { _hitRect = rect; }
    virtual void onHit() {}
    virtual int getNo() const { return _no; }
    virtual void setNo(int no) { _no = no; }
    virtual void cancel() {}

protected:
    BaseScarNode() = default;
    /// Tells the delegate (when there is one) that this node is done.
    void reportFinish();

    ScarDelegate* _delegate = nullptr;  // not owned
    engine::Rect _hitRect;
    int _no = 0;
};

namespace scarnode {
/// A child's bounding box with its origin in world points (the size as it is).
engine::Rect worldBox(engine::Node* node);
}  // namespace scarnode
