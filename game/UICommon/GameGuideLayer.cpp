/*
 * Shows looping finger animations that tell the player where to tap or drag. The layer looks a
 * guide up by name, creates it with its points on the first request, and after that just shows or
 * hides it. Each guide loads its own finger on its first show and sets it up from the points given
 * by then. Showing restarts the loop from a known state, and hiding stops it and puts the finger
 * back to rest.
 */
#include "UICommon/GameGuideLayer.h"

#include "Framework/QPCSLoader.h"
#include "Framework/QPCcsReader.h"
#include "engine/core/Actions.h"
#include "engine/core/Log.h"

QP_CCS_READER(GameGuideLayer);

// ---- GameGuideNode ----------------------------------------------------------------------------------

bool GameGuideNode::loadFinger() {
    // A failed load leaves the pointer null, so the next show tries again.
    if (_finger) return true;
    _finger = qp::QPCSLoader::createNode(kFingerFile);
    if (!_finger) {
        engine::log("GameGuideLayer: no finger \"%s\"", kFingerFile);
        return false;
    }
    // Opacity set on the finger must reach the pictures below it, or the drag guide's fade would
    // leave them visible.
    _finger->setCascadeOpacityEnabled(true);
    addChild(_finger);
    return true;
}

// ---- tap guide --------------------------------------------------------------------------------------

void GameClickGuideLayer::show() {
    // This must be read before loadFinger(), which sets _finger and would hide that it is the
    // first show.
    const bool first = !_finger;
    if (!loadFinger()) return;
    if (first) {
        _finger->setPosition(_worldPos);
        _finger->setScale(0.5f);
    }
    // Without this, showing a guide that is already visible would run a second pulse against the
    // first.
    _finger->stopAllActions();
    _finger->setVisible(true);
    // The scale goes from 0.5 to 0.3 and back, one second a round.
    _finger->runAction(engine::RepeatForever::create(
        engine::Sequence::create(engine::ScaleTo::create(0.5f, 0.3f), engine::ScaleTo::create(0.5f, 0.5f))));
}

void GameClickGuideLayer::hide() {
    if (!_finger) return;
    _finger->stopAllActions();
    _finger->setScale(0.5f);
    _finger->setOpacity(255);
    _finger->setVisible(false);
}

// ---- drag guide -------------------------------------------------------------------------------------

float GameMoveGuideNode::getDragSeconds() const { return _startWorldPos.distance(_endWorldPos) / _speed; }

void GameMoveGuideNode::show() {
    const bool first = !_finger;
    if (!loadFinger()) return;
    if (first) {
        _speed = kDragSpeed;
        // A drag to the left gets a rotation of 10, one to the right -10, and a vertical one 0. It
        // is chosen on the first show, so points set later do not change the tilt.
        if (_endWorldPos.x < _startWorldPos.x) _tilt = kTilt;
        else if (_endWorldPos.x > _startWorldPos.x) _tilt = -kTilt;
        else _tilt = 0;
    }
    _finger->stopAllActions();
    _finger->setVisible(true);
    _finger->setOpacity(255);  // shown again during its fade, the finger must not stay see-through
    _finger->setPosition(_startWorldPos);
    // The callback takes copies, so it resets the same finger to the start point that held when
    // this show began.
    engine::Node* finger = _finger;
    const engine::Vec2 start = _startWorldPos;
    // The reset to the start happens while the finger is faded out, so the jump back is not seen.
    // A 200-unit drag makes a round of 0.2 + 0.3 + 0.5 + 0.1 + 0.5 + 0.1 = 1.7 s.
    _finger->runAction(engine::RepeatForever::create(engine::Sequence::create(
        engine::ScaleTo::create(0.2f, 0.6f), engine::RotateTo::create(0.3f, _tilt),
        engine::EaseSineOut::create(engine::MoveTo::create(getDragSeconds(), _endWorldPos)),
        engine::FadeOut::create(0.1f), engine::DelayTime::create(0.5f), engine::CallFunc::create([finger, start] {
            finger->setScale(0.9f);
            finger->setPosition(start);
            finger->setRotation(0);
        }),
        engine::FadeIn::create(0.1f))));
}

void GameMoveGuideNode::hide() {
    if (!_finger) return;
    // The loop can be stopped at any step, mid-drag or half faded, which is why each property it
    // changes is reset below.
    _finger->stopAllActions();
    _finger->setScale(0.9f);
    _finger->setPosition(_startWorldPos);
    _finger->setOpacity(255);
    _finger->setRotation(0);
    _finger->setVisible(false);
}

// ---- GameGuideLayer ---------------------------------------------------------------------------------

GameGuideNode* GameGuideLayer::getGuide(const std::string& name) const {
    auto it = _guides.find(name);
    return it == _guides.end() ? nullptr : it->second;
}

void GameGuideLayer::showClickGuide(const engine::Vec2& point, const std::string& name) {
    // Both kinds of guide share one map, so a name already held by a drag guide shows that drag
    // guide here, and the point is not used.
    GameGuideNode* guide = getGuide(name);
    if (!guide) {
        GameClickGuideLayer* tap = GameClickGuideLayer::create();
        if (!tap) return;
        // The point must be set before show(), which reads it on the first show alone.
        tap->setWorldPos(point);
        addChild(tap);
        // The map holds plain pointers; being a child of the layer is what keeps the guide alive.
        _guides[name] = guide = tap;
    }
    guide->show();
}

void GameGuideLayer::showMoveGuide(const engine::Vec2& start, const engine::Vec2& end, const std::string& name) {
    GameGuideNode* guide = getGuide(name);
    if (!guide) {
        GameMoveGuideNode* drag = GameMoveGuideNode::create();
        if (!drag) return;
        drag->setStartWorldPos(start);
        drag->setEndWorldPos(end);
        addChild(drag);
        _guides[name] = guide = drag;
    }
    guide->show();
}

void GameGuideLayer::hideGuide(const std::string& name) {
    if (GameGuideNode* guide = getGuide(name)) guide->hide();
}

void GameGuideLayer::hideAll() {
    for (auto& [name, guide] : _guides) guide->hide();
}
