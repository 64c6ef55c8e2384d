/*
 * Builds a gift icon with a transparent button over it and ties its visibility to the stored claim
 * state. The state is read at creation, on entry and at each refresh notification, and the node
 * keeps no copy of it. Observation starts in onEnter and ends in onExit, with the destructor as a
 * last sweep.
 */
#include "Extension/DailyBonusTitleIconNode.h"

#include "App/GameApplication.h"
#include "Extension/DailyBonusService.h"
#include "engine/core/NotificationCenter.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"

bool DailyBonusTitleIconNode::init() {
    if (!Node::init()) return false;
    engine::Sprite* gift = engine::Sprite::create(kPicture);
    if (!gift) return false;
    addChild(gift);
    const engine::Size giftSize = gift->getContentSize();
    engine::Label* count = engine::Label::createWithTTF("1", kFont, 12 * sizeScale, engine::Size::ZERO,
                                                        engine::TextHAlignment::CENTER, engine::TextVAlignment::TOP);
    // The label is optional: without it the icon still works. It sits in the gift's own space, so
    // a 60 by 60 gift at sizeScale 1 puts it at (30, 29).
    if (count) {
        count->setTextColor(engine::Color4B(255, 255, 255, 255));
        count->setPosition(engine::Vec2(giftSize.width * 0.5f, giftSize.height * 0.5f - sizeScale));
        gift->addChild(count);
    }
    // An invisible button over the gift takes the taps.
    _button = engine::ui::Button::create(kPicture);
    if (!_button) return false;
    // Both settings are needed for the explicit size to hold; otherwise the button would take its
    // picture's size instead of the 65-point touch square.
    _button->setScale9Enabled(true);
    _button->ignoreContentAdaptWithSize(false);
    _button->setContentSize(engine::Size(65 * sizeScale, 65 * sizeScale));
    // Zero opacity hides the button but leaves it touchable, which setVisible(false) would not.
    _button->setOpacity(0);
    _button->addTouchEventListener([this](engine::Ref* sender, engine::ui::TouchEventType type) {
        // Reacts to the release inside the button only, so one tap makes one request.
        if (type == engine::ui::TouchEventType::ENDED) checkAndShowDailyBonus(sender, static_cast<int>(type));
    });
    addChild(_button);
    refreshShowingStatus(nullptr);
    return true;
}

DailyBonusTitleIconNode::~DailyBonusTitleIconNode() { engine::NotificationCenter::getInstance()->removeAllObservers(this); }

void DailyBonusTitleIconNode::onEnter() {
    Node::onEnter();
    engine::NotificationCenter::getInstance()->addObserver(this, &DailyBonusTitleIconNode::refreshShowingStatus,
                                                           qp::DailyBonusService::kRefreshNotification);
    // Catches up with changes posted while the node was off screen and not observing.
    refreshShowingStatus(nullptr);
}

void DailyBonusTitleIconNode::onExit() {
    engine::NotificationCenter::getInstance()->removeObserver(this, qp::DailyBonusService::kRefreshNotification);
    Node::onExit();
}

void DailyBonusTitleIconNode::refreshShowingStatus(engine::Ref*) { setVisible(DailyBonusServiceAux::getHaveDailyBonus()); }

// The service tests the claim state again at the tap, since the visibility is only as fresh as the
// last refresh.
void DailyBonusTitleIconNode::checkAndShowDailyBonus(engine::Ref*, int) {
    qp::DailyBonusService::getInstance()->showDailyBonusIfDue();
}
