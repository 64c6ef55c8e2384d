/*
 * Drops a gem onto its layout position and repeats the fall on each diamond event. The first entry
 * records the target, derives the start above it and arms the inherited check through reload();
 * the check then runs the fall once and disarms itself. The event listener lives from entry to
 * exit, and the fall carries a tag so that it can be stopped without stopping the spin.
 */
#include "Extension/DropDiamondNode.h"

#include "App/GameApplication.h"
#include "Extension/GemVideoOffer.h"
#include "Extension/RewardLayouts.h"
#include "Framework/QPCcsReader.h"
#include "engine/core/ActionEase.h"
#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"

QP_CCS_READER(DropDiamondNode);

DropDiamondNode::~DropDiamondNode() { removeListener(); }

void DropDiamondNode::removeListener() {
    if (!_listener) return;
    engine::Director::getInstance()->getEventDispatcher()->removeEventListener(_listener);
    // Gives back the reference taken in onEnter; clearing the pointer makes a repeated call, as
    // from onExit and then the destructor, harmless.
    _listener->release();
    _listener = nullptr;
}

void DropDiamondNode::onEnter() {
    Node::onEnter();
    if (getOnEnterFirstLoad()) {
        setOnEnterFirstLoad(false);
        // Must be read before setPosition(_start) below, while the node still stands where the
        // layout put it.
        _target = getPosition();
        const float windowHeight = engine::Director::getInstance()->getWinSize().height;
        // The window's top edge is known in world space only, so the target goes to world space,
        // takes the window height as its y, and comes back to the parent's space.
        const engine::Vec2 worldTarget = getParent() ? getParent()->convertToWorldSpace(_target) : _target;
        const engine::Vec2 worldStart(worldTarget.x, windowHeight);
        _start = getParent() ? getParent()->convertToNodeSpace(worldStart) : worldStart;
        setPosition(_start);
        rewards::playTimeline(this, kLayout, "rotate", true);
        reload();
    }
    removeListener();
    _listener = engine::Director::getInstance()->getEventDispatcher()->addCustomEventListener(
        kDiamondAnimationEvent, [this](engine::EventCustom*) {
            stopActionByTag(kFallTag);
            setPosition(_start);
            reload();
        });
    if (_listener) _listener->retain();
}

void DropDiamondNode::onExit() {
    removeListener();
    Node::onExit();
}

void DropDiamondNode::checkAndShowDropAnimation(float) {
    unschedule(kCheckKey);
    setPosition(_start);
    stopActionByTag(kFallTag);
    // Distance over speed keeps the pace equal at any height: 600 points at sizeScale 1 take 2
    // seconds.
    const float seconds = _start.distance(_target) / (kFallSpeed * sizeScale);
    engine::Action* fall = engine::EaseBounceOut::create(engine::MoveTo::create(seconds, _target));
    fall->setTag(kFallTag);
    runAction(fall);
}

void DropDiamondNode::showVideo(engine::Ref*) {
    // Holds the node alive while the alert is open, even if its scene goes away. A started video
    // needs no reload here, as the diamond event rearms the fall.
    engine::RefPtr<DropDiamondNode> self(this);
    rewards::offerGemVideo("DropDiamond", [self](bool started) {
        if (!started) self->reload();
    });
}
