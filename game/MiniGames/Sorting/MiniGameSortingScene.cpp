/*
 * Plays a swipe-sorting round in which touches only record a verdict and the update step carries
 * it out. init draws the box kinds, deals the stack from them and then places the boxes;
 * onTouchesMoved hands a long enough sideways move to judgeSwipe, which sets _correct, _phase and
 * _busy. ChangeSortArray then starts the flight or the blink, waits kSettleFrames steps, and for a
 * correct swipe removes the item, counts it and opens boxes. While _busy is set no further swipe
 * is judged.
 */
#include "MiniGames/Sorting/MiniGameSortingScene.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "App/GameApplication.h"
#include "MiniGames/MiniGameFrame.h"
#include "MiniGames/MiniGameService.h"
#include "MiniGames/MiniGameUtil.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Actions.h"
#include "engine/core/Event.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

MINIGAME_REGISTER_SCENE(3, MiniGameSortingScene::scene);

namespace {

// Tied to kSettleFrames: 0.25 s is 15 steps at 60 a second, so the moves are about over when
// ChangeSortArray removes the item. Change both together.
constexpr float kFlight = 0.25f;     // the sorted item's flight and the stack's step down
constexpr float kFlightScale = 0.1f;
constexpr float kBlink = 0.25f;
constexpr int kBlinks = 5;
constexpr int kMaxRun = 3;           // one box's items in a row at most
constexpr int kKinds = 16;

// Where each box stands, as fractions of the design size, and whether it shows from the start.
struct BoxPlace {
    float x, y;
    bool open;
};
constexpr BoxPlace kBoxes[4] = {{0.2f, 0.1f, true}, {0.8f, 0.1f, true}, {0.8f, 0.3f, false}, {0.2f, 0.3f, false}};

std::string itemPicture(int kind) { return MiniGameUtil::getSortingPath(("d" + std::to_string(kind) + ".png").c_str()); }

engine::Sprite* pictureSprite(const std::string& file) {
    engine::Sprite* sprite = engine::Sprite::create(file);
    if (!sprite) {
        engine::log("sorting: no picture \"%s\"", file.c_str());
        sprite = engine::Sprite::create();
    }
    return sprite;
}

void playSound(const std::string& file) {
    engine::AudioEngine::getInstance()->playEffect("sound/MiniGames/Sorting/" + file);
}

}  // namespace

// ---- an item ----

SortActor* SortActor::createWithKind(int kind) {
    auto* item = new SortActor();
    if (!item->init()) {
        item->release();
        return nullptr;
    }
    item->autorelease();
    item->_kind = kind;
    item->_picture = pictureSprite(itemPicture(kind));
    item->_picture->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    item->addChild(item->_picture);
    return item;
}

// ---- the game ----

bool MiniGameSortingScene::init() {
    if (!MiniGameBaseLayer::init()) return false;
    _designSize = kMiniGameSizeDevice;
    _content = engine::Layer::create();
    MiniGameUtil::scaleLayerToMiddleTop(_content.get(), _designSize);
    addChild(_content.get(), 1);

    // Must come after _content and _designSize are set, since dealing an item uses both, and
    // before the box loop, which reads _kinds for the picture on each box.
    InitSortArray();

    const float w = _designSize.width, h = _designSize.height;
    engine::Sprite* frame = pictureSprite(MiniGameUtil::getSortingPath("kuang.png"));
    frame->setPosition(engine::Vec2(0.5f * w, 0.2f * h));
    _content->addChild(frame);

    for (int box = 0; box < 4; ++box) {
        engine::Sprite* sprite = pictureSprite(MiniGameUtil::getSortingPath("xiangzi.png"));
        sprite->setTag(kBoxTag + box);
        sprite->setName("box" + std::to_string(box));
        sprite->setScale(0.8f);
        _boxPositions[box] = engine::Vec2(kBoxes[box].x * w, kBoxes[box].y * h);
        sprite->setPosition(_boxPositions[box]);
        sprite->setVisible(kBoxes[box].open);
        engine::Sprite* kind = pictureSprite(itemPicture(_kinds[box]));
        kind->setScale(0.6f);
        const engine::Size size = sprite->getContentSize();
        kind->setPosition(engine::Vec2(0.5f * size.width, 0.4f * size.height));
        sprite->addChild(kind);
        _content->addChild(sprite);
    }

    scheduleUpdate();
    setTouchEnabled(true);
    return true;
}

void MiniGameSortingScene::InitSortArray() {
    ConfirmActorId();
    for (int slot = 0; slot < kStack; ++slot) SortInitOneActor(slot);
}

void MiniGameSortingScene::ConfirmActorId() {
    for (int box = 0; box < 4; ++box) {
        bool repeated = true;
        while (repeated) {
            _kinds[box] = createRandomInt(1, kKinds);
            repeated = false;
            for (int before = 0; before < box; ++before) repeated = repeated || _kinds[before] == _kinds[box];
        }
    }
}

int MiniGameSortingScene::boxOfKind(int kind) const {
    for (int box = 0; box < 4; ++box)
        if (_kinds[box] == kind) return box;
    return -1;
}

int MiniGameSortingScene::confirmNameId() {
    for (;;) {
        const int d = createRandomInt(0, 99);
        int box;
        // With d from 0 to 99, two boxes split 51 to 49. A newly opened box is favoured: with
        // three open, box 2 gets 0 to 40, box 1 gets 41 to 70 and box 0 the rest; with four, box 3
        // gets 0 to 30 and box 2 gets 31 to 60.
        if (_openBoxes <= 2) {
            box = d < 51 ? 1 : 0;
        } else if (_openBoxes == 3) {
            box = d > 70 ? 0 : d < 41 ? 2 : 1;
        } else {
            box = d > 80 ? 0 : d > 60 ? 1 : d > 30 ? 2 : 3;
        }
        // _lastBox and _run carry over between calls, so the limit spans separate deals. After 1,
        // 1, 1 another 1 is thrown away and the loop draws again.
        if (box != _lastBox) {
            _lastBox = box;
            _run = 1;
            return box;
        }
        if (_run < kMaxRun) {
            ++_run;
            return box;
        }
    }
}

void MiniGameSortingScene::SortInitOneActor(int slot) {
    SortActor* item = SortActor::createWithKind(_kinds[confirmNameId()]);
    if (!item) return;
    const float height = item->getPicture()->getContentSize().height;
    // Only the picture is placed, not the item, so picture positions can be compared directly with
    // _boxPositions when the flight is set up. Slot 0 lands at the centre of the frame drawn at
    // 0.2 of the height.
    item->getPicture()->setPosition(engine::Vec2(0.5f * _designSize.width, 0.2f * _designSize.height + slot * height));
    item->setName("sortItem");
    _content->addChild(item, 1);
    _items.emplace_back(item);
}

void MiniGameSortingScene::onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event*) {
    if (touches.empty() || !touches.front()) return;
    // A touch that begins while a swipe settles sorts nothing, not even once the settling is over: it
    // would be judged from where the earlier swipe began.
    if (_busy) {
        _touchUsed = true;
        return;
    }
    if (_touchUsed) return;
    _swipeStart = convertToNodeSpace(touches.front()->getLocation());
}

void MiniGameSortingScene::onTouchesMoved(const std::vector<engine::Touch*>& touches, engine::Event*) {
    // Swipes count only while the clock runs: a swipe slipping past the count-down or the game-over
    // panel must not score outside the game's time.
    if (_busy || _touchUsed || _state != 0 || touches.empty() || !touches.front() || _items.empty()) return;
    const engine::Vec2 at = convertToNodeSpace(touches.front()->getLocation());
    const float dx = at.x - _swipeStart.x;
    // Only the sideways distance counts: on a width of 640 the finger must travel more than 64,
    // and the swipe must have begun in the lower 0.4 of the height.
    if (std::fabs(dx) <= 0.1f * _designSize.width || _swipeStart.y >= 0.4f * _designSize.height) return;
    judgeSwipe(dx > 0);
}

void MiniGameSortingScene::onTouchesEnded(const std::vector<engine::Touch*>&, engine::Event*) { _touchUsed = false; }

void MiniGameSortingScene::onTouchesCancelled(const std::vector<engine::Touch*>&, engine::Event*) { _touchUsed = false; }

void MiniGameSortingScene::judgeSwipe(bool right) {
    const int kind = _items.front()->getKind();
    // A right swipe fills box 1 (and box 2 once it is open), a left swipe box 0 (and box 3).
    const int near = right ? 1 : 0;
    // With three boxes open a left swipe is also compared with box 3, still hidden. That never
    // matches, because confirmNameId deals box 3's kind only once _openBoxes is 4.
    const int far = right ? 2 : 3;
    int target = -1;
    if (kind == _kinds[near]) {
        target = near;
    } else if (_openBoxes > 2 && kind == _kinds[far]) {
        target = far;
    }
    _correct = target >= 0;
    if (_correct) _flightTarget = _boxPositions[target];
    _phase = 1;
    _busy = true;
    // Stops a finger that stays down from sorting the next item when this swipe has settled.
    _touchUsed = true;
}

void MiniGameSortingScene::update(float) {
    // The clock goes first: when the game ends in this step, _busy is cleared and ChangeSortArray
    // returns at once, so a swipe still in flight is not counted.
    GameTimeUpdate();
    ChangeSortArray();
}

void MiniGameSortingScene::ChangeSortArray() {
    if (!_busy || _items.empty()) return;
    if (_phase == 1) {
        _phase = 2;
        _settleCounter = 0;
        if (_correct) {
            playSound("slRight" + std::to_string(createRandomInt(1, 3)) + ".mp3");
            // The new item is dealt one slot above the stack before the loop, so that it steps
            // down with the others. For the settling time there are five items: the first flies
            // off and each other one takes the position of the one before it, slot 4 to 3 down to
            // 1 to 0.
            SortInitOneActor(kStack);
            for (size_t k = 0; k < _items.size(); ++k) {
                engine::Sprite* picture = _items[k]->getPicture();
                if (k == 0) {
                    picture->runAction(engine::Spawn::create(engine::MoveTo::create(kFlight, _flightTarget),
                                                             engine::ScaleTo::create(kFlight, kFlightScale)));
                } else {
                    picture->runAction(engine::MoveTo::create(kFlight, _items[k - 1]->getPicture()->getPosition()));
                }
            }
        } else {
            playSound("slWrong.mp3");
            _items.front()->getPicture()->runAction(engine::Blink::create(kBlink, kBlinks));
        }
        return;
    }
    if (++_settleCounter < kSettleFrames) return;
    _busy = false;
    _phase = 0;
    if (!_correct) return;  // the item stays at the bottom of the stack
    _correct = false;
    _items.front()->removeFromParentAndCleanup(true);
    _items.erase(_items.begin());
    ++_sortedCount;
    // The count grows by one, so each threshold is met exactly once. The replacement for the sixth
    // sorted item was dealt when its flight began, with two boxes open; the first item for box 2
    // can come with the seventh.
    if (_sortedCount == kThirdBoxAt) {
        if (engine::Node* box = _content->getChildByTag(kBoxTag + 2)) box->setVisible(true);
        _openBoxes = 3;
    } else if (_sortedCount == kFourthBoxAt) {
        if (engine::Node* box = _content->getChildByTag(kBoxTag + 3)) box->setVisible(true);
        _openBoxes = 4;
    }
    _score = _sortedCount;
}

void MiniGameSortingScene::GameTimeUpdate() {
    if (_state != 0) return;
    if (clockFrame(++_frames, kTimeLimit)) _busy = false;
}
