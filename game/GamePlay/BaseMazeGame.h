#pragma once
// What the two maze games share: a game layer in a physics scene in which the player drags a ball from
// its start to a goal without touching the walls ("bgMaze"); a wall sends the ball back to the start,
// the goal wins. Also the cache of body shapes read from shape files and the walls' shake.
#include <map>
#include <string>
#include <unordered_map>

#include "GamePlay/MiniGameProtocol.h"
#include "engine/core/Action.h"
#include "engine/physics/PhysicsBodyDef.h"
#include "engine/physics/PhysicsContact.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {
class Touch;
class Event;
}  // namespace engine

/// Body shapes by name, read from shape files (engine/physics/PhysicsBodyDef.h has the format). Polygon
/// vertices are taken at 0.5 * sizeScale, circles as they are; a body's mass and moment are the sums over
/// its fixtures.
class PEShapeCache : public engine::Ref {
public:
    using BodyDef = engine::PhysicsBodyDef;

    static PEShapeCache* getInstance();
    static void destroyInstance();
    bool init() { return true; }
    void reset() { removeAllBodys(); }

    /// Caches every body of the file (a body of the same name is replaced). False (logged, the cache as it
    /// was) when the file is missing or malformed.
    bool addBodysWithFile(const std::string& path);
    /// Forgets every body the file names. False (logged) when the file cannot be read.
    bool removeBodysWithFile(const std::string& path);
    void removeAllBodys() { _bodies.clear(); }
    /// A new body of that name, or null (logged) when no file cached it.
    engine::PhysicsBody* getPhysicsBodyByName(const std::string& name) const;
    const BodyDef* getBodyDef(const std::string& name) const;
    size_t size() const { return _bodies.size(); }

private:
    std::map<std::string, BodyDef> _bodies;
};

/// Shakes its target around where it was when the action started and puts it back when it stops.
class Shake : public engine::ActionInterval {
public:
    static Shake* create(float duration, float strength) { return create(duration, strength, strength); }
    static Shake* create(float duration, float strengthX, float strengthY);
    bool initWithDuration(float duration, float strengthX, float strengthY);

    void startWithTarget(engine::Node* target) override;
    void update(float t) override;
    void stop() override;
    Shake* clone() const override;
    Shake* reverse() const override;

    float getStrengthX() const { return _strengthX; }
    float getStrengthY() const { return _strengthY; }

    Shake() = default;

private:
    float _strengthX = 0, _strengthY = 0;
    engine::Vec2 _initial;
};

/// A random value in [min, max) from the 48-bit generator.
float fgRangeRand(float min, float max);

/// The maze frame. The maze's layout has the ball "moveNode" and the walls' sprite "bgMaze"; the maze
/// builds the bodies in initPhysicsBody() (run on the first entry).
class BaseMazeGame : public MiniGameLayer {
public:
    /// The ball body's tag.
    static constexpr int kBallTag = 1;

    virtual engine::PhysicsWorld* getPhyWorld() { return _world; }
    virtual void setPhyWorld(engine::PhysicsWorld* world) { _world = world; }
    virtual void initPhysicsBody() {}
    /// A wall sends the ball back ("sound/spring.mp3"), anything else wins. Lets the contact proceed.
    virtual bool onContactBegin(engine::PhysicsContact& contact);
    /// The ball back to its start: it can be neither touched nor touch anything for 0.5 s.
    virtual void resetGame();
    virtual void gameComplete() {}
    virtual void delayResetBall(float) {}

    void onFirstEnter() override { initPhysicsBody(); }

    // The frame's own drag: the ball pinned to a node that follows the finger.
    virtual bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    virtual void onTouchMoved(engine::Touch* touch, engine::Event* event);
    virtual void onTouchEnded(engine::Touch* touch, engine::Event* event);

    engine::Vec2 getStartPosition() const { return {_startX, _startY}; }
    /// True from a reset until the ball can be touched again.
    bool isReturning() const { return _returning; }

protected:
    BaseMazeGame() = default;

    /// The ball: "moveNode".
    engine::Node* ball();
    /// Puts the walls' body on "bgMaze" (infinite mass and moment, not dynamic) with that contact-test
    /// mask; the body, or null when the node or the body is missing.
    engine::PhysicsBody* attachWalls(const std::string& bodyName, uint32_t contactTest);
    /// Gives the ball its body (contact with everything, no gravity, tag 1, no turning), takes its start
    /// position and registers the maze's touch handlers and the contact listener on it.
    engine::PhysicsBody* attachBall(engine::Node* ball, const std::string& bodyName);
    /// A maze's grab: the touch within the ball's rectangle grown by `margin` of its size on every side
    /// lifts the ball by `lift` in 0.2 s with "sound/touch.mp3"; false (not claimed) otherwise or while the
    /// ball returns.
    bool grabBall(engine::Node* ball, engine::Touch* touch, float margin, float lift);
    /// A maze's letting go: the frame's reset (no shake) and "sound/sub_button.mp3"; nothing while the ball
    /// returns already.
    void letGoOfBall();
    /// The wall's shake after a miss: 0.2 s at 1% of the window, action tag 1.
    void shakeWalls();
    /// The end of a win common to both mazes: the ball's listeners go, the goal fades out, the stars and
    /// the closing sound, the bar's listeners go. False when the game was already won or left.
    bool beginWin(engine::Node* goal, engine::Node* starsParent);

    engine::PhysicsWorld* _world = nullptr;  // the scene's
    float _startX = 0, _startY = 0;
    std::unordered_map<int, engine::Node*> _dragNodes;  // children of this layer
    bool _returning = false;
};

namespace minigame {
/// A maze's scene: a physics scene holding the layout of `className` at tag 1, whose layer gets the
/// scene's world.
engine::Scene* mazeScene(const std::string& className);
}  // namespace minigame
