/*
 * Runs a timed tapping game on a three by three grid of holes. The scheduled createWhack turns the
 * seconds played into a stage, lets that stage's rule choose a mix of item types, writes the mix
 * into the wave slots and scatters them over free holes. Each item then rises, waits and sinks
 * through its own chain of actions, and a tap is accepted only in its up state. A tap that pays
 * shifts the clock for clocks and bombs, pops the item and starts a score label, whose end gives
 * the hole back. Budgets per stage, kept in _limits and _placed, steer how many special items the
 * rules hand out.
 */
#include "MiniGames/WhackBoo/MiniGameWhackBooLayer.h"

#include <cstdio>

#include "App/GameApplication.h"
#include "MiniGames/MiniGameFrame.h"
#include "MiniGames/MiniGameImageLabelSprite.h"
#include "MiniGames/MiniGameService.h"
#include "MiniGames/MiniGameUtil.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Actions.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

MINIGAME_REGISTER_SCENE(4, MiniGameWhackBooLayer::scene);

// Indexed by item type, as are kPoints and kTapSounds, so the three tables must keep the same
// order.
std::string picName[5] = {"coins1.png", "coinsx2.png", "coins2.png", "time.png", "bomb.png"};
const short MiniGameWhackBooLayer::kPoints[5] = {40, 200, 100, 5, -5};
int MiniGameWhackBooLayer::score = 0;

namespace {

constexpr float kRise = 0.3f;
constexpr float kStayLate = 1.5f;  // once more than 20 seconds are played, and for clocks and bombs
constexpr float kStay = 2.0f;
constexpr float kPop = 0.1f;
constexpr float kLabelRise = 0.3f;
constexpr float kLabelWait = 0.5f;
constexpr int kBonusSeconds = 5;
const char* const kTapSounds[5] = {"WhackBoo_normal.mp3", "WhackBoo_coin.mp3", "WhackBoo_normal.mp3",
                                   "WhackBoo_time.mp3", "WhackBoo_boom.mp3"};
const char* const kShieldSound = "WhackBoo_baohu.mp3";

std::string pack(const std::string& file) { return MiniGameUtil::getWhackBooPath(file.c_str()); }

engine::Sprite* pictureSprite(const std::string& file) {
    engine::Sprite* sprite = engine::Sprite::create(file);
    if (!sprite) {
        engine::log("whack game: no picture \"%s\"", file.c_str());
        sprite = engine::Sprite::create();
    }
    return sprite;
}

void playSound(const char* file) {
    engine::AudioEngine::getInstance()->playEffect(std::string("sound/MiniGames/WhackBoo/") + file);
}

// Gives 0 to n - 1. n must be above zero, which is why initWhackType checks for an empty list
// before it draws.
int drawBelow(int n) { return static_cast<int>(engine::Random::lrand48() % n); }

// What a wave brings: plain coins, double coins, shielded coins, clocks and bombs.
struct Mix {
    // The rules fill this by position and often stop early, leaving the rest at 0: Mix{0, 3, 1} is
    // three double coins and one shielded coin, without clocks or bombs.
    int n = 0, d = 0, s = 0, t = 0, b = 0;
};

// The draws of one wave: A once, and g drawn where a rule first needs it (a rule may ask for a new one).
class Draws {
public:
    Draws() : _a(drawBelow(1000)) {}
    int a() const { return _a; }
    // Keeps its number, so a chain of tests in one rule cuts a single draw into ranges: 45 fails g
    // <= 39 and passes g <= 59. A rule that has already narrowed g and wants the full 0 to 99
    // again must call renew() or fresh().
    int g() {
        if (_g < 0) _g = drawBelow(100);
        return _g;
    }
    /// The next g() is a new draw.
    void renew() { _g = -1; }
    int fresh() {
        renew();
        return g();
    }

private:
    int _a;
    int _g = -1;
};

// The early bands' rules for a wave of `slots` (3 or 4) items with double and shielded budgets `bd` and
// `bs` for this wave; `both` when the stage has both kinds left.
Mix budgetMix(int slots, int bd, int bs, bool both, Draws& r) {
    const int sum = bd + bs;
    if (sum >= 4) {
        const int g = r.g();
        if (g <= 39) return {1, 1, 1, 0, 0};
        // The range test keeps slots - bd from going below zero and otherwise passes the draw on.
        // With slots 3, bd 0, bs 4 and g 50, both this test and the next fail, and the wave
        // becomes two plain coins and one shielded.
        if (g <= 59 && bd >= 1 && bd <= 3) return {slots - bd, bd, 0, 0, 0};
        if (g <= 79 && bs >= 1 && bs <= 3) return {slots - bs, 0, bs, 0, 0};
        if (bs > 0) return {slots - 1, 0, 1, 0, 0};
        if (bd > 0) return {slots - 1, 1, 0, 0, 0};
        return {};
    }
    if (sum == 3) return {};
    const int g = r.g();
    if (g <= 39 && bd >= 1 && bd <= 2) return {slots - bd, bd, 0, 0, 0};
    if (g <= 79 && bs >= 1 && bs <= 2) return {slots - bs, 0, bs, 0, 0};
    // `both` looks at what the stage has left, not at the scaled budgets. If bd and bs were
    // rounded down to 0, a wave of three still gets one coin of each sort here.
    if (both) return {slots - 2, 1, 1, 0, 0};
    return {slots, 0, 0, 0, 0};
}

// A wave of two: a plain coin with a double or a shielded one, as the stage has them left.
Mix pairMix(int dL, int sL, Draws& r) {
    // Draws anew because init30To40Info may come here after its clock test failed, with g already
    // at 50 or more. Reusing that number would always pick the shielded coin.
    if (dL > 0 && sL > 0) return r.fresh() <= 49 ? Mix{1, 1, 0, 0, 0} : Mix{1, 0, 1, 0, 0};
    if (dL > 0) return {1, 1, 0, 0, 0};
    if (sL > 0) return {1, 0, 1, 0, 0};
    return {2, 0, 0, 0, 0};
}

// A wave of one in the early stages; `noDouble` / `noShield`: none of that kind placed in the stage yet.
Mix singleMix(int dL, int sL, bool noDouble, bool noShield, Draws& r) {
    if (dL > 0 && sL > 0) {
        const int g = r.g();
        // If the caller has already drawn g, this reads the same number: after the failed clock
        // test in init30To40Info it starts at 50, so only the shielded and the plain coin remain
        // possible.
        return g <= 32 ? Mix{0, 1, 0, 0, 0} : g <= 65 ? Mix{0, 0, 1, 0, 0} : Mix{1, 0, 0, 0, 0};
    }
    // While the stage has placed no double yet, the draw is overruled and a double comes for
    // certain.
    if (dL > 0) return r.g() <= 49 || noDouble ? Mix{0, 1, 0, 0, 0} : Mix{1, 0, 0, 0, 0};
    if (sL > 0) return r.g() <= 49 || noShield ? Mix{0, 0, 1, 0, 0} : Mix{1, 0, 0, 0, 0};
    return {1, 0, 0, 0, 0};
}

}  // namespace

// ---- a wave slot ----

whackSelectState* whackSelectState::create() {
    auto* slot = new whackSelectState();
    slot->autorelease();
    return slot;
}

// ---- an item ----

MiniGameWhackItem* MiniGameWhackItem::createWhackItem(const std::string& picture,
                                                      std::function<void(MiniGameWhackItem*)> selector) {
    auto* item = new MiniGameWhackItem();
    // The item is captured as a plain pointer because it holds this callback itself; a counted
    // reference would be a cycle that keeps the item alive.
    auto tap = [item, selector = std::move(selector)](engine::Ref*) {
        if (selector) selector(item);
    };
    if (!item->initWithNodes(pictureSprite(picture), pictureSprite(picture), pictureSprite(picture), tap)) {
        item->release();
        return nullptr;
    }
    item->setCascadeOpacityEnabled(true);
    item->initSprite();
    item->autorelease();
    return item;
}

void MiniGameWhackItem::initSprite() {
    _state = kDown;
    _type = kWhackNone;
    _shield = true;
    _taken = false;
    _fadeDone = true;
    _resetOnFade = true;
}

float MiniGameWhackItem::dynamicValue(float x) const { return MiniGameUtil::shouldShowHighRetinaImages() ? x : x / 2; }

void MiniGameWhackItem::showPicture(const std::string& file) {
    // All three states are swapped together, each with its own sprite, so that pressing the item
    // does not bring back the old picture.
    setNormalImage(pictureSprite(file));
    setSelectedImage(pictureSprite(file));
    setDisabledImage(pictureSprite(file));
}

void MiniGameWhackItem::goOut(const engine::Vec2& offset, int secondsPlayed) {
    setVisible(true);
    _state = kMoving;
    // Reads _type, so the type must be set before goOut is called. A visit lasts 0.3 + 2 + 0.3 s,
    // or 0.3 + 1.5 + 0.3 s for clocks, bombs and everything from second 21 on; taps count only in
    // the middle part.
    const float stay = secondsPlayed > 20 || _type == kWhackClock || _type == kWhackBomb ? kStayLate : kStay;
    runAction(engine::Sequence::create(
        engine::Spawn::create(engine::ScaleTo::create(kRise, 1.0f), engine::MoveBy::create(kRise, offset)),
        engine::CallFunc::create([this] { _state = kUp; }), engine::DelayTime::create(stay),
        engine::CallFunc::create([this, offset] { goIn(engine::Vec2(0, -offset.y)); })));
}

void MiniGameWhackItem::goIn(const engine::Vec2& offset) {
    _state = kMoving;
    // The move is relative and brings the item home only because it is the exact opposite of the
    // rise. Clearing _taken at the end is what makes the hole free for a later wave.
    runAction(engine::Sequence::create(
        engine::Spawn::create(engine::ScaleTo::create(kRise, 0.0f), engine::MoveBy::create(kRise, offset)),
        engine::CallFunc::create([this] {
            _state = kDown;
            _type = kWhackNone;
            _taken = false;
            setVisible(false);
        })));
}

void MiniGameWhackItem::bSelectedAndFadeOut() {
    _state = kMoving;
    _fadeDone = false;
    // Drops the pending goIn, which would otherwise lower the item and clear its type during the
    // pop. With the state at kMoving, a second tap on the same item is refused.
    stopAllActions();
    engine::FiniteTimeAction* pop;
    if (_type == kWhackBomb) {
        showPicture(pack("boom.png"));
        setScale(0.0f);
        pop = engine::Sequence::create(engine::ScaleTo::create(kPop, 1.1f), engine::ScaleTo::create(kPop, 1.0f));
    } else {
        pop = engine::Sequence::create(engine::ScaleTo::create(kPop, 1.4f), engine::ScaleTo::create(kPop, 1.0f));
    }
    runAction(engine::Sequence::create(pop, engine::FadeOut::create(kPop), engine::CallFunc::create([this] {
        _fadeDone = true;
        // displayScore switches _resetOnFade off after starting this pop, so for a tapped item the
        // reset is left to the end of the score label and the hole stays taken until then.
        if (_resetOnFade) resetItem();
    })));
}

void MiniGameWhackItem::resetItem() {
    _state = kDown;
    // The tap stopped the actions while the item was raised and the fade left it transparent, so
    // position and opacity have to be restored or its next appearance would start too high and
    // unseen.
    setPosition(_initialPosition);
    setOpacity(255);
    _type = kWhackNone;
    _taken = false;
    setVisible(false);
}

// ---- the game ----

void MiniGameWhackBooLayer::sceneBuilt(engine::Scene*) {
    if (_hud) _hud->getScoreAndTimer(kSeconds, 0);
}

bool MiniGameWhackBooLayer::init() {
    if (!MiniGameBaseLayer::init()) return false;
    setTouchEnabled(true);
    // score is static and outlives the layer, so each new game has to clear it.
    score = 0;
    _designSize = kMiniGameSizeDevice;
    MiniGameUtil::scaleLayerToMiddleBottom(this, _designSize);
    _itemScale = MiniGameUtil::shouldShowHighRetinaImages() ? 1.0f : 0.5f;
    _slots.clear();
    for (int i = 0; i < kHoles; ++i) _slots.emplace_back(whackSelectState::create());
    initAllCardItem();
    scheduleUpdate();
    schedule([this](float dt) { createWhack(dt); }, kWaveInterval, "createWhack");
    schedule([this](float dt) { updateTime(dt); }, 1.0f, "updateTime");
    return true;
}

void MiniGameWhackBooLayer::initAllCardItem() {
    const float s = _itemScale;
    // The offsets put the middle column at half the width and the middle row at 0.4 of the height.
    // With a width of 640 and a scale of 1 the columns stand at 120, 320 and 520.
    const float x0 = _designSize.width / 2 - 200 * s;
    const float y0 = 0.4f * _designSize.height + 185 * s;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            engine::Sprite* hole = pictureSprite(pack("dong2.png"));
            hole->setPosition(engine::Vec2(x0 + 200 * s * j, y0 - 185 * s * i));
            addChild(hole);
            const engine::Size size = hole->getContentSize();

            MiniGameWhackItem* item = MiniGameWhackItem::createWhackItem(
                pack("coins2.png"), [this](MiniGameWhackItem* tapped) { selectCardItemMenuCallFunc(tapped); });
            if (!item) continue;
            const int tag = 3 * i + j + 1;
            item->setTag(tag);
            item->setName("whackItem" + std::to_string(tag));
            item->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
            const engine::Vec2 at(size.width / 2, size.height / 4);
            item->setPosition(at);
            item->setInitialPosition(at);
            item->setVisible(false);
            engine::ext::Menu* menu = engine::ext::Menu::create();
            menu->setPosition(engine::Vec2::ZERO);
            menu->addChild(item);
            // The layers in a hole are item 1, rim 2 and score label 3, so the rim covers the
            // lower part of a rising item. displayScore relies on this nesting when it goes from
            // the item through the menu to the hole.
            hole->addChild(menu, 1);
            _items.emplace_back(item);

            engine::Sprite* rim = pictureSprite(pack("dong1.png"));
            rim->setPosition(engine::Vec2(size.width / 2, size.height / 2));
            hole->addChild(rim, 2);
        }
    }
}

int MiniGameWhackBooLayer::stageOfSeconds(int seconds) {
    if (seconds < 1 || seconds > 55) return 0;
    if (seconds <= 5) return 1;
    // Whole division makes stages of ten seconds: 6 to 15 is stage 2, 16 to 25 stage 3, and so on
    // to 46 to 55, stage 6.
    return 2 + (seconds - 6) / 10;
}

void MiniGameWhackBooLayer::updateTime(float) {
    // Counts played time only. Clocks and bombs shift _frames instead, so they change when the
    // game ends but not which stage is running.
    if (_state == 0) ++_secondsPlayed;
}

void MiniGameWhackBooLayer::updateCurrentStep(int seconds) {
    const int stage = stageOfSeconds(seconds);
    if (stage > 0 && stage >= _nextStage) {  // the stage's first wave: its budgets
        for (int& placed : _placed) placed = 0;
        _stageWaves = 0;
        // -1 marks a kind for which the stage draws no budget. Index 0 is double coins, 1 shielded
        // coins, 2 clocks and 3 bombs; stage 3, for example, draws 3 to 5 doubles, 1 to 3 shielded
        // coins and one clock.
        for (int& limit : _limits) limit = -1;
        switch (stage) {
            case 1:
                _limits[0] = 3 + drawBelow(3);
                break;
            case 2:
                _limits[0] = 3 + drawBelow(3);
                _limits[1] = 1 + drawBelow(3);
                break;
            case 3:
                _limits[0] = 3 + drawBelow(3);
                _limits[1] = 1 + drawBelow(3);
                _limits[2] = 1;
                break;
            case 4:
                _limits[3] = 1 + drawBelow(3);
                break;
            case 5:
                _limits[1] = drawBelow(4);
                _limits[2] = 1;
                _limits[3] = 2 + drawBelow(3);
                break;
            default:
                _limits[3] = 3 + drawBelow(2);
                break;
        }
        _nextStage = stage + 1;
    } else if (stage > 0) {  // its second wave on: the stage is the current one
        _currentStage = stage;
    }
    ++_stageWaves;
}

void MiniGameWhackBooLayer::createWhack(float) {
    if (_state != 0) return;
    for (const auto& slot : _slots) {
        slot->type = kWhackNone;
        slot->used = false;
    }
    // Has to run before the rule is chosen: on a stage's first wave it draws the budgets the rule
    // reads, and it counts this wave in _stageWaves.
    updateCurrentStep(_secondsPlayed);
    // The numbers in the method names are not the seconds tested here: init10To20Info serves
    // seconds 1 to 5. The default takes stage 6 and also stage 0, meaning second 0 and everything
    // after 55.
    switch (stageOfSeconds(_secondsPlayed)) {
        case 1: init10To20Info(); break;
        case 2: init20To30Info(); break;
        case 3: init30To40Info(); break;
        case 4: init40To50Info(); break;
        case 5: init50To60Info(); break;
        default: init60To70Info(); break;
    }
    for (const auto& slot : _slots) {
        if (slot->type == kWhackNone || slot->used) continue;
        slot->used = true;
        initWhackType(slot->type);  // with every hole taken the slot is dropped
    }
    for (const auto& item : _items) {
        // Items from earlier waves that are still up, moving or popping also have a type; the
        // state test leaves them alone and raises only those just assigned.
        if (item->getType() == kWhackNone || item->getState() != MiniGameWhackItem::kDown) continue;
        item->setTaken(true);
        item->showPicture(pack(picName[item->getType()]));
        item->goOut(engine::Vec2(0, 140 * _itemScale), _secondsPlayed);
    }
    ++_waves;
}

bool MiniGameWhackBooLayer::initWhackType(int type) {
    std::vector<MiniGameWhackItem*> free;
    for (const auto& item : _items)
        if (!item->isTaken()) free.push_back(item.get());
    if (free.empty()) return false;
    MiniGameWhackItem* item = free[static_cast<size_t>(drawBelow(static_cast<int>(free.size())))];
    // Taken at once, so the next slot of the same wave cannot land in this hole. The shield is put
    // back because the item is reused and may have lost it in an earlier visit.
    item->setTaken(true);
    item->setShield(true);
    item->setType(type);
    return true;
}

void MiniGameWhackBooLayer::resetCardTypeInfo(int n, int d, int s, int t, int b) {
    // The budget is charged for the whole mix before holes are looked for, so an item dropped
    // because no hole is free still uses up its share.
    _placed[0] += d;
    _placed[1] += s;
    _placed[2] += t;
    _placed[3] += b;
    size_t k = 0;
    const std::pair<int, int> runs[] = {{kWhackCoin, n}, {kWhackDoubleCoin, d}, {kWhackShieldCoin, s},
                                        {kWhackClock, t}, {kWhackBomb, b}};
    for (const auto& [type, count] : runs)
        for (int i = 0; i < count && k < _slots.size(); ++i) _slots[k++]->type = type;
}

namespace {
void apply(MiniGameWhackBooLayer* game, const Mix& m) { game->resetCardTypeInfo(m.n, m.d, m.s, m.t, m.b); }
}  // namespace

void MiniGameWhackBooLayer::init10To20Info() {
    Draws r;
    const int dL = left(0);
    Mix m;
    if (r.a() <= 649) {
        // 650 of 1000 draws bring a single item, the others two. With a at 700, three doubles
        // left, g at 60 and a fresh draw of 20, the wave is two doubles; the dL != 1 test below
        // rules that out when just one is left.
        m = dL > 0 && r.g() <= 49 ? Mix{0, 1} : Mix{1};
    } else if (dL <= 0) {
        m = {2};
    } else if (r.g() <= 49) {
        m = {1, 1};
    } else if (dL != 1 && r.fresh() <= 29) {
        m = {0, 2};
    } else {
        m = {2};
    }
    apply(this, m);
}

void MiniGameWhackBooLayer::init20To30Info() {
    Draws r;
    const int dL = left(0), sL = left(1);
    // The share shrinks as the stage goes on. With five doubles left it is 5 * 5 / 10 = 2 on the
    // first wave and 5 * 3 / 10 = 1 on the third, and from the sixth wave on it is no longer
    // positive, so budgetMix's range tests turn it away.
    const int bD = dL * (6 - _stageWaves) / 10, bS = sL * (6 - _stageWaves) / 10;
    Mix m;
    if (r.a() <= 350) {
        m = dL <= 0 && sL <= 0 ? Mix{3} : budgetMix(3, bD, bS, dL > 0 && sL > 0, r);
    } else if (r.a() <= 683) {
        m = pairMix(dL, sL, r);
    } else {
        m = singleMix(dL, sL, _placed[0] == 0, _placed[1] == 0, r);
    }
    apply(this, m);
}

void MiniGameWhackBooLayer::init30To40Info() {
    Draws r;
    const int dL = left(0), sL = left(1), tL = left(2);
    const int hD = dL / 2, hS = sL / 2;
    const bool both = dL > 0 && sL > 0;
    Mix m;
    if (r.a() <= 262) {
        const int slots = r.a() <= 52 ? 4 : 3;
        if (tL > 0 && r.g() <= 49) {
            m = {slots - 1, 0, 0, 1};
        } else if (dL <= 0 && sL <= 0) {
            m = {slots};
        } else {
            // A failed clock test leaves g at 50 or more, which would shut out budgetMix's lowest
            // range, so it gets a new draw.
            r.renew();
            m = budgetMix(slots, hD, hS, both, r);
        }
    } else if (r.a() <= 630) {
        m = tL > 0 && r.g() <= 49 ? Mix{1, 0, 0, 1} : pairMix(dL, sL, r);
    } else {
        m = tL > 0 && r.g() <= 49 ? Mix{0, 0, 0, 1} : singleMix(dL, sL, _placed[0] == 0, _placed[1] == 0, r);
    }
    apply(this, m);
}

void MiniGameWhackBooLayer::init40To50Info() {
    Draws r;
    // Only the bomb budget is read in this stage; doubles and shielded coins come by chance alone.
    // The bands of a bring four items up to 52, three up to 157, two up to 631 and one above that.
    const bool bomb = left(3) > 0;
    const int a = r.a();
    Mix m;
    if (a <= 52) {
        const int g = r.g();
        if (bomb) {
            m = g <= 29 ? Mix{3, 0, 0, 0, 1} : g <= 59 ? Mix{2, 1, 0, 0, 1} : g <= 79 ? Mix{1, 1, 1, 0, 1} : Mix{0, 3, 1};
        } else {
            m = g <= 39 ? Mix{2, 1, 1} : g <= 59 ? Mix{3, 0, 1} : g <= 79 ? Mix{3, 1} : Mix{0, 3, 1};
        }
    } else if (a <= 157) {
        if (!bomb) {
            const int g = r.g();
            m = g <= 29 ? Mix{1, 1, 1} : g <= 49 ? Mix{2, 0, 1} : g <= 69 ? Mix{2, 1} : Mix{0, 2, 1};
        } else if (drawBelow(100) <= 49) {
            // This half is decided by a draw of its own, so g keeps its full range in the other
            // half. While bombs are left, a wave of three has one in 50 + 50 * 0.8 = 90 of 100
            // cases.
            m = {2, 0, 0, 0, 1};
        } else {
            const int g = r.g();
            m = g <= 59 ? Mix{1, 1, 0, 0, 1} : g <= 79 ? Mix{0, 1, 1, 0, 1} : Mix{0, 2, 1};
        }
    } else if (a <= 631) {
        if (!bomb) {
            const int g = r.g();
            m = g <= 32 ? Mix{0, 1, 1} : g <= 65 ? Mix{1, 0, 1} : Mix{1, 1};
        } else if (drawBelow(100) <= 49) {
            m = {1, 0, 0, 0, 1};
        } else {
            const int g = r.g();
            m = g <= 59 ? Mix{0, 1, 0, 0, 1} : g <= 79 ? Mix{0, 0, 1, 0, 1} : Mix{1, 1};
        }
    } else {
        const int g = r.g();
        if (bomb) {
            m = g <= 49 ? Mix{0, 0, 0, 0, 1} : g <= 65 ? Mix{0, 0, 1} : Mix{0, 1};
        } else {
            m = g <= 32 ? Mix{1} : g <= 65 ? Mix{0, 0, 1} : Mix{0, 1};
        }
    }
    apply(this, m);
}

void MiniGameWhackBooLayer::init50To60Info() {
    Draws r;
    const int sL = left(1), tL = left(2), bL = left(3);
    const int a = r.a();
    Mix m;
    if (a >= 974) {
        if (bL > 0 && r.g() <= 49) {
            m = {0, 0, 0, 0, 1};
        } else if (bL <= 0 && tL > 0 && r.g() <= 49) {
            m = {0, 0, 0, 1};
        } else if (sL >= 1) {
            m = r.g() <= 69 ? Mix{0, 0, 1} : Mix{1};
        } else {
            const int g = r.g();
            m = g <= 59 ? Mix{0, 1} : g <= 79 ? Mix{1} : Mix{0, 1};
        }
        apply(this, m);
        return;
    }
    // The bands take one, two or three plain coins fewer.
    const int band = a <= 435 ? 0 : a <= 819 ? 1 : 2;
    const int g = r.g();
    // The wave has n + 1 items: four, three or two. One special item stands beside n plain coins,
    // and a bomb together with a clock replaces one more, so band 0 gives {3, 0, 0, 0, 1} or {2,
    // 0, 0, 1, 1}.
    const int n = 3 - band;
    if (bL > 0 && tL > 0 && g <= 49) {
        m = {n - 1, 0, 0, 1, 1};
    } else if (bL > 0 && tL <= 0 && g <= 49) {
        m = {n, 0, 0, 0, 1};
    } else if (bL <= 0 && tL > 0 && g <= 49) {
        m = {n, 0, 0, 1};
    } else if (bL <= 0 && tL <= 0 && g <= 39 && sL <= 0) {
        m = {n, 1};
    } else if (sL <= 0 && g >= 40 && g <= (band == 0 ? 79 : 89)) {
        m = {n - 1, 2};
    } else if (sL >= 1 && sL <= 3) {
        if (band == 0) {
            // The enclosing test holds sL to 1 to 3, so 4 - sL here and 3 - sL in the next band
            // cannot go negative. With two left and g at 60, band 0 gives two plain and two
            // shielded coins.
            m = g <= 39 ? Mix{2, 1, 1} : g <= 79 ? Mix{4 - sL, 0, sL} : Mix{3, 0, 1};
        } else if (band == 1) {
            m = g <= 59 ? Mix{1, 1, 1} : g <= 79 ? Mix{3 - sL, 0, sL} : Mix{2, 0, 1};
        } else {
            m = g <= 59 ? Mix{1, 0, 1} : Mix{0, 1, 1};
        }
    } else if (band == 0) {
        m = g <= 49 ? Mix{2, 2} : g <= 79 ? Mix{3, 1} : g <= 89 ? Mix{1, 3} : Mix{4};
    } else if (band == 1) {
        m = g <= 49 ? Mix{1, 2} : g <= 79 ? Mix{2, 1} : g <= 89 ? Mix{0, 3} : Mix{3};
    } else {
        m = g <= 69 ? Mix{2} : g <= 89 ? Mix{1, 1} : Mix{0, 2};
    }
    apply(this, m);
}

void MiniGameWhackBooLayer::init60To70Info() {
    Draws r;
    const bool bomb = left(3) > 0;
    const int a = r.a();
    const int g = r.g();
    Mix m;
    // Large waves dominate: 568 of 1000 draws bring four items, 227 three and 136 two. The last
    // band brings one item, or a bomb paired with a double when g is 50 to 69 and bombs are left.
    if (a <= 567) {
        if (bomb) {
            m = g <= 49 ? Mix{3, 0, 0, 0, 1} : g <= 79 ? Mix{2, 1, 0, 0, 1} : g <= 89 ? Mix{1, 1, 2} : Mix{4};
        } else {
            m = g <= 49 ? Mix{1, 2, 1} : g <= 79 ? Mix{2, 1, 1} : g <= 89 ? Mix{1, 1, 2} : Mix{4};
        }
    } else if (a <= 794) {
        if (bomb) {
            m = g <= 49 ? Mix{2, 0, 0, 0, 1} : g <= 79 ? Mix{1, 1, 0, 0, 1} : g <= 89 ? Mix{0, 1, 2} : Mix{3};
        } else {
            m = g <= 39 ? Mix{0, 2, 1} : g <= 69 ? Mix{1, 1, 1} : g <= 89 ? Mix{0, 1, 2} : Mix{3};
        }
    } else if (a <= 930) {
        if (bomb) {
            m = g <= 49 ? Mix{1, 0, 0, 0, 1} : g <= 69 ? Mix{0, 1, 0, 0, 1} : Mix{1, 1};
        } else {
            m = g <= 42 ? Mix{1, 0, 1} : g <= 65 ? Mix{0, 1, 1} : Mix{1, 1};
        }
    } else {
        if (bomb) {
            m = g <= 49 ? Mix{0, 0, 0, 0, 1} : g <= 69 ? Mix{0, 1, 0, 0, 1} : Mix{0, 0, 1};
        } else {
            m = g <= 42 ? Mix{1} : g <= 65 ? Mix{0, 1} : Mix{0, 0, 1};
        }
    }
    apply(this, m);
}

void MiniGameWhackBooLayer::selectCardItemMenuCallFunc(MiniGameWhackItem* item) {
    // Taps count only while the clock runs, and only on an item that is up.
    if (_state != 0 || !item || item->getState() != MiniGameWhackItem::kUp) return;
    const int type = item->getType();
    if (type < 0 || type >= 5) return;
    if (type == kWhackShieldCoin && item->hasShield()) {
        // The first tap only breaks the shield: the item stays up with its waiting time running
        // on, and a second tap before it sinks is needed to earn the points.
        item->setShield(false);
        item->showPicture(pack("coins1.png"));
        playSound(kShieldSound);
        return;
    }
    playSound(kTapSounds[type]);
    // _frames counts used steps, so adding to it shortens the game and subtracting lengthens it.
    if (type == kWhackBomb) _frames += kTimeBonus;
    if (type == kWhackClock) _frames -= kTimeBonus;
    // displayScore must follow in the same call: it still needs the item's type, and it has to
    // take over the reset before the fade ends.
    item->bSelectedAndFadeOut();
    displayScore(item);
}

void MiniGameWhackBooLayer::displayScore(MiniGameWhackItem* item) {
    engine::Node* hole = item->getParent() ? item->getParent()->getParent() : nullptr;
    const int type = item->getType();
    if (!hole || type < 0 || type >= 5) return;
    const engine::Size size = item->getContentSize();
    // The label hangs in the hole, not in the item, so the item's pop and fade do not affect it;
    // positions measured on the item are therefore converted to the hole's space.
    auto inHole = [hole, item](float x, float y) { return hole->convertToNodeSpace(item->convertToWorldSpace(engine::Vec2(x, y))); };

    auto* node = engine::Node::create();
    node->setCascadeOpacityEnabled(true);
    node->setName("whackScore");
    MiniGameImageLabelSprite* label = MiniGameImageLabelSprite::node();
    label->setCascadeOpacityEnabled(true);
    if (type == kWhackClock || type == kWhackBomb) {
        engine::Sprite* clock = MiniGameUtil::createCommonSprite("clock.png");
        clock->setScale(0.8f);
        clock->setAnchorPoint(engine::Vec2(1.0f, 0.5f));
        clock->setPosition(inHole(0.5f * size.width, 0.8f * size.height));
        node->addChild(clock);
        char text[16];
        std::snprintf(text, sizeof text, type == kWhackClock ? "+%ds" : "-%ds", kBonusSeconds);
        label->mapDigits(pack(""));
        label->mapTextWithImageName("+", pack("jia.png").c_str());
        label->mapTextWithImageName("-", pack("jian.png").c_str());
        label->mapTextWithImageName("s", pack("s.png").c_str());
        label->setTextWithSpace(text, 0, kMiniGameImageLabelFile, kMiniGameImageLabelLeft);
        // Half the plus sign's height is taken off the label's position. If that picture cannot be
        // loaded the height stays 0 and the label keeps the height of the clock picture.
        float plusHeight = 0;
        if (engine::Texture2D* plus = engine::TextureCache::getInstance()->addImage(pack("jia.png")))
            plusHeight = plus->getContentSize().height;
        label->setPosition(inHole(0.45f * size.width, 0.8f * size.height - plusHeight / 2));
    } else {
        label->mapDigits(pack("h_"));
        label->setTextWithSpace(std::to_string(kPoints[type]).c_str(), 0, kMiniGameImageLabelFile, kMiniGameImageLabelCenter);
        label->setPosition(inHole(0.5f * size.width, 0.8f * size.height));
    }
    node->addChild(label);
    hole->addChild(node, 3);
    // Keeps the item alive until the label's actions end. The node is captured plainly because it
    // runs the action itself.
    engine::RefPtr<MiniGameWhackItem> held(item);
    node->runAction(engine::Sequence::create(
        engine::MoveBy::create(kLabelRise, engine::Vec2(0, 70 * _itemScale)), engine::DelayTime::create(kLabelWait),
        engine::FadeOut::create(kPop), engine::CallFunc::create([node, held] {
            // The pop takes 0.3 s and the label 0.9 s, so the fade is normally over by now and the
            // item can be reset, which opens its hole to new waves.
            if (held->isFadeDone()) {
                held->stopAllActions();
                held->resetItem();
            }
            node->removeFromParentAndCleanup(true);
        })));
    item->setResetOnFade(false);
    // Clocks and bombs count here too, with 5 and -5, so a bomb tapped first takes the score below
    // zero.
    score += kPoints[type];
}

void MiniGameWhackBooLayer::update(float) {
    if (_state != 0) return;
    ++_frames;
    const int seconds = secondsLeft();
    showClock(seconds);
    // A bomb can move _frames ahead by more than one step, so the end is tested with <= and not
    // only for exactly zero.
    if (seconds <= 0 || targetReached()) showGameOver();
}
