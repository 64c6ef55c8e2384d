/*
 * Recomputes the position of the node that runs the action from the followed node on each step, in
 * place of the base class's own following.
 */
#include "GamePlay/NewFollow.h"

#include <cmath>

#include "App/GameApplication.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"

NewFollow* NewFollow::create(engine::Node* followed, FollowTypes type, const engine::Rect& boundary) {
    if (!followed) {
        engine::log("NewFollow: no node to follow");
        return nullptr;
    }
    return engine::createObject<NewFollow>([&](NewFollow& follow) { return follow.initWithTarget(followed, type, boundary); });
}

bool NewFollow::initWithTarget(engine::Node* followed, FollowTypes type, const engine::Rect& boundary) {
    if (!engine::Follow::initWithTarget(followed, boundary)) return false;
    _type = type;
    _lastY = followed->getPositionY();
    _divisor = kMiniGameSizeDevice.width == 768 ? 5 : 2;
    return true;
}

NewFollow* NewFollow::clone() const { return create(_followed.get(), _type, _boundary); }

void NewFollow::step(float) {
    if (!_target || !_followed) return;
    if (_type == FollowHorizontal) {
        const float halfWidth = engine::Director::getInstance()->getWinSize().width / 2;
        // In a 640-wide window with divisor 2, x = 420 gives (320 - 420) / 2 = -50.
        _target->setPositionX(std::roundf((halfWidth - _followed->getPositionX()) / float(_divisor)));
        return;
    }
    const float y = _followed->getPositionY();
    const float dy = y - _lastY;
    // With sizeScale 1, a fall from 300 to 292.6 has dy = -7.4 and shifts the road by -7. Rises
    // don't move it but still update _lastY, so the next fall is measured from the highest point.
    if (dy < 0 && y > 115 * sizeScale) _target->setPositionY(_target->getPositionY() + std::roundf(dy));
    _lastY = y;
}
