/*
 * Runs a side-scrolling flight in which holding a finger lifts the bird and pickups change its
 * speed or the time left. The scene builds a slow far layer and the level; the level builds the
 * bird and the camera that scrolls both layers. Once started, the bird moves itself, the level
 * puts groups of pickups ahead of it, and the pickups test themselves against the bird, while the
 * scene counts frames and score. Time-up or a dark cloud does not end the game directly: steering
 * is taken away, the bird falls, and its landing sets the state that brings up the result.
 */
#include "MiniGames/BirdFly/MiniGameBirdFlyScene.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "App/GameApplication.h"
#include "MiniGames/MiniGameFrame.h"
#include "MiniGames/MiniGameMaking.h"
#include "MiniGames/MiniGameService.h"
#include "MiniGames/MiniGameUtil.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/Event.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

MINIGAME_REGISTER_SCENE(6, MiniGameBirdFlyScene::scene);

namespace {

const char* const kTimeSound = "sound/MiniGames/WhackBoo/WhackBoo_time.mp3";
const char* const kNormalSound = "sound/MiniGames/WhackBoo/WhackBoo_normal.mp3";
const char* const kShieldSound = "sound/MiniGames/WhackBoo/WhackBoo_baohu.mp3";
const char* const kBoomSound = "sound/MiniGames/WhackBoo/WhackBoo_boom.mp3";

constexpr float kLevelLength = 10000;  // the level's width in screen widths (through dynamicValue)

std::string pack(const std::string& file) { return MiniGameUtil::getBirdFlyPath(file.c_str()); }

engine::Size window() { return engine::Director::getInstance()->getWinSize(); }

// A sprite of a picture of the game; an empty one, with a log line, when it is missing.
engine::Sprite* picture(const std::string& file) { return MiniGameUtil::createPackSprite(pack(file), "bird flight"); }

}  // namespace

// ---- the bird ----

Bird* Bird::create(BirdFlyGameLayer* level) {
    // The bird keeps a plain pointer to the level that becomes its parent. A missing flap
    // animation is tolerated: the bird then just shows n1.png.
    Bird* bird = minigame::initialised(new Bird());
    if (!bird) return nullptr;
    bird->_level = level;
    bird->_body = picture("n1.png");
    bird->addChild(bird->_body);
    if (engine::Action* flap = MiniGameUtil::createFrameLoop({pack("n1.png"), pack("n2.png"), pack("n3.png")}, 0.1f))
        bird->_body->runAction(flap);
    return bird;
}

void Bird::strike() {
    // The flap loop must stop first, or its next frame would replace the struck picture.
    _body->stopAllActions();
    _body->setTexture(pack("n4.png"));
}

// Moves first and checks afterwards, so the limits are tested against the new position and the
// speed that led to it.
void Bird::update(float) {
    YSpeedUpdate();
    comfirmGameOver();
}

// Speeds are distances per step; the frame time is not used. Gliding keeps its height, flying
// loses 0.5 of climb before each move, and a bird that is down stays put. Before dynamicValue
// scaling, a climb speed of 3 with no finger held gives moves of 2.5, 2, 1.5, 1, 0.5 and 0, a rise
// of 7.5, and then the fall begins.
void Bird::YSpeedUpdate() {
    engine::Vec2 p = getPosition();
    if (_flyState == kGliding) {
        p.x += _xSpeed;
    } else if (_flyState == kFlying) {
        _ySpeed -= dynamicValue(0.5f);
        p.x += _xSpeed;
        p.y += _ySpeed;
    } else {
        return;
    }
    setPosition(p);
}

void Bird::comfirmGameOver() {
    const float half = _level->getBirdSize().height / 2;
    // At the ceiling the climb is let go: the bird falls until the finger comes down again.
    if (getPositionY() > window().height - dynamicValue(100) - half) {
        _level->setHolding(false);
        return;
    }
    // Looks one step ahead so that the bird stops before it sinks into the ground: with half = 20,
    // a height of 25 and a speed of -6, 19 is below 20 and it lands. This check goes on running
    // after the landing, so the kRunning test keeps it from setting kLanded again once the game
    // has moved on to its result.
    if (getPositionY() + _ySpeed < half) {
        MiniGameBirdFlyScene* game = _level->getGame();
        if (game && game->getState() == MiniGameBirdFlyScene::kRunning) game->setState(MiniGameBirdFlyScene::kLanded);
        _flyState = kDown;
        _body->stopAllActions();
    }
}

// ---- pickups, far clouds and hills ----

BirdFlyElement* BirdFlyElement::create(int kind, MiniGameBirdFlyScene* game) {
    // The element stands at the centre of its picture, except for hills, which stand on their
    // bottom edge. An unlisted kind becomes a hill, and _kind is corrected to match.
    BirdFlyElement* element = minigame::initialised(new BirdFlyElement());
    if (!element) return nullptr;
    element->_kind = kind;
    element->_game = game;
    switch (kind) {
    case kHeart:
        element->_picture = picture("xin.png");
        break;
    case kLightBalloon:
    case kDarkBalloon: {
        // The enum value is part of the file names, so renumbering the balloon kinds would pick
        // other pictures.
        const std::string n = std::to_string(kind);
        element->_picture = picture("qiqiu" + n + ".png");
        engine::Sprite* string = picture("xian" + n + ".png");
        // The string hangs by its top end from the balloon's lower edge.
        string->setAnchorPoint(engine::Vec2(0.5f, 1.0f));
        string->setPosition(engine::Vec2(0, -element->_picture->getContentSize().height / 2));
        element->addChild(string);
        element->_riseSpeed = dynamicValue(static_cast<float>(createRandomInt(1, 3)));
        break;
    }
    case kDarkCloud:
        element->_picture = picture("wuyun.png");
        break;
    case kFarCloud:
        element->_picture = picture("yun" + std::to_string(createRandomInt(1, 3)) + ".png");
        break;
    default:
        element->_kind = kHill;
        element->_picture = picture("bj" + std::to_string(createRandomInt(3, 5)) + ".png");
        element->_picture->setAnchorPoint(engine::Vec2(0.5f, 0.0f));
        break;
    }
    element->addChild(element->_picture);
    return element;
}

// Leaves out a balloon's string, which therefore never counts as a hit.
engine::Size BirdFlyElement::getPictureSize() const { return _picture ? _picture->getContentSize() : engine::Size(); }

void BirdFlyElement::update(float) {
    if (!_game || _game->getState() != MiniGameBirdFlyScene::kRunning) return;
    BirdFlyGameLayer* level = _game->getLevel();
    Bird* bird = level ? level->getBird() : nullptr;
    if (!bird || bird->getFlyState() != Bird::kFlying) return;
    // Relies on the order of the enum: scenery kinds come from kFarCloud upwards, pickups below
    // it.
    if (_kind >= kFarCloud) {
        CloudAndGrassProcess();
        return;
    }
    if (bird->getXSpeed() <= 0) return;  // struck: nothing reacts any more
    MoveProcess();
    const engine::Size own = getPictureSize();
    const engine::Size W = kMiniGameSizeDevice;
    // Far enough behind the bird to be done with. The return must follow at once, as removal may
    // free this element.
    if (getPositionX() < bird->getPositionX() - (W.width + own.width) / 2) {
        removeFromParentAndCleanup(true);
        return;
    }
    const engine::Size birdSize = level->getBirdSize();
    // Hearts are caught on the full boxes, the other pickups on 70 percent of them. With a pickup
    // 100 wide and a bird 60 wide, a heart reacts below a distance of 80, a balloon below 56. Both
    // axes must overlap.
    const float factor = _kind == kHeart ? 1.0f : 0.7f;
    const float dx = std::fabs(getPositionX() - bird->getPositionX());
    const float dy = std::fabs(getPositionY() - bird->getPositionY());
    if (dx < (own.width + birdSize.width) / 2 * factor && dy < (own.height + birdSize.height) / 2 * factor) hitBird();
}

void BirdFlyElement::MoveProcess() {
    if (_kind == kHeart) return;
    // A balloon waits until it is within 1.4 screen widths, so one placed far ahead does not float
    // away before the bird gets near.
    if (convertToWorldSpace(engine::Vec2::ZERO).x < kMiniGameSizeDevice.width * 1.4f) setPositionY(getPositionY() + _riseSpeed);
}

// Reuses scenery instead of creating more: a picture that has wholly left the screen on the left
// is put beyond the last one of its kind.
void BirdFlyElement::CloudAndGrassProcess() {
    if (convertToWorldSpace(engine::Vec2::ZERO).x >= -getPictureSize().width / 2) return;
    const engine::Size W = kMiniGameSizeDevice;
    // A reference into the scene, shared by the elements of one kind, so each move also sets the
    // starting point for the next. With W = 400 and the last at 1000, the new place is between
    // 1200 and 1400.
    float& last = _game->lastFarX(_kind);
    last += static_cast<float>(createRandomInt(static_cast<int>(W.width * 0.5f), static_cast<int>(W.width)));
    const float y = _kind == kFarCloud
                        ? static_cast<float>(createRandomInt(static_cast<int>(W.height * 0.4f), static_cast<int>(W.height * 0.6f)))
                        : 0.0f;
    setPosition(engine::Vec2(last, y));
}

void BirdFlyElement::hitBird() {
    BirdFlyGameLayer* level = _game->getLevel();
    Bird* bird = level->getBird();
    auto* audio = engine::AudioEngine::getInstance();
    const char* label = nullptr;
    switch (_kind) {
    case kHeart:
        // Time is counted in frames, 60 to the second, so 180 is the three seconds shown on the
        // label.
        _game->addTime(180);
        label = "add3.png";
        audio->playEffect(kTimeSound);
        break;
    case kLightBalloon:
        // Throws the bird up faster than a held finger does; holding only raises speeds below 3,
        // so it does not cut this one short.
        bird->setYSpeed(dynamicValue(9));
        _game->addTime(60);
        label = "add1.png";
        audio->playEffect(kNormalSound);
        break;
    case kDarkBalloon:
        bird->setYSpeed(dynamicValue(9));
        _game->addTime(-180);
        label = "reduce3.png";
        audio->playEffect(kShieldSound);
        break;
    default: {  // the dark cloud strikes: no more steering, no more flying forward
        // Holding must be cleared here: without control the touch handlers ignore the finger's
        // release, and a finger still down would go on lifting the bird.
        level->setHolding(false);
        level->setControl(false);
        bird->strike();
        engine::Sprite* lightning = picture("dian1.png");
        lightning->setPosition(bird->getPosition());
        lightning->setName("lightning");
        // The fade and the removal are queued even when the flash could not be made, so the
        // lightning goes away in either case.
        std::vector<engine::FiniteTimeAction*> steps;
        if (engine::FiniteTimeAction* flash = MiniGameUtil::createFrameAnimation(
                {pack("dian1.png"), pack("dian2.png"), pack("dian1.png"), pack("dian2.png")}, 0.1f))
            steps.push_back(flash);
        steps.push_back(engine::FadeOut::create(0.2f));
        steps.push_back(engine::RemoveSelf::create());
        lightning->runAction(engine::Sequence::create(steps));
        level->addChild(lightning, 2);
        // Zero forward speed also switches off the pickups' hit test. Without it the cloud, which
        // stays under the bird, would strike again on the next step.
        bird->setXSpeed(0);
        audio->playEffect(kBoomSound);
        return;  // the cloud stays
    }
    }
    // The position is converted before the removal, while the element still has its parents. The
    // label belongs to the game, not the level, so it does not scroll away with the course.
    _game->showLabel(label, _game->convertToNodeSpace(convertToWorldSpace(engine::Vec2::ZERO)));
    removeFromParentAndCleanup(true);
}

// ---- the camera ----

BirdFollow* BirdFollow::create(engine::Node* followed, const engine::Rect& boundary) {
    // Returns an autoreleased action, or null when there is nothing to follow or the base setup
    // fails; the failed one is released by hand because it is not yet in the pool.
    if (!followed) {
        engine::log("bird flight: no bird to follow");
        return nullptr;
    }
    auto* follow = new BirdFollow();
    if (!follow->initWithTarget(followed, boundary)) {
        follow->release();
        return nullptr;
    }
    follow->autorelease();
    // The bird is held a quarter of the window from the left, which leaves most of the view for
    // what lies ahead.
    follow->_anchor = engine::Vec2(window().width / 4, window().height / 2);
    return follow;
}

void BirdFollow::step(float) {
    if (!_target || !_followed) return;
    const engine::Vec2 bird = _followed->getPosition();
    // With a boundary the level scrolls sideways only. With the anchor at x = 120 and the bird at
    // 300, the layer goes to -180, unless the boundary stops it earlier.
    if (_boundarySet) {
        // std::clamp needs its lower bound first, whichever way round the two boundaries are.
        const float low = std::min(_leftBoundary, _rightBoundary), high = std::max(_leftBoundary, _rightBoundary);
        _target->setPosition(engine::Vec2(std::clamp(_anchor.x - bird.x, low, high), 0));
    } else {
        _target->setPosition(_anchor - bird);
    }
    // The far layer moves a quarter as far, which gives the depth: a level at -400 puts it at
    // -100.
    if (_farLayer) _farLayer->setPosition(engine::Vec2(_target->getPositionX() * 0.25f, _target->getPositionY()));
}

// ---- the level ----

BirdFlyGameLayer* BirdFlyGameLayer::createLevel(MiniGameBirdFlyScene* game) {
    BirdFlyGameLayer* level = engine::createObject<BirdFlyGameLayer>([game](BirdFlyGameLayer& made) {
        made._game = game;
        made._holding = false;
        made._control = true;
        // Bird positions from which harder groups may appear; started() shifts them by the
        // distance already glided.
        made._bands[0] = dynamicValue(2000);
        made._bands[1] = dynamicValue(3000);
        made._bands[2] = dynamicValue(5000);
        made._nextSpawnX = dynamicValue(400);
        return made.init();
    });
    // Comes after a successful init because the level size it builds from is set there.
    if (level) level->loadLevel();
    return level;
}

bool BirdFlyGameLayer::init() {
    if (!engine::Layer::init()) return false;
    _levelSize = kMiniGameSizeDevice;
    MiniGameUtil::scaleLayerToMiddleBottom(this, _levelSize);
    setTouchEnabled(true);
    scheduleUpdate();
    return true;
}

void BirdFlyGameLayer::onEnter() { engine::Layer::onEnter(); }

void BirdFlyGameLayer::loadLevel() {
    const float W = _levelSize.width, H = _levelSize.height;
    const float length = W * dynamicValue(kLevelLength);
    // The ground: one picture repeated along the whole level.
    engine::Texture2D::TexParams params;
    // Repeating sideways lets one small picture cover the course; clamping vertically keeps its
    // top and bottom edges from bleeding into each other.
    params.minFilter = params.magFilter = engine::Texture2D::Filter::LINEAR;
    params.wrapS = engine::Texture2D::Wrap::REPEAT;
    params.wrapT = engine::Texture2D::Wrap::CLAMP_TO_EDGE;
    if (engine::Texture2D* ground = engine::TextureCache::getInstance()->addImage(pack("qianjing.png"))) {
        ground->setTexParameters(params);
        _foreground = engine::Sprite::createWithTexture(ground);
        // A rectangle wider than the picture, together with the repeat wrapping, tiles it; the
        // height stays that of the picture.
        engine::Rect rect = _foreground->getTextureRect();
        rect.size.width = length;
        _foreground->setTextureRect(rect);
    } else {
        engine::log("bird flight: no picture \"qianjing.png\"");
        _foreground = engine::Sprite::create();
    }
    _foreground->setAnchorPoint(engine::Vec2::ZERO);
    _foreground->setPosition(engine::Vec2::ZERO);
    addChild(_foreground, -1);

    _bird = Bird::create(this);
    _bird->setName("bird");
    _bird->setPosition(engine::Vec2(W * 0.4f, H * 0.5f));
    addChild(_bird, 2);
    // The gentle speed of the glide before the start; started() raises it.
    _bird->setXSpeed(dynamicValue(2));
    _bird->scheduleUpdate();
    // Taken once from the first flap picture and used for the ceiling, the landing and the hit
    // tests, so a change of picture does not alter them.
    _birdSize = _bird->getBody()->getContentSize();

    _follow = BirdFollow::create(_bird, engine::Rect(0, 0, length, H));
    // One step by hand places the layer before the first frame is drawn. The far layer is not
    // attached yet, so the scene's init steps once more.
    if (_follow) {
        runAction(_follow);
        _follow->step(0);
    }
}

// Keeps the spawn point and the bands at the same distances from the start of play, however long
// the glide lasted.
void BirdFlyGameLayer::shiftCourse(float offset) {
    _nextSpawnX += offset;
    for (float& band : _bands) band += offset;
}

void BirdFlyGameLayer::onTouchesBegan(const std::vector<engine::Touch*>&, engine::Event*) {
    // Touches only set a flag; the lift itself is applied in update, step by step.
    if (_control) _holding = true;
}

void BirdFlyGameLayer::onTouchesEnded(const std::vector<engine::Touch*>&, engine::Event*) {
    if (_control) _holding = false;
}

// An interrupted touch counts as a release, or the bird would keep climbing with no finger down.
void BirdFlyGameLayer::onTouchesCancelled(const std::vector<engine::Touch*>& touches, engine::Event* event) {
    onTouchesEnded(touches, event);
}

void BirdFlyGameLayer::update(float) {
    if (!_game || _game->getState() != MiniGameBirdFlyScene::kRunning || _bird->getFlyState() != Bird::kFlying) return;
    CreatWhiteBalloon_BlackBalloon();
    // Holding sets a minimum climb rather than adding to it: gravity takes 0.5 per step and this
    // restores 3, while a faster throw from a balloon is left to fade by itself.
    if (_holding && _bird->getYSpeed() < dynamicValue(3)) _bird->setYSpeed(dynamicValue(3));
}

// The farther the bird, the more kinds are possible and the rarer hearts become. A draw of 45
// gives a dark balloon past the third band, a light balloon past the second or the first, and a
// heart before that.
int BirdFlyGameLayer::groupKind() const {
    const float x = _bird->getPositionX();
    const int r = createRandomInt(1, 99);
    if (x > _bands[2]) return r > 60 ? BirdFlyElement::kDarkCloud : r > 40 ? BirdFlyElement::kDarkBalloon
                                                               : r > 20 ? BirdFlyElement::kLightBalloon
                                                                        : BirdFlyElement::kHeart;
    if (x > _bands[1]) return r > 50 ? BirdFlyElement::kDarkBalloon : r > 25 ? BirdFlyElement::kLightBalloon : BirdFlyElement::kHeart;
    if (x > _bands[0]) return r > 40 ? BirdFlyElement::kLightBalloon : BirdFlyElement::kHeart;
    return BirdFlyElement::kHeart;
}

void BirdFlyGameLayer::CreatWhiteBalloon_BlackBalloon() {
    // One group at a time: the next one is due when the bird passes the point set at the end of
    // this method.
    if (_bird->getPositionX() <= _nextSpawnX) return;
    const int kind = groupKind();
    const int count = kind == BirdFlyElement::kHeart        ? createRandomInt(1, 2)
                      : kind == BirdFlyElement::kDarkBalloon ? createRandomInt(2, 3)
                                                             : createRandomInt(2, 5);
    const float W = _levelSize.width, H = _levelSize.height;
    const float top = window().height - dynamicValue(100);
    float previousWidth = 0;
    float x = _bird->getPositionX();
    for (int i = 0; i < count; ++i) {
        BirdFlyElement* element = BirdFlyElement::create(kind, _game);
        if (!element) continue;
        // The gap is multiplied by the index, counting from the start of the group, not from the
        // previous element. Before scaling, a draw of 40 after a picture 60 wide gives 100, so the
        // third element stands 200 behind the first.
        const float gap = dynamicValue(static_cast<float>(createRandomInt(30, 50)) + previousWidth);
        x = _bird->getPositionX() + W * 0.8f + static_cast<float>(i) * gap;
        const float height = element->getPictureSize().height;
        int y = 0;
        if (kind == BirdFlyElement::kLightBalloon || kind == BirdFlyElement::kDarkBalloon) {
            y = createRandomInt(static_cast<int>(-H * 0.1f), static_cast<int>(H * 0.2f));  // they rise into view
        } else {
            // Dark clouds keep to the upper half, hearts may hang lower. The upper limit stays a
            // picture's height below the line at which the bird stops climbing, so both remain
            // within reach.
            const int low = static_cast<int>(H * (kind == BirdFlyElement::kDarkCloud ? 0.5f : 0.35f));
            y = createRandomInt(low, static_cast<int>(top - height));
        }
        element->setPosition(engine::Vec2(x, static_cast<float>(y)));
        element->setName("pickup");
        addChild(element, 1);
        element->scheduleUpdate();
        previousWidth = element->getPictureSize().width;
    }
    // Measured from the last element placed. If none could be created, x is still the bird's
    // position, so the next attempt moves on instead of repeating on every step.
    _nextSpawnX = x + dynamicValue(static_cast<float>(createRandomInt(150, 300)));
}

// ---- the game ----

minigame::GameSceneFrame MiniGameBirdFlyScene::sceneFrame() { return {pack("beijing.png"), -2, 0, true, kSeconds}; }

bool MiniGameBirdFlyScene::init() {
    if (!MiniGameBaseLayer::init()) return false;
    _screenSize = kMiniGameSizeDevice;
    _middleLayer = engine::Layer::create();
    MiniGameUtil::scaleLayerToMiddleBottom(_middleLayer, _screenSize);
    addChild(_middleLayer, 0);
    // Without the high-resolution pictures the distance score is doubled in GameTimeUpdate.
    _doubleScore = !MiniGameUtil::shouldShowHighRetinaImages();
    _level = BirdFlyGameLayer::createLevel(this);
    if (!_level) return false;
    addChild(_level, 2);
    if (BirdFollow* follow = _level->getFollow()) {
        // The level's own first step ran before this layer was known to the camera, so another one
        // brings it into position.
        follow->setFarLayer(_middleLayer);
        follow->step(0);
    }
    LoadMiddleLayer();
    scheduleUpdate();
    setTouchEnabled(true);
    return true;
}

// Lays out three to five clouds and as many hills by a separate draw. With W = 400 a row begins at
// 80 and its first picture lands between 200 and 400.
void MiniGameBirdFlyScene::LoadMiddleLayer() {
    const float W = _screenSize.width, H = _screenSize.height;
    const int low = static_cast<int>(W * 0.3f), high = static_cast<int>(W * 0.8f);
    for (int kind : {BirdFlyElement::kFarCloud, BirdFlyElement::kHill}) {
        // Writes straight into the scene's record, which is left at the last picture placed;
        // recycling continues from there.
        float& x = lastFarX(kind);
        x = W * 0.2f;
        const int n = createRandomInt(3, 5);
        for (int i = 0; i < n; ++i) {
            BirdFlyElement* element = BirdFlyElement::create(kind, this);
            if (!element) continue;
            x += static_cast<float>(createRandomInt(low, high));
            const float y = kind == BirdFlyElement::kFarCloud
                                ? static_cast<float>(createRandomInt(static_cast<int>(H * 0.4f), static_cast<int>(H * 0.6f)))
                                : 0.0f;
            element->setPosition(engine::Vec2(x, y));
            element->setIndex(i);
            _middleLayer->addChild(element);
            element->scheduleUpdate();
        }
    }
}

void MiniGameBirdFlyScene::started() {
    Bird* bird = _level->getBird();
    bird->setFlyState(Bird::kFlying);
    bird->setXSpeed(dynamicValue(3.5f));
    bird->setYSpeed(dynamicValue(3));
    // The distance scrolled during the glide. Both the course and the score are counted from it:
    // with the layer at -600, a bird at 1600 scores (1600 - 600) / 10 = 100, or 200 when doubled.
    const float offset = std::fabs(_level->getPositionX());
    _level->shiftCourse(offset);
    _startOffset = offset;
}

void MiniGameBirdFlyScene::resultShown() { _bestScore = std::max(_bestScore, _score); }

void MiniGameBirdFlyScene::update(float) {
    GameTimeUpdate();
    ChangeStateToResult();
}

void MiniGameBirdFlyScene::GameTimeUpdate() {
    Bird* bird = _level->getBird();
    if (_state != kRunning || bird->getFlyState() != Bird::kFlying) return;
    // The clock runs on steps, not on real time: with a limit of 1800 and 125 steps flown, 1675 /
    // 60 shows 27.
    ++_frames;
    _score = static_cast<int>((bird->getPositionX() - _startOffset) / 10);
    if (_doubleScore) _score *= 2;
    showClock((_timeLimit - _frames) / 60);
    // A dark balloon may take the limit below the steps already flown: that is time-up too.
    if (_frames >= _timeLimit || targetReached()) {
        // The state stays kRunning while the bird drops, so distance covered on the way down still
        // counts.
        _level->setControl(false);
        _level->setHolding(false);
    }
}

void MiniGameBirdFlyScene::ChangeStateToResult() {
    // The bird sets kLanded in its own update; the scene picks it up here and opens the result.
    if (_state == kLanded) showGameOver(kOver);
}

// Expects a position in this scene's coordinates. The label rises for 0.3 seconds, fades for as
// long and then removes itself, so nobody needs to keep it.
void MiniGameBirdFlyScene::showLabel(const char* file, const engine::Vec2& at) {
    engine::Sprite* label = picture(file);
    label->setPosition(at);
    label->setName("pickupLabel");
    label->runAction(engine::Sequence::create(engine::MoveBy::create(0.3f, engine::Vec2(0, dynamicValue(60))),
                                              engine::FadeOut::create(0.3f), engine::RemoveSelf::create()));
    addChild(label, 2);
}
