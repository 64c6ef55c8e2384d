#pragma once
// The two drag-the-piece games. Each piece (a PuzzleGameTool on "button%d" or "key%d", tag = number) goes
// onto its target ("endNode%d", "key%d_0"); a placed piece never moves again, one let go elsewhere slides
// home. 0.7 s after the last piece the game sparkles, plays "sound/level_completed.mp3" and pops 1 s later.
// Neither game shows hints or can be lost.
//   - EarPuzzleGameScene: four picture pieces on their outlines; its opener hears
//     earPuzzleGameSceneComplete() after the pop has started.
//   - KeyPuzzleGameScene: the wake-up routine's six keys on their hooks; the last key sets the wake-up
//     scene's key flag at once (WakeUpScene::setBKeyComplete(true)); nobody is its delegate.
#include <vector>

#include "GamePlay/MiniGameProtocol.h"
#include "GamePlay/PuzzleGameTool.h"

/// What both puzzles share: the pieces and targets, the bar, the closing effects.
class PuzzleGameLayer : public MiniGameLayer, public PuzzleGameToolDelegate {
public:
    static constexpr float kSnapDistance = 50.0f;
    static constexpr float kCompleteDelay = 0.7f;

    engine::layout::ClickCallback onLocateClickCallback(const std::string& name) override;
    /// The layout's "backToMenu".
    virtual void backToMenu(engine::Ref* sender);

    const std::vector<PuzzleGameTool*>& getPieces() const { return _pieces; }
    const std::vector<engine::Node*>& getTargets() const { return _targets; }
    int getPiecesLeft() const { return _left; }

protected:
    PuzzleGameLayer() = default;

    /// The first entry: "bg" covers the layer, pieces "<pieceStem>%d" and targets "<targetStem>" for 1 to
    /// `count`, the bar bound, the layout's timeline playing "start".
    void setUpPuzzle(const std::string& className, const char* pieceStem, const char* targetStem, int count);
    PuzzleGameTool* piece(int no) const;
    engine::Node* target(int no) const;
    /// One piece fewer; after the last, `closing` runs 0.7 s later (key "delayComplete"). True for the last.
    bool countOff(std::function<void()> closing);
    /// The closing effects: the sparkle at the centre of `bg` (added to `parent`), the closing sound, and the
    /// bar's own listeners removed.
    void closingEffects(engine::Node* parent);

    std::vector<PuzzleGameTool*> _pieces;  // in the layout
    std::vector<engine::Node*> _targets;   // in the layout
    int _left = 0;
};

class EarPuzzleGameScene
    : public DelegatedMiniGame<EarPuzzleGameSceneDelegate, &EarPuzzleGameSceneDelegate::earPuzzleGameSceneComplete, PuzzleGameLayer> {
public:
    static constexpr const char* kName = "EarPuzzleGameScene";
    static constexpr int kPieces = 4;

    ENGINE_CREATE_FUNC(EarPuzzleGameScene)
    static engine::Scene* scene();

    void onFirstEnter() override;
    void checkMatch(int no) override;
    void resetTool(int no, float duration) override;
    void selectTool(int no) override;
    /// "backToMenu": the developer menu replaces the running scene.
    void backToMenu(engine::Ref* sender) override;

protected:
    EarPuzzleGameScene() = default;
};

class KeyPuzzleGameScene : public PuzzleGameLayer {
public:
    static constexpr const char* kName = "KeyPuzzleGameScene";
    static constexpr int kKeys = 6;

    ENGINE_CREATE_FUNC(KeyPuzzleGameScene)
    /// The game's scene: its layer has no tag (nobody sets a delegate on it).
    static engine::Scene* scene();

    void onFirstEnter() override;
    void checkMatch(int no) override;
    void resetTool(int no, float duration) override;
    void selectTool(int no) override;
    /// The win's effects, 0.7 s after the last key; the pop follows 1 s later.
    void gameComplete();
    void delayPop(float dt);

protected:
    KeyPuzzleGameScene() = default;
};
