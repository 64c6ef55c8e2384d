#pragma once
// Jump (arcade game 5): a jumper bounces upward through an endless level of small platforms laid out in
// patterns. Tilting the device steers it left and right, and leaving one side of the screen brings it back
// on the other. A platform it touches gives it a fresh push upward and vanishes. The view follows it upward
// while the two background pictures scroll at a quarter of that speed. The score is the greatest height
// reached; there is no clock: the game ends when the jumper falls more than a screen height below the top
// of its last jump, or, in target mode, as soon as the score reaches the target. Speeds are in points per
// frame.
//
// Pictures: "MiniGames/Jump/": the jumper "dh1.png" .. "dh5.png", platforms "d1.png" .. "d16.png" ("d10.png"
// gives the platforms' size), clouds "yun2.png" .. "yun4.png", backgrounds "bj1.png" (far, repeating
// upward) and "bj3.png" (near). Random draws come through the engine's random seam, so a seeded run builds
// the same level.
//
//     auto* scene = MiniGameJumpScene::scene();   // what the arcade's service makes for id 5
#include "MiniGames/MiniGameFrame.h"
#include "engine/core/ActionFollow.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/render/Sprite.h"

namespace engine {
class Scene;
}
class MiniGameJumpScene;

/// The jumper: a sprite without a picture of its own, its body sprite the visible figure.
class Jumper : public engine::Sprite {
public:
    static constexpr int kBouncing = 0;  ///< bouncing in place before the tap
    static constexpr int kArmed = 1;     ///< launches at the bottom of the next bounce
    static constexpr int kFlying = 2;

    static Jumper* create();
    void update(float dt) override;

    engine::Sprite* getBody() const { return _body; }
    void setBody(engine::Sprite* body);
    float getVerticalSpeed() const { return _verticalSpeed; }
    void setVerticalSpeed(float speed) { _verticalSpeed = speed; }
    float getHorizontalSpeed() const { return _horizontalSpeed; }
    void setHorizontalSpeed(float speed) { _horizontalSpeed = speed; }
    int getFlightState() const { return _flightState; }
    void setFlightState(int state) { _flightState = state; }
    float getBounceSpeed() const { return _bounceSpeed; }
    void setBounceSpeed(float speed) { _bounceSpeed = speed; }
    /// The height the current fall started from; 0 while none is recorded.
    float getFallStartHeight() const { return _fallStartHeight; }
    bool isFlying() const { return _flightState == kFlying; }
    /// A platform's push: the speed becomes the bounce speed where it was lower, the body squashes.
    void pushUp();
    /// Plays the body's frames `frames` ("dhN.png" numbers), `delay` seconds each, once.
    void playBody(std::initializer_list<int> frames, float delay);

protected:
    Jumper() = default;
    /// The game the jumper belongs to (its layer's parent), or null.
    MiniGameJumpScene* game() const;
    /// Ends the game when the fall from the recorded height is more than a screen height.
    void comfirmGameOver();

    engine::Sprite* _body = nullptr;  // a child
    float _verticalSpeed = 0;
    float _horizontalSpeed = 0;
    int _flightState = kBouncing;
    float _bounceSpeed = 0;
    float _fallStartHeight = 0;
};

/// A platform or a cloud of the level: a sprite holding its picture.
class GameElement : public engine::Sprite {
public:
    /// A platform (`cloud` 0) or a cloud (1) showing the picture at `file` (a path in the pack).
    static GameElement* create(const std::string& file, int cloud);
    void update(float dt) override;

    engine::Sprite* getPicture() const { return _picture; }
    bool isCloud() const { return _cloud == 1; }

protected:
    GameElement() = default;
    /// A platform: gone when far below the jumper, or touched: it pushes the jumper and vanishes.
    void propUpdate();
    /// A cloud: drifts down at half the view's speed and comes back above once far below.
    void cloudUpdate();
    MiniGameJumpScene* game() const;

    engine::Sprite* _picture = nullptr;  // a child
    int _cloud = 0;
};

/// The engine's follow action with the followed node held at half the window's width and 0.4 of its
/// height; after each step the game's two background pictures follow at a quarter of the height.
class BRFollow : public engine::Follow {
public:
    static BRFollow* create(engine::Node* followed, const engine::Rect& boundary);
    BRFollow* clone() const override;
    void step(float dt) override;

protected:
    BRFollow() = default;
    bool initWithTarget(engine::Node* followed, const engine::Rect& boundary);
};

/// The level: the jumper, the platforms and the clouds, moved by the follow action.
class JumpGameLayer : public engine::Layer {
public:
    /// A new level: next free height H x 0.5, built at once.
    static JumpGameLayer* createLevel();
    bool init() override;
    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    void onAcceleration(engine::Acceleration* acceleration, engine::Event* event) override;

    Jumper* getJumper() const { return _jumper; }
    BRFollow* getFollow() const { return _follow.get(); }
    float getNextFreeHeight() const { return _nextFreeHeight; }
    const engine::Acceleration& getLastAcceleration() const { return _acceleration; }
    engine::Size getLevelSize() const { return _levelSize; }

    /// Adds pattern `t` (0 to 20) above the level, then the gap after it.
    void InitOneMatrix(int t);
    /// The pattern the next free height asks for.
    int choosePattern() const;
    /// The gap (before halving) after a pattern that ends at height `y`.
    static int gapAfter(float y);

protected:
    friend struct engine::ObjectFactory;
    JumpGameLayer() = default;
    void loadLevel();
    /// Patterns until the level reaches a screen height above the jumper.
    void InitMatrix();
    /// The jumper's sideways speed from the last tilt.
    void didOperate();
    /// One more pattern when the level ends less than a screen height above the jumper.
    void MatrixUpdate();

    engine::RefPtr<BRFollow> _follow;
    engine::Size _levelSize;
    engine::Acceleration _acceleration{};
    Jumper* _jumper = nullptr;  // a child
    float _nextFreeHeight = 0;
};

class MiniGameJumpScene : public minigame::TapGameOf<MiniGameJumpScene> {
    friend GameFrame;

public:
    static constexpr int kGameId = 5;
    static constexpr int kRunning = 0;
    static constexpr int kOverRequested = 1;
    static constexpr int kOverShown = 2;

    /// The game's scene: the game (z 0), the head-up layer without a clock (z 3), the tap layer (z 10).
    /// The jumper stands (the game running, state 0) until the tap layer is tapped and arms it.
    static minigame::GameSceneFrame sceneFrame() { return {"", -2, 0, false, 0}; }

    bool init() override;
    void update(float dt) override;

    /// Asks for the game-over panel (only from a running game).
    void requestGameOver() {
        if (_state == kRunning) _state = kOverRequested;
    }
    /// Raises the score to the height `y` reached (doubled where the flag says so); it never drops.
    void scoreHeight(float y);
    int getHighScore() const { return _bestScore; }
    bool isScoreDoubled() const { return _scoreDoubled; }
    JumpGameLayer* getLevel() const { return _level; }
    engine::Sprite* getFarBackground() const { return _farBackground; }
    engine::Sprite* getNearBackground() const { return _nearBackground; }
    /// Puts both background pictures at (x, y / 4) for a level at (x, y).
    void followBackgrounds(const engine::Vec2& levelPosition);

protected:
    MiniGameJumpScene() : GameFrame(kGameId, false) {}
    ~MiniGameJumpScene() override = default;

    /// The jumper is armed: its first landing bounces it off.
    void started() override;

    engine::Size _screenSize;
    engine::Sprite* _farBackground = nullptr;   // a child
    engine::Sprite* _nearBackground = nullptr;  // a child
    JumpGameLayer* _level = nullptr;            // a child
    bool _scoreDoubled = true;
};
