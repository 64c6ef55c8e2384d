#pragma once
// The nose pliers, the first scene of every nose case: the patient's face close up
// ("FrontFacePatientNode", a FrontNosePatientNode) and four pliers ("plier1" to "plier4", tools 0 to 3,
// each a picture with its corner piece, tagged 1). All four answer from the start and any may be used for
// either side, as PlierPullScene says: the first goes onto one side of the nose ("plierOneEndNode", 50
// units left of it), the second, shown mirrored while it is held, onto the other ("plierTwoEndNode", 50
// right). Both on, the pliers pull the nose open ("PullNose") and the face goes on, alive, to the
// patient's nose treatment.
//
// The layout is the patient type's: "Ccs/WorkPlace/CureWomanScene/CureWhiteWomanScene.csb",
// "CureManScene/CureManScene.csb", "CureOldWomanScene/CureBlackWomanScene.csb",
// "CureOldManScene/CureOldManScene.csb", with the animations "enter", "JazzOne", "JazzTwo", "PullNose".
#include "WorkPlace/FrontNosePatientNode.h"
#include "WorkPlace/PlierPullScene.h"

class CureFrontFaceScene : public PlierPullScene<FrontNosePatientNode> {
public:
    static constexpr float kTrayScale = 0.75f;

    /// The layout of a patient type (0 woman, 1 man, 2 old woman, 3 old man); null for any other.
    static const char* layoutFor(int patientType);
    /// The nose treatment of a patient type, given the face; null for a type without one.
    static engine::Scene* treatmentFor(int patientType, FrontNosePatientNode* patient);

    ENGINE_CREATE_FUNC(CureFrontFaceScene)
    /// The scene of the game state's patient type; an empty scene for a type outside 0 to 3.
    static engine::Scene* scene() { return sceneOfType<CureFrontFaceScene>(layoutFor); }

    bool init() override;
    void showMoveGuide() override;
    void initTools() override;

    /// 0 before the first plier is on, 1 after it, 2 after the second.
    int getGuidePhase() const { return _guidePhase; }
    int getCurrentPlier() const { return _current; }

protected:
    CureFrontFaceScene() = default;
    const TreatmentFrame& treatment() const override;
    void onFirstEntry() override;
    void onToolPicked(int no) override;
    void onToolMoved(int no) override;
    void onToolMatched(int no) override;
    void onToolReset(int no, float duration) override;
    engine::Scene* freshScene() override { return scene(); }
    const char* pullAnimation() const override { return "PullNose"; }
    engine::Scene* handOver(int patientType, FrontNosePatientNode* patient) override { return treatmentFor(patientType, patient); }
    void onFirstPlierOn(DragToRectTool* tool) override;
    void onSecondPlierOn() override { _guidePhase = 2; }

private:
    /// The plier in the hand and its corner piece, mirrored or not.
    void mirror(int no, bool on);

    int _type = 1;
    int _current = 0;
    int _guidePhase = 0;
};
