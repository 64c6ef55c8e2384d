/*
 * Gives the game's scenes their shared handling of rewards, finished videos and two pop-ups.
 * Reports come in through the delegate held in gCurIAP or as custom events, and several are kept
 * in fields and passed to an overridable hook by a one-shot timer. Entering registers the event
 * listeners and makes this scene the current delegate; leaving removes the listeners. Pop-ups are
 * added to the layer's parent, so the layer must already be in a scene when they are raised. Each
 * pop-up is retained while it is remembered and must be given up through forgetPopUp().
 */
#include "UICommon/LXIAPScene.h"

#include "App/BXSpread.h"
#include "App/CoinService.h"
#include "App/GameRewardService.h"
#include "Framework/KMPopLayer.h"
#include "UICommon/WarningPopLayer.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Log.h"
#include "engine/core/MessageBox.h"
#include "engine/core/NotificationCenter.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextureCache.h"
#include "engine/ui/Scale9Sprite.h"

using engine::Vec2;

LXIAPDelegate* gCurIAP = nullptr;

bool QPGetLXIAPSceneUsingAdBarLayer() { return true; }
void QPSetLXIAPSceneUsingAdBarLayer(bool) {}

namespace {

// Returns null when the normal picture gives no sprite. An empty or unloadable pressed picture
// costs just the highlighted look, and the button still works.
engine::ext::ControlButton* makeButton(const std::string& normal, const std::string& pressed) {
    auto* background = engine::ui::Scale9Sprite::create(normal);
    if (!background) return nullptr;
    auto* button = engine::ext::ControlButton::create(background);
    if (!button) return nullptr;
    if (!pressed.empty()) {
        if (auto* down = engine::ui::Scale9Sprite::create(pressed))
            button->setBackgroundSpriteForState(down, engine::ext::Control::State::HIGH_LIGHTED);
    }
    // The picture's own size.
    button->setPreferredSize(background->getContentSize());
    return button;
}

}  // namespace

LXIAPScene* LXIAPScene::create() {
    return engine::createObject<LXIAPScene>([&](LXIAPScene& layer) { return layer.init(); });
}

LXIAPScene::~LXIAPScene() {
    // A newer scene may have made itself current already, so the pointer is cleared only if it
    // still refers to this one. The cast is there because the delegate part of the object has its
    // own address.
    if (gCurIAP == static_cast<LXIAPDelegate*>(this)) gCurIAP = nullptr;
    forgetPopUp(_shortcutPopUp);
    forgetPopUp(_videoPopUp);
    if (_adBarLayer) _adBarLayer->release();
    // The loop goes over the addresses of the two members, so that setting null reaches the fields
    // and not a copy.
    for (auto** listener : {&_videoListener, &_shortcutListener}) {
        if (!*listener) continue;
        engine::Director::getInstance()->getEventDispatcher()->removeEventListener(*listener);
        (*listener)->release();
        *listener = nullptr;
    }
}

bool LXIAPScene::init() {
    if (!LXKeyPadScence::init()) return false;
    forgetPopUp(_shortcutPopUp);
    // Subclasses call this init before their own work, so unused textures go before the new scene
    // loads its pictures.
    engine::TextureCache::getInstance()->removeUnusedTextures();
    gCurIAP = this;
    // The layer has no parent until addAdBarLayer() is called, so it needs this retain to stay
    // alive. The test keeps a repeated init from replacing the layer and losing a reference.
    if (!_adBarLayer) {
        _adBarLayer = engine::Layer::create();
        if (!_adBarLayer) return false;
        _adBarLayer->retain();
    }
    _bannerHeight = 0;
    return true;
}

void LXIAPScene::onEnter() {
    LXKeyPadScence::onEnter();
    // Another scene may have become current since init, so a scene that is revealed again takes
    // the role back here.
    gCurIAP = this;
    engine::EventDispatcher* events = engine::Director::getInstance()->getEventDispatcher();
    // A scene entered again (revealed after a pop) must not end up with two listeners of each kind.
    for (auto** listener : {&_videoListener, &_shortcutListener}) {
        if (!*listener) continue;
        events->removeEventListener(*listener);
        (*listener)->release();
        *listener = nullptr;
    }
    _videoListener = events->addCustomEventListener(kWatchVideoFinishedEvent,
                                                    [this](engine::EventCustom* event) { onWatchVideoFinishedEvent(event); });
    // The reference keeps the pointer valid until the listener is removed and released in onExit,
    // the destructor or the next onEnter.
    if (_videoListener) _videoListener->retain();
    _shortcutListener = events->addCustomEventListener(kAddToScreenEvent,
                                                       [this](engine::EventCustom*) { willShowAddToShortcut(this); });
    if (_shortcutListener) _shortcutListener->retain();
}

void LXIAPScene::onExit() {
    LXKeyPadScence::onExit();
    // An add-to-home-screen request still in its 0.5 s wait is dropped, so its pop-up does not
    // rise for a scene that has left.
    unschedule(engine::scheduleSelector(&LXIAPScene::showAddToShortcut));
    engine::EventDispatcher* events = engine::Director::getInstance()->getEventDispatcher();
    for (auto** listener : {&_videoListener, &_shortcutListener}) {
        if (!*listener) continue;
        events->removeEventListener(*listener);
        (*listener)->release();
        *listener = nullptr;
    }
}

// ---- offer walls -----------------------------------------------------------------------------------

void LXIAPScene::changeTotalMoneyFromTJ(int) {}

void LXIAPScene::receivedRewardFromBee7(int amount) { CoinService::getInstance()->addCoins(amount); }

void LXIAPScene::didCloseRewardFromBee7(int amount) {
    // The timer callback receives just the elapsed time, so the amount waits in a field. A second
    // call within the delay overwrites it, and the hook then sees the later amount. No coins are
    // added here; receivedRewardFromBee7() does that.
    _bee7Amount = amount;
    scheduleOnce(engine::scheduleSelector(&LXIAPScene::didCloseRewardFromBee7TypeNext), kDeferredDelay);
}

void LXIAPScene::didCloseRewardFromBee7Next(int) {}

void LXIAPScene::didCloseRewardFromBee7TypeNext(float) { didCloseRewardFromBee7Next(_bee7Amount); }

void LXIAPScene::receivedRewardFromWebGameSuccessorFail(bool ok, int amount) {
    _webGameAmount = amount;
    _webGameOk = ok;
    // The coins are added at once, while the hook runs 0.1 s later and gets the kept result as 1
    // or 0 together with the amount.
    CoinService::getInstance()->addCoins(amount);
    scheduleOnce(engine::scheduleSelector(&LXIAPScene::didCloseRewardFromWebGameTypeNext), kDeferredDelay);
}

void LXIAPScene::didCloseRewardFromWebGameTypeNext(float) { receivedRewardFromWebGameNext(_webGameOk, _webGameAmount); }

void LXIAPScene::receivedRewardFromWebGameNext(int, int) {}

void LXIAPScene::interstitialAdDismiss() {}

// ---- more games ------------------------------------------------------------------------------------

void LXIAPScene::showMoregamesLayer() {
    showMoreGames("The Free Apps have not been loaded. Please try again later!", "Loading More Free Apps...");
}

void LXIAPScene::showMoreGames(const char* noneMessage, const char* noneTitle) {
    // The tap is logged before the check, so it counts even when the message box is all the player
    // gets.
    BXSpread::flurryLogEventForApp("click_cb_more_game", false);
    if (BXSpread::isCBHasMoreGames())
        BXSpread::showCBMoreGames();
    else
        engine::showMessageBox(noneMessage, noneTitle);
}

void LXIAPScene::basePopLayerCloseCallback(engine::Ref*, ControlEvent) {}

// ---- videos ----------------------------------------------------------------------------------------

void LXIAPScene::videoDismiss(int result) {
    _videoResult = result;
    scheduleOnce(engine::scheduleSelector(&LXIAPScene::videoDismissTypeNext), kDeferredDelay);
}

void LXIAPScene::videoDismissTypeNext(float) {
    // The refresh is posted before the hook, so an override of videoDismissNext() does not have to
    // post it itself.
    engine::NotificationCenter::getInstance()->postNotification(kRefreshCoinsNotification);
    videoDismissNext(_videoResult);
}

// The base hook ignores the result and raises the warning panel in its video form. An override
// that does not call it shows no such pop-up.
void LXIAPScene::videoDismissNext(int) {
    engine::Node* parent = getParent();
    if (!parent) {
        engine::log("LXIAPScene: the video pop-up needs the scene the layer is in");
        return;
    }
    WarningPopLayer* panel = WarningPopLayer::create();
    if (!panel) return;
    panel->setVideoTitle();
    // Both buttons close the pop-up in the same way. The call goes through the virtual
    // popLayerClose(), so a subclass can add its own reaction.
    auto close = [this](engine::Ref* sender, ControlEvent event) { popLayerClose(sender, event); };
    for (engine::ext::ControlButton* button : {panel->getOKButton(), panel->getCancleButton()}) {
        if (!button) continue;
        button->setVisible(true);
        button->addHandler(ControlEvent::TOUCH_UP_INSIDE, close);
    }
    // The pop-up has the layer's size but becomes its sibling in the parent, where order 1000 puts
    // it above siblings of lower order.
    auto* popUp = VemiraDraw::KMPopUpPopLayer::create(getContentSize().width, getContentSize().height);
    if (!popUp) return;
    popUp->setSubNode(panel);
    popUp->setAnchorPoint(Vec2(0, 0));
    popUp->setPosition(Vec2(0, 0));
    parent->addChild(popUp, kPopUpOrder);
    popUp->show(true);
    // A newer pop-up takes the place of the one remembered, which goes away as a closed one does.
    if (_videoPopUp) _videoPopUp->hide(true, true);
    // The old pop-up must be hidden before this line, which releases it and clears the pointer.
    // Without the release, overwriting the field below would leak the reference.
    forgetPopUp(_videoPopUp);
    // The parent's reference ends when the pop-up is removed, so this one keeps the remembered
    // pointer usable until forgetPopUp().
    popUp->retain();
    _videoPopUp = popUp;
}

void LXIAPScene::popLayerClose(engine::Ref*, ControlEvent) {
    // Closing clears the field, so a second tap while the pop-up is going away ends here.
    if (!_videoPopUp) return;
    _videoPopUp->hide(true, true);
    forgetPopUp(_videoPopUp);
}

void LXIAPScene::videoUnlockToolBegan() {}

void LXIAPScene::onWatchVideoFinishedEvent(engine::EventCustom*) {
    // What to do is read from the reward service, not from the event, so the type must be set
    // there before the video finishes.
    engine::EventDispatcher* events = engine::Director::getInstance()->getEventDispatcher();
    // The pending type stays as it is: the next request sets its own.
    switch (GameRewardService::getInstance()->getCurrentRewardType()) {
    case GameRewardService::RewardTypeBonusDiamond:
        events->dispatchCustomEvent(kDiamondAnimationEvent);
        break;
    case GameRewardService::RewardTypeDailyBonus:
        events->dispatchCustomEvent(kDiamondAnimationEvent);
        events->dispatchCustomEvent(kDailyBonusEvent);
        break;
    case GameRewardService::RewardTypeSkipTask:
        videoUnlockToolBegan();
        break;
    default:
        break;
    }
}

// ---- add to home screen ----------------------------------------------------------------------------

void LXIAPScene::willShowAddToShortcut(engine::Ref*) {
    if (_shortcutPopUp) return;
    // Scheduling the selector again while it waits keeps the one timer: events within the delay give one pop-up.
    scheduleOnce(engine::scheduleSelector(&LXIAPScene::showAddToShortcut), kShortcutDelay);
}

// Builds the whole panel before anything joins the scene, so a missing picture leaves nothing on
// screen. The field stays null in that case, and a later event can try again. A missing button
// picture only leaves out that button.
void LXIAPScene::showAddToShortcut(float) {
    // Checked again because another caller may have opened the pop-up during the delay.
    if (_shortcutPopUp) return;
    engine::Node* parent = getParent();
    if (!parent) {
        engine::log("LXIAPScene: the add-to-home-screen pop-up needs the scene the layer is in");
        return;
    }
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    engine::Layer* content = engine::Layer::create();
    content->setContentSize(win);
    engine::Sprite* panel = engine::Sprite::create("ImagesExtension/adModule/shortCut/ui_tkt.png");
    if (!panel) {
        engine::log("LXIAPScene: no add-to-home-screen panel picture");
        return;
    }
    panel->setPosition(Vec2(win.width / 2, win.height / 2));
    content->addChild(panel);
    const engine::Size size = panel->getContentSize();
    if (auto* close = makeButton("ImagesExtension/adModule/shortCut/ui_gb.png", "")) {
        close->setName("ShortcutCloseButton");
        // The positions are shares of the panel's size, so they follow the picture. On a panel of
        // 400 by 300 the close button sits at (373.6, 285) and the add button at (200, 75).
        close->setPosition(Vec2(size.width * 0.934f, size.height * 0.95f));
        close->addHandler(ControlEvent::TOUCH_UP_INSIDE,
                          [this](engine::Ref* sender, ControlEvent event) { closeAddToShortcut(sender, event); });
        panel->addChild(close);
    }
    if (auto* add = makeButton("ImagesExtension/adModule/shortCut/ui_btn_1.png",
                               "ImagesExtension/adModule/shortCut/ui_btn_2.png")) {
        add->setName("ShortcutAddButton");
        add->setPosition(Vec2(size.width * 0.5f, size.height * 0.25f));
        add->addHandler(ControlEvent::TOUCH_UP_INSIDE,
                        [this](engine::Ref* sender, ControlEvent event) { addToShortcut(sender, event); });
        panel->addChild(add);
    }
    auto* popUp = VemiraDraw::KMPopUpPopLayer::create(getContentSize().width, getContentSize().height);
    if (!popUp) return;
    popUp->setName("AddToShortcutPopUp");
    popUp->setSubNode(content);
    popUp->setAnchorPoint(Vec2(0, 0));
    popUp->setPosition(Vec2(0, 0));
    parent->addChild(popUp, kPopUpOrder);
    popUp->show(true);
    // From here the field counts as open, which blocks further requests until closeAddToShortcut()
    // clears it.
    popUp->retain();
    _shortcutPopUp = popUp;
}

void LXIAPScene::addToShortcut(engine::Ref* sender, ControlEvent event) {
    // The pop-up closes whatever comes of the request, as no result is looked at.
    BXSpread::addToScreen();
    closeAddToShortcut(sender, event);
}

void LXIAPScene::closeAddToShortcut(engine::Ref*, ControlEvent) {
    if (!_shortcutPopUp) return;
    _shortcutPopUp->hide(true, true);
    forgetPopUp(_shortcutPopUp);
}

void LXIAPScene::addAdBarLayer() {
    // A node can have just one parent, so a layer that is already placed is left where it is.
    // Before this layer has a parent the call does nothing and can be repeated later.
    if (!_adBarLayer || _adBarLayer->getParent()) return;
    if (engine::Node* parent = getParent()) parent->addChild(_adBarLayer, 5);
}

// Takes the pointer by reference so that the caller's field itself becomes null. It gives up the
// reference without hiding the pop-up, so closing code calls hide() first, while the pointer is
// still valid.
void LXIAPScene::forgetPopUp(VemiraDraw::KMPopUpPopLayer*& popUp) {
    if (!popUp) return;
    popUp->release();
    popUp = nullptr;
}
