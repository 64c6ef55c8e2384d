#pragma once
// The two maze games: the player drags a ball through a winding bowel or the nasal passages. A wall sends
// the ball back with a shake of the walls, letting go sends it back, the goal wins: 1 s later the game
// pops and then tells its opener.
#include "GamePlay/BaseMazeGame.h"

namespace engine::layout {
class Timeline;
}

/// What both mazes do the same way; `Maze` says what differs (its traits below).
template <class Delegate, void (Delegate::*Complete)()>
class MazeGameLayer : public DelegatedMiniGame<Delegate, Complete, BaseMazeGame> {
public:
    engine::layout::ClickCallback onLocateClickCallback(const std::string& name) override;
    /// The layout's "backToMenu": the developer menu replaces the running scene.
    void backToMenu(engine::Ref*);
};

class BowelMazeGameScene : public MazeGameLayer<BowelMazeGameSceneDelegate, &BowelMazeGameSceneDelegate::bowelMazeComplete> {
public:
    static constexpr const char* kName = "BowelMazeGameScene";
    static constexpr const char* kShapeFile = "Images/gameplay/game/mqqw/BowelMazeCollision.plist";

    ENGINE_CREATE_FUNC(BowelMazeGameScene)
    static engine::Scene* scene();

    void initPhysicsBody() override;
    void gameComplete() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void resetGame() override;

    engine::layout::Timeline* getTimeline() const { return _timeline; }

protected:
    BowelMazeGameScene() = default;

private:
    engine::Node* _ball = nullptr;  // "moveNode"
    engine::Node* _goal = nullptr;  // "endNode"
    engine::layout::Timeline* _timeline = nullptr;  // run by the layer
};

class NoseMazeGameScene : public MazeGameLayer<NoseMazeGameSceneDelegate, &NoseMazeGameSceneDelegate::noseMazeComplete> {
public:
    static constexpr const char* kName = "NoseMazeGameScene";
    static constexpr const char* kShapeFile = "Images/gameplay/game/bz/NoseMazeCollision.plist";

    ENGINE_CREATE_FUNC(NoseMazeGameScene)
    static engine::Scene* scene();

    void initPhysicsBody() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void gameComplete() override;
    void resetGame() override;
    /// Turns the ball along the bend it is in (the corner nodes "Corner1" to "Corner4").
    void rotateNode();

    const engine::Vec2& corner(int i) const { return _corners[i - 1]; }

protected:
    NoseMazeGameScene() = default;

private:
    engine::Node* _ball = nullptr;  // "moveNode"
    engine::Node* _goal = nullptr;  // "endNode"
    engine::Vec2 _corners[4];
};
