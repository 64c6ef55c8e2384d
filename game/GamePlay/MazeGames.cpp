/*
 * Runs two physics mazes in which a touch drags a ball to a goal. initPhysicsBody must come first:
 * it finds the ball and goal nodes, gives them and the walls their bodies, and starts the layout's
 * timeline. The touch handlers then move the ball, and the nose maze also turns it to suit the
 * bend it is in. gameComplete goes on only when beginWin accepts the win, and hands the way out to
 * winPopThenReport.
 */
#include "GamePlay/MazeGames.h"

#include <cmath>

#include "App/GameApplication.h"
#include "Framework/QPCcsReader.h"
#include "GamePlay/TestMenu.h"
#include "UICommon/SceneLayout.h"
#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/Event.h"
#include "engine/layout/Timeline.h"
#include "engine/physics/PhysicsNode.h"
#include "engine/render/ParticleSystem.h"

QP_CCS_READER(BowelMazeGameScene);
QP_CCS_READER(NoseMazeGameScene);

namespace {

/// Moves the ball by the touch's movement since its last event (in the ball's parent's space).
void follow(engine::Node* ball, engine::Touch* touch) {
    // A missing ball and a ball without a parent both end here, since without a parent there is no
    // space to convert the touch into.
    engine::Node* parent = ball ? ball->getParent() : nullptr;
    if (!parent) return;
    // Both points are converted before the subtraction, so the parent's offset cancels out and its
    // scale is allowed for: under a parent drawn at scale 2, a drag of 10 points moves the ball by
    // 5 units.
    const engine::Vec2 delta = parent->convertToNodeSpace(touch->getLocation()) - parent->convertToNodeSpace(touch->getPreviousLocation());
    ball->setPosition(ball->getPosition() + delta);
}

/// Runs the maze's timeline on the layer and plays "start"; the timeline, or null.
engine::layout::Timeline* startTimeline(engine::Node* layer, const char* className) {
    engine::layout::Timeline* timeline = scenelayout::timeline(minigame::layoutPath(className));
    if (!timeline) return nullptr;
    layer->runAction(timeline);
    timeline->play("start", false);
    return timeline;
}
}  // namespace

template <class Delegate, void (Delegate::*Complete)()>
engine::layout::ClickCallback MazeGameLayer<Delegate, Complete>::onLocateClickCallback(const std::string& name) {
    return qp::locateClickCallback(this, name, {{"backToMenu", &MazeGameLayer::backToMenu}});
}

template <class Delegate, void (Delegate::*Complete)()>
void MazeGameLayer<Delegate, Complete>::backToMenu(engine::Ref*) {
    // This path does not go through leaveGame, so it neither changes the exit state nor reports a
    // completion.
    TestMenu::open();
}

// The template's members are defined in this source file, so a maze built elsewhere on
// MazeGameLayer needs its own instantiation line here to link.
template class MazeGameLayer<BowelMazeGameSceneDelegate, &BowelMazeGameSceneDelegate::bowelMazeComplete>;
template class MazeGameLayer<NoseMazeGameSceneDelegate, &NoseMazeGameSceneDelegate::noseMazeComplete>;

// ---- the bowel ----

engine::Scene* BowelMazeGameScene::scene() { return minigame::mazeScene(kName); }

void BowelMazeGameScene::initPhysicsBody() {
    // The shape file has to be in the cache before the goal's body is asked for by name below.
    PEShapeCache::getInstance()->addBodysWithFile(kShapeFile);
    coverWithBackground("bg1");
    attachWalls("mqqw_td", 0xFFFFFFFFu);
    _ball = seek("moveNode");
    attachBall(_ball, "mqqw_mq");
    _goal = seek("endNode");
    // If either the node or its shape is missing, the goal gets no body and so cannot take part in
    // a contact.
    if (engine::PhysicsBody* goal = _goal ? PEShapeCache::getInstance()->getPhysicsBodyByName("mqqw_bd") : nullptr) {
        goal->setContactTestBitmask(0xFFFFFFFFu);
        goal->setGravityEnable(false);
        engine::setPhysicsBody(_goal, goal);
    }
    bindCommonBar();
    _timeline = startTimeline(this, kName);
}

bool BowelMazeGameScene::onTouchBegan(engine::Touch* touch, engine::Event*) {
    return grabBall(_ball, touch, 0.1f, 12.5f * sizeScale);
}

void BowelMazeGameScene::onTouchMoved(engine::Touch* touch, engine::Event*) {
    // Moves are dropped while the ball is on its way back, so the finger cannot pull against the
    // return.
    if (!isReturning()) follow(_ball, touch);
}

void BowelMazeGameScene::onTouchEnded(engine::Touch*, engine::Event*) { letGoOfBall(); }

void BowelMazeGameScene::resetGame() {
    BaseMazeGame::resetGame();
    // An action with tag 1 still on "bgMaze" is stopped first, so it does not run on beside the
    // new shake.
    if (engine::Node* walls = seek("bgMaze")) walls->stopActionByTag(1);
    shakeWalls();
}

void BowelMazeGameScene::gameComplete() {
    engine::Node* bg = seek("bg1");
    // A refused win starts neither the "end" animation nor the pop. The loop below searches only
    // the layer's direct children for particle systems.
    if (!beginWin(_goal, this)) return;
    // The stars stand at the centre of the background's size.
    for (engine::Node* child : getChildren())
        if (auto* stars = dynamic_cast<engine::ParticleSystem*>(child); stars && bg)
            stars->setPosition(engine::Vec2(bg->getContentSize().width / 2, bg->getContentSize().height / 2));
    // A missing timeline only costs the animation; the win is still reported.
    if (_timeline) _timeline->play("end", false);
    winPopThenReport();
}

// ---- the nose ----

engine::Scene* NoseMazeGameScene::scene() { return minigame::mazeScene(kName); }

void NoseMazeGameScene::initPhysicsBody() {
    PEShapeCache::getInstance()->addBodysWithFile(kShapeFile);
    coverWithBackground("bg");
    // Walls use the low 16 bits and the goal below the high 16. 0x0000FFFF & 0xFFFF0000 is 0, so
    // by these masks the two do not collide with each other.
    if (engine::PhysicsBody* walls = attachWalls("bz_td", 0x0000FFFFu)) {
        walls->setCategoryBitmask(0x0000FFFFu);
        walls->setCollisionBitmask(0x0000FFFFu);
    }
    _ball = seek("moveNode");
    // The same -15 degrees is part of every angle rotateNode sets, so the ball starts with the
    // tilt that a computed angle of 0 would give.
    if (attachBall(_ball, "bz_szq")) _ball->setRotation(-15);
    _goal = seek("endNode");
    if (_goal) {
        engine::PhysicsBody* goal = engine::PhysicsBody::createBox(_goal->getContentSize());
        goal->setContactTestBitmask(0xFFFF0000u);
        goal->setCategoryBitmask(0xFFFF0000u);
        goal->setCollisionBitmask(0xFFFF0000u);
        goal->setGravityEnable(false);
        engine::setPhysicsBody(_goal, goal);
    }
    bindCommonBar();
    // "Corner1" goes to index 0. rotateNode subtracts these positions from the ball's, so the
    // corner nodes and the ball must share one coordinate space. A missing corner keeps its
    // default value.
    for (int i = 1; i <= 4; ++i) {
        engine::Node* c = seek("Corner" + std::to_string(i));
        if (c) _corners[i - 1] = c->getPosition();
        else engine::log("nose maze: no Corner%d", i);
    }
    // The returned timeline is not kept, as this maze plays no further animation on a win.
    startTimeline(this, kName);
}

bool NoseMazeGameScene::onTouchBegan(engine::Touch* touch, engine::Event*) {
    return grabBall(_ball, touch, 0, 25 * sizeScale);
}

void NoseMazeGameScene::onTouchMoved(engine::Touch* touch, engine::Event*) {
    if (isReturning()) return;
    follow(_ball, touch);
    // Called after the move because it reads the ball's new position.
    rotateNode();
}

void NoseMazeGameScene::onTouchEnded(engine::Touch*, engine::Event*) { letGoOfBall(); }

void NoseMazeGameScene::resetGame() {
    BaseMazeGame::resetGame();
    shakeWalls();
}

// Each corner owns one quadrant around it: upper left for the first, lower right for the second,
// upper right for the third, lower left for the fourth. The first corner whose quadrant holds the
// ball sets the rotation; if none does, the ball keeps its last one.
void NoseMazeGameScene::rotateNode() {
    if (!_ball) return;
    static const engine::Vec2 kDirections[4] = {{-1, 0}, {1, 0}, {0, 1}, {0, -1}};
    constexpr float kDegrees = 57.29578f;
    const engine::Vec2 p = _ball->getPosition();
    auto signedAngle = [](engine::Vec2 from, engine::Vec2 to) {
        from = from.normalized();
        to = to.normalized();
        return std::atan2(from.x * to.y - from.y * to.x, from.x * to.x + from.y * to.y) * kDegrees;
    };
    for (int i = 0; i < 4; ++i) {
        // The quadrants have no outer limit, so the second corner's height caps the first one from
        // above and the third corner's height caps the fourth from below.
        if (i == 0 && p.y > _corners[1].y) continue;
        if (i == 3 && p.y < _corners[2].y) continue;
        const engine::Vec2 v = p - _corners[i];
        const float a = signedAngle(v, kDirections[i]);
        if (a > 0 && a < 90) {
            float b = signedAngle(v, engine::Vec2(0, 1));
            // The quarter turn makes the angle perpendicular to the line from the corner, along
            // the bend. With v = (-1, 1), b is -45, becomes 45, and the rotation is 30; with v =
            // (1, 1), 45 becomes -45 and gives -60.
            b = b > 0 ? b - 90 : b + 90;
            _ball->setRotation(b - 15);
            return;
        }
    }
}

void NoseMazeGameScene::gameComplete() {
    if (!beginWin(_goal, seek("bg"))) return;
    // Each swing turns 30 degrees and back in 0.4 s, so five take 2 s, longer than the 1 s until
    // the pop is asked for.
    if (_ball)
        _ball->runAction(engine::Repeat::create(
            engine::Sequence::create(engine::RotateBy::create(0.2f, 30), engine::RotateBy::create(0.2f, -30)), 5));
    winPopThenReport();
}
