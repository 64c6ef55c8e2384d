#pragma once
// The woman's eye treatment, after the eyelid pliers: five tools in a fixed order on the table, then the
// curtain to her eye test (test id 3). The tools test their targets themselves while they are dragged.
//
//   1 blower "cuiqiji"          blows the sand out of each eye ("rect1/2"): it stands at the eye
//                               ("chuifengji1/2"), the sand flies ("shazi1/2") and tears well up ("lieL/R")
//   2 water gun "gun"           a drop of water into each eye ("lieRect1/2", tags 11 and 12; "lie1/2")
//   3 tissue "tissue"           wipes both tears ("tear1/2")
//   4 cotton swab "mianhuabang" wipes the two dirty spots ("yanshirect1/2", "yjwt_ys_1/2") and leaves the
//                               dirt in the tray
//   5 tweezers "niezi"          pull the four needles ("maoNode", a NeedleScarNode) and drop each into the tray
//
// The layout "Ccs/WorkPlace/CureWomanScene/CureWomanFrontEyesScarScene.csb" has the animations "enter",
// "pop" (the tray comes forward) and "back" (it goes back).
#include <string>
#include <vector>

#include "WorkPlace/ClinicWorkScene.h"

class NeedleScarNode;

namespace engine::layout {
struct FrameEvent;
}

class CureWomanFrontEyesScarScene : public ClinicWorkScene {
public:
    static constexpr const char* kLayout = "Ccs/WorkPlace/CureWomanScene/CureWomanFrontEyesScarScene.csb";
    static constexpr const char* kSandLayout = "Ccs/WorkPlace/ScarNode/SandNode.csb";
    static constexpr const char* kBlowLayout = "Ccs/WorkPlace/ScarNode/BlowSandNode.csb";
    static constexpr const char* kTearLayout = "Ccs/WorkPlace/ScarNode/TearNode.csb";
    /// The woman's eye test.
    static constexpr int kTestId = 3;

    ENGINE_CREATE_FUNC(CureWomanFrontEyesScarScene)
    /// The scene with the face handed over by the plier scene (retained by the scene).
    static engine::Scene* scene(FrontEyesPatientNode* patient);
    /// The scene on its own: it makes the woman's face itself.
    static engine::Scene* scene();

    bool init() override;
    void initScars() override;
    std::string guideNameForStep(int step) override;
    void onFrameEvent(const engine::layout::FrameEvent& event);

    // ---- reading the treatment ----
    /// The hint target of a tool's group: 1 blower, 2 water gun, 3 tissue, 4 cotton swab.
    const std::string& getHintTarget(int group) const;
    bool isDone(int group, int k) const;

protected:
    CureWomanFrontEyesScarScene() = default;
    const Frame& frame() const override;
    void onFirstEntry() override;
    void addGuides(GameGuideLayer* guides) override;
    void onToolPicked(int no) override;
    void onToolMoved(int no) override;
    void onToolReset(int no, float duration) override;
    void delayToolBack(float dt) override;
    engine::Scene* nextScene() override;

private:
    /// A tool's targets: the target nodes, a done bit each, the name the hint points to.
    struct Group {
        std::vector<engine::Node*> targets;
        std::vector<bool> done;
        std::string hint;
        bool allDone() const;
        /// The name (format with k) of the first target not yet done; `fallback` when all are.
        std::string open(const char* format, const std::string& fallback) const;
    };
    /// A tool is ready for its other target: enabled, not matched, released.
    void rearm(int no);
    void moveBlower();
    void blowSand(int k);
    void blowDone(int k);
    void moveGun();
    void squirt(int k);
    void squirtDone(int k);
    void moveSwab();
    void swabDone(int index);
    /// A needle is in the tray (`left` of them in before it); after the last the step ends.
    void landNeedle(int left);

    Group _groups[4];  // blower, water gun, (the tissue's are _tears), cotton swab
    TearTraces _tears;
    int _swabIndex = 0;
    int _dropSound = -1;

    engine::Node* _tray = nullptr;
    engine::Node* _sparkle = nullptr;
    engine::Node* _spray = nullptr;
};
