#pragma once
// The ear pliers, the first scene of every ear case: the patient seen from the side
// ("SideFacePatientNode"), an oxygen mask ("oxygen_mask", tool 1) and four pliers ("plier1" to "plier4",
// tools 10 to 13). All five answer from the start. The mask goes over the patient's mouth (it is never
// lifted above it), who closes the eyes; 2.5 s later "changePlat" brings the pliers forward. Then the
// pliers are pulled as PlierPullScene says, the first onto the top of the ear, the second onto the bottom
// ("PullEar"), and the patient goes on to the ear treatment of the patient type, which registers itself
// here (CURE_EAR_REGISTER_TREATMENT).
//
// The layout is the patient type's (layoutFor), with the animations "enter", "changePlat", "JazzOne",
// "JazzTwo" and "PullEar".
#include "WorkPlace/PatientTypeRegistry.h"
#include "WorkPlace/PlierPullScene.h"
#include "WorkPlace/SideFacePatientNode.h"

class CureSideFaceScene : public PlierPullScene<SideFacePatientNode> {
public:
    static constexpr int kMaskNo = 1;
    static constexpr int kFirstPlierNo = 10;

    using TreatmentFactory = engine::Scene* (*)(SideFacePatientNode*);
    /// Each ear treatment registers itself for its patient type (CURE_EAR_REGISTER_TREATMENT).
    static bool registerTreatment(int patientType, TreatmentFactory factory);

    /// The layout of a patient type (0 woman, 1 man, 2 old woman, 3 old man); null for any other.
    static const char* layoutFor(int patientType);

    ENGINE_CREATE_FUNC(CureSideFaceScene)
    /// The scene of the game state's patient type; an empty scene for a type outside 0 to 3.
    static engine::Scene* scene() { return sceneOfType<CureSideFaceScene>(layoutFor); }

    bool init() override;
    void initTools() override;
    void showMoveGuide() override;

    /// 0 the mask, 1 the first plier, 2 the second, 3 pulling.
    int getStep() const { return _step; }
    int getPullCount() const { return getPlacedCount(); }
    /// The tool of number `no` (1, or 10 to 13), or null.
    DragToRectTool* toolByNo(int no) const;

protected:
    CureSideFaceScene() = default;
    const TreatmentFrame& treatment() const override;
    void onFirstEntry() override;
    void onToolMoved(int no) override;
    void onToolMatched(int no) override;
    engine::Scene* freshScene() override { return scene(); }
    const char* pullAnimation() const override { return "PullEar"; }
    engine::Scene* handOver(int patientType, SideFacePatientNode* patient) override;
    void onFirstPlierOn(DragToRectTool*) override { _step = 2; }
    void onSecondPlierOn() override { _step = 3; }

private:
    void placeMask();

    int _type = 1;
    int _step = 0;
};

/// Registers an ear treatment for a patient type, in the treatment's own source file.
#define CURE_EAR_REGISTER_TREATMENT(type, factory) PATIENT_TYPE_REGISTER(CureSideFaceScene::registerTreatment, type, factory)
