#pragma once
// The sitting old man's nose, a case in one scene: his nose runs, his heart is heard, three red spots
// get ointment that the finger rubs in, then two small games.
//
//   1 tissue      "tissue" onto "nose": it rubs the runny nose ("snot") clean
//   2 stethoscope "stethoscope" onto "heart": his heart wave ("playHeartWave")
//   3 ointment    "medicine" over the three spots of "redPoints" (a RedPointsScarNode); then the finger
//                 rubs each mark away
//   4 laser       "laser" onto "nose": the nose-laser game
//   5 pincer      "pincer" onto "nose": the nose-maze game; won or skipped, the case ends with the result
//                 layer (its next goes back, its restart begins the case again)
//
// The layout "Ccs/WorkPlace/CureNoseScene/CureNoseScene.csb" has the animations "enter", "popHeartWave",
// "playHeartWave" and "backHeartWave"; the patient comes from "Ccs/Patient/SitPatient/SitPatientOldManNode.csb".
#include "GamePlay/MiniGameDelegates.h"
#include "WorkPlace/SitPatientNodes.h"
#include "WorkPlace/TreatmentScene.h"

class CureNoseScene : public TreatmentSceneOf<SitPatientOldManNode>, public NoseMazeGameSceneDelegate, public NoseLaserSceneDelegate {
public:
    static constexpr const char* kLayout = "Ccs/WorkPlace/CureNoseScene/CureNoseScene.csb";
    static constexpr const char* kPatientLayout = "Ccs/Patient/SitPatient/SitPatientOldManNode.csb";
    /// The old man's entry in the collection book, unlocked when the case ends.
    static constexpr const char* kBookTitle = "Fall Down";

    ENGINE_CREATE_FUNC(CureNoseScene)
    static engine::Scene* scene();

    void noseMazeComplete() override { _mazeCompleted = true; }
    void noseMazeSkip() override { _mazeSkipped = true; }
    void NoseLaserComplete() override { _laserCompleted = true; }

    /// The end of the case (after the maze): the result layer.
    void nextCallback(engine::Ref* sender) override;
    std::string guideNameForStep(int step) override;

protected:
    CureNoseScene() = default;
    const TreatmentFrame& treatment() const override;
    engine::Scene* freshScene() override { return scene(); }
    void onFirstEntry() override;
    void initScars() override;
    void addGuides(GameGuideLayer* guides) override;
    bool onPatientTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onPatientTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onPatientTouchEnded(engine::Touch* touch, engine::Event* event) override;
    std::vector<ToolPlay> toolPlays() override;
    void onScarFinished(int no) override;
    void delayToolBack(float dt) override;

private:
    void wipeNose();
    void dabOintment();
    /// The laser or the pincer (tool `no`) glides onto the nose and opens its game.
    void toNose(int no);
    void laserBack();
    void setPicture(int no, const char* file);
    void showTissueInHand(bool shown);

    bool _mazeCompleted = false;
    bool _mazeSkipped = false;
    bool _laserCompleted = false;
    bool _ended = false;
};
