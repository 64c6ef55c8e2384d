#pragma once
// The woman's fever, a case in one scene: she lies in bed; the quilt pulled over her, the player pulls
// three needles out with the tweezers, lays an ice pack on her head, wipes her sweat, x-rays her and
// clears her nose with the pincer.
//
//   1 tweezers "niezi": each needle of "needle" (a NeedleScarNode) into "tray"
//   2 ice      "ice" onto "head": three seconds of cooling steam
//   3 towel    "towel" over the drops of "sweat" (a SweatScarNode)
//   4 x-ray    "xray" onto "xrayRect": the layout's "xrayWork", then the x-ray game
//   5 pincer   "pincer" onto "nose": the nose-maze game
//
// A second after the maze (or a skipped game) the result layer shows and her book entry opens. The layout
// "Ccs/WorkPlace/CureBodyScene/CureBodyScene.csb" has the animations "start", "enter", "pop", "back" and
// "xrayWork"; the patient comes from "Ccs/Patient/LiePatient/LiePatientWomanNode.csb".
#include "GamePlay/MiniGameDelegates.h"
#include "WorkPlace/LyingCaseScene.h"

class CureBodyScene : public LyingCaseScene<LiePatientWomanNode>, public XRaySceneDelegate, public NoseMazeGameSceneDelegate {
public:
    static constexpr const char* kLayout = "Ccs/WorkPlace/CureBodyScene/CureBodyScene.csb";
    /// The collection-book entry the case opens.
    static constexpr const char* kBookTitle = "Fall Down";

    ENGINE_CREATE_FUNC(CureBodyScene)
    static engine::Scene* scene();

    void XRayComplete() override { _xrayCompleted = true; }
    void XRaySkip() override { _xraySkipped = true; }
    void noseMazeComplete() override { _mazeCompleted = true; }
    void noseMazeSkip() override { _mazeSkipped = true; }

    /// The end of the case: the result layer.
    void nextCallback(engine::Ref* sender) override;
    std::string guideNameForStep(int step) override;
    void initScars() override;

protected:
    CureBodyScene() = default;
    const TreatmentFrame& treatment() const override;
    engine::Scene* freshScene() override { return scene(); }
    void onFirstEntry() override;
    void addGuides(GameGuideLayer* guides) override;
    std::vector<ToolPlay> toolPlays() override;

private:
    void coolHead();
    void takeXRay();
    void toNose();
    /// Back from the x-ray game or the maze (tool `no`): the next tool, the end, or another try.
    void gameBack(int no, bool completed, bool skipped);
    /// A second later the case ends: she blinks if her nose is clear, else stays sad.
    void endSoon();

    bool _xrayCompleted = false;
    bool _xraySkipped = false;
    bool _mazeCompleted = false;
    bool _mazeSkipped = false;
    bool _ended = false;
};
