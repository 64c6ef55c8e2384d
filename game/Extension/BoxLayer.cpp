/*
 * Builds a reward chest on a dark mask and plays it closed, as an offer, or opened, with its
 * reward. init makes the mask, the chest and the close button; the open button is made by the
 * first closed show, so the owner attaches its handler after that. The reward skeleton is likewise
 * made by an opened show, which is when the path from setReward is read. The visible parts hang
 * under the mask, and hide works on that one node. Skeletons that fail to load are logged and
 * skipped.
 */
#include "Extension/BoxLayer.h"

#include "App/BXSpread.h"
#include "App/GameApplication.h"
#include "Framework/QPSkeletonAnimation.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Log.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"

namespace {

engine::Label* makeText(const std::string& text, float size, const engine::Color4B& outline) {
    engine::Label* label = engine::Label::createWithTTF(text, BoxLayer::kFont, size * sizeScale);
    if (!label) return nullptr;
    label->setTextColor(engine::Color4B(255, 255, 255, 255));
    // The outline width is cut to a whole number: a sizeScale of 2.5 gives 2.
    label->enableOutline(outline, static_cast<int>(sizeScale));
    return label;
}

}  // namespace

bool BoxLayer::init() {
    if (!Layer::init()) return false;
    _visibleSize = engine::Director::getInstance()->getVisibleSize();
    _rewardSet = false;

    const float bannerHeight = 0;  // the banner is never shown
    _mask = engine::LayerColor::create(engine::Color4B(0, 0, 0, 90), _visibleSize.width,
                                       _visibleSize.height - bannerHeight);
    if (!_mask) return false;
    // Replaces the alpha of 90 given at creation: the mask is shown at 200 of 255.
    _mask->setOpacity(kMaskOpacity);
    _mask->setPosition(engine::Vec2::ZERO);
    addChild(_mask);
    // Nothing under the chest can be touched while it is up.
    auto* swallow = engine::EventListenerTouchOneByOne::create();
    swallow->setSwallowTouches(true);
    swallow->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
    // Tied to the mask rather than to a fixed priority, so the buttons drawn above the mask still
    // get their touches first.
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(swallow, _mask);

    _chest = QPSkeletonAnimation::createWithFile(kChestSkeleton, kChestAtlas);
    if (_chest) {
        _chest->setScale(0.4f * sizeScale);
        _mask->addChild(_chest);
    } else {
        engine::log("reward chest: the chest skeleton did not load");
    }

    const engine::Size maskSize = _mask->getContentSize();
    _closeButton = engine::ui::Button::create(kClosePicture);
    if (_closeButton) {
        _closeButton->setPosition(engine::Vec2(maskSize.width * 0.95f, maskSize.height * 0.95f));
        _mask->addChild(_closeButton, 1);
    }
    return true;
}

// Only notes the path; showOpened uses it when it creates the reward, so a call after the reward
// exists does not change the picture.
void BoxLayer::setReward(const std::string& path) {
    _rewardPath = path;
    _rewardSet = true;
}

void BoxLayer::show(bool opened) {
    if (opened)
        showOpened();
    else
        showClosed();
}

void BoxLayer::showClosed() {
    engine::AudioEngine::getInstance()->playEffect("sound/full_game_in.mp3");
    const engine::Vec2 centre(_visibleSize.width / 2, _visibleSize.height / 2);
    if (_chest) {
        _chest->setPosition(centre);
        _chest->setMix("chest_appear", "chest_shake", kMixSeconds);
        _chest->setAnimation(0, "chest_appear", false);
        // Queued on the same track, so the looping shake follows the appearance; setMix blends the
        // change over 0.2 seconds.
        _chest->addAnimation(0, "chest_shake", true);
        // Each shake event starts a new sound and overwrites the id, so stopShakeSound reaches
        // only the latest one.
        _chest->setEventListener([this](int, const engine::skeleton::Event& event) {
            if (event.name == kShakeEvent) _shakeSound = engine::AudioEngine::getInstance()->playEffect("sound/chestShaking.mp3");
        });
    }

    const engine::Size maskSize = _mask->getContentSize();
    // A second closed offer reuses the button and its title.
    if (!_openButton) {
        _openButton = engine::ui::Button::create(kButtonPicture);
        if (!_openButton) {
            engine::log("reward chest: no open button");
            return;
        }
        _openButton->setName(kOpenButtonName);
        _openButton->setPosition(engine::Vec2(maskSize.width * 0.5f, maskSize.height * 0.2f));
        _mask->addChild(_openButton, 1);
        if (engine::Label* title = makeText("Open the Box", 18, engine::Color4B(0, 0, 255, 255))) {
            title->setName(kOpenTitleName);
            title->setPosition(engine::Vec2(maskSize.width * 0.5f, maskSize.height * 0.3f));
            _mask->addChild(title, 1);
        }
    }
    _openButton->setZoomScale(0);
    _openButton->setPressedActionEnabled(false);

    // Asked anew at each closed show, as a video may have become ready since; picture and text
    // follow the same answer.
    _isWatchVideo = BXSpread::isVideoOnlyReady();
    const engine::Size buttonSize = _openButton->getContentSize();
    // The offer of an earlier show is taken off by name first, or the new picture and text would
    // be stacked on it.
    if (engine::Node* old = _openButton->getChildByName(kOfferPictureName)) old->removeFromParent();
    if (engine::Node* old = _openButton->getChildByName(kOfferTextName)) old->removeFromParent();
    if (engine::Sprite* picture = engine::Sprite::create(_isWatchVideo ? kVideoPicture : kMiniGamePicture)) {
        picture->setName(kOfferPictureName);
        picture->setPosition(engine::Vec2(buttonSize.width * 0.16f, buttonSize.height * 0.55f));
        _openButton->addChild(picture);
    }
    if (engine::Label* text = makeText(_isWatchVideo ? "Watch Video" : "Play Minigame", 16, engine::Color4B(0, 0, 0, 255))) {
        text->setName(kOfferTextName);
        text->setPosition(engine::Vec2(buttonSize.width * 0.6f, buttonSize.height * 0.5f));
        _openButton->addChild(text);
    }
}

void BoxLayer::showOpened() {
    if (_closeButton) _closeButton->setVisible(false);
    engine::AudioEngine::getInstance()->playEffect("sound/level_completed.mp3");
    const engine::Vec2 centre(_visibleSize.width / 2, _visibleSize.height / 2);
    if (_chest) {
        // Set here as well, since the chest may be opened without a closed show before.
        _chest->setPosition(centre);
        _chest->setMix("chest_open", "chest_open_repeat", kMixSeconds);
        _chest->setAnimation(0, "chest_open", false);
        _chest->addAnimation(0, "chest_open_repeat", true);
    }

    // Made once; a later opened show only replays its animations. If creation failed, the next
    // show tries again.
    if (!_reward) {
        _reward = QPSkeletonAnimation::createWithFile(kRewardSkeleton, kRewardAtlas);
        if (_reward) {
            _reward->setScale(0.4f * sizeScale);
            if (_rewardSet && !_reward->setAttachmentTexture(kRewardSlot, kRewardAttachment, _rewardPath))
                engine::log("reward chest: the reward picture %s did not load; the gem shows", _rewardPath.c_str());
            const engine::Vec2 origin = engine::Director::getInstance()->getVisibleOrigin();
            _reward->setPosition(origin + centre);
            _mask->addChild(_reward);
        } else {
            engine::log("reward chest: the reward skeleton did not load");
        }
    }
    if (_reward) {
        _reward->setMix("diamon_appear", "diamond_blink", kMixSeconds);
        _reward->setAnimation(0, "diamon_appear", false);
        _reward->addAnimation(0, "diamond_blink", true);
    }
    // Comes last, as the delegate may take the layer down in its answer; nothing here touches the
    // layer after the call.
    if (_delegate) _delegate->boxFinished(true);
}

void BoxLayer::hide(bool animated, bool remove) {
    if (!animated) {
        _mask->setOpacity(0);
        if (remove) removeFromParentAndCleanup(true);
        return;
    }
    // Ends a fade still running, so two never drive the opacity together; it also cancels a
    // removal queued by an earlier hide.
    _mask->stopAllActions();
    if (remove)
        _mask->runAction(engine::Sequence::create(engine::FadeTo::create(kHideSeconds, 0),
                                                  engine::CallFunc::create([this] {
                                                      // The action running this callback belongs to the
                                                      // layer's own mask, so removal could free the layer
                                                      // midway; the reference holds it until the callback
                                                      // ends.
                                                      engine::RefPtr<BoxLayer> hold(this);
                                                      removeFromParentAndCleanup(true);
                                                  })));
    else
        _mask->runAction(engine::FadeTo::create(kHideSeconds, 0));
}

void BoxLayer::stopShakeSound() {
    // 0 stands for no sound; clearing the id below makes a second call do nothing until the next
    // shake.
    if (_shakeSound == 0) return;
    engine::AudioEngine::getInstance()->stopEffect(_shakeSound);
    _shakeSound = 0;
}
