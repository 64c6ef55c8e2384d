/*
 * Runs a brick-breaking game in which every moving thing is a child of the scene and advances
 * itself in its own update. A ball moves and reflects off the field's edges; the paddle and the
 * bricks then look for balls overlapping them and change the ball's speed directly. The children
 * reach the shared counters, sizes and ball list through their parent, and balls, paddle, bricks
 * and rocket stand still unless the scene's _state is 0. A brick hit by a ball may release one of
 * two reusable items, and catching one adds a ball or a rocket. The scene's update only watches
 * the counters and ends the play. init must follow its order, since ball, bricks and walls are
 * placed from sizes and edges worked out before them.
 */
#include "MiniGames/BreakOut/MiniGameBreakOutScene.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "App/GameApplication.h"
#include "MiniGames/MiniGameFrame.h"
#include "MiniGames/MiniGameService.h"
#include "MiniGames/MiniGameUtil.h"
#include "engine/core/Director.h"
#include "engine/core/Event.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

MINIGAME_REGISTER_SCENE(8, MiniGameBreakOutScene::scene);

namespace {

constexpr float kPi = 3.14159265358979f;

// The three walls, row 0 on top: a digit is the colour class of the brick standing there, a dot no brick.
const char* const color0[] = {
    "11........11", "122......221", "122333333221", "122344443221", "122345543221", "122..55..221", "122..55..221",
    "122345543221", "122345543221", "122345543221", "122......221", "122......221", "11........11",
};
const char* const color1[] = {
    "112222222211", "..11.44.11..", "....5555....", "...455554...", "..34.55.43..",
    "..34555543..", ".2345..5432.", ".2345555432.", ".2..5555..2.", ".2..5555..2.",
    "123455554321", "1234.55.4321", "1...5..5...1", "1.3.3333.3.1", "1.1.1111.1.1",
};
const char* const color2[] = {
    "11..1111..11", "53...11...35", "53..4444..35", "53..2.2...35", "53..2.2...35", "53.12.21..35",
    "53112.211135", "543431111145", "533313133335", "5.21...12..5", "5.21...12..5", "5.2.111.2..5",
    "5...222....5", "5...3.3....5", "5...3.3....5", "............",
};
const char* const* const kWalls[] = {color0, color1, color2};
// The pointer arrays carry no length of their own, so these counts must match the rows listed
// above. A larger number would let colourClassOf read past the end of a wall.
constexpr int kLayoutRows[] = {13, 15, 16};

std::string pack(const char* file) { return MiniGameUtil::getBreakOutPath(file); }

// A missing picture yields a zero size, not a failure, so code that divides by a size has to check
// it, as buildWalls does.
engine::Size pictureSize(const char* file) {
    if (engine::Texture2D* texture = engine::TextureCache::getInstance()->addImage(pack(file)))
        return texture->getContentSize();
    engine::log("break-out: no picture \"%s\"", file);
    return engine::Size::ZERO;
}

/// A sprite of class T showing the game's picture `file`; an empty one, with a log line, when it is
/// missing, so that the field still stands.
template <class T>
T* gameSprite(T* sprite, const std::string& file) {
    if (!sprite->initWithFile(file)) {
        engine::log("break-out: no picture \"%s\"", file.c_str());
        if (!sprite->init()) {
            // The sprite still holds the reference it got from new, and no pool or parent knows of
            // it yet, so it is released here by hand.
            sprite->release();
            return nullptr;
        }
    }
    // From here the pool owns the reference: a caller that wants to keep the sprite must add it to
    // a parent or hold it in a RefPtr.
    sprite->autorelease();
    return sprite;
}

// Gives null for a node without a parent or under some other parent, and callers then skip their
// step. Game objects therefore have to be direct children of the scene.
MiniGameBreakOutScene* gameOf(const engine::Node* node) {
    return node ? dynamic_cast<MiniGameBreakOutScene*>(node->getParent()) : nullptr;
}

}  // namespace

// ---- the paddle ----

Plate* Plate::create(const std::string& file) { return gameSprite(new Plate(), file); }

// Height decides the outcome of a touch: a ball whose centre is above the paddle's top edge
// bounces, while one that meets the paddle's side with its centre at or below that edge is lost at
// once.
void Plate::update(float) {
    MiniGameBreakOutScene* game = gameOf(this);
    if (!game || game->_state != 0) return;
    const engine::Rect box = getBoundingBox();
    const float top = getPositionY() + game->_plateSize.height / 2;
    for (const auto& ball : game->_balls) {
        if (ball->_lost || !ball->getBoundingBox().intersectsRect(box)) continue;
        if (ball->getPositionY() > top) {
            // Always sent up: a ball still rising from its last bounce is not turned down into the paddle.
            ball->_speedY = std::fabs(ball->_speedY);
            // The small lift, a tenth of the ball's height, helps the ball clear the paddle before
            // the next overlap test.
            ball->setPositionY(ball->getPositionY() + game->_ballSize.height * 0.1f);
        } else {
            ball->lose();
        }
    }
}

// ---- a ball ----

Ball* Ball::create(const std::string& file) {
    Ball* ball = gameSprite(new Ball(), file);
    if (ball) ball->setName("ball");
    return ball;
}

void Ball::update(float) { SetBallPostion(); }

// Both the paddle and the ball's own step can call this, so the flag makes sure _ballsAlive drops
// once per ball. The ball stays in _balls, which keeps the list intact while the paddle is looping
// over it.
void Ball::lose() {
    if (_lost) return;
    _lost = true;
    setVisible(false);
    if (MiniGameBreakOutScene* game = gameOf(this)) game->ballLost();
}

// Works out the new position first, pulls it back to the edge it crossed and flips that part of
// the speed, then stores it. Without the pull-back a ball could still be outside on the next step
// and flip again, sticking to the wall.
void Ball::SetBallPostion() {
    MiniGameBreakOutScene* game = gameOf(this);
    if (!game || game->_state != 0 || _lost) return;
    const float halfW = game->_ballSize.width / 2, halfH = game->_ballSize.height / 2;
    float y = getPositionY() + _speedY;
    if (y > game->_topY - halfH) {
        y = game->_topY - halfH;
        _speedY = -_speedY;
    }
    float x = getPositionX() + _speedX;
    if (x < game->_leftX + halfW) {
        x = game->_leftX + halfW;
        _speedX = -_speedX;
    } else if (x > game->_rightX - halfW) {
        x = game->_rightX - halfW;
        _speedX = -_speedX;
    }
    // The ball is lost when its centre, not its lower edge, sinks below the top of the bottom
    // wall.
    if (y < game->_wallSize.height) lose();
    setPosition(engine::Vec2(x, y));
}

// ---- a brick ----

Brick* Brick::create(const std::string& file) {
    Brick* brick = gameSprite(new Brick(), file);
    if (brick) brick->setName("brick");
    return brick;
}

void Brick::update(float) {
    MiniGameBreakOutScene* game = gameOf(this);
    if (!game || game->_state != 0) return;
    const engine::Rect box = getBoundingBox();
    for (const auto& ball : game->_balls) {
        if (ball->_lost || !ball->getBoundingBox().intersectsRect(box)) continue;
        const float halfH = game->_brickSize.height / 2;
        const float by = ball->getPositionY();
        // The ball's centre tells which face was hit. For a brick 20 high centred at y 100, a ball
        // at 112 is beyond the upper edge of 110 and is turned vertically; one at 105 is beside
        // the brick and is turned sideways.
        if (by > getPositionY() + halfH || by < getPositionY() - halfH) {
            ball->_speedY = -ball->_speedY;
        } else {
            ball->_speedX = -ball->_speedX;
        }
        // This has to come before breakOff, because the drop starts at the brick's position and
        // the brick is then removed. Bricks broken by the rocket do not pass here and drop
        // nothing.
        game->CreateProp(this);
        breakOff();
        return;  // only the first ball that reached it bounces
    }
    HitRockrt();
}

// The rocket's state is left alone, so it flies on and can break further bricks. A rocket still
// riding the paddle breaks none.
bool Brick::HitRockrt() {
    MiniGameBreakOutScene* game = gameOf(this);
    PropElement* rocket = game ? game->getRocket() : nullptr;
    if (!rocket || !game->_hasRocket || rocket->getRocketState() != PropElement::kFlying) return false;
    if (!rocket->getBoundingBox().intersectsRect(getBoundingBox())) return false;
    breakOff();
    return true;
}

void Brick::breakOff() {
    MiniGameBreakOutScene* game = gameOf(this);
    if (!game) return;
    --game->_bricksLeft;
    ++game->_score;
    // Must stay last: leaving the parent may give up the final reference to this brick, so no
    // member may be used afterwards, here or in the callers.
    removeFromParentAndCleanup(true);
}

// ---- items and the rocket ----

PropElement* PropElement::create(int kind, const std::string& file) {
    PropElement* item = gameSprite(new PropElement(), file);
    if (!item) return nullptr;
    item->_kind = kind;
    item->setName(kind == kExtraBall ? "extraBallItem" : kind == kRocketItem ? "rocketItem" : "rocket");
    return item;
}

void PropElement::startFalling(float speed) {
    _speed = speed;
    _falling = true;
    setVisible(true);
}

void PropElement::update(float) {
    if (_kind == kRocket) {
        RocketProcess();
    } else {
        fall();
    }
}

void PropElement::RocketProcess() {
    MiniGameBreakOutScene* game = gameOf(this);
    if (!game || game->_state != 0) return;
    if (_rocketState == kRiding) {
        // Only x is copied; the height was set once when the rocket was made in catchProp.
        if (game->_plate) setPositionX(game->_plate->getPositionX());
    } else if (_rocketState == kFlying) {
        setPositionY(getPositionY() + _speed);
        if (getPositionY() > game->_topY + kMiniGameSizeDevice.height * 0.1f) game->removeRocket();
    }
}

void PropElement::fall() {
    MiniGameBreakOutScene* game = gameOf(this);
    if (!game || !_falling || game->_ballsAlive < 1) return;
    const float before = getPositionY();
    setPositionY(before - _speed);
    // A missed item keeps falling out of sight, and stays falling: no other item of its kind comes.
    if (!game->_plate || !getBoundingBox().intersectsRect(game->_plate->getBoundingBox())) return;
    // Uses the height before this step: an item already down to 0.8 of the paddle's height counts
    // as missed, even if the paddle is moved onto it.
    if (before <= game->_plateSize.height * 0.8f) return;
    // Clearing the flag makes the item available to CreateProp again, as the same sprite is reused
    // for each drop of its kind.
    _falling = false;
    setVisible(false);
    game->catchProp(this);
}

// ---- the game ----

minigame::GameSceneFrame MiniGameBreakOutScene::sceneFrame() { return {pack("bj.png"), -2, 0, false, 20}; }

bool MiniGameBreakOutScene::init() {
    if (!MiniGameBaseLayer::init()) return false;
    const engine::Size design = kMiniGameSizeDevice;
    _brickSize = pictureSize("zhuankuai1.png");
    _wallSize = pictureSize("tiao.png");
    _ballSize = pictureSize("qiu.png");

    _plate = Plate::create(pack("hengtiao.png"));
    if (!_plate) return false;
    _plateSize = _plate->getContentSize();
    _plate->setName("paddle");
    // Puts the paddle's lower edge exactly on the top of the bottom wall.
    _plate->setPosition(engine::Vec2(design.width * 0.5f, _wallSize.height + _plateSize.height * 0.5f));
    addChild(_plate, 2);
    _plate->scheduleUpdate();
    _lowerLine = _plateSize.height * 0.8f + _wallSize.height;

    AddBallToScene();
    // The five calls hand out the numbers 1 to 5 in random order. InitBrickMatrix needs them to
    // choose pictures, so they are drawn before it.
    for (int& id : _colorIds) id = confirmColorId();
    InitBrickMatrix();
    buildWalls();

    _extraBallItem = PropElement::create(PropElement::kExtraBall, pack("daoju3.png"));
    _rocketItem = PropElement::create(PropElement::kRocketItem, pack("daoju1.png"));
    for (PropElement* item : {_extraBallItem, _rocketItem}) {
        if (!item) return false;
        item->setVisible(false);
        addChild(item, 3);
        item->scheduleUpdate();
    }
    _extraBallItemsLeft = _rocketItemsLeft = kItemsPerKind;

    scheduleUpdate();
    setTouchEnabled(true);
    return true;
}

int MiniGameBreakOutScene::confirmColorId() {
    if (std::all_of(std::begin(_colorSlots), std::end(_colorSlots), [](const ColorSlot& s) { return s.taken; }))
        return 1;  // every colour is drawn already: a sixth call has none left to give
    // Draws again until a free slot turns up; the check above guarantees there is one, so the loop
    // can end.
    int slot = createRandomInt(0, 4);
    while (_colorSlots[slot].taken) slot = createRandomInt(0, 4);
    _colorSlots[slot].taken = true;
    _colorSlots[slot].id = slot + 1;
    return slot + 1;
}

int MiniGameBreakOutScene::rowsOfLayout(int layout) { return layout >= 0 && layout < kLayouts ? kLayoutRows[layout] : 0; }

int MiniGameBreakOutScene::colourClassOf(int layout, int row, int column) {
    // rowsOfLayout gives 0 for an unknown layout, so any row is rejected here before the wall
    // table is indexed.
    if (row < 0 || row >= rowsOfLayout(layout) || column < 0 || column >= kColumns) return 0;
    const char c = kWalls[layout][row][column];
    return c >= '1' && c <= '5' ? c - '0' : 0;
}

bool MiniGameBreakOutScene::isExistBrick(int layout, int row, int column) { return colourClassOf(layout, row, column) > 0; }

int MiniGameBreakOutScene::getColorMatrixId(int layout, int row, int column) const {
    const int k = colourClassOf(layout, row, column);
    // With the draw 3, 5, 1, 2, 4, bricks of class 1 use picture 3 and those of class 2 use
    // picture 5.
    return k > 0 ? _colorIds[k - 1] : 0;
}

void MiniGameBreakOutScene::InitBrickMatrix() {
    const engine::Size design = kMiniGameSizeDevice;
    _layout = createRandomInt(0, kLayouts - 1);
    const float w = _brickSize.width, h = _brickSize.height;
    _leftX = (design.width - kColumns * w) / 2;
    _rightX = _leftX + kColumns * w;
    _topY = engine::Director::getInstance()->getWinSize().height - dynamicValue(100);
    // Brick centres lie at _topY - (row + 1) * h, so row 6 is centred one brick height below this
    // line and can drop items, while rows 0 to 4 cannot.
    _itemLine = _topY - 6 * h;
    for (int row = 0; row < rowsOfLayout(_layout); ++row) {
        for (int column = 0; column < kColumns; ++column) {
            if (!isExistBrick(_layout, row, column)) continue;
            const std::string file = "zhuankuai" + std::to_string(getColorMatrixId(_layout, row, column)) + ".png";
            Brick* brick = Brick::create(pack(file.c_str()));
            if (!brick) continue;
            brick->setPosition(engine::Vec2(_leftX + (column + 0.5f) * w, _topY - h / 2 - (row + 0.5f) * h));
            addChild(brick, 1);
            brick->scheduleUpdate();
            ++_bricksLeft;
        }
    }
}

// The wall sprites are only for show: balls turn at _leftX, _rightX and _topY. Those edges and
// _lowerLine must be set before this runs.
void MiniGameBreakOutScene::buildWalls() {
    const engine::Size design = kMiniGameSizeDevice;
    const std::string wall = pack("tiao.png");
    const float wh = _wallSize.height;
    auto place = [&](const engine::Vec2& at) {
        engine::Sprite* sprite = engine::Sprite::create(wall);
        if (!sprite) sprite = engine::Sprite::create();
        sprite->setName("wall");
        sprite->setPosition(at);
        addChild(sprite, 4);
        return sprite;
    };
    place(engine::Vec2(design.width * 0.5f, _topY))->setScaleY(2);
    place(engine::Vec2(design.width * 0.5f, wh * 0.5f));
    const float length = (_topY - _lowerLine) + 2 * wh;
    // A side wall is the flat picture turned upright, so its x scale sets the height and its y
    // scale the thickness. At twice the picture's height and centred wh outside the field, its
    // inner face falls on the field's edge.
    for (float x : {_leftX - wh, _rightX + wh}) {
        engine::Sprite* side = place(engine::Vec2(x, _lowerLine + length / 2));
        side->setScaleX(_wallSize.width > 0 ? length / _wallSize.width + 3 : 1);
        side->setScaleY(2);
        side->setRotation(90);
    }
}

void MiniGameBreakOutScene::AddBallToScene() {
    Ball* ball = Ball::create(pack("qiu.png"));
    if (!ball) return;
    const float x = _plate ? _plate->getPositionX() : kMiniGameSizeDevice.width / 2;
    // Starts the ball with a gap of a tenth of its height above the paddle, since 0.6 of the
    // height less its half leaves 0.1, so it does not touch the paddle at launch.
    ball->setPosition(engine::Vec2(x, _wallSize.height + _plateSize.height + _ballSize.height * 0.6f));
    // Half the launches go up to the right and half up to the left, leaving out nearly flat and
    // nearly vertical paths. At 60 degrees, for example, the sideways speed is half of
    // dynamicValue(4) and the upward speed about 0.87 of it.
    const int degrees = createRandomInt(0, 99) < 50 ? createRandomInt(25, 75) : createRandomInt(115, 165);
    ball->_angle = static_cast<float>(degrees) * kPi / 180;
    ball->_speedX = std::cos(ball->_angle) * dynamicValue(4);
    ball->_speedY = std::sin(ball->_angle) * dynamicValue(4);
    ball->setTag(kFirstBallTag + _ballsMade);
    addChild(ball, 2);
    ball->scheduleUpdate();
    _balls.emplace_back(ball);
    ++_ballsMade;
    ++_ballsAlive;
}

void MiniGameBreakOutScene::ballLost() { --_ballsAlive; }

int MiniGameBreakOutScene::chooseProp(int r, bool extraBallCanDrop, bool rocketCanDrop) {
    // Of the 100 draws, 61 give nothing, 15 (61 to 75) try the rocket first and 24 (76 to 99) the
    // extra ball first. A draw of 70 while a rocket exists gives an extra ball if one can drop.
    if (r < 61) return 0;
    const bool rocketFirst = r <= 75;
    const int first = rocketFirst ? PropElement::kRocketItem : PropElement::kExtraBall;
    const int second = rocketFirst ? PropElement::kExtraBall : PropElement::kRocketItem;
    auto can = [&](int kind) { return kind == PropElement::kRocketItem ? rocketCanDrop : extraBallCanDrop; };
    if (can(first)) return first;
    if (can(second)) return second;
    return 0;
}

void MiniGameBreakOutScene::CreateProp(engine::Node* brick) {
    if (!brick || brick->getPositionY() >= _itemLine) return;
    if (_extraBallItemsLeft <= 0 && _rocketItemsLeft <= 0) return;
    const int r = createRandomInt(0, 99);
    const bool extraCan = _extraBallItem && !_extraBallItem->isFalling() && _extraBallItemsLeft > 0;
    const bool rocketCan = _rocketItem && !_rocketItem->isFalling() && _rocketItemsLeft > 0 && !_hasRocket;
    const int kind = chooseProp(r, extraCan, rocketCan);
    if (kind == 0) return;
    PropElement* item = kind == PropElement::kRocketItem ? _rocketItem : _extraBallItem;
    item->setPosition(brick->getPosition());
    item->startFalling(dynamicValue(1.5f));
    // The stock is charged at the drop, not at the catch, so a missed item is used up too.
    --(kind == PropElement::kRocketItem ? _rocketItemsLeft : _extraBallItemsLeft);
}

void MiniGameBreakOutScene::catchProp(PropElement* item) {
    if (item->getKind() == PropElement::kExtraBall) {
        AddBallToScene();
        return;
    }
    PropElement* rocket = PropElement::create(PropElement::kRocket, pack("daoju2.png"));
    if (!rocket) return;
    const float x = _plate ? _plate->getPositionX() : kMiniGameSizeDevice.width / 2;
    rocket->setPosition(engine::Vec2(x, _plateSize.height + rocket->getContentSize().height * 0.5f));
    rocket->setSpeed(dynamicValue(2));
    rocket->setTag(PropElement::kRocketTag);
    rocket->setRocketState(PropElement::kRiding);
    addChild(rocket, 3);
    rocket->scheduleUpdate();
    _rocket = rocket;
    _hasRocket = true;
}

// Clearing _hasRocket lets the rocket item drop again, as long as some are left.
void MiniGameBreakOutScene::removeRocket() {
    engine::RefPtr<PropElement> rocket = _rocket;  // kept while it leaves from inside its own step
    _rocket.reset();
    _hasRocket = false;
    if (rocket) rocket->removeFromParentAndCleanup(true);
}

void MiniGameBreakOutScene::update(float) {
    const bool reached = targetReached();
    if (_state == 0) {
        showClock(0);
        // State 1 already freezes the play and ignores touches; the game-over panel is asked for
        // on the following step. A game that starts without a ball or without bricks ends on its
        // first step.
        if (_ballsAlive == 0 || _bricksLeft == 0 || reached) _state = 1;
    } else if (_state == 1) {
        showGameOver(2);
    }
}

void MiniGameBreakOutScene::ToResult() {
    // Raised before the base class takes over, so that anything it reads is already the new best.
    if (_bestScore < _score) _bestScore = _score;
    ArcadeGame::ToResult();
}

void MiniGameBreakOutScene::onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event*) {
    if (_state != 0 || touches.empty() || !touches.front()) return;
    // Remembering the touch point lets the paddle move by the finger's travel instead of jumping
    // to the finger.
    _lastTouch = convertToNodeSpace(touches.front()->getLocation());
    _touch = _lastTouch;
    // The launch zone is everything above 30% of the design height, and a rocket already flying is
    // not affected by later taps.
    if (_lastTouch.y > kMiniGameSizeDevice.height * 0.3f && _hasRocket && _rocket &&
        _rocket->getRocketState() == PropElement::kRiding)
        _rocket->setRocketState(PropElement::kFlying);
}

void MiniGameBreakOutScene::onTouchesMoved(const std::vector<engine::Touch*>& touches, engine::Event*) {
    if (_state != 0 || touches.empty() || !touches.front() || !_plate) return;
    _touch = convertToNodeSpace(touches.front()->getLocation());
    const float half = _plateSize.width / 2;
    // Keeps the whole paddle inside the field: with edges 20 and 300 and a paddle 60 wide, x stays
    // within 50 to 270. The std::max keeps the upper bound from falling below the lower one, which
    // std::clamp does not allow, when the paddle is wider than the field.
    const float x = std::clamp(_plate->getPositionX() + (_touch.x - _lastTouch.x), _leftX + half,
                               std::max(_leftX + half, _rightX - half));
    _plate->setPositionX(x);
    // Updated even when the paddle is held at an edge, so it follows at once when the finger turns
    // back.
    _lastTouch = _touch;
}

void MiniGameBreakOutScene::onTouchesCancelled(const std::vector<engine::Touch*>& touches, engine::Event* event) {
    onTouchesEnded(touches, event);
}
