#pragma once
// The old woman's check-in, the start of her case: a bee stung her; the player combs her hair, listens
// to her heart, puts ointment on the three red spots of the sting and rubs it in with a finger, and the
// curtain opens on her eyelid pliers.
//
//   1 comb        "comb" onto "hair", as in the woman's check-in
//   2 stethoscope "stethoscope" onto "heart", her heart wave as in the woman's check-in
//   3 ointment    "medicine": its tip, dragged over the spots of "redPoints" (a RedPointsScarNode), puts
//                 ointment on each; then the finger rubs each mark away
//
// The layout "Ccs/WorkPlace/CureOldWomanScene/PreCureOldWomanScene.csb" has the animations "enter",
// "popHeartWave", "playHeartWave" and "backHeartWave".
#include "WorkPlace/ClinicWorkScene.h"

class RedPointsScarNode;

class PreCureOldWomanScene : public CheckInScene<PreCureOldWomanScene> {
public:
    static constexpr const char* kLayout = "Ccs/WorkPlace/CureOldWomanScene/PreCureOldWomanScene.csb";
    static constexpr const char* kTubeClosed = "Images/gameplay/game/tools/tools_yg_1.png";
    static constexpr const char* kTubeOpen = "Images/gameplay/game/tools/tools_yg_2.png";
    /// The game state's patient type of the old woman.
    static constexpr int kPatientType = 2;

    ENGINE_CREATE_FUNC(PreCureOldWomanScene)

    void initScars() override;
    std::string guideNameForStep(int step) override;
    bool onPatientTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onPatientTouchMoved(engine::Touch* touch, engine::Event* event) override;

    /// The finger rubs the marks (between the third spot's ointment and the last mark).
    bool isRubbing() const { return isRubbingRedPoints(); }

protected:
    PreCureOldWomanScene() = default;
    const Frame& frame() const override;
    void onFirstEntry() override;
    void addGuides(GameGuideLayer* guides) override;
    std::vector<ToolPlay> toolPlays() override;
    void onScarFinished(int no) override;

private:
    /// The ointment on each spot its tip passes over.
    void moveTube();
    void setTube(const char* file);
};
