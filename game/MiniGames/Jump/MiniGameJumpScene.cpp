/*
 * Runs a tilt-steered climbing game out of nodes that update themselves each frame. The level
 * turns the last tilt into the jumper's sideways speed and adds platforms as the jumper nears the
 * top; the jumper applies gravity, moves and reports its height; a touched platform calls back
 * into the jumper. Elements find the game through the parent chain, element to level to game, so
 * an unattached one does nothing. The follow action moves the level and passes its position to the
 * game for the backgrounds. The jumper only requests the end; the game's own update acts on it.
 */
#include "MiniGames/Jump/MiniGameJumpScene.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "App/GameApplication.h"
#include "MiniGames/Jump/MiniGameJumpPatterns.h"
#include "MiniGames/MiniGameFrame.h"
#include "MiniGames/MiniGameMaking.h"
#include "MiniGames/MiniGameService.h"
#include "MiniGames/MiniGameUtil.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

MINIGAME_REGISTER_SCENE(5, MiniGameJumpScene::scene);

using namespace MiniGameJump;

namespace {

const char* const kBounceSound = "sound/MiniGames/WhackBoo/WhackBoo_normal.mp3";
constexpr float kTiltLimit = 0.6f;
constexpr float kTiltSpeed = 25.0f;

std::string pack(const std::string& file) { return MiniGameUtil::getJumpPath(file.c_str()); }

// The buffer takes 31 characters and a terminator; a longer name is cut, not overrun.
std::string numbered(const char* format, int number) {
    char name[32];
    std::snprintf(name, sizeof name, format, number);
    return pack(name);
}

engine::Sprite* pictureSprite(const std::string& file) { return MiniGameUtil::createPackSprite(file, "jump"); }

/// A random fraction in [0, 1): a 31-bit draw over 2^31.
float randomFraction() { return static_cast<float>(static_cast<double>(engine::Random::lrand48()) / 2147483648.0); }

void playBounce() { engine::AudioEngine::getInstance()->playEffect(kBounceSound); }

// One picture sets the spacing for all patterns, whichever platform picture is drawn later. With a
// zero size only the pattern's own gaps would separate the platforms.
engine::Size platformSize() {
    if (engine::Texture2D* reference = engine::TextureCache::getInstance()->addImage(pack("d10.png")))
        return reference->getContentSize();
    engine::log("jump: no \"d10.png\", the platforms have no size");
    return engine::Size::ZERO;
}

}  // namespace

// ---- the jumper ----

Jumper* Jumper::create() { return minigame::initialised(new Jumper()); }

// The old body leaves the tree before the new one is stored, so there is one figure at a time.
// Null leaves the jumper without a body, and playBody() then does nothing.
void Jumper::setBody(engine::Sprite* body) {
    if (_body) _body->removeFromParentAndCleanup(true);
    _body = body;
    if (_body) addChild(_body);
}

void Jumper::playBody(std::initializer_list<int> frames, float delay) {
    if (!_body) return;
    std::vector<std::string> files;
    for (int n : frames) files.push_back(numbered("dh%d.png", n));
    // The running actions stop only once the new animation exists, so a failed one leaves the
    // current animation playing, and two never change the picture at once.
    if (engine::Animate* play = MiniGameUtil::createFrameAnimation(files, delay)) {
        _body->stopAllActions();
        _body->runAction(play);
    }
}

// The jumper's parent is the level and the level's parent is the game. While either link is
// missing, as during loadLevel(), this gives null.
MiniGameJumpScene* Jumper::game() const {
    return getParent() ? dynamic_cast<MiniGameJumpScene*>(getParent()->getParent()) : nullptr;
}

void Jumper::pushUp() {
    // Raises the speed but never lowers it: a platform brushed during the fast launch does not
    // brake the jumper.
    if (_verticalSpeed < _bounceSpeed) _verticalSpeed = _bounceSpeed;
    playBody({5, 4, 5}, 0.05f);
    playBounce();
}

// Once per frame: speed first, then position, then score and end checks. The target check comes
// before the state check, and nothing moves once the game has left kRunning.
void Jumper::update(float) {
    MiniGameJumpScene* g = game();
    if (!g) return;
    if (MiniGameService::getInstance()->targetModeAndReachTheGoal(g->getScore())) {
        g->requestGameOver();
        return;
    }
    if (g->getState() != MiniGameJumpScene::kRunning) return;

    const float gravity = dynamicValue(0.25f);
    if (_flightState == kBouncing || _flightState == kArmed) {
        _verticalSpeed -= gravity;
        // The bounce ends when the speed mirrors its start. With bounce speed 8 and gravity 0.25,
        // the moves run from 7.75 down to -7.75 and sum to zero, so the jumper is back at its
        // starting height. The turning frame returns without moving, which keeps that sum exact.
        if (_verticalSpeed <= -_bounceSpeed) {
            if (_flightState == kArmed) {  // the launch
                // The launch raises the bounce speed for later platform pushes and itself gets
                // twice that. With 9 and gravity 0.25, the launch climbs 639 and a push from a
                // platform 157.5.
                _bounceSpeed = dynamicValue(9);
                _verticalSpeed = 2 * _bounceSpeed;
                _flightState = kFlying;
            } else {
                _verticalSpeed = _bounceSpeed;
                playBody({1, 2, 3, 4, 5}, 0.1f);
            }
            playBounce();
            return;
        }
    } else if (_flightState == kFlying) {
        _verticalSpeed -= gravity;
        if (_verticalSpeed < 0) {
            // The height is taken before this frame's move and only on the first falling frame; 0
            // means that no fall is recorded. Any later push makes the speed positive, which
            // clears the record and starts the next fall afresh.
            if (_fallStartHeight == 0) _fallStartHeight = getPositionY();
        } else {
            _fallStartHeight = 0;
        }
    }

    const float width = kMiniGameSizeDevice.width;
    float x = getPositionX() + _horizontalSpeed;
    // The overshoot is dropped: at width 640, an x of 645 becomes 0, not 5.
    if (x > width) {
        x = 0;
    } else if (x < 0) {
        x = width;
    }
    setPosition(engine::Vec2(x, getPositionY() + _verticalSpeed));

    if (_flightState == kFlying) {  // the height counts only once launched
        g->scoreHeight(getPositionY());
        if (MiniGameService::getInstance()->targetModeAndReachTheGoal(g->getScore())) {
            g->requestGameOver();  // on the frame the target is reached, even mid-flight
            return;
        }
    }
    comfirmGameOver();
}

// Measures the drop from the recorded height, not from the best height. On a screen 960 high, a
// fall from 1000 ends the game once the jumper is below 40.
void Jumper::comfirmGameOver() {
    MiniGameJumpScene* g = game();
    if (!g || _fallStartHeight == 0 || _flightState != kFlying) return;
    if (_fallStartHeight - getPositionY() > kMiniGameSizeDevice.height) g->requestGameOver();
}

// ---- platforms and clouds ----

GameElement* GameElement::create(const std::string& file, int cloud) {
    GameElement* element = minigame::initialised(new GameElement());
    if (!element) return nullptr;
    element->_cloud = cloud;
    element->_picture = pictureSprite(file);
    element->addChild(element->_picture);
    return element;
}

MiniGameJumpScene* GameElement::game() const {
    return getParent() ? dynamic_cast<MiniGameJumpScene*>(getParent()->getParent()) : nullptr;
}

// Platforms and clouds stand still until the jumper is launched. The null checks here also serve
// propUpdate() and cloudUpdate(), which follow the same pointers unchecked.
void GameElement::update(float) {
    MiniGameJumpScene* g = game();
    if (!g || g->getState() != MiniGameJumpScene::kRunning || !g->getLevel()) return;
    Jumper* jumper = g->getLevel()->getJumper();
    if (!jumper || !jumper->isFlying()) return;
    if (_cloud) {
        cloudUpdate();
    } else {
        propUpdate();
    }
}

void GameElement::propUpdate() {
    Jumper* jumper = game()->getLevel()->getJumper();
    const float screenHeight = kMiniGameSizeDevice.height;
    if (getPositionY() < jumper->getPositionY() - 0.8f * screenHeight) {
        // Removal can release the last reference to this element, so nothing of it may be used
        // afterwards.
        removeFromParentAndCleanup(true);
        return;
    }
    const engine::Size mine = _picture->getContentSize();
    const engine::Size body = jumper->getBody() ? jumper->getBody()->getContentSize() : engine::Size::ZERO;
    // Two boxes around the centres, in the level's coordinates: a platform 60 wide and a body 40
    // wide touch in x when less than 50 apart. The direction of travel does not matter, so a
    // platform hit from below counts too.
    if (std::fabs(getPositionX() - jumper->getPositionX()) < (mine.width + body.width) / 2 &&
        std::fabs(getPositionY() - jumper->getPositionY()) < (mine.height + body.height) / 2) {
        // The jumper was fetched beforehand because game() no longer finds the game after the
        // removal. The push goes through that local pointer.
        removeFromParentAndCleanup(true);
        jumper->pushUp();
    }
}

void GameElement::cloudUpdate() {
    Jumper* jumper = game()->getLevel()->getJumper();
    const engine::Size screen = kMiniGameSizeDevice;
    if (getPositionY() < jumper->getPositionY() - 0.6f * screen.height) {
        // The cloud is reused instead of replaced. With a screen of 640 by 960 it falls behind at
        // 576 below the jumper and rises by 1152 to 1472, which puts it about 576 or more above.
        const float up = screen.height * 1.2f + randomFraction() * screen.width * 0.5f;
        setPosition(engine::Vec2(screen.width * 0.3f + randomFraction() * screen.width * 0.4f, getPositionY() + up));
    } else if (jumper->getPositionY() >= screen.height * 0.5f) {
        // Moving along at half the jumper's speed makes the cloud appear to pass at half speed
        // while the view follows. Below half a screen height the clouds keep their place.
        setPositionY(getPositionY() + jumper->getVerticalSpeed() / 2);
    }
}

// ---- the camera ----

BRFollow* BRFollow::create(engine::Node* followed, const engine::Rect& boundary) {
    if (!followed) {
        engine::log("jump: no node to follow");
        return nullptr;
    }
    auto* follow = new BRFollow();
    follow->initWithTarget(followed, boundary);
    follow->autorelease();
    return follow;
}

bool BRFollow::initWithTarget(engine::Node* followed, const engine::Rect& boundary) {
    if (!engine::Follow::initWithTarget(followed, boundary)) return false;
    const engine::Size window = engine::Director::getInstance()->getWinSize();
    // Set after the base class has run, so that its set-up cannot replace it. The 0.4 leaves more
    // of the window above the jumper than below.
    _halfScreen = engine::Vec2(window.width * 0.5f, window.height * 0.4f);
    return true;
}

BRFollow* BRFollow::clone() const { return create(_followed.get(), _boundary); }

void BRFollow::step(float) {
    if (!_target || !_followed) return;
    const engine::Vec2 followed = _followed->getPosition();
    if (_boundarySet) {
        // When both pairs of limits coincide there is no room to scroll, and neither the level nor
        // the backgrounds are moved.
        const bool fullyCovered = _leftBoundary == _rightBoundary && _bottomBoundary == _topBoundary;
        if (fullyCovered) return;
        const float x = engine::clampf(_halfScreen.x - followed.x, std::min(_leftBoundary, _rightBoundary),
                                       std::max(_leftBoundary, _rightBoundary));
        // The level moves against the jumper: with the hold point at 384 and the jumper at 1000, y
        // becomes -616 before clamping. The limits are sorted because either one may be the
        // smaller.
        const float y = engine::clampf(_halfScreen.y - followed.y, std::min(_bottomBoundary, _topBoundary),
                                       std::max(_bottomBoundary, _topBoundary));
        _target->setPosition(engine::Vec2(x, y));
    } else {
        _target->setPosition(_halfScreen - followed);
    }
    // The cast fails while the level has no parent, so a step taken before it is added to the game
    // moves the level alone.
    if (auto* game = dynamic_cast<MiniGameJumpScene*>(_target->getParent())) game->followBackgrounds(_target->getPosition());
}

// ---- the level ----

JumpGameLayer* JumpGameLayer::createLevel() {
    // The start height is set first, init() then fills the level size, and loadLevel() needs both.
    JumpGameLayer* level = engine::createObject<JumpGameLayer>([](JumpGameLayer& made) {
        made._nextFreeHeight = kMiniGameSizeDevice.height * 0.5f;
        return made.init();
    });
    if (level) level->loadLevel();
    return level;
}

bool JumpGameLayer::init() {
    if (!engine::Layer::init()) return false;
    _levelSize = kMiniGameSizeDevice;
    MiniGameUtil::scaleLayerToMiddleBottom(this, _levelSize);
    scheduleUpdate();
    setAccelerometerEnabled(true);
    return true;
}

void JumpGameLayer::onEnter() {
    engine::Layer::onEnter();
    // One tilt sample per frame suits didOperate(), which reads the latest one once per update.
    setAccelerometerInterval(engine::Director::getInstance()->getAnimationInterval());
}

void JumpGameLayer::onExit() { engine::Layer::onExit(); }

// Only stores the sample; didOperate() applies it on the next update. A null event keeps the
// previous tilt.
void JumpGameLayer::onAcceleration(engine::Acceleration* acceleration, engine::Event*) {
    if (acceleration) _acceleration = *acceleration;
}

// The jumper must come first: both the follow action and InitMatrix() read its position.
void JumpGameLayer::loadLevel() {
    const engine::Size size = _levelSize;
    _jumper = Jumper::create();
    _jumper->setBody(pictureSprite(pack("dh1.png")));
    _jumper->setPosition(engine::Vec2(size.width * 0.5f, size.height * 0.08f));
    // Starting at exactly the bounce speed lets the first bounce return to this height like the
    // later ones.
    _jumper->setVerticalSpeed(dynamicValue(8));
    _jumper->setBounceSpeed(dynamicValue(8));
    addChild(_jumper, 2);
    _jumper->scheduleUpdate();
    _jumper->playBody({1, 2, 3, 4, 5}, 0.1f);

    _follow = BRFollow::create(_jumper, engine::Rect(0, 0, size.width, 100 * size.height));
    if (_follow) {
        runAction(_follow.get());
        _follow->step(0);
    }

    InitMatrix();

    const int clouds = createRandomInt(2, 4);
    float height = size.height * 0.5f;
    for (int i = 0; i < clouds; ++i) {
        GameElement* cloud = GameElement::create(numbered("yun%d.png", createRandomInt(2, 4)), 1);
        if (!cloud) continue;
        // The height accumulates, with the cloud's own height added, so each cloud starts above
        // the one before.
        height += randomFraction() * size.height * 0.5f + cloud->getPicture()->getContentSize().height;
        cloud->setPosition(engine::Vec2(size.width * 0.3f + randomFraction() * size.width * 0.4f, height));
        addChild(cloud, 0);
        cloud->scheduleUpdate();
    }
}

// Starts with a gap of 0.42 screen heights, so at least one pattern is laid. The loop ends because
// each valid pattern raises the next free height; an invalid number would add nothing.
void JumpGameLayer::InitMatrix() {
    while (_nextFreeHeight - _jumper->getPositionY() < _levelSize.height) InitOneMatrix(createRandomInt(0, 5));
}

// Uses the same height bands as choosePattern(). At 3000 a draw of 3 gives 80, at 5000 it gives
// 200, and at 9000 it gives 220.
int JumpGameLayer::gapAfter(float y) {
    if (y < 3840) return createRandomInt(0, 10) <= 4 ? 80 : 160;
    if (y < 8640) return createRandomInt(0, 10) <= 4 ? 200 : 160;
    const int r = createRandomInt(0, 11);
    return r <= 3 ? 220 : r <= 7 ? 200 : 240;
}

// A number outside the table leaves the level unchanged.
void JumpGameLayer::InitOneMatrix(int t) {
    if (t < 0 || t >= kPatterns) {
        engine::log("jump: no pattern %d", t);
        return;
    }
    const engine::Size cell = platformSize();
    const float w = cell.width, h = cell.height;
    const float columnGap = dynamicValue(matrixDisX[t] * 0.5f);
    const float rowGap = dynamicValue(matrixDisY[t] * 0.5f);
    const float rowShift = dynamicValue(matrixDisOffX[t] * 0.5f) * w;
    const float width = _levelSize.width;
    float left = 0;
    if (t == 8) {  // climbs to the left from the right edge
        // The margin is counted back from the right edge: with width 640, a range of 100 and
        // platforms 60 wide, the first centre lies from 510 to 610, inside the screen.
        left = createRandomInt(static_cast<int>(width - dynamicValue(matrixRandomMax[8] * 0.5f)), static_cast<int>(width)) - w / 2;
    } else {
        left = createRandomInt(0, static_cast<int>(dynamicValue(matrixRandomMax[t] * 0.5f))) + w / 2;
    }
    // The row base is kept apart because _nextFreeHeight changes with every platform placed below;
    // rows measured from it would drift upward.
    const float base = _nextFreeHeight;
    for (int r = 0; r < matrixWidth[t]; ++r) {
        for (int c = 0; c < matrixHeight[t]; ++c) {
            if (!hasPlatform(t, r, c)) continue;
            GameElement* platform = GameElement::create(numbered("d%d.png", createRandomInt(1, 16)), 0);
            if (!platform) continue;
            platform->setPosition(engine::Vec2(left + c * (w + columnGap) + r * rowShift, base + r * (rowGap + h)));
            addChild(platform, 1);
            platform->scheduleUpdate();
            // Rows run from the lowest up, so this ends as the height of the topmost row that
            // holds a platform.
            _nextFreeHeight = platform->getPositionY();
        }
    }
    // Positions are centres, so the platform height is added to leave the whole gap clear: top
    // 1000, scaled gap 40 and height 20 give 1060.
    _nextFreeHeight += dynamicValue(gapAfter(_nextFreeHeight) * 0.5f) + h;
}

int JumpGameLayer::choosePattern() const {
    const float y = _nextFreeHeight;
    if (y < 3840) return createRandomInt(0, 5);
    if (y < 8640) {
        // The lowest value of b stands for "take a instead": a 3 with b 5 gives pattern 3, with b
        // 9 pattern 9. Both are drawn every time, so a seeded run uses up the same number of draws
        // whichever wins.
        const int a = createRandomInt(0, 5), b = createRandomInt(5, 11);
        return b == 5 ? a : b;
    }
    const int a = createRandomInt(6, 11), b = createRandomInt(11, 20);
    return b == 11 ? a : b;
}

void JumpGameLayer::update(float) {
    didOperate();
    MatrixUpdate();
}

void JumpGameLayer::didOperate() {
    if (!_jumper) return;
    const float tilt = std::clamp(static_cast<float>(_acceleration.x), -kTiltLimit, kTiltLimit);
    // A tilt of 0.8 is cut to 0.6 and gives 15 points per frame, or 7.5 where the high-resolution
    // pictures are not used.
    _jumper->setHorizontalSpeed(tilt * kTiltSpeed * (MiniGameUtil::shouldShowHighRetinaImages() ? 1.0f : 0.5f));
}

void JumpGameLayer::MatrixUpdate() {
    // Adds at most one pattern per frame, chosen by height, whereas InitMatrix() draws only from
    // patterns 0 to 5.
    if (_jumper && _nextFreeHeight - _jumper->getPositionY() < _levelSize.height) InitOneMatrix(choosePattern());
}

// ---- the game ----

bool MiniGameJumpScene::init() {
    if (!MiniGameBaseLayer::init()) return false;
    _screenSize = kMiniGameSizeDevice;
    const float w = _screenSize.width, h = _screenSize.height;

    if (engine::Texture2D* sky = engine::TextureCache::getInstance()->addImage(pack("bj1.png"))) {
        engine::Texture2D::TexParams params = sky->getTexParameters();
        params.minFilter = engine::Texture2D::Filter::LINEAR;
        params.magFilter = engine::Texture2D::Filter::LINEAR;
        params.wrapS = engine::Texture2D::Wrap::CLAMP_TO_EDGE;
        // Repeating upward lets the sprite's 100-screen-high rectangle tile one picture; without
        // it the top row of pixels would be smeared over the rest.
        params.wrapT = engine::Texture2D::Wrap::REPEAT;
        sky->setTexParameters(params);
        _farBackground = engine::Sprite::createWithTexture(sky, engine::Rect(0, 0, w, 100 * h));
    }
    if (!_farBackground) _farBackground = pictureSprite(pack("bj1.png"));
    // The corner anchor makes the position the lower left corner, as followBackgrounds() expects.
    _farBackground->setAnchorPoint(engine::Vec2::ZERO);
    _farBackground->setPosition(engine::Vec2::ZERO);
    addChild(_farBackground, -1);

    _nearBackground = pictureSprite(pack("bj3.png"));
    _nearBackground->setAnchorPoint(engine::Vec2::ZERO);
    _nearBackground->setPosition(engine::Vec2::ZERO);
    const engine::Size near = _nearBackground->getContentSize();
    // Stretches the picture to the screen; the size check avoids a division by zero.
    if (near.width > 0 && near.height > 0) _nearBackground->setScale(w / near.width, h / near.height);
    addChild(_nearBackground, -1);

    _level = JumpGameLayer::createLevel();
    if (_level) addChild(_level, 1);
    _scoreDoubled = !MiniGameUtil::shouldShowHighRetinaImages();
    // The step taken inside loadLevel() could not reach the backgrounds, as the level had no
    // parent then.
    if (_level && _level->getFollow()) _level->getFollow()->step(0);  // the backgrounds take their place
    scheduleUpdate();
    setTouchEnabled(true);
    return true;
}

// Arming changes only the state. The jumper finishes its current bounce and launches from the
// lowest point.
void MiniGameJumpScene::started() {
    if (_level && _level->getJumper()) _level->getJumper()->setFlightState(Jumper::kArmed);
}

void MiniGameJumpScene::scoreHeight(float y) {
    const float height = _scoreDoubled ? 2 * y : y;
    // The fraction is cut off: a height of 60.4 doubled is 120.8 and scores 120.
    if (height > _score) _score = static_cast<int>(height);
}

void MiniGameJumpScene::followBackgrounds(const engine::Vec2& levelPosition) {
    // Only y is slowed: a level at y -616 puts the backgrounds at -154, while x is followed in
    // full.
    const engine::Vec2 at(levelPosition.x, levelPosition.y * 0.25f);
    if (_farBackground) _farBackground->setPosition(at);
    if (_nearBackground) _nearBackground->setPosition(at);
}

// Requests arrive from inside the jumper's update, and the panel is opened here, apart from that
// movement code.
void MiniGameJumpScene::update(float) {
    if (_state == kRunning) {
        if (_level && _level->getJumper() && _level->getJumper()->isFlying()) showClock(0);
    } else if (_state == kOverRequested) {
        showGameOver(kOverShown);
    }
}
