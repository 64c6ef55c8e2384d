#pragma once
// Fishing (arcade game 7): a fishing line hangs from a boat and swings like a pendulum between -60 and
// 60 degrees. A tap drops the hook along the line's angle; the first thing it touches (a fish, or a shell
// on the sea floor once it has opened) is reeled in and flies into the boat: 2 points for a small fish,
// 5 for a large one, 10 for a shell. Five fish are always in the sea; now and then a golden fish comes
// that also gives five more seconds. Bubbles rise for show. 30 seconds.
//
// Times are counted in update steps (60 a second); angles in degrees, clockwise as nodes turn.
//
// Pictures under "MiniGames/Fishing/": "sea.jpg", "bg.jpg" (the sky), "chuan.png" (the boat),
// "xian.png" (a piece of line, stretched), "gou.png" (the hook), fish "y1.png".."y16.png" (facing left;
// 1 to 5 the small ones), the golden fish "y11_1.png".."y11_4.png" and "y12_1.png".."y12_4.png", shells
// "beike1.png" (closed) .. "beike3.png" (open), "pao.png" (a bubble), labels "j2.png", "j5.png",
// "j10.png", "j5s.png". Random draws come through the engine's random seam, so a seeded run repeats.
//
//     auto* scene = MiniGameFishingScene::scene();   // what the arcade's service makes for id 7
#include <vector>

#include "MiniGames/MiniGameFrame.h"
#include "engine/core/Math.h"
#include "engine/render/Sprite.h"

namespace engine {
class Scene;
}
class MiniGameFishingScene;

/// A fish swimming across the sea, or on the hook, or flying to the boat.
class FishTag : public engine::Sprite {
public:
    static constexpr int kSwimming = 0;
    static constexpr int kHooked = 1;
    static constexpr int kFlying = 2;

    /// A fish of `type` (1 to 16) showing "y<type>.png", swimming at `speed` (negative: to the left).
    static FishTag* create(MiniGameFishingScene* game, int type, float speed);
    void update(float dt) override;

    /// Shows the golden fish `look` (11 or 12), flapping; the type (and so the points) stays.
    void makeSpecial(int look, float speed);
    int getType() const { return _type; }
    bool isSpecial() const { return _special; }
    float getSpeed() const { return _speed; }
    int getState() const { return _state; }
    engine::Size getPictureSize() const { return _pictureSize; }
    /// 5 for the large fish (types 6 to 16), 2 for the small ones.
    int points() const { return _type > 5 ? 5 : 2; }

protected:
    FishTag() = default;

    int _type = 1;
    bool _special = false;
    float _speed = 0;
    engine::Size _pictureSize;
    int _state = kSwimming;
    MiniGameFishingScene* _game = nullptr;  // the game layer, the fish's parent
};

/// A shell on the sea floor: it fades in closed, opens after 90 steps (only then can it be caught) and
/// fades away at the end of its lifetime.
class ShellTag : public engine::Sprite {
public:
    static constexpr int kLying = 0;
    static constexpr int kHooked = 1;
    static constexpr int kFlying = 2;
    static constexpr int kFading = 3;
    static constexpr int kOpensAt = 90;
    static constexpr int kPoints = 10;

    static ShellTag* create(MiniGameFishingScene* game, int lifetime);
    void update(float dt) override;

    int getState() const { return _state; }
    int getLifetime() const { return _lifetime; }
    int getCounter() const { return _counter; }
    bool isOpen() const { return _state == kLying && _counter >= kOpensAt; }

protected:
    ShellTag() = default;

    int _state = kLying;
    int _lifetime = 0;
    int _counter = 0;
    engine::Size _pictureSize;
    MiniGameFishingScene* _game = nullptr;  // the game layer, the shell's parent
};

/// A bubble rising from the floor to below the surface, then fading.
class BubbleTag : public engine::Sprite {
public:
    static BubbleTag* create();
    void update(float dt) override;
    int getState() const { return _state; }
    /// The height at which it stops and fades.
    void setTargetHeight(float height) { _targetHeight = height; }

protected:
    BubbleTag() = default;

    int _state = 0;  ///< 0 rising, 1 fading
    int _counter = 0;
    float _targetHeight = 0;
};

class MiniGameFishingScene : public minigame::CountDownGameOf<MiniGameFishingScene> {
    friend GameFrame;

public:
    static constexpr int kGameId = 7;
    static constexpr int kSeconds = 30;
    static constexpr int kTimeLimit = 1800;   ///< update steps: 30 s at 60 a second
    static constexpr int kSpecialBonus = 300; ///< the golden fish's five seconds
    static constexpr int kFish = 5;

    /// Hook states.
    static constexpr int kSwingClockwise = 0;
    static constexpr int kSwingBack = 1;
    static constexpr int kDropping = 2;
    static constexpr int kReeling = 3;

    /// The game's scene: the game (z 0, drawing its own sea and sky), the head-up layer with a 30 s clock
    /// (z 3), the count-down (z 10).
    static minigame::GameSceneFrame sceneFrame() { return {"", 0, 0, true, kSeconds}; }

    bool init() override;
    void update(float dt) override;
    void onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
    void onTouchesMoved(const std::vector<engine::Touch*>&, engine::Event*) override {}
    void onTouchesEnded(const std::vector<engine::Touch*>&, engine::Event*) override {}
    void onTouchesCancelled(const std::vector<engine::Touch*>&, engine::Event*) override {}

    /// A new fish from off the screen, swimming across (golden when its time has come).
    void addOneFishToScene();
    /// Plays the reel's sound now and every 2 s until stopSoundLagan().
    void playSoundLagan(float dt);
    void stopSoundLagan();

    // ---- what the fish and shells use ----
    int getHookState() const { return _hookState; }
    void setHookState(int state) { _hookState = state; }
    bool isHooking() const { return _hooking; }
    void setHooking(bool hooking) { _hooking = hooking; }
    float getLineAngle() const { return _lineAngle; }
    float getLineSpeed() const { return _lineSpeed; }
    void setLineSpeed(float speed) { _lineSpeed = speed; }
    engine::Sprite* getHook() const { return _hook; }
    engine::Size getHookSize() const { return _hookSize; }
    engine::Vec2 getGatherPoint() const { return _gatherPoint; }
    engine::Vec2 getBoatPoint() const { return _boatPoint; }
    void addScore(int points) { _score += points; }
    /// A golden fish's five seconds: the steps counted so far go back by 300.
    void giveBonusTime() { _frames -= kSpecialBonus; }
    void shellGone() { --_shells; }
    /// Shows `file` (a picture of the game) at `at`, rising by `rise` in 0.5 s and fading in 0.5 s.
    void showLabel(const char* file, const engine::Vec2& at, float rise);
    /// Sends a caught fish or shell on its way: to the gathering point, then into the boat at `endScale`.
    void flyToBoat(engine::Node* node, float endScale);

    // ---- what the game's state reads as (the play tests and the result hand-over) ----
    int getFrames() const { return _frames; }
    int getTimeLimit() const { return _timeLimit; }
    int getScale() const { return _s; }
    float getSeaLevel() const { return _seaLevel; }
    engine::Vec2 getRodTip() const { return _rodTip; }
    float getHookRestY() const { return _hookRestY; }
    float getLineLength() const { return _lineLength; }
    int getShells() const { return _shells; }
    int getReelEffect() const { return _reelEffect; }
    engine::Sprite* getLine() const { return _line; }
    /// The fish in the sea (swimming, hooked or flying), in the order they came.
    std::vector<FishTag*> getFishes() const;

protected:
    MiniGameFishingScene();
    ~MiniGameFishingScene() override = default;

    /// Counts the step, shows the clock and the score, and ends the game at time-up or at its target.
    void GameTimeUpdate();
    /// Swings, drops and reels in the line.
    void fishHookUpdate();
    /// A new shell when its time has come and fewer than two lie on the floor.
    void addShelleToScene();
    /// A few bubbles when their time has come.
    void addBubbleToScene();
    void placeHook();
    /// The game starts with its five fish.
    void started() override;
    /// A score past the best becomes the best.
    void resultShown() override;

    int _timeLimit = kTimeLimit;
    int _frames = 0;
    bool _largeDevice = false;
    int _s = 1;
    float _seaLevel = 0;
    engine::Sprite* _line = nullptr;  // a child
    engine::Sprite* _hook = nullptr;  // a child
    engine::Size _lineSize;
    engine::Size _hookSize;
    engine::Vec2 _rodTip;
    engine::Vec2 _gatherPoint;
    engine::Vec2 _boatPoint;
    float _hookRestY = 0;
    float _lineAngle = 0;
    float _lineLength = 25;
    float _lineSpeed = 1.0f;
    int _hookState = kSwingClockwise;
    bool _hooking = false;
    int _savedSwing = kSwingClockwise;
    int _specialCounter = 0;
    int _specialInterval = 0;
    int _shellCounter = 0;
    int _shellInterval = 0;
    int _shells = 0;
    int _bubbleInterval = 0;
    int _bubbleCounter = 0;
    int _reelEffect = -1;
    bool _resuming = false;
};
