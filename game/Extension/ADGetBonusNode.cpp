/*
 * Animates a gem button and offers a video on tap. The first entry records where the layout put
 * it, which the later pop-in relies on.
 */
#include "Extension/ADGetBonusNode.h"

#include "Extension/GemVideoOffer.h"
#include "Extension/RewardLayouts.h"
#include "Framework/QPCcsReader.h"
#include "engine/core/ActionEase.h"
#include "engine/core/Actions.h"

QP_CCS_READER(ADGetBonusNode);

void ADGetBonusNode::onEnter() {
    Node::onEnter();
    if (!getOnEnterFirstLoad()) return;
    setOnEnterFirstLoad(false);
    _target = getPosition();
    rewards::playTimeline(rewards::seek(this, "ui_getit"), kLayout, "breathe", true);
}

void ADGetBonusNode::onExit() { Node::onExit(); }

void ADGetBonusNode::checkAndShowDropAnimation(float) {
    // The check repeats, so without this the button would pop in again every 3 s.
    unschedule(kCheckKey);
    setPosition(_target);
    setScale(0);
    runAction(engine::EaseBackOut::create(engine::ScaleTo::create(kPopInSeconds, 1.0f)));
}

void ADGetBonusNode::showVideo(engine::Ref*) {
    engine::RefPtr<ADGetBonusNode> self(this);  // the alert may outlive the scene
    rewards::offerGemVideo("ADBonus", [self](bool started) {
        // Hidden only on a real start; otherwise it stays tappable.
        if (started) self->setVisible(false);
    });
}
