#pragma once
// The nurse's dressing room, the clinic floor's first room: the girl walks in in her clothes for the start
// of the day; the player combs her hair (the view zooms in on her while the comb is held), then drags one of
// four work shirts onto her, then one of four hats onto her head. Each choice is put on at once and saved
// as her workplace outfit (wardrobe "WorkPlace": its first category the shirts, the second the hats, the
// third the hair styles), which the clinic's other scenes show from then on. After the hat the table slides
// away and the result layer comes up; its next button opens the woman's room on the floor.
//
// Layout "Ccs/WorkPlace/NurseDressupScene/NurseDressupScene.csb" (root: this class): "qt_bg_3_1", "BgPanel"
// (the girl's panel, the one that zooms), "ui_table" with the items tagged 0 (the comb), 1..4 (the shirts)
// and 5..8 (the hats), "CommonUILayer", "DisplayUILayer", "GameGuideLayer". Timeline: "combShow",
// "clothShow", "hatShow", "tablehide".
#include <functional>
#include <vector>

#include "WorkPlace/ClinicWorkScene.h"

class GirlCharactor;
class CommonUILayer;
namespace engine {
class LayerColor;
}

class NurseDressupScene : public ClinicWorkScene {
public:
    static constexpr const char* kLayout = "Ccs/WorkPlace/NurseDressupScene/NurseDressupScene.csb";
    static constexpr const char* kWardrobe = "WorkPlace";
    static constexpr const char* kBookTitle = "Dressing Room";
    static constexpr const char* kCombSound = "sound/comb.mp3";
    static constexpr int kComb = 0;
    static constexpr int kFirstShirt = 1;
    static constexpr int kFirstHat = 5;
    static constexpr int kItems = 9;
    static constexpr float kIdleSeconds = 2.5f;

    ENGINE_CREATE_FUNC(NurseDressupScene)
    static engine::Scene* scene();

    void initTools() override;
    void initToolColor() override {}
    void unlockNextTool() override {}
    void initGuide();
    void showMoveGuide() override;
    /// Shows the guide of one tool again.
    void showMoveGuide(int tool);
    using ClinicWorkScene::playParticle;
    /// "sound/good.mp3" and the star sparkle at a world point, on the scene layer.
    void playParticle(const engine::Vec2& worldPoint);

    void nextCallback(engine::Ref* sender) override;
    void doneCallback(engine::Ref*) {}

    /// Tool i (0 the comb, 1..4 the shirts, 5..8 the hats), or null.
    DragToRectTool* getItemTool(int i) const { return i >= 0 && i < static_cast<int>(tools.size()) ? tools[i] : nullptr; }
    GirlCharactor* getGirl() const { return girl; }
    engine::LayerColor* getHeadArea() const { return headArea; }
    int getGuideStep() const { return guideStep; }
    float getBgScale() const { return bgScale; }

protected:
    NurseDressupScene() = default;
    const Frame& frame() const override;
    void onFirstEntry() override;
    void onToolPicked(int no) override;
    void onToolReset(int no, float duration) override;
    void onToolMatched(int no) override;
    engine::Scene* freshScene() override { return scene(); }

    /// The item at `index` of the wardrobe's category `category` (0 shirts, 1 hats, 2 hair), put on the girl
    /// with her dress-up animation of `animation` and saved; then `after` once her animation is over.
    void dressUp(int category, int index, const char* animation, const char* key, std::function<void()> after);
    /// The base nodes of tools first..first + 3 shown or hidden.
    void showItems(int first, int count, bool visible);
    engine::Vec2 guideEnd(int tool) const;
    engine::Node* item(int tag);

    engine::Size visibleSize;
    float bgScale = 1.0f;
    GirlCharactor* girl = nullptr;           // a child of "BgPanel"
    engine::LayerColor* headArea = nullptr;  // a child of the girl
    engine::Node* bgPanel = nullptr;
    CommonUILayer* commonBar = nullptr;
    std::vector<DragToRectTool*> tools;      // children of their base nodes
    bool girlIn = false;
    int guideStep = 0;
};
