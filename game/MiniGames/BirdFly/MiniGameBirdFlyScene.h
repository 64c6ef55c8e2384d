#pragma once
// Bird flight (arcade game 6): a bird flies to the right over an endless landscape. Holding a finger
// down makes it climb, letting go makes it fall, and it must not touch the ground. Groups of pickups
// come towards it: a heart gives three more seconds, a light balloon one more second and a bounce, a
// dark balloon takes three seconds and bounces, a dark cloud strikes the bird down. The score grows with
// the distance flown. The clock starts at 20 s; when time runs out (or the target is reached) the player
// loses control and the bird falls; the game ends when it lands.
//
// Everything moves in points per update step (60 a second); time is counted in steps.
//
// Pictures under "MiniGames/BirdFly/": "beijing.png" (sky), "qianjing.png" (ground, repeated), the bird
// "n1.png".."n3.png" and struck "n4.png", lightning "dian1.png"/"dian2.png", the heart "xin.png", balloons
// "qiqiu1.png"/"qiqiu2.png" with strings "xian1.png"/"xian2.png", the dark cloud "wuyun.png", far clouds
// "yun1.png".."yun3.png", hills "bj3.png".."bj5.png", labels "add3.png", "add1.png", "reduce3.png".
// Random draws come through the engine's random seam, so a seeded run flies the same course.
//
//     auto* scene = MiniGameBirdFlyScene::scene();   // what the arcade's service makes for id 6
#include <vector>

#include "MiniGames/MiniGameFrame.h"
#include "engine/core/ActionFollow.h"
#include "engine/core/Layer.h"
#include "engine/core/Math.h"
#include "engine/render/Sprite.h"

namespace engine {
class Scene;
}
class MiniGameBirdFlyScene;
class BirdFlyGameLayer;

/// The bird: an empty sprite holding its flapping body.
class Bird : public engine::Sprite {
public:
    /// Flight states.
    static constexpr int kGliding = 0;  ///< before the start: forward only, no gravity
    static constexpr int kFlying = 1;
    static constexpr int kDown = 2;     ///< on the ground

    static Bird* create(BirdFlyGameLayer* level);
    void update(float dt) override;

    engine::Sprite* getBody() const { return _body; }
    float getYSpeed() const { return _ySpeed; }
    void setYSpeed(float speed) { _ySpeed = speed; }
    float getXSpeed() const { return _xSpeed; }
    void setXSpeed(float speed) { _xSpeed = speed; }
    int getFlyState() const { return _flyState; }
    void setFlyState(int state) { _flyState = state; }
    /// Stops the wings and shows the struck bird.
    void strike();

protected:
    Bird() = default;
    void YSpeedUpdate();
    void comfirmGameOver();

    engine::Sprite* _body = nullptr;  // a child
    float _ySpeed = 0;
    float _xSpeed = 0;
    int _flyState = kGliding;
    BirdFlyGameLayer* _level = nullptr;  // the layer the bird flies in (its parent)
};

/// A pickup in the bird's way (kinds 0 to 3, in the game layer) or a far cloud or hill (kinds 4 and 5,
/// in the middle layer, recycled to the right when they leave the screen).
class BirdFlyElement : public engine::Sprite {
public:
    static constexpr int kHeart = 0;
    static constexpr int kLightBalloon = 1;
    static constexpr int kDarkBalloon = 2;
    static constexpr int kDarkCloud = 3;
    static constexpr int kFarCloud = 4;
    static constexpr int kHill = 5;

    /// A new element of `kind` for the game `game`; its picture (and a balloon's rising speed) is drawn now.
    static BirdFlyElement* create(int kind, MiniGameBirdFlyScene* game);
    void update(float dt) override;

    int getKind() const { return _kind; }
    engine::Sprite* getPicture() const { return _picture; }
    engine::Size getPictureSize() const;
    float getRiseSpeed() const { return _riseSpeed; }
    void setRiseSpeed(float speed) { _riseSpeed = speed; }
    void setIndex(int index) { _index = index; }

protected:
    BirdFlyElement() = default;
    /// Balloons rise while they are not far right of the screen.
    void MoveProcess();
    /// A far element that left the screen on the left comes back on the right.
    void CloudAndGrassProcess();
    /// What touching the bird does.
    void hitBird();

    engine::Sprite* _picture = nullptr;  // a child
    int _kind = kHeart;
    float _riseSpeed = 0;
    int _index = 0;
    MiniGameBirdFlyScene* _game = nullptr;  // the game the element belongs to (an ancestor)
};

/// The camera: keeps the bird at a quarter of the window's width inside the level's boundary, and
/// moves the far layer a quarter as fast.
class BirdFollow : public engine::Follow {
public:
    static BirdFollow* create(engine::Node* followed, const engine::Rect& boundary);
    void step(float dt) override;
    /// The layer that moves at a quarter of the game layer's pace (not owned).
    void setFarLayer(engine::Node* layer) { _farLayer = layer; }
    const engine::Vec2& getAnchor() const { return _anchor; }

protected:
    BirdFollow() = default;
    engine::Vec2 _anchor;
    engine::Node* _farLayer = nullptr;
};

/// The level the bird flies through: the ground, the bird, the camera, the pickups; the finger.
class BirdFlyGameLayer : public engine::Layer {
public:
    /// A new level of the game `game` (which is being made).
    static BirdFlyGameLayer* createLevel(MiniGameBirdFlyScene* game);
    bool init() override;
    void onEnter() override;
    void update(float dt) override;
    void onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
    void onTouchesMoved(const std::vector<engine::Touch*>&, engine::Event*) override {}
    void onTouchesEnded(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
    void onTouchesCancelled(const std::vector<engine::Touch*>& touches, engine::Event* event) override;

    Bird* getBird() const { return _bird; }
    engine::Size getBirdSize() const { return _birdSize; }
    BirdFollow* getFollow() const { return _follow; }
    engine::Sprite* getForeground() const { return _foreground; }
    bool isHolding() const { return _holding; }
    void setHolding(bool holding) { _holding = holding; }
    bool hasControl() const { return _control; }
    void setControl(bool control) { _control = control; }
    /// Distance bands: past the first come light balloons, past the second dark ones, past the third clouds.
    float getBand(int i) const { return _bands[i]; }
    float getNextSpawnX() const { return _nextSpawnX; }
    /// Moves the spawn point and the bands on by the distance the bird glided before the start.
    void shiftCourse(float offset);
    MiniGameBirdFlyScene* getGame() const { return _game; }

protected:
    friend struct engine::ObjectFactory;
    BirdFlyGameLayer() = default;
    void loadLevel();
    /// A group of pickups ahead of the bird, once it passed the spawn point.
    void CreatWhiteBalloon_BlackBalloon();
    /// The kind of the next group, by how far the bird has flown.
    int groupKind() const;

    engine::Sprite* _foreground = nullptr;  // a child
    BirdFollow* _follow = nullptr;          // run by this layer
    engine::Size _levelSize;
    engine::Size _birdSize;
    Bird* _bird = nullptr;                  // a child
    bool _holding = false;
    bool _control = true;
    float _bands[3] = {0, 0, 0};
    float _nextSpawnX = 0;
    MiniGameBirdFlyScene* _game = nullptr;  // the game that holds this layer
};

class MiniGameBirdFlyScene : public minigame::TapGameOf<MiniGameBirdFlyScene> {
    friend GameFrame;

public:
    static constexpr int kGameId = 6;
    static constexpr int kSeconds = 20;
    static constexpr int kTimeLimit = 1200;  ///< update steps: 20 s at 60 a second

    /// Game states.
    static constexpr int kWaiting = -1;  ///< the tap layer shows
    static constexpr int kRunning = 0;
    static constexpr int kLanded = 1;    ///< the bird is down; the game-over panel comes next step
    static constexpr int kOver = 2;      ///< the game-over panel shows

    /// The game's scene: background (z -2), the game (z 0), the head-up layer with a 20 s clock (z 3),
    /// the tap layer (z 10).
    /// The bird glides (state -1) until the tap layer is tapped.
    static minigame::GameSceneFrame sceneFrame();

    bool init() override;
    void update(float dt) override;

    void setState(int state) { _state = state; }
    bool isScoreDoubled() const { return _doubleScore; }
    int getFrames() const { return _frames; }
    int getTimeLimit() const { return _timeLimit; }
    void addTime(int frames) { _timeLimit += frames; }
    float getStartOffset() const { return _startOffset; }
    BirdFlyGameLayer* getLevel() const { return _level; }
    engine::Layer* getFarLayer() const { return _middleLayer; }
    /// The running x of the last far cloud and of the last hill (a recycled one goes after it).
    float& lastFarX(int kind) { return kind == BirdFlyElement::kFarCloud ? _lastCloudX : _lastHillX; }
    /// Shows `file` (a picture of the game) at `at` in this layer's space, rising and fading.
    void showLabel(const char* file, const engine::Vec2& at);

protected:
    MiniGameBirdFlyScene() : GameFrame(kGameId, true) {}
    ~MiniGameBirdFlyScene() override = default;

    /// The bird sets off along the course.
    void started() override;
    /// A score past the best becomes the best.
    void resultShown() override;

    /// The far clouds and hills.
    void LoadMiddleLayer();
    /// Counts the step, shows the clock and the score, and takes the control away at time-up or target.
    void GameTimeUpdate();
    /// Once the bird is down: the game-over panel.
    void ChangeStateToResult();

    engine::Layer* _middleLayer = nullptr;   // a child
    engine::Size _screenSize;
    BirdFlyGameLayer* _level = nullptr;      // a child
    bool _doubleScore = true;
    int _frames = 0;
    int _timeLimit = kTimeLimit;
    float _lastCloudX = 0;
    float _lastHillX = 0;
    float _startOffset = 0;
};
