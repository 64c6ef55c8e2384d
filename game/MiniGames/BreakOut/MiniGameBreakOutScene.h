#pragma once
// Break-out (arcade game 8): a paddle at the bottom keeps one or more balls in play inside a walled
// field, and every brick a ball or a rocket breaks scores one. Bricks in the lower part of the wall may
// drop an extra ball (up to three a game) or a rocket (up to three); the paddle catches them, and a
// caught rocket rides the paddle until a tap in the upper part of the screen launches it straight up,
// breaking every brick in its way. No start layer and no clock: play begins on the first frame and ends
// when no ball is left, when no brick is left, or, in target mode, when the target score is reached.
//
// Pictures ("MiniGames/BreakOut/"): "bj.png" background, "zhuankuai1.png" .. "zhuankuai5.png" bricks,
// "tiao.png" walls, "hengtiao.png" paddle, "qiu.png" ball, "daoju3.png" extra-ball item, "daoju1.png"
// rocket item, "daoju2.png" rocket. No sounds of its own. Random draws come through the engine's random
// seam, so a seeded run builds the same wall.
//
// Nodes by name: "paddle", "ball" (every ball), "brick", "extraBallItem", "rocketItem", "rocket".
//
//     auto* scene = MiniGameBreakOutScene::scene();   // what the arcade's service makes for id 8
#include <vector>

#include "MiniGames/MiniGameFrame.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/render/Sprite.h"

namespace engine {
class Scene;
}
class MiniGameBreakOutScene;

/// The paddle: it bounces the balls that come down on its top and loses those that meet it lower.
class Plate : public engine::Sprite {
public:
    static Plate* create(const std::string& file);
    void update(float dt) override;

protected:
    Plate() = default;
};

/// A ball. Its tag is 10 + its number (0 for the first); a lost ball stays as a hidden child.
class Ball : public engine::Sprite {
public:
    static Ball* create(const std::string& file);
    void update(float dt) override;

    float getAngle() const { return _angle; }
    float getSpeedX() const { return _speedX; }
    float getSpeedY() const { return _speedY; }
    void setSpeed(float x, float y) { _speedX = x, _speedY = y; }
    bool isLost() const { return _lost; }
    /// Lost: hidden, and the game has one ball fewer alive.
    void lose();

protected:
    friend class MiniGameBreakOutScene;
    friend class Plate;
    friend class Brick;
    Ball() = default;
    /// One step of flight inside the field (SetBallPostion).
    void SetBallPostion();

    float _angle = 0;   ///< radians
    float _speedY = 0;  ///< points per frame
    float _speedX = 0;
    bool _lost = false;
};

/// A brick: the first ball that meets it bounces off and breaks it, as does a flying rocket.
class Brick : public engine::Sprite {
public:
    static Brick* create(const std::string& file);
    void update(float dt) override;

protected:
    Brick() = default;
    /// Broken by a flying rocket that meets it; true when it was.
    bool HitRockrt();
    /// Off the wall: the game has one brick fewer and one point more.
    void breakOff();
};

/// An item that falls from a broken brick (kind 1 an extra ball, kind 2 a rocket), or the rocket
/// itself (kind 3: riding the paddle, then flying).
class PropElement : public engine::Sprite {
public:
    static constexpr int kExtraBall = 1;
    static constexpr int kRocketItem = 2;
    static constexpr int kRocket = 3;
    static constexpr int kRiding = 1;
    static constexpr int kFlying = 2;
    static constexpr int kRocketTag = 100;

    static PropElement* create(int kind, const std::string& file);
    void update(float dt) override;

    int getKind() const { return _kind; }
    float getSpeed() const { return _speed; }
    void setSpeed(float speed) { _speed = speed; }
    bool isFalling() const { return _falling; }
    /// Starts falling from where it is, shown, at `speed` points a frame.
    void startFalling(float speed);
    int getRocketState() const { return _rocketState; }
    void setRocketState(int state) { _rocketState = state; }

protected:
    PropElement() = default;
    /// The rocket's step: it follows the paddle while it rides it, and climbs once launched until it
    /// leaves the field above.
    void RocketProcess();
    /// A falling item's step: down by its speed, caught by the paddle.
    void fall();

    int _kind = 0;
    float _speed = 0;
    bool _falling = false;
    int _rocketState = 0;
};

class MiniGameBreakOutScene : public minigame::ArcadeGameOf<MiniGameBreakOutScene> {
    friend GameFrame;

public:
    static constexpr int kGameId = 8;
    static constexpr int kColumns = 12;
    static constexpr int kLayouts = 3;
    static constexpr int kItemsPerKind = 3;
    static constexpr int kFirstBallTag = 10;

    /// The game's scene: background (z -2), the game (z 0), the head-up layer without a clock (z 3).
    static minigame::GameSceneFrame sceneFrame();

    /// The game-over panel's OK: a score past the best becomes the best, then the result page with the score.
    virtual void ToResult() override;

    bool init() override;
    void update(float dt) override;
    void onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
    void onTouchesMoved(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
    void onTouchesEnded(const std::vector<engine::Touch*>&, engine::Event*) override {}
    void onTouchesCancelled(const std::vector<engine::Touch*>& touches, engine::Event* event) override;

    /// Adds a ball above the paddle, launched up to the left or to the right.
    void AddBallToScene();
    /// What a brick that a ball broke drops, if anything (bricks below the item line only).
    void CreateProp(engine::Node* brick);
    /// Which item drops for the draw `r` (0 to 99): 0 none, else PropElement::kExtraBall or kRocketItem.
    /// An item can drop when it is not falling and items of its kind are left (the rocket item moreover
    /// only while no rocket exists); the rocket item is preferred for draws up to 75, the extra ball above,
    /// and the other drops when the preferred one cannot.
    static int chooseProp(int r, bool extraBallCanDrop, bool rocketCanDrop);

    // ---- the layouts of the wall ----
    /// Rows of layout `layout` (0 to 2): 13, 15 and 16.
    static int rowsOfLayout(int layout);
    static bool isExistBrick(int layout, int row, int column);
    /// The colour class (1 to 5) of the brick at the cell, 0 where none stands.
    static int colourClassOf(int layout, int row, int column);
    /// The picture id (1 to 5) of the cell's brick: the colour class's place in this game's draw.
    int getColorMatrixId(int layout, int row, int column) const;

    // ---- what the game reads as (the play tests and the result hand-over) ----
    int getHighScore() const { return _bestScore; }
    int getLayout() const { return _layout; }
    int getBricksLeft() const { return _bricksLeft; }
    int getBallsMade() const { return _ballsMade; }
    int getBallsAlive() const { return _ballsAlive; }
    int getExtraBallItemsLeft() const { return _extraBallItemsLeft; }
    int getRocketItemsLeft() const { return _rocketItemsLeft; }
    bool hasRocket() const { return _hasRocket; }
    const int* getColorIds() const { return _colorIds; }
    Plate* getPlate() const { return _plate; }
    /// The balls in the order they were made (lost ones too).
    const std::vector<engine::RefPtr<Ball>>& getBalls() const { return _balls; }
    PropElement* getExtraBallItem() const { return _extraBallItem; }
    PropElement* getRocketItem() const { return _rocketItem; }
    /// The rocket while one exists, else null.
    PropElement* getRocket() const { return _rocket.get(); }
    float getLeftX() const { return _leftX; }
    float getRightX() const { return _rightX; }
    float getTopY() const { return _topY; }
    float getLowerLine() const { return _lowerLine; }
    float getItemLine() const { return _itemLine; }
    engine::Size getBrickSize() const { return _brickSize; }
    engine::Size getPlateSize() const { return _plateSize; }
    engine::Size getWallSize() const { return _wallSize; }
    engine::Size getBallSize() const { return _ballSize; }

protected:
    friend class Ball;
    friend class Plate;
    friend class Brick;
    friend class PropElement;

    MiniGameBreakOutScene() : GameFrame(kGameId, 0) {}
    ~MiniGameBreakOutScene() override = default;

    /// A colour not drawn before, 1 to 5.
    int confirmColorId();
    /// Draws the layout and lays its bricks.
    void InitBrickMatrix();
    void buildWalls();
    /// The paddle caught `item`: a ball joins, or a rocket rides the paddle.
    void catchProp(PropElement* item);
    void removeRocket();
    void ballLost();

    engine::Size _brickSize;
    engine::Size _plateSize;
    engine::Size _wallSize;
    engine::Size _ballSize;
    Plate* _plate = nullptr;  // a child
    struct ColorSlot {
        int id = 0;
        bool taken = false;
    };
    ColorSlot _colorSlots[5];
    int _colorIds[5] = {0, 0, 0, 0, 0};
    int _layout = 0;
    int _bricksLeft = 0;
    float _leftX = 0;
    float _rightX = 0;
    float _topY = 0;
    float _lowerLine = 0;
    float _itemLine = 0;
    PropElement* _extraBallItem = nullptr;  // a child
    PropElement* _rocketItem = nullptr;     // a child
    int _ballsMade = 0;
    int _ballsAlive = 0;
    int _extraBallItemsLeft = kItemsPerKind;
    int _rocketItemsLeft = kItemsPerKind;
    bool _hasRocket = false;
    engine::Vec2 _lastTouch;
    engine::Vec2 _touch;
    std::vector<engine::RefPtr<Ball>> _balls;
    engine::RefPtr<PropElement> _rocket;
};
