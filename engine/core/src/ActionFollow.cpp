/*
 * Moves a target node against a followed node so that the followed one stays at the screen's
 * centre, optionally held within a boundary. Creation turns the window size and the boundary into
 * limits on the target's position; each step then recomputes that position without regard to
 * elapsed time.
 */
#include "engine/core/ActionFollow.h"

#include "ActionUtil.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"

namespace engine {

using actiondetail::finishCreate;

Follow* Follow::create(Node* followed, const Rect& boundary) {
    if (!followed) {
        log("Follow: no node to follow");
        return nullptr;
    }
    auto* a = new Follow();
    return finishCreate(a, a->initWithTarget(followed, boundary));
}

bool Follow::initWithTarget(Node* followed, const Rect& boundary) {
    _followed = followed;
    _boundary = boundary;
    // A boundary equal to Rect::ZERO means no limits.
    _boundarySet = boundary != Rect::ZERO;
    Size screen = Director::getInstance()->getWinSize();
    _halfScreen = Vec2(screen.width * 0.5f, screen.height * 0.5f);
    if (_boundarySet) {
        // The target's position keeps the world's edges at or beyond the screen's edges.
        _leftBoundary = screen.width - boundary.getMaxX();
        // With a screen 800 wide and a world from 0 to 2000, x may range from -1200 to 0.
        _rightBoundary = -boundary.getMinX();
        _bottomBoundary = screen.height - boundary.getMaxY();
        _topBoundary = -boundary.getMinY();
        // The limits cross when the world is narrower than the screen. Both become their midpoint,
        // which centres the world: width 600 on a screen of 800 gives 200 and 0, so x stays at
        // 100.
        if (_rightBoundary < _leftBoundary) _leftBoundary = _rightBoundary = (_leftBoundary + _rightBoundary) / 2;
        if (_topBoundary < _bottomBoundary) _bottomBoundary = _topBoundary = (_bottomBoundary + _topBoundary) / 2;
    }
    return true;
}

Follow* Follow::clone() const { return create(_followed.get(), _boundary); }

bool Follow::isDone() const { return !_followed || !_followed->isRunning(); }

Vec2 Follow::targetPositionFor(const Vec2& followedPosition) const {
    Vec2 p = _halfScreen - followedPosition;
    if (_boundarySet) {
        p.x = clampf(p.x, _leftBoundary, _rightBoundary);
        p.y = clampf(p.y, _bottomBoundary, _topBoundary);
    }
    return p;
}

void Follow::step(float) {
    if (_target && _followed) _target->setPosition(targetPositionFor(_followed->getPosition()));
}

}  // namespace engine
