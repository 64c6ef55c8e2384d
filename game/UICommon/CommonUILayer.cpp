/*
 * Runs the bar that scenes lay over their content, and keeps its diamond counter in step with the
 * wallet. Loading looks up the layout's nodes once and stores plain pointers, any of which may be
 * null, so later methods test them before use. The counter's text is itself the record of what the
 * player has been shown: a reward is the wallet minus that number, and the fly-in passes from the
 * event through a delay to the gems and then to a tween that writes the text. The event listener
 * lives from onEnter to onExit, and the reward features plug in through one set of hooks shared by
 * all bars.
 */
#include "UICommon/CommonUILayer.h"

#include <algorithm>
#include <cstdlib>

#include "App/AppConfig.h"
#include "App/GameAnalyticsService.h"
#include "App/GameApplication.h"
#include "App/GameDiamondService.h"
#include "App/GameRewardService.h"
#include "App/JSBCommonFunctions.h"
#include "Framework/QPCSLoader.h"
#include "Framework/QPCcsReader.h"
#include "Framework/QPUIHelper.h"
#include "MiniGames/MiniGameMainPage.h"
#include "UICommon/LXIAPScene.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/layout/Loader.h"
#include "engine/layout/Timeline.h"
#include "engine/render/Label.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

QP_CCS_READER(CommonUILayer);

namespace {

constexpr const char* kTouchSound = "sound/touch.mp3";

void playTouchSound() { engine::AudioEngine::getInstance()->playEffect(kTouchSound); }

engine::Node* seek(engine::Node* root, const char* name) {
    return qp::Singleton<qp::QPUIHelper>::getInstance()->seekNodeByName(root, name);
}

// A missing node and a node of another class both end as a logged null, since the cast of null is
// null.
engine::ui::Button* seekButton(engine::Node* root, const char* name) {
    engine::Node* node = seek(root, name);
    auto* button = dynamic_cast<engine::ui::Button*>(node);
    if (!button) engine::log("CommonUILayer: no button \"%s\" in the bar", name);
    return button;
}

int walletDiamonds() { return qp::Singleton<GameDiamondService>::getInstance()->getDiamondCount(); }

}  // namespace

// The hooks are built on the first call, so a feature can set them during static initialization
// without depending on the order in which source files are initialized.
CommonUILayer::Hooks& CommonUILayer::hooks() {
    static Hooks hooks;
    return hooks;
}

CommonUILayer::~CommonUILayer() {
    // Covers a bar destroyed with its listener still registered. The listener's lambda captures
    // this, so it must leave the dispatcher before the object is gone.
    if (_diamondListener) {
        engine::Director::getInstance()->getEventDispatcher()->removeEventListener(_diamondListener);
        _diamondListener->release();
    }
    if (_timeline) _timeline->release();
}

engine::layout::ClickCallback CommonUILayer::onLocateClickCallback(const std::string& name) {
    // "daliyBtnCallBack" belongs to the daily-bonus icon, which answers its own touches.
    return qp::locateClickCallback(this, name,
                                   {{"miniGameCallback", &CommonUILayer::miniGameCallback},
                                    {"moreCallback", &CommonUILayer::moreCallback},
                                    {"buyDiamondCallback", &CommonUILayer::buyDiamondCallback}});
}

void CommonUILayer::initWithCSFile() {
    _backButton = seekButton(this, "backButton");
    _nextButton = seekButton(this, "nextButton");
    _miniGameButton = seekButton(this, "miniButton");
    _moreButton = seekButton(this, "moreButton");
    _closeButton = seekButton(this, "closeButton");
    _skipButton = seekButton(this, "skipButton");
    _coinButton = seekButton(this, "addButton");

    if (engine::Node* shop = seek(this, "shopButton")) shop->setVisible(false);
    if (_moreButton) _moreButton->setVisible(AppConfig::getInstance()->getIsMoreGame());

    // The gem is looked up level by level, so a node of the same name elsewhere in the bar is not
    // picked up. A missing panel leaves all its dependants null.
    _topCenterPanel = seek(this, "TopCenterPanel");
    engine::Node* diamondBg = _topCenterPanel ? seek(_topCenterPanel, "diamondBg") : nullptr;
    _counterGem = diamondBg ? seek(diamondBg, "ui_zsd_10") : nullptr;
    _createPos = _topCenterPanel ? seek(_topCenterPanel, "creatDiamondPos") : nullptr;
    _counter = dynamic_cast<engine::ui::Text*>(seek(this, "diamondValue"));
    if (!_topCenterPanel || !_counterGem || !_createPos || !_counter)
        engine::log("CommonUILayer: the diamond counter's nodes are missing; no gem fly-in");

    // This hook is read only here, so it must be set before a bar loads. The icon goes under the
    // coin button's own parent, which lets it use the button's position without conversion, and
    // one z-order higher so that it draws on top.
    if (_coinButton && _coinButton->getParent() && hooks().createDailyBonusIcon) {
        _dailyBonusIcon = hooks().createDailyBonusIcon();
        if (_dailyBonusIcon) {
            _dailyBonusIcon->setPosition(_coinButton->getPosition() +
                                         engine::Vec2(12 * sizeScale, 14 * sizeScale));
            _coinButton->getParent()->addChild(_dailyBonusIcon, _coinButton->getLocalZOrder() + 1);
        }
    }

    if (_counterGem) {
        if (engine::layout::Timeline* turn = engine::layout::Loader::createTimeline(kFlyDiamondFile)) {
            _counterGem->runAction(turn);
            turn->play("rotate", true);
        }
    }

    // Releasing first keeps a repeated load from leaking the earlier timeline. The extra retain
    // keeps the pointer valid for popAnimation and hide even if the action is stopped and the node
    // lets go of it.
    if (_timeline) _timeline->release();
    _timeline = engine::layout::Loader::createTimeline(kLayoutFile);
    if (_timeline) {
        _timeline->retain();
        runAction(_timeline);
    }
}

void CommonUILayer::onEnter() {
    Layer::onEnter();
    // The counter jumps straight to the wallet on entry, so diamonds gained while the bar was off
    // stage appear without a fly-in.
    setShownDiamonds(walletDiamonds());
    showAD(true);
    auto* events = engine::Director::getInstance()->getEventDispatcher();
    // An entry that finds a listener still registered replaces it; two listeners would handle each
    // event twice.
    if (_diamondListener) {
        events->removeEventListener(_diamondListener);
        _diamondListener->release();
    }
    _diamondListener = events->addCustomEventListener(
        kDiamondAnimationEvent, [this](engine::EventCustom* event) { createDiamond(event); });
    if (_diamondListener) _diamondListener->retain();
}

void CommonUILayer::onExit() {
    Layer::onExit();
    if (_diamondListener) {
        engine::Director::getInstance()->getEventDispatcher()->removeEventListener(_diamondListener);
        _diamondListener->release();
        // Cleared so that neither the destructor nor the next onEnter releases it again.
        _diamondListener = nullptr;
    }
}

// atoi stops at the first character that is not a digit after the number, and gives 0 for text
// that does not start with one.
int CommonUILayer::getShownDiamonds() const {
    if (!_counter) return 0;
    return std::atoi(_counter->getString().c_str());
}

void CommonUILayer::setShownDiamonds(int count) {
    if (_counter) _counter->setString(std::to_string(count));
}

void CommonUILayer::showAD(bool) {
    // No banner is ever shown, so the panels under it take no room.
    constexpr float kBannerHeight = 0;
    for (const char* name : {"TopPanel", "TopPanel2", "TopPanel3"}) {
        engine::Node* panel = seek(this, name);
        if (panel) panel->setContentSize(engine::Size(panel->getContentSize().width, kBannerHeight));
    }
}

void CommonUILayer::popAnimation() {
    if (_timeline) _timeline->play("showAnimation", false);
}

void CommonUILayer::hide() {
    if (_timeline) _timeline->play("hideWithoutAnimation", false);
}

// ---- gem fly-in -----------------------------------------------------------------------------------

void CommonUILayer::createDiamond(engine::EventCustom*) {
    scheduleOnce(engine::scheduleSelector(&CommonUILayer::delayCreateDiamond), kCreateDelay);
}

void CommonUILayer::delayCreateDiamond(float) {
    if (!_topCenterPanel || !_createPos || !_counter) return;
    // This works because the counter still shows the old number: wallet 120 with 100 shown gives
    // "+20". Writing the wallet to the counter before this point would make the reward 0 and skip
    // the animation.
    const int reward = walletDiamonds() - getShownDiamonds();
    if (reward <= 0) return;

    engine::Label* label = engine::Label::createWithTTF("+" + std::to_string(reward), kRewardFont, 24 * sizeScale);
    if (label) {
        label->setName(kRewardLabelName);
        label->setColor(engine::Color3B::WHITE);
        label->enableOutline(engine::Color4B(0, 0, 0, 255), static_cast<int>(sizeScale));
        label->setPosition(_createPos->getPosition() + engine::Vec2(0, 20));
        label->setScale(0.01f);
        // The high z-order keeps the label above the gems, which join the same panel at the
        // default order.
        _topCenterPanel->addChild(label, 100);
        // The label grows for 0.3 s while the sequence beside it waits 1 s, then rises and fades
        // for 0.5 s. It removes itself after 2 s in all.
        label->runAction(engine::Spawn::create(
            engine::ScaleTo::create(0.3f, 1.0f),
            engine::Sequence::create(
                engine::DelayTime::create(1.0f),
                engine::Spawn::create(engine::MoveBy::create(0.5f, engine::Vec2(0, 50 * sizeScale)),
                                      engine::FadeOut::create(0.5f)),
                engine::DelayTime::create(0.5f), engine::RemoveSelf::create())));
    }

    // The reward is at least 1 here, so the division below never meets zero. A reward of 12 gives
    // intervals of 0.05 s; 100 is capped at 30 steps, giving 0.02 s.
    const int steps = std::min(reward, kMaxGemSteps);
    // A repeat count of k gives k + 1 calls: the gems fly one after another over 0.6 s.
    schedule(engine::scheduleSelector(&CommonUILayer::createDiamondCallback), kFlySpan / steps,
             static_cast<unsigned>(steps), 0.0f);
    scheduleOnce(engine::scheduleSelector(&CommonUILayer::onRefreshDiamond), kRefreshDelay);
}

void CommonUILayer::createDiamondCallback(float) {
    if (!_topCenterPanel || !_createPos || !_counterGem) return;
    engine::Node* gem = qp::QPCSLoader::createNode(kFlyDiamondFile);
    if (!gem) return;
    if (engine::layout::Timeline* turn = engine::layout::Loader::createTimeline(kFlyDiamondFile)) {
        gem->runAction(turn);
        turn->play("rotate", true);
    }
    // The gem is a loaded node tree, so its opacity must cascade for the fade to reach its
    // children. It starts at 0 because FadeIn brings it up from there.
    gem->setCascadeOpacityEnabled(true);
    gem->setOpacity(0);
    const float spread = 12.5f * sizeScale;
    // Each random number from 0 to 1 is stretched to -1 to 1, so 0.75 becomes 0.5 and shifts the
    // gem by 6.25 * sizeScale. This keeps the gems from starting on one spot.
    const engine::Vec2 offset((engine::Random::random0To1() * 2 - 1) * spread,
                              (engine::Random::random0To1() * 2 - 1) * spread);
    gem->setPosition(_createPos->getPosition() + offset);
    _topCenterPanel->addChild(gem);

    const engine::Node* gemParent = _counterGem->getParent();
    // The counter's gem and the flying gem have different parents. The target therefore goes
    // through world space into the panel's coordinates, which MoveTo needs for a child of the
    // panel.
    const engine::Vec2 world =
        gemParent ? gemParent->convertToWorldSpace(_counterGem->getPosition()) : _counterGem->getPosition();
    const engine::Vec2 target = _topCenterPanel->convertToNodeSpace(world);
    // A gem lives 0.3 + 0.7 + 0.5 = 1.5 s, the same as kRefreshDelay, so with a large reward the
    // counter starts to climb at about the time the first gem lands.
    gem->runAction(engine::Sequence::create(engine::FadeIn::create(0.3f), engine::DelayTime::create(0.7f),
                                            engine::MoveTo::create(0.5f, target), engine::RemoveSelf::create()));
}

void CommonUILayer::onRefreshDiamond(float) {
    // Both ends are read now and not carried over from the "+N" label, so a wallet change during
    // the fly-in is included. The tween can also run downwards.
    const int from = getShownDiamonds();
    const int to = walletDiamonds();
    // The tween's own steps truncate; the last step writes the wallet itself, so a large balance that a
    // float cannot hold exactly still ends on the right number.
    runAction(engine::Sequence::create(
        engine::ActionTween::create(kTweenSeconds, kTweenKey, static_cast<float>(from), static_cast<float>(to)),
        engine::CallFunc::create([this, to] { setShownDiamonds(to); })));
}

void CommonUILayer::updateTweenAction(float value, const std::string& key) {
    // The key separates this tween from others that may run on the same node. A value of 101.9
    // shows as 101.
    if (key != kTweenKey) return;
    setShownDiamonds(static_cast<int>(value));
}

// ---- buttons --------------------------------------------------------------------------------------

void CommonUILayer::miniGameCallback(engine::Ref*) {
    playTouchSound();
    JSBCommonFunctions::getInstance()->setMopubBanner(true);
    // The page is pushed, so the scene holding this bar stays below it on the stack.
    if (engine::Scene* page = MiniGameMainPage::scene()) engine::Director::getInstance()->pushScene(page);
    qp::Singleton<GameAnalyticsService>::getInstance()->enterMiniGamePage("FromGameScene");
}

void CommonUILayer::moreCallback(engine::Ref*) {
    playTouchSound();
    LXIAPScene::showMoreGames(GameRewardService::kNoOfferMessage, GameRewardService::kNoVideoTitle);
}

void CommonUILayer::buyDiamondCallback(engine::Ref*) {
    playTouchSound();
    // Unlike the icon hook, this one is looked up at each press, so setting it later also works
    // for bars already loaded.
    if (hooks().openDiamondAlert) hooks().openDiamondAlert(this);
}
