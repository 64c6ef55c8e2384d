/*
 * Provides what the maze games share: a cache of physics body definitions, a shake action, and the
 * play of a ball dragged through walls to a goal. The walls and ball get their bodies from the
 * cache, so shape files must be loaded before attaching them, and the physics world must be set
 * before the ball's contacts can be heard. Touching a wall sends the ball home, touching anything
 * else wins. The _returning flag spans the trip home and keeps contacts and new grabs from
 * interfering until the ball is ready again.
 */
#include "GamePlay/BaseMazeGame.h"

#include <cstdlib>

#include "App/GameApplication.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/Event.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListener.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsJoint.h"
#include "engine/physics/PhysicsNode.h"
#include "engine/physics/PhysicsScene.h"
#include "engine/render/ParticleSystem.h"

namespace {
// Holds the single reference from new; destroyInstance() releases it.
PEShapeCache* s_shapeCache = nullptr;

constexpr int kShakeTag = 1;
constexpr int kReturnMoveTag = 0x4d01;  // the ball's way back to the start
constexpr int kReturnWaitTag = 0x4d02;  // the 0.5 s before it can be touched again

void playEffect(const char* file) { engine::AudioEngine::getInstance()->playEffect(file); }
engine::EventDispatcher* dispatcher() { return engine::Director::getInstance()->getEventDispatcher(); }
}  // namespace

// ---- the shape cache ----

PEShapeCache* PEShapeCache::getInstance() {
    if (!s_shapeCache) {
        s_shapeCache = new PEShapeCache();
        s_shapeCache->init();
    }
    return s_shapeCache;
}

void PEShapeCache::destroyInstance() {
    if (s_shapeCache) s_shapeCache->release();
    // Cleared so that the next getInstance() builds a new cache, whose shape files must then be
    // loaded again.
    s_shapeCache = nullptr;
}

bool PEShapeCache::addBodysWithFile(const std::string& path) {
    const engine::ValueMap file = engine::FileUtils::getInstance()->getValueMapFromFile(path);
    std::string error;
    // The scale is applied while loading; getPhysicsBodyByName() passes none, so a later change of
    // sizeScale needs the file loaded again.
    if (!engine::readPhysicsBodyDefs(file, _bodies, 0.5f * sizeScale, &error)) {
        engine::log("shape cache: %s not loaded: %s", path.c_str(), error.c_str());
        return false;
    }
    return true;
}

bool PEShapeCache::removeBodysWithFile(const std::string& path) {
    // The file is read again just to learn which names to drop. Entries go by name alone, so a
    // body of the same name loaded from another file is forgotten too.
    const engine::ValueMap file = engine::FileUtils::getInstance()->getValueMapFromFile(path);
    auto bodies = file.find("bodies");
    if (bodies == file.end() || bodies->second.getType() != engine::Value::Type::MAP) {
        engine::log("shape cache: %s has no bodies to forget", path.c_str());
        return false;
    }
    for (const auto& entry : bodies->second.asValueMap()) _bodies.erase(entry.first);
    return true;
}

const PEShapeCache::BodyDef* PEShapeCache::getBodyDef(const std::string& name) const {
    auto it = _bodies.find(name);
    // Points into the cache's own entry, so it must not be kept past removeBodysWithFile() or
    // destroyInstance().
    return it == _bodies.end() ? nullptr : &it->second;
}

engine::PhysicsBody* PEShapeCache::getPhysicsBodyByName(const std::string& name) const {
    const BodyDef* def = getBodyDef(name);
    if (!def) {
        engine::log("shape cache: no body '%s' (load its shape file first)", name.c_str());
        return nullptr;
    }
    return engine::createPhysicsBody(*def);
}

// ---- the shake ----

float fgRangeRand(float min, float max) {
    // lrand48() yields 0 to 2^31 - 1, so r lies in [0, 1). With min -5, max 5 and r = 0.75 the
    // result is 2.5. A min above max also works and covers the same span from the other end.
    const double r = static_cast<double>(lrand48()) * (1.0 / 2147483648.0);
    return static_cast<float>(min + r * (max - min));
}

Shake* Shake::create(float duration, float strengthX, float strengthY) {
    return engine::createObject<Shake>([&](Shake& s) { return s.initWithDuration(duration, strengthX, strengthY); });
}

bool Shake::initWithDuration(float duration, float strengthX, float strengthY) {
    if (!ActionInterval::initWithDuration(duration)) return false;
    _strengthX = strengthX;
    _strengthY = strengthY;
    return true;
}

void Shake::startWithTarget(engine::Node* target) {
    ActionInterval::startWithTarget(target);
    // The rest position is taken when the shake starts, not when it is created, so one action can
    // be made ahead of time.
    _initial = target->getPosition();
}

void Shake::update(float) {
    if (!_target) return;
    // Each offset is added to the rest position and not to the current one, so the jumps never add
    // up to a drift. Time is ignored: the shake does not fade out.
    _target->setPosition(_initial + engine::Vec2(fgRangeRand(-_strengthX, _strengthX), fgRangeRand(-_strengthY, _strengthY)));
}

void Shake::stop() {
    // Puts the node back exactly, which also overrides any move made by something else during the
    // shake. Done before the base stop, while _target is still at hand.
    if (_target) _target->setPosition(_initial);
    ActionInterval::stop();
}

Shake* Shake::clone() const { return create(_duration, _strengthX, _strengthY); }
// Negated strengths only swap the ends of the random range, so the reverse shakes just as far.
Shake* Shake::reverse() const { return create(_duration, -_strengthX, -_strengthY); }

// ---- the frame ----

engine::Scene* minigame::mazeScene(const std::string& className) {
    engine::PhysicsScene* scene = engine::PhysicsScene::create();
    buildGameScene(className, true, scene);
    // The world is handed over only after buildGameScene() returns, so code that runs during the
    // build cannot count on it. A layout with another root still gives a scene, but one without
    // maze physics.
    if (auto* maze = dynamic_cast<BaseMazeGame*>(gameLayer(scene)))
        maze->setPhyWorld(scene->getPhysicsWorld());
    else
        engine::log("maze %s: the layout's root is not a maze", className.c_str());
    return scene;
}

engine::Node* BaseMazeGame::ball() { return seek("moveNode"); }

bool BaseMazeGame::onContactBegin(engine::PhysicsContact& contact) {
    engine::Node* a = contact.getNodeA();
    engine::Node* b = contact.getNodeB();
    // Either side of the contact may be the wall, so both names are checked.
    const bool wall = (a && a->getName() == "bgMaze") || (b && b->getName() == "bgMaze");
    if (wall) {
        // A ball on its way back touches nothing; two wall pieces met in one step reset it once.
        if (_returning || getExit() != Exit::Playing) return true;
        // Set here and not left to resetGame(), because that call is queued: a second wall contact
        // in the same step would otherwise queue another reset and play the sound twice.
        _returning = true;
        _world->whenUnlocked([this] { resetGame(); });
        playEffect("sound/spring.mp3");
    } else if (getExit() == Exit::Playing) {
        // A contact without a wall node counts as reaching the goal. Like the reset, the win is
        // put off through whenUnlocked, as bodies and joints should not be changed in the middle
        // of a physics step.
        _world->whenUnlocked([this] { gameComplete(); });
    }
    return true;
}

// Sends the ball home on a fixed timetable: touch and collisions go off at once, delayResetBall
// runs after 0.02 s, the ball arrives after 0.3 s, and after 0.5 s it can be touched and collide
// again.
void BaseMazeGame::resetGame() {
    engine::Node* moveNode = ball();
    if (!moveNode) return;
    _returning = true;
    dispatcher()->pauseEventListenersForTarget(moveNode, false);
    engine::PhysicsBody* body = engine::getPhysicsBody(moveNode);
    // With no category bits the ball matches no other body's mask, so it can cross the walls on
    // its straight way home.
    if (body) body->setCategoryBitmask(0);
    // The pins must go before the move, or their joints would go on pulling the ball towards the
    // finger. Clearing the map makes later onTouchMoved() calls for those fingers do nothing.
    for (auto& [id, node] : _dragNodes) node->removeFromParent();
    _dragNodes.clear();
    scheduleOnce([this](float dt) { delayResetBall(dt); }, 0.02f, "delayResetBall");
    if (body) body->setVelocity(engine::Vec2::ZERO);

    // A reset may come while another is running. Without stopping both tagged actions, the older
    // wait would end first and turn touch and collisions back on too early.
    moveNode->stopActionByTag(kReturnMoveTag);
    moveNode->stopActionByTag(kReturnWaitTag);
    // A wall's push may still be on the body: it is held still once home.
    auto stillBall = [moveNode] {
        if (engine::PhysicsBody* b = engine::getPhysicsBody(moveNode)) b->setVelocity(engine::Vec2::ZERO);
    };
    // Spawn runs the move and the turn together, so the sequence takes 0.3 s and not 0.6 s before
    // the ball is stilled.
    engine::Action* back = engine::Sequence::create(
        engine::Spawn::create(engine::MoveTo::create(0.3f, getStartPosition()), engine::RotateTo::create(0.3f, -15)),
        engine::CallFunc::create(stillBall));
    back->setTag(kReturnMoveTag);
    moveNode->runAction(back);
    // Runs beside the move and outlasts it by 0.2 s, so the ball is at rest at its start before it
    // becomes active. All category bits are set at the end, whatever the body had before the
    // reset.
    engine::Action* wait = engine::Sequence::create(engine::DelayTime::create(0.5f), engine::CallFunc::create([this, moveNode, stillBall] {
                                                       stillBall();
                                                       dispatcher()->resumeEventListenersForTarget(moveNode, false);
                                                       if (engine::PhysicsBody* b = engine::getPhysicsBody(moveNode)) b->setCategoryBitmask(0xFFFFFFFFu);
                                                       _returning = false;
                                                   }));
    wait->setTag(kReturnWaitTag);
    moveNode->runAction(wait);
}

bool BaseMazeGame::onTouchBegan(engine::Touch* touch, engine::Event*) {
    if (!_world) return false;
    const engine::Vec2 point = touch->getLocation();
    engine::PhysicsBody* ballBody = nullptr;
    // Several shapes may lie under the finger; the tag set in attachBall() singles out the ball.
    // Without it the touch is refused and left to other listeners.
    for (engine::PhysicsShape* shape : _world->getShapes(point)) {
        if (shape->getBody() && shape->getBody()->getTag() == kBallTag) {
            ballBody = shape->getBody();
            break;
        }
    }
    if (!ballBody) return false;
    engine::Node* pin = engine::Node::create();
    // The pin is an immovable body at the finger. The ball is not placed directly but pulled by a
    // joint, so walls can still stop it.
    engine::PhysicsBody* pinBody = engine::PhysicsBody::create(engine::kPhysicsInfinity, engine::kPhysicsInfinity);
    pinBody->setDynamic(false);
    engine::setPhysicsBody(pin, pinBody);
    pin->setPosition(convertToNodeSpace(point));
    addChild(pin);
    engine::PhysicsJointPin* joint = engine::PhysicsJointPin::create(pinBody, ballBody, point);
    if (joint) {
        // The limit grows with the mass, so the pull's top acceleration is 5000 for a ball of any
        // weight: mass 2 gives a force of 10000.
        joint->setMaxForce(5000.0f * ballBody->getMass());
        _world->addJoint(joint);
    }
    // Keyed by touch ID, so each finger moves and removes its own pin.
    _dragNodes[touch->getID()] = pin;
    if (engine::Node* moveNode = ball()) moveNode->runAction(engine::MoveBy::create(0.5f, engine::Vec2(0, 50)));
    return true;
}

void BaseMazeGame::onTouchMoved(engine::Touch* touch, engine::Event*) {
    auto it = _dragNodes.find(touch->getID());
    // Keeps the pin 50 points above the finger, the same lift the ball gets in onTouchBegan(): a
    // touch at (100, 200) aims for (100, 250), turned into this layer's space.
    if (it != _dragNodes.end()) it->second->setPosition(convertToNodeSpace(touch->getLocation() + engine::Vec2(0, 50)));
}

void BaseMazeGame::onTouchEnded(engine::Touch* touch, engine::Event*) {
    auto it = _dragNodes.find(touch->getID());
    if (it != _dragNodes.end()) {
        it->second->removeFromParent();
        _dragNodes.erase(it);
    }
    // Lifting one finger sends the ball home even if another still holds it; resetGame() removes
    // the remaining pins.
    resetGame();
}

engine::PhysicsBody* BaseMazeGame::attachWalls(const std::string& bodyName, uint32_t contactTest) {
    engine::Node* walls = seek("bgMaze");
    engine::PhysicsBody* body = walls ? PEShapeCache::getInstance()->getPhysicsBodyByName(bodyName) : nullptr;
    if (!body) {
        engine::log("maze: no walls ('bgMaze' with body '%s')", bodyName.c_str());
        return nullptr;
    }
    // Infinite mass and moment together with a static body keep the walls in place however hard
    // the ball is pulled against them.
    body->setMass(engine::kPhysicsInfinity);
    body->setMoment(engine::kPhysicsInfinity);
    body->setDynamic(false);
    body->setContactTestBitmask(contactTest);
    engine::setPhysicsBody(walls, body);
    return body;
}

engine::PhysicsBody* BaseMazeGame::attachBall(engine::Node* moveNode, const std::string& bodyName) {
    engine::PhysicsBody* body = moveNode ? PEShapeCache::getInstance()->getPhysicsBodyByName(bodyName) : nullptr;
    if (!body) {
        engine::log("maze: no ball ('moveNode' with body '%s')", bodyName.c_str());
        return nullptr;
    }
    // The position is read at this moment, so attach the ball while it stands at its start and
    // before any action moves it.
    _startX = moveNode->getPositionX();
    _startY = moveNode->getPositionY();
    body->setContactTestBitmask(0xFFFFFFFFu);
    // Without gravity the ball stays where it is until a finger, an action or a collision moves
    // it.
    body->setGravityEnable(false);
    body->setTag(kBallTag);
    engine::setPhysicsBody(moveNode, body);
    body->setRotationEnable(false);

    auto* touches = engine::EventListenerTouchOneByOne::create();
    touches->setSwallowTouches(true);
    touches->onTouchBegan = [this](engine::Touch* t, engine::Event* e) { return onTouchBegan(t, e); };
    touches->onTouchMoved = [this](engine::Touch* t, engine::Event* e) { onTouchMoved(t, e); };
    touches->onTouchEnded = [this](engine::Touch* t, engine::Event* e) { onTouchEnded(t, e); };
    // Tied to moveNode, which is why resetGame() and beginWin() can pause, resume or remove the
    // touches through that node.
    dispatcher()->addEventListenerWithSceneGraphPriority(touches, moveNode);

    if (_world) {
        auto* contacts = engine::PhysicsContactListener::create();
        contacts->onContactBegin = [this](engine::PhysicsContact& c) { return onContactBegin(c); };
        _world->addContactListener(contacts, moveNode);
    } else {
        engine::log("maze: no physics world; the ball meets nothing");
    }
    return body;
}

bool BaseMazeGame::grabBall(engine::Node* moveNode, engine::Touch* touch, float margin, float lift) {
    if (_returning || !moveNode) return false;
    // Tested in the ball's own space, so its turn and scale are taken into account. The margin is
    // a share of the size: width 100 and margin 0.2 accept x from -20 to 120.
    const engine::Vec2 p = moveNode->convertToNodeSpace(touch->getLocation());
    const engine::Size s = moveNode->getContentSize();
    if (p.x < -margin * s.width || p.x > s.width * (1 + margin) || p.y < -margin * s.height || p.y > s.height * (1 + margin))
        return false;
    moveNode->runAction(engine::MoveBy::create(0.2f, engine::Vec2(0, lift)));
    playEffect("sound/touch.mp3");
    return true;
}

void BaseMazeGame::letGoOfBall() {
    if (_returning) return;  // a wall already sent it back
    // The qualified name runs this class's reset even where a derived maze has its own.
    BaseMazeGame::resetGame();
    playEffect("sound/sub_button.mp3");
}

void BaseMazeGame::shakeWalls() {
    engine::Node* walls = seek("bgMaze");
    if (!walls) return;
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    // The reach is 1% of the window each way: in a 1000 x 600 window up to 10 points sideways and
    // 6 up or down.
    engine::Action* shake = Shake::create(0.2f, win.width * 0.01f, win.height * 0.01f);
    shake->setTag(kShakeTag);
    walls->runAction(shake);
}

bool BaseMazeGame::beginWin(engine::Node* goal, engine::Node* starsParent) {
    if (getExit() != Exit::Playing) return false;
    // Removed and not just paused, because a reset still waiting out its 0.5 s would resume paused
    // listeners and make the ball draggable after the win.
    if (engine::Node* moveNode = ball()) dispatcher()->removeEventListenersForTarget(moveNode, false);
    if (goal) goal->runAction(engine::FadeOut::create(1.0f));
    sparkleAt(starsParent);
    playEffect("sound/level_completed.mp3");
    if (engine::Node* bar = seek("CommonUILayer")) dispatcher()->removeEventListenersForTarget(bar, false);
    return true;
}
