#pragma once
// The whack game (arcade game 4): nine holes in a 3 x 3 grid; every 1.2 seconds a wave sends items up
// out of free holes and the player taps them before they sink back. Plain coins (40), double coins
// (200), shielded coins (two taps: the first breaks the shield, the second scores 100), clocks (5 points
// and 5 seconds more) and bombs (-5 points and 5 seconds less). What a wave brings depends on the seconds
// played: each stage allows a budget of each special item and has its own table of compositions. The
// clock starts at 20 seconds.
//
// Pictures (MiniGames/WhackBoo/): "coins1.png", "coinsx2.png", "coins2.png", "time.png", "bomb.png" the
// items, "boom.png" a bomb going off, "dong2.png" a hole and "dong1.png" its front rim, "h_0.png" ..
// "h_9.png" the digits of a coin's points, "0.png" .. "9.png", "jia.png" (+), "jian.png" (-) and
// "s.png" the seconds of a clock or a bomb. Sounds: "sound/MiniGames/WhackBoo/WhackBoo_*.mp3".
// Random draws come through the engine's random seam, so a seeded run sends the same waves.
//
//     auto* scene = MiniGameWhackBooLayer::scene();   // what the arcade's service makes for id 4
#include <functional>
#include <string>
#include <vector>

#include "MiniGames/MiniGameFrame.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/ext/Menu.h"

namespace engine {
class Scene;
}

/// The five kinds of item and "no item".
enum WhackItemType : int {
    kWhackCoin = 0,
    kWhackDoubleCoin = 1,
    kWhackShieldCoin = 2,
    kWhackClock = 3,
    kWhackBomb = 4,
    kWhackNone = 255,
};

/// The picture of each item type (filled when the library loads).
extern std::string picName[5];

/// One slot of a wave: the type it brings (255 when empty) and whether it was placed.
class whackSelectState : public engine::Ref {
public:
    static whackSelectState* create();
    int type = kWhackNone;
    bool used = false;
};

/// An item in a hole: an image menu item that rises, waits to be tapped and sinks back.
class MiniGameWhackItem : public engine::ext::MenuItemImage {
public:
    /// Item states.
    static constexpr int kUp = 0;      ///< up and tappable
    static constexpr int kDown = 1;    ///< down and hidden
    static constexpr int kMoving = 2;  ///< rising, sinking or fading

    /// An item showing `picture` (a path in the pack) that calls `selector` with itself on a tap; null
    /// when it cannot be made.
    static MiniGameWhackItem* createWhackItem(const std::string& picture, std::function<void(MiniGameWhackItem*)> selector);
    /// Down, no type, shielded, not taken, its fade done and resetting on its fade.
    virtual void initSprite();

    /// Rises by `offset` (scaling to 1) in 0.3 s, stays up (1.5 s once more than 20 seconds are played
    /// or for a clock or a bomb, else 2 s) and sinks back.
    void goOut(const engine::Vec2& offset, int secondsPlayed);
    void goIn(const engine::Vec2& offset);
    /// The tap's pop (a bomb goes off) and fade.
    void bSelectedAndFadeOut();
    /// Back down and hidden at its initial position, with no type.
    void resetItem();
    /// Shows the picture of `type`'s item, or `file` (a path in the pack).
    void showPicture(const std::string& file);
    /// x where the high-resolution pictures show, else x / 2.
    float dynamicValue(float x) const;

    int getState() const { return _state; }
    int getType() const { return _type; }
    bool isTaken() const { return _taken; }
    bool hasShield() const { return _shield; }
    bool isFadeDone() const { return _fadeDone; }
    bool isResetOnFade() const { return _resetOnFade; }
    const engine::Vec2& getInitialPosition() const { return _initialPosition; }

    void setInitialPosition(const engine::Vec2& position) { _initialPosition = position; }
    void setType(int type) { _type = type; }
    void setTaken(bool taken) { _taken = taken; }
    void setShield(bool shield) { _shield = shield; }
    void setResetOnFade(bool reset) { _resetOnFade = reset; }

    MiniGameWhackItem() = default;

protected:
    engine::Vec2 _initialPosition;
    int _state = kDown;
    int _type = kWhackNone;
    bool _taken = false;
    bool _shield = true;
    bool _fadeDone = true;
    bool _resetOnFade = true;
};

class MiniGameWhackBooLayer : public minigame::CountDownGameOf<MiniGameWhackBooLayer> {
    friend GameFrame;

public:
    static constexpr int kGameId = 4;
    static constexpr int kTimeLimit = 1200;    ///< update steps: 20 s at 60 a second
    static constexpr int kSeconds = 20;
    static constexpr int kHoles = 9;
    static constexpr int kTimeBonus = 300;     ///< the steps a clock gives and a bomb takes
    static constexpr float kWaveInterval = 1.2f;
    /// The points of a tap on each type.
    static const short kPoints[5];
    /// The score of the game being played (a new game sets it to 0).
    static int score;

    /// The game's scene: background (z 0), the head-up layer (z 3), the game (z 4), the count-down (z 10).
    static minigame::GameSceneFrame sceneFrame() { return {minigame::commonBackground(), 0, 4, true, kSeconds}; }
    /// The shared `score`, which the result layer is given.
    int getScore() const override { return score; }

    bool init() override;
    void update(float dt) override;

    /// A wave (every 1.2 s while the game runs).
    void createWhack(float dt);
    /// A second played (every second while the game runs).
    void updateTime(float dt);
    /// A tap on an item.
    void selectCardItemMenuCallFunc(MiniGameWhackItem* item);
    /// Fills the wave's slots with `n` plain coins, then `d` double coins, `s` shielded coins, `t` clocks
    /// and `b` bombs, and counts the special ones as placed in the stage.
    void resetCardTypeInfo(int n, int d, int s, int t, int b);
    /// Gives `type` to a random hole whose item is free; false when every hole is taken.
    bool initWhackType(int type);

    int getFrames() const { return _frames; }
    int getSecondsPlayed() const { return _secondsPlayed; }
    float getItemScale() const { return _itemScale; }
    int getCurrentStage() const { return _currentStage; }
    int getStageWaves() const { return _stageWaves; }
    int getWaves() const { return _waves; }
    /// The stage's limit and count placed of double coins (0), shielded coins (1), clocks (2), bombs (3).
    int getStageLimit(int special) const { return special >= 0 && special < 4 ? _limits[special] : -1; }
    int getStagePlaced(int special) const { return special >= 0 && special < 4 ? _placed[special] : 0; }
    /// The items, hole by hole from the top left (tag = row x 3 + column + 1).
    const std::vector<engine::RefPtr<MiniGameWhackItem>>& getItems() const { return _items; }
    const std::vector<engine::RefPtr<whackSelectState>>& getSlots() const { return _slots; }
    /// The seconds the clock shows.
    int secondsLeft() const { return (kTimeLimit - _frames) / 60; }

    /// The stage (1 to 6) that `seconds` played fall in; 0 for none (0 s and past 55 s).
    static int stageOfSeconds(int seconds);

protected:
    MiniGameWhackBooLayer() : GameFrame(kGameId) {}
    ~MiniGameWhackBooLayer() override = default;

    /// The head-up layer shows the full 20 s and no score before the count-down.
    void sceneBuilt(engine::Scene* scene) override;

    /// Lays out the nine holes with their items and rims.
    void initAllCardItem();
    /// The stage bookkeeping of a wave at `seconds` played.
    void updateCurrentStep(int seconds);
    // The compositions of a wave by the seconds played.
    void init10To20Info();
    void init20To30Info();
    void init30To40Info();
    void init40To50Info();
    void init50To60Info();
    void init60To70Info();
    /// The label of a tap's points (or a clock's or bomb's seconds) rising over `item`.
    void displayScore(MiniGameWhackItem* item);
    /// What is left of a special item's stage budget: 0 double, 1 shielded, 2 clock, 3 bomb.
    int left(int special) const { return _limits[special] - _placed[special]; }

    float _itemScale = 0.5f;
    std::vector<engine::RefPtr<whackSelectState>> _slots;
    engine::Size _designSize;
    int _frames = 0;
    int _secondsPlayed = 0;
    std::vector<engine::RefPtr<MiniGameWhackItem>> _items;
    int _currentStage = 1;
    int _nextStage = 1;
    int _stageWaves = 0;
    int _waves = 0;  ///< every wave of the game (for the play tests)
    int _limits[4] = {-1, -1, -1, -1};
    int _placed[4] = {0, 0, 0, 0};
};
