/*
 * Builds a walking figure from a layout and moves it by a chain of one-segment actions. The
 * actions move this node, while the timeline animates the child figure inside it. When a segment
 * ends, its callback calls moveFromTo again from the point just reached, until start and target
 * are equal; setStopDirection then poses the figure and reports to the delegate. The owner must
 * fill the path before the first call.
 */
#include "Map/MapPlayerNode.h"

#include <cmath>

#include "App/GameApplication.h"
#include "engine/core/Actions.h"
#include "engine/core/Log.h"
#include "engine/layout/Loader.h"
#include "engine/layout/Timeline.h"

// The initialiser passed in picks the figure. A walker whose initialiser fails is deleted here
// before it is ever autoreleased, so the caller gets null.
MapPlayerNode* MapPlayerNode::make(bool (MapPlayerNode::*initialise)(bool, float), bool visibleAfterWalk, float speed) {
    auto* walker = new MapPlayerNode();
    if ((walker->*initialise)(visibleAfterWalk, speed)) {
        walker->autorelease();
        return walker;
    }
    delete walker;
    return nullptr;
}

MapPlayerNode* MapPlayerNode::create(bool visibleAfterWalk, float speed) {
    return make(&MapPlayerNode::init, visibleAfterWalk, speed);
}

MapPlayerNode* MapPlayerNode::createNurse(bool visibleAfterWalk, float speed) {
    return make(&MapPlayerNode::initNurse, visibleAfterWalk, speed);
}

MapPlayerNode::~MapPlayerNode() {
    // Balances the retain in initWithLayout; the pointer is still null if a layout failed to load.
    if (_timeline) _timeline->release();
}

bool MapPlayerNode::init(bool visibleAfterWalk, float speed) { return initWithLayout(kGirlLayout, visibleAfterWalk, speed); }

bool MapPlayerNode::initNurse(bool visibleAfterWalk, float speed) {
    return initWithLayout(kNurseLayout, visibleAfterWalk, speed);
}

bool MapPlayerNode::initWithLayout(const char* layout, bool visibleAfterWalk, float speed) {
    if (!Node::init()) return false;
    _visibleAfterWalk = visibleAfterWalk;
    _speed = speed;
    engine::Node* figure = engine::layout::Loader::createNode(layout);
    if (!figure) {
        engine::log("MapPlayerNode: the figure %s does not load", layout);
        return false;
    }
    engine::layout::Timeline* timeline = engine::layout::Loader::createTimeline(layout);
    if (!timeline) {
        engine::log("MapPlayerNode: the figure %s has no timeline", layout);
        return false;
    }
    _figure = figure;
    _figure->setPosition(engine::Vec2::ZERO);
    _figure->setVisible(visibleAfterWalk);
    _timeline = timeline;
    _timeline->retain();
    _figure->runAction(_timeline);
    addChild(_figure);
    return true;
}

float MapPlayerNode::segmentSeconds(const engine::Vec2& p, const engine::Vec2& q, float speed) {
    const double dx = double(q.x) - p.x, dy = double(q.y) - p.y;
    // Half the speed times sizeScale is the pace: at speed 200 and sizeScale 1, a segment of 300
    // by 400 is 500 long and takes 5 seconds.
    return static_cast<float>(std::sqrt(dx * dx + dy * dy) / (double(speed) * 0.5 * sizeScale));
}

const char* MapPlayerNode::walkAnimation(const engine::Vec2& p, const engine::Vec2& q) {
    const bool left = p.x > q.x, down = p.y > q.y;
    if (left) return down ? "LeftDown" : "LeftUp";
    return down ? "RightDown" : "RightUp";
}

void MapPlayerNode::moveFromTo(int from, int to, EndFaceDirection direction) {
    const int count = static_cast<int>(path.size());
    // Checked again for each segment, because the owner can change the public path during a walk.
    if (from < 0 || from >= count || to < 0 || to >= count) {
        engine::log("MapPlayerNode: no walk from %d to %d on a path of %d points", from, to, count);
        return;
    }
    _figure->setVisible(true);
    // Ends the chain: a walk from 0 to 2 calls this with 0, 1 and 2, and the last call reports 2.
    // A walk that starts at its target reports at once, before the call returns.
    if (from == to) {
        _figure->setVisible(_visibleAfterWalk);
        setStopDirection(direction, from);
        return;
    }
    const int next = from > to ? from - 1 : from + 1;
    const engine::Vec2 p = path[from], q = path[next];
    if (_timeline->isPlaying()) _timeline->pause();
    _timeline->play(walkAnimation(p, q), true);
    // MoveTo starts from the node's current position, while the time is computed from p, so the
    // owner must place the walker at the starting point first.
    runAction(engine::Sequence::create(engine::MoveTo::create(segmentSeconds(p, q, _speed), q),
                                       engine::CallFunc::create([this, next, to, direction] {
                                           moveFromTo(next, to, direction);
                                       })));
}

void MapPlayerNode::setStopDirection(EndFaceDirection direction, int index) {
    switch (direction) {
    case EndFaceNone:
        if (_timeline->isPlaying()) _timeline->pause();
        break;
    case EndFaceLeftDown: _timeline->gotoFrameAndPlay(0, 1, false); break;
    case EndFaceLeftUp: _timeline->gotoFrameAndPlay(50, 51, false); break;
    case EndFaceRightDown: _timeline->gotoFrameAndPlay(100, 101, false); break;
    case EndFaceRightUp: _timeline->gotoFrameAndPlay(150, 151, false); break;
    default: break;
    }
    // Reported last, so the resting pose cannot override a new walk that the delegate starts from
    // moveIsFinished.
    if (_delegate) _delegate->moveIsFinished(index);
}
