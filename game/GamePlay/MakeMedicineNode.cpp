#include "GamePlay/MakeMedicineNode.h"

#include "Framework/QPCcsReader.h"
#include "Framework/QPUIHelper.h"
#include "UICommon/SceneLayout.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListener.h"
#include "engine/core/Log.h"
#include "engine/layout/Timeline.h"

QP_CCS_READER(MakeMedicineNode);

bool MakeMedicineNode::init() { return engine::Node::init(); }

engine::Node* MakeMedicineNode::grip() const {
    return qp::QPUIHelper::getInstance()->seekNodeByName(const_cast<MakeMedicineNode*>(this), kGrip);
}

void MakeMedicineNode::onEnter() {
    engine::Node::onEnter();
    if (!getOnEnterFirstLoad()) return;
    setOnEnterFirstLoad(false);
    _timeline = scenelayout::timeline(kLayout);
    if (!_timeline) return;
    runAction(_timeline);
    _timeline->setFrameEventCallFunc([this](const engine::layout::FrameEvent& event) { onFrameEvent(event.name); });
    _timeline->setAnimationEndCallFunc("makeJuice", [this] { play("moveCup"); });
    _timeline->setAnimationEndCallFunc("moveCup", [this] { listenToGrip(); });
    _timeline->setAnimationEndCallFunc("dropJuice", [this] {
        if (_delegate) _delegate->finished();
    });
}

void MakeMedicineNode::play(const char* animation) {
    if (_timeline) _timeline->play(animation, false);
}

void MakeMedicineNode::makeJuice() { play("makeJuice"); }
void MakeMedicineNode::moveCup() { play("moveCup"); }
void MakeMedicineNode::cover() { play("cover"); }

void MakeMedicineNode::onFrameEvent(const std::string& name) {
    if (name == "playSound")
        engine::AudioEngine::getInstance()->playEffect("sound/stirringDrink.mp3");
    else if (name == "drop")
        engine::AudioEngine::getInstance()->playEffect("sound/drop.mp3");
}

void MakeMedicineNode::listenToGrip() {
    engine::Node* handle = grip();
    if (handle && !_gripListener) {
        auto* listener = engine::EventListenerTouchOneByOne::create();
        listener->setSwallowTouches(true);
        listener->onTouchBegan = [this](engine::Touch* t, engine::Event* e) { return onBottleTouchBegan(t, e); };
        listener->onTouchMoved = [this](engine::Touch* t, engine::Event* e) { onBottleTouchMoved(t, e); };
        listener->onTouchEnded = [this](engine::Touch* t, engine::Event* e) { onBottleTouchEnded(t, e); };
        engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, handle);
        _gripListener = listener;
    } else if (!handle) {
        engine::log("%s: the bottle has no grip %s", kLayout, kGrip);
    }
    if (_delegate) _delegate->changeState();
}

bool MakeMedicineNode::onBottleTouchBegan(engine::Touch* touch, engine::Event*) {
    engine::Node* handle = grip();
    if (!handle || !handle->getParent()) return false;
    const engine::Vec2 local = handle->convertToNodeSpace(touch->getLocation());
    const engine::Size size = handle->getContentSize();
    if (!engine::Rect(0, 0, size.width, size.height).containsPoint(local)) return false;
    _bottleStart = handle->getParent()->getPosition();
    if (_delegate) _delegate->hideGuide();
    return true;
}

void MakeMedicineNode::onBottleTouchMoved(engine::Touch* touch, engine::Event*) {
    engine::Node* handle = grip();
    engine::Node* bottle = handle ? handle->getParent() : nullptr;
    if (!bottle || !bottle->getParent()) return;
    engine::Node* space = bottle->getParent();
    const engine::Vec2 from = space->convertToNodeSpace(touch->getPreviousLocation());
    const engine::Vec2 to = space->convertToNodeSpace(touch->getLocation());
    bottle->setPosition(bottle->getPosition() + (to - from));
    engine::Node* named = qp::QPUIHelper::getInstance()->seekNodeByName(this, "bottle");
    if (named && named->getPositionY() > kPourHeight) {
        engine::Director::getInstance()->getEventDispatcher()->removeEventListenersForTarget(handle);
        _gripListener = nullptr;
        play("dropJuice");
    }
}

void MakeMedicineNode::onBottleTouchEnded(engine::Touch* touch, engine::Event*) {
    (void)touch;
    engine::Node* handle = grip();
    engine::Node* bottle = handle ? handle->getParent() : nullptr;
    if (bottle) bottle->runAction(engine::MoveTo::create(kBackSeconds, _bottleStart));
}
