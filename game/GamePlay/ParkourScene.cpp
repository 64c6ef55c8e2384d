/*
 * Runs one race from the start line to the result panel. Set-up ends in the ready state; the first
 * frame after it starts the ride, and later frames scroll the road down, append a chunk when the
 * laid road runs short and let the road test for hits. _state gates everything: the road moves and
 * swipes steer only while it is StateRacing. When the hero's blood runs out, the state becomes
 * StateCrashed and the result panel follows; its buttons hide it first, then either leave the
 * scene or reset the same objects for another run.
 */
#include "GamePlay/ParkourScene.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "App/BXAD.h"
#include "App/GameAnalyticsService.h"
#include "App/GameApplication.h"
#include "App/GameDataService.h"
#include "App/JSBCommonFunctions.h"
#include "Extension/HandBookService.h"
#include "Framework/HCSVFile.h"
#include "Framework/QPUIHelper.h"
#include "Framework/Singleton.h"
#include "GamePlay/HeroSprite.h"
#include "GamePlay/MapNode.h"
#include "GamePlay/NewFollow.h"
#include "GamePlay/PropSprite.h"
#include "GamePlay/SpeedService.h"
#include "UICommon/SceneLayout.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/ActionsComposite.h"
#include "engine/core/ActionsInstant.h"
#include "engine/core/ActionsInterval.h"
#include "engine/core/Director.h"
#include "engine/core/Event.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/UserDefault.h"
#include "engine/layout/Loader.h"
#include "engine/layout/Timeline.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"

namespace {

/// "Images/gameplay/Parkour/parkourUI/ui_jb_<k>.png": the medal pictures 1 to 4 (5 is the empty slot).
std::string medalPicture(int k) { return "Images/gameplay/Parkour/parkourUI/ui_jb_" + std::to_string(k) + ".png"; }

void pulse(engine::Node* node) {
    node->runAction(engine::Sequence::create(engine::ScaleTo::create(0.2f, 1.2f), engine::ScaleTo::create(0.2f, 1.0f),
                                             nullptr));
}

}  // namespace

engine::Scene* ParkourScene::scene() { return scenelayout::sceneWith(ParkourScene::create(1, 1)); }

ParkourScene* ParkourScene::create(int a, int b) { return engine::createObject<ParkourScene>(a, b); }

// The steps depend on each other: the hero needs the road's tile size, both follow actions need
// the hero, and goStart comes last so that the ready state is set only once everything update()
// touches exists.
bool ParkourScene::init(int, int) {
    if (!engine::Layer::init()) return false;
    engine::AudioEngine::getInstance()->pauseMusic();
    _gameScore = 0;
    _chunkCount = 0;
    _themedChunkCount = 0;

    // Fully transparent: the layer serves as the tilted parent of road and hero, while the labels
    // added to the scene itself stay upright.
    _trackLayer = engine::LayerColor::create(engine::Color4B(0, 0, 0, 0));
    _trackLayer->setPosition(0, 80 * sizeScale);
    _trackLayer->setRotation3D(-20, 0, 0);
    _trackLayer->setScale(1.2f);
    addChild(_trackLayer);

    _road = MapNode::create(0);
    if (!_road) {
        engine::log("race: the road cannot be built");
        return false;
    }
    _trackLayer->addChild(_road, 0);

    _hero = HeroSprite::create(HeroTypeDefault);
    if (!_hero) return false;
    _hero->RunHeroAction(HeroWait, HeroStopNone);
    _hero->setPosition(getContentSize().width / 2, 115 * sizeScale);
    _hero->setMoveDistance(3 * _road->getTileSize().width);
    _trackLayer->addChild(_hero, 1);

    // The two axes are split over two nodes: the track layer follows the hero sideways, the road
    // follows it vertically. restart() and goOnPlay() stop the road's actions and must therefore
    // run its follow again, while the one on the track layer keeps running.
    _trackLayer->runAction(NewFollow::create(_hero, FollowHorizontal, engine::Rect::ZERO));
    _road->runAction(NewFollow::create(_hero, FollowVertical, engine::Rect::ZERO));

    initTapLayer();
    scheduleUpdate();
    goStart();
    return true;
}

// Shared by set-up and restart(), because AddGameScore() moves the label away from this place as
// the score gains digits.
engine::Vec2 ParkourScene::scoreLabelHome() const {
    return engine::Vec2(0.35f * getContentSize().width, 0.95f * getContentSize().height);
}

void ParkourScene::initTapLayer() {
    const engine::Size size = getContentSize();
    _scoreLabel = engine::ui::Text::create("0", "Helvetica-Bold", 30 * sizeScale);
    _scoreLabel->enableOutline(engine::Color4B(0, 0, 0, 255), static_cast<int>(2.5f * sizeScale));
    _scoreLabel->setName("score");
    _scoreLabel->setPosition(scoreLabelHome());
    addChild(_scoreLabel);
    for (int i = 0; i < 3; ++i) {
        _medalSlots[i] = engine::Sprite::create(kEmptySlot);
        // A picture that does not load is replaced by a blank sprite, so later code can use the
        // slots and the cup without null checks.
        if (!_medalSlots[i]) _medalSlots[i] = engine::Sprite::create();
        _medalSlots[i]->setName("medal" + std::to_string(i + 1));
        _medalSlots[i]->setPosition(0.45f * size.width + 40 * sizeScale * float(i), 0.95f * size.height);
        addChild(_medalSlots[i]);
    }
    _cup = engine::Sprite::create(medalPicture(1));
    if (!_cup) _cup = engine::Sprite::create();
    _cup->setName("cup");
    _cup->setVisible(false);
    addChild(_cup);
    readConfig();
}

// When the file does not open the table stays empty and the next medal score becomes -1, so the
// race still runs, just without medals.
void ParkourScene::readConfig() {
    _medalLevel = 0;
    _medalTable.clear();
    qp::HCSVFile csv(",");
    if (csv.openFile(kMedalTable)) {
        for (const engine::ValueMap& row : csv.getData()) {
            auto level = row.find("level"), score = row.find("score");
            if (level == row.end() || score == row.end()) continue;
            _medalTable.emplace(level->second.asInt(), score->second.asInt());  // the first row of a level wins
        }
    }
    _nextMedalScore = medalScore(1);
}

// The -1 also serves as "no further medal": a score that counts up from 0 never equals it.
int ParkourScene::medalScore(int level) const {
    auto it = _medalTable.find(level);
    return it == _medalTable.end() ? -1 : it->second;
}

// The speed service is a shared instance that outlives the scene, so it is restarted here rather
// than trusted to be at its starting value.
void ParkourScene::goStart() {
    _state = StateReady;
    _medalLevel = 0;
    setTouchMode(TouchMode::ONE_BY_ONE);
    setTouchEnabled(true);
    SpeedService::getInstance()->restart();
}

void ParkourScene::onEnter() {
    engine::Layer::onEnter();
    JSBCommonFunctions* bridge = JSBCommonFunctions::getInstance();
    // The banner flag is used up here: it is passed on as 1 or 0 and then cleared, so entering
    // again passes 0 unless it has been set in the meantime.
    BXAD::showAD(false, true, bridge->getMopubBanner() ? 1 : 0);
    bridge->setMopubBanner(false);
}

// ---- the run ------------------------------------------------------------------------------------

void ParkourScene::update(float dt) {
    // The frame after init() or restart() only starts the ride and the finger hint; the road
    // begins to move on the next one.
    if (_state == StateReady) {
        _state = StateRacing;
        _hero->RunHeroAction(HeroRide, HeroStopAll);
        hintShow();
        return;
    }
    if (_state != StateRacing) return;
    // Tested before the scroll, so the road no longer moves on the frame that finds the blood
    // gone. The state changes at once, which keeps later frames out of this branch and GameOver()
    // from being scheduled again.
    if (_hero->getBlood() < 1) {
        _hero->stopAllActions();
        _state = StateCrashed;
        scheduleOnce(engine::scheduleSelector(&ParkourScene::GameOver), 1.0f);
        return;
    }
    // The speed is in units per second, so the distance does not depend on the frame rate: at
    // speed 300 a frame of 0.02 s moves the road down by 6.
    _road->setPositionY(_road->getPositionY() - SpeedService::getInstance()->getSpeed() * dt);
    const float laid = _road->getMapsHeight();
    // True once the top end of the laid road, its position plus its height, has come down to 960
    // scaled units. With sizeScale 1 and 2000 laid, that is at y = -1040 or lower. The height is
    // read before addMap() because the same value is handed to it for the new chunk.
    if (_road->getPositionY() <= 960 * sizeScale - laid) {
        ++_chunkCount;
        // Odd chunks are themed and cycle through maps 1 to 4: chunks 1, 3, 5 and 7 take maps 1,
        // 2, 3 and 4, and chunk 9 takes map 1 again. Even chunks use map 0 and also call
        // startAddSpeed(), so that happens once every two chunks.
        if (_chunkCount % 2 == 1) {
            _road->addMap(_themedChunkCount % 4 + 1, 0, _chunkCount, laid);
            ++_themedChunkCount;
        } else {
            SpeedService::getInstance()->startAddSpeed();
            _road->addMap(0, 0, _chunkCount, laid);
        }
    }
    // Comes after the scroll and any new chunk, so hits are tested against this frame's road
    // position.
    _road->collideWithHero(_hero);
}

// Returning true claims the touch; without it no move events would follow. Each new touch allows
// one lane change again.
bool ParkourScene::onTouchBegan(engine::Touch* touch, engine::Event*) {
    _swipeStart = touch->getLocation();
    _canSteer = true;
    return true;
}

void ParkourScene::onTouchMoved(engine::Touch* touch, engine::Event*) {
    if (_state != StateRacing || !_canSteer) return;
    _swipeCurrent = touch->getLocation();
    // Measured from where the touch began, not from the last event, so a slow drag adds up: from x
    // = 200, reaching 191 does nothing and 190 steers left.
    const float dx = _swipeCurrent.x - _swipeStart.x;
    if (std::fabs(dx) >= 10) {  // not scaled: a swipe is a swipe on any screen
        // Lane 3 is the rightmost and lane 1 the leftmost. A swipe towards the edge the hero
        // already rides on does not use up the touch, so the same finger can still steer back once
        // it is 10 units past its start on the other side.
        if (dx > 0 && _hero->getRoadId() != 3 && _hero->getBlood() > 0) {
            _hero->RunHeroAction(HeroMoveRight, HeroStopNone);
            _canSteer = false;
        } else if (dx < 0 && _hero->getRoadId() != 1 && _hero->getBlood() > 0) {
            _hero->RunHeroAction(HeroMoveLeft, HeroStopNone);
            _canSteer = false;
        }
    }
    _swipeCurrent = engine::Vec2::ZERO;
}

void ParkourScene::onTouchEnded(engine::Touch*, engine::Event*) {}

void ParkourScene::onTouchCancelled(engine::Touch*, engine::Event*) {}

// The finger appears after half a second, slides from 70% to 30% of the width, hides for 1.5 s and
// slides back. If its picture is missing, the race simply goes on without the hint.
void ParkourScene::hintShow() {
    const engine::Size size = getContentSize();
    engine::Sprite* finger = engine::Sprite::create(kFinger);
    if (!finger) return;
    finger->setName("finger");
    finger->setScale(0.7f);
    finger->setPosition(0.7f * size.width, 0.5f * size.height);
    finger->setVisible(false);
    addChild(finger, 5);
    finger->runAction(engine::Sequence::create(
        engine::DelayTime::create(0.5f), engine::Show::create(),
        engine::MoveBy::create(0.4f, engine::Vec2(-0.4f * size.width, 0)), engine::Hide::create(),
        engine::DelayTime::create(1.5f), engine::Show::create(),
        engine::MoveBy::create(0.4f, engine::Vec2(0.4f * size.width, 0)), engine::Hide::create(), nullptr));
}

// ---- score and medals ---------------------------------------------------------------------------

void ParkourScene::showMedals(engine::Sprite* const sprites[3], int n, bool withPulse) {
    // Every three levels share one picture, and the slots fill from the left. Level 4 shows
    // picture 2 in the first slot and two empty ones, level 5 shows it twice, level 6 three times;
    // the four pictures thus cover levels 1 to 12. At level 0 the sprites stay as they are.
    if (n <= 0) return;
    const std::string empty = kEmptySlot;
    int newest = 0;
    if (n % 3 == 1) {
        sprites[0]->setTexture(medalPicture(n / 3 + 1));
        sprites[1]->setTexture(empty);
        sprites[2]->setTexture(empty);
        newest = 0;
    } else if (n % 3 == 2) {
        sprites[0]->setTexture(medalPicture(n / 3 + 1));
        sprites[1]->setTexture(medalPicture(n / 3 + 1));
        sprites[2]->setTexture(empty);
        newest = 1;
    } else {
        for (int i = 0; i < 3; ++i) sprites[i]->setTexture(medalPicture(n / 3));
        newest = 2;
    }
    if (withPulse) pulse(sprites[newest]);
}

void ParkourScene::AddGameScore() {
    ++_gameScore;
    // An exact match is enough because the score grows by one at a time. It also means the table's
    // scores must rise with the level: a threshold at or below the current score is never met, and
    // it holds back all later levels.
    if (_gameScore == _nextMedalScore) {
        ++_medalLevel;
        _nextMedalScore = medalScore(_medalLevel + 1);
        showMedals(_medalSlots, _medalLevel, true);
        cupShow();
    }
    // Each digit from the third on shifts the label 10 scaled units further from the medal slots
    // to its right, so at 1000 it stands 20 left of its home.
    if (_gameScore == 100 || _gameScore == 1000 || _gameScore == 10000)
        _scoreLabel->setPositionX(_scoreLabel->getPositionX() - 10 * sizeScale);
    _scoreLabel->setString(std::to_string(_gameScore));
}

void ParkourScene::cupShow() {
    // Stops a cup still growing from the previous medal and resets what that animation changed;
    // the fade ends at opacity 0, so without the reset the cup would stay unseen.
    _cup->stopAllActions();
    _cup->setScale(4.0f);
    _cup->setOpacity(128);
    // Rounds up to the group of three, matching the newest medal: levels 1 to 3 give picture 1,
    // level 4 gives picture 2.
    _cup->setTexture(medalPicture((_medalLevel + 2) / 3));
    _cup->setPosition(getContentSize().width / 2, getContentSize().height / 2);
    _cup->runAction(engine::Sequence::create(
        engine::Show::create(),
        engine::Spawn::create(engine::FadeOut::create(1.0f), engine::ScaleTo::create(1.0f, 10.0f), nullptr), nullptr));
}

// ---- the end of a run ---------------------------------------------------------------------------

void ParkourScene::GameOver(float) {
    qp::Singleton<GameAnalyticsService>::getInstance()->loadChartboost("LevelAnimationScene");
    engine::Node* panel = engine::layout::Loader::createNode(kResultLayout);
    if (!panel) {
        // without its panel the race would stand still for good: leave as "next" would
        engine::log("race: the result panel %s does not load", kResultLayout);
        ToResult();
        return;
    }
    // The tag is how hidePanelThen() and restart() find the panel again.
    addChild(panel, 0, kResultTag);
    panel->setPosition(getContentSize().width / 2, getContentSize().height / 2);

    qp::QPUIHelper* ui = qp::Singleton<qp::QPUIHelper>::getInstance();
    // A button missing from the layout, or not a widget, is skipped. The inner lambda copies the
    // callback because it runs long after this call has returned.
    auto listen = [&](const char* name, void (ParkourScene::*callback)(engine::Ref*)) {
        if (auto* button = dynamic_cast<engine::ui::Widget*>(ui->seekNodeByName(panel, name)))
            button->addClickEventListener([this, callback](engine::Ref* sender) { (this->*callback)(sender); });
    };
    listen("next", &ParkourScene::ToResultCallBack);
    listen("retry", &ParkourScene::restartCallBack);
    listen("closeButton", &ParkourScene::menuCloseCallback);

    engine::UserDefault* store = engine::UserDefault::getInstance();
    // The stored best never drops: with 120 saved, a run of 90 leaves 120. It is flushed at once,
    // before the player can leave.
    const int best = std::max(store->getIntegerForKey(kBestScoreKey, 0), _gameScore);
    store->setIntegerForKey(kBestScoreKey, best);
    store->flush();

    scenelayout::setNodeText(ui->seekNodeByName(panel, "nowScore"), std::to_string(_gameScore));
    scenelayout::setNodeText(ui->seekNodeByName(panel, "bestScore"), std::to_string(best));

    engine::Sprite* cups[3] = {};
    bool allCups = true;
    for (int i = 0; i < 3; ++i) {
        cups[i] = dynamic_cast<engine::Sprite*>(ui->seekNodeByName(panel, "cup" + std::to_string(i + 1)));
        allCups = allCups && cups[i];
    }
    // showMedals() writes to all three sprites unchecked, so a panel lacking one of them keeps its
    // own pictures.
    if (allCups) showMedals(cups, _medalLevel, false);

    if (engine::layout::Timeline* timeline = engine::layout::Loader::createTimeline(kResultLayout)) {
        panel->runAction(timeline);
        timeline->play("showAlert", false);
    }
}

void ParkourScene::hidePanelThen(void (ParkourScene::*then)()) {
    engine::Node* panel = getChildByTag(kResultTag);
    // one answer per panel: a second tap while it hides would leave (or restart) twice
    if (!panel || panel->getName() == "hiding") return;
    panel->setName("hiding");
    engine::layout::Timeline* timeline = engine::layout::Loader::createTimeline(kResultLayout);
    // Without the animation the chosen action runs immediately, so the buttons still work.
    if (!timeline) {
        (this->*then)();
        return;
    }
    panel->runAction(timeline);
    timeline->setLastFrameCallFunc([this, then] { (this->*then)(); });
    timeline->play("hideAlert", false);
}

void ParkourScene::ToResultCallBack(engine::Ref*) { hidePanelThen(&ParkourScene::ToResult); }

// Closing the panel takes the same way out as "next", so the race counts in both cases.
void ParkourScene::menuCloseCallback(engine::Ref*) { hidePanelThen(&ParkourScene::ToResult); }

void ParkourScene::restartCallBack(engine::Ref*) { hidePanelThen(&ParkourScene::restart); }

void ParkourScene::ToResult() {
    GameDataService* data = qp::Singleton<GameDataService>::getInstance();
    if (!data->isEnterFromHandBook()) {
        data->setSubLevelUp(GameDataService::PRK, 0);
        HandBookService* book = qp::Singleton<HandBookService>::getInstance();
        book->setHandBookNodeUnlockAtNo(book->getDataByTitle(kHandBookTitle).no, true);
    }
    // Undoes the pause made in init(); it has to happen before the scene is popped.
    engine::AudioEngine::getInstance()->resumeMusic();
    engine::Director::getInstance()->popScene();
}

// Reuses the nodes built by init() instead of building them again, so any new state belonging to a
// run must be reset here too. The update schedule and the touches are still on; setting StateReady
// is what lets the next frame start the ride.
void ParkourScene::restart() {
    removeChildByTag(kResultTag, true);
    _gameScore = 0;
    _chunkCount = 0;
    _themedChunkCount = 0;
    _medalLevel = 0;
    _nextMedalScore = medalScore(1);
    for (engine::Sprite* slot : _medalSlots) slot->setTexture(kEmptySlot);
    _scoreLabel->setString("0");
    _scoreLabel->setPosition(scoreLabelHome());

    _hero->RunHeroAction(HeroWait, HeroStopNone);
    _hero->setPosition(getContentSize().width / 2, 115 * sizeScale);
    _hero->restart();

    _road->setPosition(0, 0);
    // This also drops the road's vertical follow, hence the new one, made after hero and road are
    // back in their starting places.
    _road->stopAllActions();
    _road->runAction(NewFollow::create(_hero, FollowVertical, engine::Rect::ZERO));
    _road->restart(0);

    SpeedService::getInstance()->restart();
    _state = StateReady;
}

void ParkourScene::goOn(engine::Ref*) { goOnPlay(); }

// Continues the same run: score, medals and chunk counts stay, and going straight to StateRacing
// skips the ready frame and its hint.
void ParkourScene::goOnPlay() {
    _state = StateRacing;
    SpeedService* speed = SpeedService::getInstance();
    speed->setSpeed(speed->getStandardSpeed());
    _hero->RunHeroAction(HeroRide, HeroStopNone);
    _hero->setPosition(getContentSize().width / 2, 115 * sizeScale);
    _hero->restart();
    // Up is backwards, as update() moves the road down: at scale 1 a road at -3000 returns to
    // -2040, over a stretch already laid.
    _road->setPositionY(_road->getPositionY() + 960 * sizeScale);
    _road->stopAllActions();
    _road->runAction(NewFollow::create(_hero, FollowVertical, engine::Rect::ZERO));
}

void ParkourScene::menuSpeedUpCallBack(engine::Ref*) { SpeedService::getInstance()->startAddSpeed(); }

void ParkourScene::menuSpeedDownCallBack(engine::Ref*) { SpeedService::getInstance()->startDownSpeed(); }
