#pragma once
// The medicine maker: the recipe board shows three ingredients (drawn at random, all different); the player
// drags each from the shelf ("board", ingredients at tags 1 to 8) into the bottle's opening ("endBox"),
// stirs with the stick, and lifts the bottle to pour the medicine into the cup. Won when the closing
// animation ends: the opener hears makeMedicineComplete() and the game pops at once. It cannot be lost;
// the back button (and "backToMenu") leave without a report.
//
// Ingredient kinds 1 to 5 are solids, shaken over the bottle; 6 to 8 are liquids, poured.
#include <vector>

#include "Framework/DragToRectTool.h"
#include "GamePlay/MakeMedicineNode.h"
#include "GamePlay/MiniGameProtocol.h"

namespace engine {
class Sprite;
namespace layout {
class Timeline;
struct FrameEvent;
}  // namespace layout
}  // namespace engine

class MakeMedicineScene : public DelegatedMiniGame<MakeMedicineSceneDelegate, &MakeMedicineSceneDelegate::makeMedicineComplete>,
                          public DragToRectToolDelegate,
                          public MakeMedicineDelegate {
public:
    static constexpr const char* kName = "MakeMedicineScene";
    static constexpr int kKinds = 8;
    static constexpr int kStick = 9;
    static constexpr float kHintDelay = 2.0f;
    static constexpr float kStickHintDelay = 1.0f;
    static constexpr float kHintTick = 0.02f;
    /// Stages.
    static constexpr int kChoose = 0, kStir = 1, kPour = 2;

    ENGINE_CREATE_FUNC(MakeMedicineScene)
    /// The game's scene: its layout at tag 1.
    static engine::Scene* scene();

    /// Pictures of a kind (1 to 8): on the recipe board, added to the bottle, and the pour's particles.
    static std::string recipePicture(int kind);
    static std::string bottlePicture(int kind);
    static std::string particleTexture(int kind);
    static bool isLiquid(int kind) { return kind >= 6 && kind <= 8; }

    engine::layout::ClickCallback onLocateClickCallback(const std::string& name) override;
    void onFirstEnter() override;

    // ---- the tools ----
    void pickTool(int no) override;
    void toolMatch(int no) override;
    void toolMove(int no) override;
    void resetTool(int no, float duration) override;
    // ---- the juicer ----
    void finished() override;
    void dropJuiceGuide() override;
    void hideGuide() override;
    void changeState() override;

    /// Returns its argument (nobody calls it).
    int checkFruit(int kind) { return kind; }
    void backToMenu(engine::Ref* sender);

    const int* getRecipe() const { return _recipe; }
    bool isPoured(int entry) const { return entry >= 1 && entry <= 3 && _poured[entry - 1]; }
    int getPouredCount() const { return _pouredCount; }
    int getStage() const { return _stage; }
    const std::vector<DragToRectTool*>& getTools() const { return _tools; }
    /// The tool numbered `no` (1 to 9), or null.
    DragToRectTool* getTool(int no) const;
    const minigame::IdleCountdown& getHint() const { return _hint; }
    engine::layout::Timeline* getTimeline() const { return _timeline; }

protected:
    MakeMedicineScene() = default;

private:
    void drawRecipe();
    void buildIngredientTools();
    /// The pour of a right ingredient into the bottle, then its tool goes home.
    void pour(DragToRectTool* tool, int kind);
    void pourFinished(DragToRectTool* tool);
    void readyToMix();
    void buildStickTool();
    void tickHint(float dt);
    void onFrameEvent(const engine::layout::FrameEvent& event);
    DragToRectTool* makeTool(engine::Node* base, int no);

    int _recipe[3] = {0, 0, 0};
    bool _poured[3] = {false, false, false};
    int _pouredCount = 0;
    engine::layout::Timeline* _timeline = nullptr;  // run by this layer
    std::vector<DragToRectTool*> _tools;             // children of the layout's nodes; not owned
    minigame::IdleCountdown _hint{kHintDelay};
    int _stage = kChoose;
};
