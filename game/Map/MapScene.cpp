/*
 * Runs the town map by comparing the game state's main level with its dirty flag and then opening
 * the calendar, walking the figure or pointing the finger at the place due. onEnter builds the
 * figure and the bar and refreshes the buttons, and onEnterTransitionDidFinish makes the choice
 * once the map is fully on screen. The calendar's close callback and moveIsFinished both lead to
 * onShowGuaidFinger, so each path ends with the finger. Clearing the dirty flag marks the move as
 * handled, so a later entry at the same level shows the finger without another walk. The button
 * callbacks then leave for the place tapped.
 */
#include "Map/MapScene.h"

#include "App/BXAD.h"
#include "App/GameAnalyticsService.h"
#include "Extension/ChargingBoostNode.h"
#include "Extension/DailyBonusService.h"
#include "Extension/HandBookScene.h"
#include "Extension/HandBookService.h"
#include "Extension/RewardLayouts.h"
#include "Framework/QPCSLoader.h"
#include "Framework/QPCcsReader.h"
#include "Map/AnimationIntroductionScene.h"
#include "Map/CalendarLayer.h"
#include "Map/HospitalClinicScene.h"
#include "MiniGames/MiniGameMainPage.h"
#include "UICommon/CommonUILayer.h"
#include "UICommon/GameGuideLayer.h"
#include "UICommon/SceneLayout.h"
#include "UICommon/StartScene.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListener.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/layout/Timeline.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"

QP_CCS_READER(MapScene);

namespace {

constexpr const char* kTouchSound = "sound/touch.mp3";
constexpr int kBadgePulseTag = 0x4d4150;  // "MAP"

GameDataService* gameData() { return qp::Singleton<GameDataService>::getInstance(); }
void playTouchSound() { engine::AudioEngine::getInstance()->playEffect(kTouchSound); }
void replaceWith(engine::Scene* scene) { engine::Director::getInstance()->replaceScene(scene); }

/// Scale to 0.5 in 0.2 s, then back to 1.0 in 0.2 s with a bounce.
void bounce(engine::Node* node) {
    // startWalk passes the result of getPlaceButton directly, and that is null when the layout
    // lacks the button.
    if (!node) return;
    node->runAction(engine::Sequence::create(engine::ScaleTo::create(0.2f, 0.5f),
                                             engine::EaseBounceOut::create(engine::ScaleTo::create(0.2f, 1.0f))));
}

}  // namespace

engine::Scene* MapScene::scene() { return scenelayout::sceneOfLayout<MapScene>(kLayout, "MapScene", 0, kLayerTag); }

bool MapScene::init() {
    if (!LXIAPScene::init()) return false;
    // This is the upper limit for a walk, and openHomeCallback compares the main level with it to
    // recognise the last stop of the day.
    lastLevel = GameDataService::HOM;
    return true;
}

// The strings must match the callback names stored in the layout exactly, including the small h in
// "openhandBook". backCallback is absent because onEnter attaches it to the bar's back button in
// code.
engine::layout::ClickCallback MapScene::onLocateClickCallback(const std::string& name) {
    return qp::locateClickCallback(this, name,
                                   {{"openHomeCallback", &MapScene::openHomeCallback},
                                    {"openGymnasiumCallback", &MapScene::openGymnasiumCallback},
                                    {"openPhotoStudioCallback", &MapScene::openPhotoStudioCallback},
                                    {"openParkCallback", &MapScene::openParkCallback},
                                    {"openShopCallback", &MapScene::openShopCallback},
                                    {"openhandBook", &MapScene::openhandBook},
                                    {"openMinigame", &MapScene::openMinigame},
                                    {"onBackCallback", &MapScene::onBackCallback}});
}

// ---- the layout's nodes -----------------------------------------------------------------------------

engine::Node* MapScene::pathNode() const {
    // The lookup goes one parent at a time because tags repeat across the tree: 1 is the path
    // holder here, but also the hospital's place button and the marker inside a button.
    engine::Node* holder = getChildByTag(kPathHolderTag);
    return holder ? holder->getChildByTag(kPathTag) : nullptr;
}

engine::Node* MapScene::getPlacePoint(int tag) const {
    engine::Node* path = pathNode();
    return path ? path->getChildByTag(tag) : nullptr;
}

engine::Node* MapScene::getPlaceButton(int tag) const {
    // _bg is filled on the first onEnter; before that the node is searched for by name, so the
    // lookup also works on a map that has not been entered yet.
    engine::Node* bg = _bg ? _bg : rewards::seek(const_cast<MapScene*>(this), "bg");
    return bg ? bg->getChildByTag(tag) : nullptr;
}

CalendarLayer* MapScene::getCalendar() const {
    engine::Node* holder = getChildByTag(kCalendarHolderTag);
    // The result is null both when the holder or child is missing and when the child is of another
    // type, so callers need a single check.
    return holder ? dynamic_cast<CalendarLayer*>(holder->getChildByTag(kCalendarTag)) : nullptr;
}

// The road runs out through 4, 3, 2 to the hospital at 1 and returns the same way, so both
// directions use one list of rising indices. Level 1 walks from 0 to 4, which is P0, P4, P3, P2,
// P1; level 2 walks from 4 to 5, which is P1 to P2; level 5 walks from 7 to 8, which is P4 to P0.
// With fewer than five points the road is empty.
std::vector<engine::Vec2> MapScene::walkPath(const std::vector<engine::Vec2>& p) {
    if (p.size() < kPlaces) return {};
    return {p[0], p[4], p[3], p[2], p[1], p[2], p[3], p[4], p[0]};
}

// ---- entry ------------------------------------------------------------------------------------------

void MapScene::onEnter() {
    LXIAPScene::onEnter();
    BXAD::showAD(false, true, 0);
    GameDataService* data = gameData();
    // onEnter runs again when a pushed scene such as the arcade is popped. The flag keeps the
    // one-time setup from running twice, which would add a second figure to the path.
    if (getOnEnterFirstLoad()) {
        setOnEnterFirstLoad(false);
        // The panel keeps its width and loses its height.
        if (engine::Node* ad = rewards::seek(this, "ADPanel")) ad->setContentSize(engine::Size(ad->getContentSize().width, 0));
        _bg = rewards::seek(this, "bg");
        if (_bg)
            qp::Singleton<qp::QPUIHelper>::getInstance()->fixNodeWithContentMode(_bg, this, qp::QPUIHelper::ContentModeFill);
        else
            engine::log("MapScene: no \"bg\"");
        if (!ChargingBoostNode::getBoostAutoShow()) qp::DailyBonusService::getInstance()->checkAndShowDailyBonus();

        if (auto* bar = dynamic_cast<CommonUILayer*>(rewards::seek(this, "CommonUILayer"))) {
            rewards::playTimeline(bar, kCommonUILayout, "showWithoutAnimation", false);
            for (engine::ui::Button* button :
                 {bar->getMiniGameButton(), bar->getCloseButton(), bar->getNextButton(), bar->getMoreButton()})
                if (button) button->setVisible(false);
            if (engine::ui::Button* back = bar->getBackButton())
                back->addClickEventListener([this](engine::Ref* sender) { backCallback(sender); });
        } else {
            engine::log("MapScene: no \"CommonUILayer\"");
        }

        // Day 1 has no morning stop at home. The home button stays disabled until the main level
        // passes PHS, and a level still at HND is moved on to WPL together with the current place.
        // refreshButton starts at tag 1, so it does not undo the state of the home button.
        if (data->getCurrentDay() == 1) {
            if (auto* home = dynamic_cast<engine::ui::Widget*>(getPlaceButton(GameDataService::HND)))
                home->setEnabled(data->getCurrentMainLevel() > GameDataService::PHS);
            if (data->getCurrentMainLevel() == GameDataService::HND) {
                data->setMainLevel(GameDataService::WPL);
                data->setCurrentPlace(GameDataService::WPL);
            }
        }

        _player = MapPlayerNode::create(false, kWalkSpeed);
        engine::Node* path = pathNode();
        if (_player && path) {
            // The figure reports the end of its walk through this delegate, which leads to
            // moveIsFinished.
            _player->setDelegate(this);
            std::vector<engine::Vec2> points;
            for (int tag = 0; tag < kPlaces; ++tag) {
                engine::Node* point = getPlacePoint(tag);
                // A missing point still takes a slot, at the origin, so that the later points keep
                // the index equal to their tag, as walkPath expects.
                points.push_back(point ? point->getPosition() : engine::Vec2::ZERO);
                if (!point) engine::log("MapScene: no place point %d", tag);
            }
            _player->path = walkPath(points);
            const int place = data->getCurrentPlace();
            // This index counts place tags, not steps of the road. HOM has no point of its own and
            // shares point 0 with the morning home; a current place of 3 stays 3 and puts the
            // figure on the park's point.
            playerPointIndex = place == GameDataService::HOM ? 0 : place;
            if (playerPointIndex >= 0 && playerPointIndex < kPlaces) _player->setPosition(points[playerPointIndex]);
            path->addChild(_player, 1, kPlayerName);
        } else {
            // Without a path there is nothing to walk in, so the pointer is dropped and later code
            // tests _player alone.
            if (!path) engine::log("MapScene: no path node (tags %d, %d)", kPathHolderTag, kPathTag);
            _player = nullptr;
        }

        // Closing the calendar resumes the flow that onEnterTransitionDidFinish left when it
        // popped it or found it already open.
        if (CalendarLayer* calendar = getCalendar()) calendar->setCloseCallback([this] { onShowGuaidFinger(); });
    }

    if (engine::Node* badge = rewards::seek(this, "new")) {
        // The badge is handled on every entry, because the count may have changed while another
        // scene was on top of the map.
        badge->setVisible(qp::Singleton<HandBookService>::getInstance()->dirtyHandBookNodeCount() != 0);
        // An earlier pulse is stopped first, otherwise each return to the map would add another
        // one to the same node. The scale is then reset, since the pulse may have been stopped
        // halfway. One round lasts 0.2 + 0.2 + 1.0 = 1.4 s.
        badge->stopActionByTag(kBadgePulseTag);
        badge->setScale(1.0f);
        engine::Action* pulse = engine::RepeatForever::create(
            engine::Sequence::create(engine::ScaleTo::create(0.2f, 1.2f), engine::ScaleTo::create(0.2f, 1.0f),
                                     engine::DelayTime::create(1.0f)));
        pulse->setTag(kBadgePulseTag);
        badge->runAction(pulse);
    }
    refreshButton();
    // The volume is set on each entry because the place scenes set their own.
    engine::AudioEngine::getInstance()->setMusicVolume(0.8f);
}

void MapScene::onEnterTransitionDidFinish() {
    LXIAPScene::onEnterTransitionDidFinish();
    CalendarLayer* calendar = getCalendar();
    if (!calendar) {
        engine::log("MapScene: no calendar (tags %d, %d)", kCalendarHolderTag, kCalendarTag);
        return;
    }
    // An open calendar takes precedence; its close callback decides what comes next.
    if (calendar->isPopped()) return;
    GameDataService* data = gameData();
    if (!data->isMainLevelDirty()) {
        onShowGuaidFinger();
        return;
    }
    const int level = data->getCurrentMainLevel();
    // These are the two ways a day begins: at home, or at WPL on day 1, where onEnter has skipped
    // home. The finger waits until the calendar closes.
    if (level == GameDataService::HND || (level == GameDataService::WPL && data->getCurrentDay() == 1)) {
        popCalendar();
        data->setMainLevelDirty(false);
        return;
    }
    // The flag is cleared even when the level is past the last stop and no walk starts. After a
    // walk has started, the cleared flag lets moveIsFinished reach the finger branch instead of
    // starting the same walk again.
    if (level <= lastLevel) startWalk(level);
    data->setMainLevelDirty(false);
}

void MapScene::onExit() {
    LXIAPScene::onExit();
    // Leaving in the middle of a walk would otherwise keep the touch-blocking layer on the map, as
    // moveIsFinished may not have run.
    removeSwallowListener();
}

// ---- the calendar, the finger and the walk ----------------------------------------------------------

void MapScene::popCalendar() {
    if (CalendarLayer* calendar = getCalendar())
        calendar->popLayer();
    else
        engine::log("MapScene: no calendar to pop");
    scheduleOnce([](float) { engine::AudioEngine::getInstance()->playEffect("sound/full_game_in.mp3"); }, 0.2f,
                 "delayPopCalendarSound");
}

void MapScene::onShowGuaidFinger() {
    GameDataService* data = gameData();
    const int level = data->getCurrentMainLevel();
    const int tag = buttonTagOf(level);
    const bool newDay = level == GameDataService::HND;
    const bool firstDayStart = level == GameDataService::WPL && data->getCurrentDay() == 1;
    // The finger is due when no move is pending or when the day starts in place. Otherwise the
    // calendar was closed with a move still pending, and the code below starts that walk; its end
    // comes back here with the flag cleared.
    if (!data->isMainLevelDirty() || newDay || firstDayStart) {
        data->setMainLevelDirty(false);
        engine::Node* point = getPlacePoint(tag);
        auto* guide = dynamic_cast<GameGuideLayer*>(rewards::seek(this, "GameGuideLayer"));
        if (point && guide && point->getParent()) {
            const engine::Size size = point->getContentSize();
            const engine::Vec2 anchor = point->getAnchorPoint();
            engine::Vec2 world = point->getParent()->convertToWorldSpace(point->getPosition());
            // getPosition gives the anchor point, while the finger needs the middle of the node.
            // For a point of 80 by 60 with anchor (0, 0) this adds 40 and 30; with anchor (0.5,
            // 0.5) it adds nothing.
            world.x += (0.5f - anchor.x) * size.width;
            world.y += (0.5f - anchor.y) * size.height;
            guide->showClickGuide(world, std::to_string(tag));
        } else {
            engine::log("MapScene: no finger for place %d", tag);
        }
        engine::Node* button = getPlaceButton(tag);
        if (engine::Node* marker = button ? button->getChildByTag(kMarkerTag) : nullptr) {
            marker->setVisible(true);
            // The marker grows from almost nothing in 0.5 s, rests for 0.5 s and then swells once
            // to 1.2 and back, 1.4 s in all.
            marker->setScale(0.01f);
            marker->runAction(engine::Sequence::create(engine::EaseBackOut::create(engine::ScaleTo::create(0.5f, 1.0f)),
                                                       engine::DelayTime::create(0.5f), engine::ScaleTo::create(0.2f, 1.2f),
                                                       engine::ScaleTo::create(0.2f, 1.0f)));
        }
        return;
    }
    if (level > lastLevel) return;
    data->setMainLevelDirty(false);
    startWalk(level);
}

void MapScene::startWalk(int level) {
    // Level 0 has no road, since the day starts at home, and levels above the last would run past
    // index 8.
    if (level < GameDataService::WPL || level > lastLevel) return;
    bounce(getPlaceButton(buttonTagOf(level)));
    if (_player)
        _player->moveFromTo(walkFrom(level), walkTo(level), MapPlayerNode::EndFaceNone);
    else
        engine::log("MapScene: no figure to walk");
    // The block lasts until moveIsFinished or onExit removes it, so no place can be opened while
    // the figure is on its way.
    addSwallowListener();
}

void MapScene::moveIsFinished(int) {
    // The place is stored on arrival, not at the start, and the next map puts the figure there.
    // The cast relies on main levels and SCENE values sharing the same numbers.
    gameData()->setCurrentPlace(static_cast<GameDataService::SCENE>(gameData()->getCurrentMainLevel()));
    onShowGuaidFinger();
    removeSwallowListener();
}

void MapScene::refreshButton() {
    const int level = gameData()->getCurrentMainLevel();
    // At main level 3, buttons 1 to 3 are enabled and button 4 is not; at level 5 all four are.
    // Places already visited stay open.
    for (int tag = 1; tag < kPlaces; ++tag)
        if (auto* button = dynamic_cast<engine::ui::Widget*>(getPlaceButton(tag))) button->setEnabled(tag <= level);
}

void MapScene::addSwallowListener() {
    // The layer's name doubles as the sign that touches are already blocked, so repeated calls do
    // not stack layers that a single removal would leave behind.
    if (getChildByName(kSwallowLayerName)) return;
    engine::ui::Layout* layer = engine::ui::Layout::create();
    layer->setAnchorPoint(engine::Vec2::ZERO);
    layer->setContentSize(engine::Director::getInstance()->getWinSize());
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    // Returning true claims the touch, and swallowing then keeps it from the nodes below. The high
    // z-order puts the layer in front of the buttons, since listeners of this kind are asked in
    // drawing order.
    listener->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, layer);
    addChild(layer, kSwallowLayerOrder, kSwallowLayerName);
}

void MapScene::removeSwallowListener() { removeChildByName(kSwallowLayerName, true); }

// ---- buttons ------------------------------------------------------------------------------------------

void MapScene::backCallback(engine::Ref*) {
    playTouchSound();
    replaceWith(StartScene::scene());
}

void MapScene::changeScene(int n) { replaceWith(AnimationIntroductionScene::scene(n)); }

void MapScene::openHomeCallback(engine::Ref*) {
    // Home is both the first and the last stop of the day. At main level 5 it opens intro 5, at
    // any other level intro 0.
    replaceWith(AnimationIntroductionScene::scene(gameData()->getCurrentMainLevel() == lastLevel ? 5 : 0));
}

void MapScene::openGymnasiumCallback(engine::Ref*) {
    playTouchSound();
    replaceWith(HospitalClinicScene::scene());
}

void MapScene::openPhotoStudioCallback(engine::Ref*) {
    playTouchSound();
    replaceWith(AnimationIntroductionScene::scene(1));
}

void MapScene::openParkCallback(engine::Ref*) {
    playTouchSound();
    replaceWith(AnimationIntroductionScene::scene(2));
}

void MapScene::openShopCallback(engine::Ref*) {
    playTouchSound();
    replaceWith(AnimationIntroductionScene::scene(3));
}

void MapScene::openhandBook(engine::Ref*) {
    playTouchSound();
    replaceWith(HandBookScene::scene());
}

void MapScene::openMinigame(engine::Ref*) {
    playTouchSound();
    qp::Singleton<GameAnalyticsService>::getInstance()->enterMiniGamePage("FromMapScene");
    // The arcade is pushed, not swapped in, so this map stays on the stack and onEnter runs again
    // on return with the first-load part skipped.
    engine::Director::getInstance()->pushScene(MiniGameMainPage::scene());
}

void MapScene::onBackCallback(engine::Ref*) { replaceWith(StartScene::scene()); }
