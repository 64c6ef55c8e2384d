#pragma once
// Sorting (arcade game 3): a stack of four items stands in the middle of the screen and the player
// swipes the bottom one left or right into the box of its kind. Two boxes at first (left and right at
// the bottom), a third (right, higher) after 6 correct sorts and a fourth (left, higher) after 12. A
// right swipe fills box 1 or box 2, a left swipe box 0 or box 3. Each correct sort scores a point; a
// wrong swipe makes the item blink and it stays. 20 seconds.
//
// Pictures: "MiniGames/Sorting/d1.png" .. "d16.png" the items (the four kinds of a game are four
// distinct numbers among them), "kuang.png" the frame round the bottom item, "xiangzi.png" a box.
// Sounds: "sound/MiniGames/Sorting/slRight1.mp3" .. "slRight3.mp3" and "slWrong.mp3".
// Random draws come through the engine's random seam, so a seeded run deals the same items.
//
//     auto* scene = MiniGameSortingScene::scene();   // what the arcade's service makes for id 3
#include <vector>

#include "MiniGames/MiniGameFrame.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/render/Sprite.h"

namespace engine {
class Scene;
}

/// An item of the stack: an empty sprite holding the picture of its kind; positions and actions use
/// that child.
class SortActor : public engine::Sprite {
public:
    /// An item of kind `kind` (a picture number, 1 to 16) showing "d" + kind + ".png".
    static SortActor* createWithKind(int kind);
    int getKind() const { return _kind; }
    engine::Sprite* getPicture() const { return _picture; }

protected:
    SortActor() = default;
    int _kind = 0;
    engine::Sprite* _picture = nullptr;  // a child
};

class MiniGameSortingScene : public minigame::CountDownGameOf<MiniGameSortingScene> {
    friend GameFrame;

public:
    static constexpr int kGameId = 3;
    static constexpr int kTimeLimit = 1200;  ///< update steps: 20 s at 60 a second
    static constexpr int kSeconds = 20;
    static constexpr int kStack = 4;         ///< items in the stack
    static constexpr int kSettleFrames = 15; ///< steps a swipe takes to settle
    static constexpr int kThirdBoxAt = 6;    ///< correct sorts that open box 2
    static constexpr int kFourthBoxAt = 12;  ///< and box 3
    static constexpr int kBoxTag = 100;      ///< box n has tag 100 + n

    /// The game's scene: background (z -2), the game (z 0), the head-up layer (z 3), the count-down (z 10).
    static minigame::GameSceneFrame sceneFrame() { return {minigame::commonBackground(), -2, 0, true, kSeconds}; }

    bool init() override;
    void update(float dt) override;
    void onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
    void onTouchesMoved(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
    void onTouchesEnded(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
    void onTouchesCancelled(const std::vector<engine::Touch*>& touches, engine::Event* event) override;

    // ---- what the game's state reads as (the play tests and the result hand-over) ----
    int getSortedCount() const { return _sortedCount; }
    int getOpenBoxes() const { return _openBoxes; }
    int getFrames() const { return _frames; }
    bool isBusy() const { return _busy; }
    /// The picture number of box `box` (0 to 3).
    int getBoxKind(int box) const { return box >= 0 && box < 4 ? _kinds[box] : 0; }
    /// The box an item of picture number `kind` belongs in; -1 for none.
    int boxOfKind(int kind) const;
    /// The stack, bottom item first.
    const std::vector<engine::RefPtr<SortActor>>& getItems() const { return _items; }
    engine::Node* getContentLayer() const { return _content.get(); }
    engine::Vec2 getBoxPosition(int box) const { return box >= 0 && box < 4 ? _boxPositions[box] : engine::Vec2(); }

protected:
    MiniGameSortingScene() : GameFrame(kGameId) {}
    ~MiniGameSortingScene() override = default;

    /// Draws the four kinds and deals the stack.
    void InitSortArray();
    /// Four distinct picture numbers for the four boxes.
    void ConfirmActorId();
    /// Deals an item into stack slot `slot` (0 the bottom), at the end of the stack.
    void SortInitOneActor(int slot);
    /// The box of the next item to deal, by the open boxes, never a fourth of one box in a row.
    int confirmNameId();
    /// Counts the step, shows the clock and the score and ends the game on time or at its target.
    void GameTimeUpdate();
    /// Settles the swipe being played out.
    void ChangeSortArray();
    /// Judges a swipe of the bottom item to the right (or the left).
    void judgeSwipe(bool right);

    engine::RefPtr<engine::Layer> _content;
    std::vector<engine::RefPtr<SortActor>> _items;
    engine::Size _designSize;
    int _openBoxes = 2;
    int _kinds[4] = {0, 0, 0, 0};
    int _frames = 0;
    int _settleCounter = 0;
    bool _busy = false;
    int _phase = 0;  ///< 0 idle, 1 a swipe to settle, 2 waiting
    bool _correct = false;
    int _sortedCount = 0;
    engine::Vec2 _swipeStart;
    engine::Vec2 _flightTarget;
    engine::Vec2 _boxPositions[4];
    int _lastBox = -1;
    int _run = 0;
    bool _touchUsed = false;
};
