#pragma once
// Follow: moves its node (usually a layer holding the world) so that another node stays at the centre of
// the screen, optionally kept inside a boundary rectangle: the world's edges then never come inside the
// screen, and a world smaller than the screen in one direction stays centred in that direction.
#include "engine/core/Action.h"
#include "engine/core/Math.h"

namespace engine {

class Follow : public Action {
public:
    /// `boundary` is the world's rectangle in the followed node's parent space; Rect::ZERO for none.
    /// nullptr (and a log line) without a node to follow.
    static Follow* create(Node* followed, const Rect& boundary = Rect::ZERO);

    Follow* clone() const override;
    /// Done once the followed node is no longer running (removed from the scene).
    bool isDone() const override;
    /// Places the target; override to follow differently (targetPositionFor() gives the usual place).
    void step(float dt) override;

    Node* getFollowedNode() const { return _followed.get(); }
    bool isBoundarySet() const { return _boundarySet; }
    const Rect& getBoundary() const { return _boundary; }

protected:
    bool initWithTarget(Node* followed, const Rect& boundary);
    /// Where the target goes so that a followed node at `followedPosition` shows at the screen's centre,
    /// kept within the boundary when there is one.
    Vec2 targetPositionFor(const Vec2& followedPosition) const;

    RefPtr<Node> _followed;
    Rect _boundary;
    bool _boundarySet = false;
    Vec2 _halfScreen;
    float _leftBoundary = 0, _rightBoundary = 0, _bottomBoundary = 0, _topBoundary = 0;
};

}  // namespace engine
