/*
 * Wraps one control button that passes a touch released inside it on to BXSpread. Without its
 * picture the node is still created, only empty, and getButton() returns null.
 */
#include "UICommon/PrivacyBtnSprite.h"

#include "App/BXSpread.h"
#include "engine/core/Log.h"
#include "engine/ui/Scale9Sprite.h"

bool PrivacyBtnSprite::init() {
    if (!engine::Node::init()) return false;
    auto* normal = engine::ui::Scale9Sprite::create(kPicture);
    // Each state needs a sprite of its own, since a node can have only one parent. Both use the
    // same picture and the zoom is off, so a press does not change the look.
    auto* pressed = engine::ui::Scale9Sprite::create(kPicture);
    if (!normal || !pressed) {
        engine::log("PrivacyBtnSprite: no picture %s", kPicture);
        return true;
    }
    _button = engine::ext::ControlButton::create(normal);
    if (!_button) return true;
    _button->setName("PrivacyButton");
    _button->setBackgroundSpriteForState(pressed, engine::ext::Control::State::HIGH_LIGHTED);
    _button->setPreferredSize(normal->getContentSize());
    _button->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    _button->setZoomOnTouchDown(false);
    _button->addHandler(engine::ext::Control::EventType::TOUCH_UP_INSIDE,
                        [this](engine::Ref* sender, engine::ext::Control::EventType event) { showPrivacy(sender, event); });
    addChild(_button);
    return true;
}

void PrivacyBtnSprite::showPrivacy(engine::Ref*, engine::ext::Control::EventType) { BXSpread::showPrivacyPolicy(); }
