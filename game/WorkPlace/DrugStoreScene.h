#pragma once
// The pharmacy, the clinic floor's last room: four customers at four boards each want two of the
// eighteen goods on the shelves (chosen at random, shown on their board). The player drags the goods to
// the boards in any order, a board's second good only after its first. The eighth delivery slides the
// boards away and brings up the result layer, whose next button ends the hospital's day of work (the last
// sub-level, the day's main level, the book's "Pharmacy") and goes back to the town map.
//
// Layout "Ccs/WorkPlace/DrugStoreScene/DrugStoreScene.csb" (root: this class): "qt_bg_3_1" (the
// background), "BgPanel", "RightPanel", "CharactorPanel" (the girl), "BottomPanel", "ToolPanel" with the
// goods "tool_1".."tool_18", "LeftPanel" with the boards "board_0".."board_3", the wanted pictures
// "need_0".."need_7" (need 2b and 2b + 1 on board b; the second hidden at first), the stars "star_0"..
// "star_7", the customers "people_0".."people_3" and the check marks "gou_0".."gou_3"; "CommonUILayer",
// "DisplayUILayer", "GameGuideLayer". Timeline: "leftShow" (on the layer), "gouShow" (on a check mark),
// "leftHide" (on "LeftPanel").
#include <map>
#include <vector>

#include "WorkPlace/ClinicWorkScene.h"

class GirlCharactor;
class CommonUILayer;

class DrugStoreScene : public ClinicWorkScene {
public:
    static constexpr const char* kLayout = "Ccs/WorkPlace/DrugStoreScene/DrugStoreScene.csb";
    static constexpr const char* kGoodPicture = "Images/gameplay/game/yf/yf_ui_wp_%d.png";
    static constexpr int kGoods = 18;
    static constexpr int kWants = 8;
    static constexpr int kBoards = 4;
    static constexpr float kIdleSeconds = 2.5f;
    static constexpr const char* kBookTitle = "Pharmacy";

    ENGINE_CREATE_FUNC(DrugStoreScene)
    static engine::Scene* scene();

    bool init() override;

    void initTools() override;
    void initToolColor() override {}
    void unlockNextTool() override {}
    /// At the end of "leftShow": the wanted goods' end rectangles (their board) and want indices.
    void addScars();
    /// The hint of every want, from its good to its picture on the board.
    void initGuide();
    void showMoveGuide() override;

    void nextCallback(engine::Ref* sender) override;
    void shareCallback(engine::Ref* sender) override;
    void doneCallback(engine::Ref*) {}

    /// The picture of good i.
    static std::string goodPicture(int good);
    /// Eight distinct goods (1..18) in random order: the pool drawn from with `random() % pool size`.
    static std::vector<int> chooseWanted(const std::function<long()>& random);

    const std::vector<int>& getWanted() const { return wanted; }
    bool isAllDelivered() const { return allDelivered; }
    bool isBoardServed(int board) const { return (boardServed >> board) & 1u; }
    GirlCharactor* getGirl() const { return girl; }

protected:
    DrugStoreScene() = default;
    const Frame& frame() const override;
    void onFirstEntry() override;
    void onToolPicked(int no) override;
    void onToolReset(int no, float duration) override;
    void onToolMatched(int no) override;
    bool reportsQuit() const override { return false; }
    engine::Scene* freshScene() override { return scene(); }
    engine::Node* numbered(const char* prefix, int n);

    engine::Size visibleSize;
    GirlCharactor* girl = nullptr;      // a child of "CharactorPanel"
    CommonUILayer* commonBar = nullptr;
    std::vector<int> wanted;            // tool numbers, in want order
    std::map<int, int> wantIndex;       // tool number -> want index
    unsigned boardServed = 0;           // bit b: board b has had a good
    bool allDelivered = false;
    bool guidesReady = false;
};
