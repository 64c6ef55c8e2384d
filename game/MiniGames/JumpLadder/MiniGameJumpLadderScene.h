#pragma once
// Stairs (arcade game 11): a figure climbs a staircase of clouds rising to the upper right. Two buttons
// make it jump one or two steps; each landing on a safe cloud scores the steps jumped, and a cloud with a
// bomb ends the game with an explosion. After the first jump the figure stays where it is and the stairs,
// the background decorations and the start picture scroll down and to the left. 20 seconds.
//
// Pictures: "MiniGames/JumpLadder/": background "beijing.png", start picture "zhongjing.png", clouds
// "yun1.png" .. "yun4.png" (safe) and "yun5.png" (under a bomb), the bomb "zd.png", decorations on the
// clouds "daoju1.png" .. "daoju10.png", background decorations "beidaoju1.png" .. "beidaoju6.png", the
// figure "ren1.png" .. "ren4.png", the explosion "baozha_1.png" .. "baozha_3.png", buttons "anniu3.png" /
// "anniu4.png" (one step) and "anniu1.png" / "anniu2.png" (two steps). The buttons are named
// "oneStepButton" and "twoStepButton". Random draws come through the engine's random seam, so a seeded
// run builds the same stairs.
//
//     auto* scene = MiniGameJumpLadderScene::scene();   // what the arcade's service makes for id 11
#include <vector>

#include "MiniGames/MiniGameFrame.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/render/Sprite.h"

namespace engine {
class Scene;
namespace ext {
class MenuItemImage;
}
}  // namespace engine

/// One cloud of the staircase: an invisible cloud picture of its own (for its size), the cloud that shows
/// as a child centred on it, and the item on top (a bomb, a decoration, or nothing on the first step).
class LadderProp : public engine::Sprite {
public:
    static constexpr int kBomb = 11;

    /// A bomb step ("yun5.png" with the pulsing bomb "zd.png", type 11), or a safe step with a random
    /// cloud that, when `item` < 0, carries a random decoration whose number (1 to 10) is its type.
    static LadderProp* create(bool bomb, int item);

    /// The item fades out and the cloud dips under the figure's weight.
    void propFadeOut();
    /// `x` where the high-resolution pictures show, else x / 2.
    float dynamicValue(float x) const;

    int getType() const { return _type; }
    bool isBomb() const { return _type == kBomb; }
    engine::Sprite* getItem() const { return _item; }
    engine::Sprite* getCloud() const { return _cloud; }

protected:
    friend struct engine::ObjectFactory;
    LadderProp() = default;
    bool initStep(bool bomb, int item);

    engine::Sprite* _item = nullptr;   // a child, or none
    engine::Sprite* _cloud = nullptr;  // a child
    int _type = 0;
};

class MiniGameJumpLadderScene : public minigame::CountDownGameOf<MiniGameJumpLadderScene> {
    friend GameFrame;

public:
    static constexpr int kGameId = 11;
    static constexpr int kTimeLimit = 1200;  ///< update steps: 20 s at 60 a second
    static constexpr int kSeconds = 20;
    static constexpr int kBombFrames = 18;   ///< steps from a bomb's explosion to the game-over panel
    static constexpr int kFirstSteps = 6;    ///< steps 0 to 5; step 5 is a bomb
    static constexpr float kJumpTime = 0.2f;

    /// The game's scene: background (z -2), the start layer (z -1), the game (z 0), the head-up layer and
    /// the button layer (z 3), the count-down (z 10).
    static minigame::GameSceneFrame sceneFrame();

    bool init() override;
    void update(float dt) override;

    /// The two buttons: a jump of one or of two steps.
    void oneGridItemClick(engine::Ref* sender);
    void twoGridItemClick(engine::Ref* sender);

    // ---- what the game's state reads as (the play tests and the result hand-over) ----
    int getFrames() const { return _frames; }
    int getFigureIndex() const { return _figureIndex; }
    int getStepsSinceBomb() const { return _stepsSinceBomb; }
    bool isFirstJump() const { return _firstJump; }
    bool isBombHit() const { return _bombHit; }
    float getStepUnit() const { return _unit; }
    /// The steps, lowest first.
    const std::vector<engine::RefPtr<LadderProp>>& getSteps() const { return _steps; }
    const std::vector<engine::RefPtr<engine::Sprite>>& getDecorations() const { return _decorations; }
    engine::Sprite* getFigure() const { return _figure; }
    engine::Sprite* getStartPicture() const { return _startPicture; }
    engine::Node* getContentLayer() const { return _contentLayer; }
    engine::Node* getButtonLayer() const { return _buttonLayer.get(); }
    engine::Node* getStartLayer() const { return _startLayer.get(); }
    engine::ext::MenuItemImage* getOneStepButton() const { return _oneButton; }
    engine::ext::MenuItemImage* getTwoStepButton() const { return _twoButton; }

protected:
    MiniGameJumpLadderScene();
    ~MiniGameJumpLadderScene() override = default;

    /// The start layer and the button layer go into the scene beside the game.
    void sceneBuilt(engine::Scene* scene) override;

    /// The two background decorations.
    void initDaojuBeijing();
    /// Steps 0 to 5 and the figure on step 0.
    void InitPropArray();
    void SortInitOneActor(int i);
    /// A new step one step unit above and to the right of the last; a bomb by the chance the steps since
    /// the last bomb give.
    void addPropActor();
    /// A jump of `n` steps.
    void jump(int n);
    /// The world scrolls `n` steps down and to the left.
    void moveBg(int n);
    void updateBeiJingDaoju(int n);
    void ChangePropArray(int n);
    /// Judges the step the figure landed on after a jump of `n` steps.
    void landed(int n);
    void jumpOneGridEndCallBack() { landed(1); }
    void jumpTwoGridEndCallBack() { landed(2); }
    void propBombRunAction();
    /// Drops the lowest step once it has scrolled past the left edge.
    void removeLowestStepWhenGone();
    void setButtonsEnabled(bool enabled);
    /// Counts the step, shows the clock and the score and ends the game on time or at its target.
    void GameTimeUpdate();
    void hitBombProcess();
    engine::Vec2 stepDelta(int n) const { return engine::Vec2(62 * _unit * n, 44 * _unit * n); }
    engine::Sprite* newBackgroundDecoration();

    engine::Size _designSize;
    float _unit = 1.0f;
    engine::Node* _contentLayer = nullptr;       // a child (z 1)
    engine::RefPtr<engine::Node> _buttonLayer;   // in the game's scene (z 3)
    engine::RefPtr<engine::Node> _startLayer;    // in the game's scene (z -1)
    engine::Sprite* _startPicture = nullptr;     // a child of the start layer until it has scrolled away
    engine::Sprite* _figure = nullptr;           // a child of the content layer
    engine::ext::MenuItemImage* _oneButton = nullptr;
    engine::ext::MenuItemImage* _twoButton = nullptr;
    std::vector<engine::RefPtr<LadderProp>> _steps;
    std::vector<engine::RefPtr<engine::Sprite>> _decorations;
    bool _firstJump = true;
    int _stepsSinceBomb = 0;
    int _figureIndex = 0;
    int _frames = 0;
    bool _bombHit = false;
    int _bombFrames = 0;
};
