#pragma once
// The ear pliers, the first scene of every ear case: the patient seen from the side
// ("SideFacePatientNode"), an oxygen mask ("oxygen_mask", tool 1) and four pliers ("plier1" to "plier4",
// tools 10 to 13). All five answer from the start. The mask goes over the patient's mouth, who closes
// the eyes; then the first plier is clamped onto the top of the ear ("plierOneEndNode") and the second,
// of any design, onto the bottom ("plierTwoEndNode"). Both on, the pliers pull the ear ("PullEar") and the
// patient goes on, alive, to the ear treatment of the patient type, which registers itself here
// (CURE_EAR_REGISTER_TREATMENT).
//
// The layout is the patient type's (layoutFor), with the animations "enter", "changePlat" (the pliers'
// tray comes in), "JazzOne", "JazzTwo" (a plier on the ear) and "PullEar".
#include <string>

#include "WorkPlace/SideFacePatientNode.h"
#include "WorkPlace/TreatmentScene.h"

class CureSideFaceScene : public TreatmentSceneOf<SideFacePatientNode> {
public:
    static constexpr int kMaskNo = 1;
    static constexpr int kFirstPlierNo = 10;
    static constexpr int kPliers = 4;

    using TreatmentFactory = engine::Scene* (*)(SideFacePatientNode*);
    /// Each ear treatment registers itself for its patient type (CURE_EAR_REGISTER_TREATMENT).
    static bool registerTreatment(int patientType, TreatmentFactory factory);
    /// The ear treatment of a patient type, given the patient; null for a type without one.
    static engine::Scene* treatmentFor(int patientType, SideFacePatientNode* patient);

    /// The layout of a patient type (0 woman, 1 man, 2 old woman, 3 old man); null for any other.
    static const char* layoutFor(int patientType);
    /// Plier k's picture and corner piece (k = 1 to 4); empty outside.
    static std::string plierPicture(int k);
    static std::string plierCorner(int k);

    ENGINE_CREATE_FUNC(CureSideFaceScene)
    /// The scene of the game state's patient type; an empty scene for a type outside 0 to 3.
    static engine::Scene* scene();

    bool init() override;
    void nextCallback(engine::Ref* sender) override;
    void shareCallback(engine::Ref*) override {}
    void initTools() override;
    void showMoveGuide() override;

    /// 0 the mask, 1 the first plier, 2 the second, 3 pulling.
    int getStep() const { return _step; }
    /// Pliers clamped on the ear (0, 1, 2).
    int getPullCount() const { return _pulls; }
    bool isBusy() const { return _busy; }
    /// The tool of number `no` (1, or 10 to 13), or null.
    DragToRectTool* toolByNo(int no) const;

protected:
    CureSideFaceScene() = default;
    const TreatmentFrame& treatment() const override;
    void onFirstEntry() override;
    void onToolMoved(int no) override;
    void onToolMatched(int no) override;
    engine::Scene* freshScene() override { return scene(); }

private:
    void placeMask();
    void pullPlier(int no);
    void showPullAction();
    void gotoNextScene();
    /// The plier onto `end` (its position and turn) in 0.5 s; then `then`.
    void clampOnto(DragToRectTool* tool, engine::Node* end, std::function<void()> then);

    int _type = 1;
    int _pulls = 0;
    bool _busy = false;
    int _step = 0;
};

#define CURE_EAR_CONCAT2(a, b) a##b
#define CURE_EAR_CONCAT(a, b) CURE_EAR_CONCAT2(a, b)
/// Registers an ear treatment for a patient type, in the treatment's own source file.
#define CURE_EAR_REGISTER_TREATMENT(type, factory) \
    static const bool CURE_EAR_CONCAT(kCureEarTreatment, __LINE__) = CureSideFaceScene::registerTreatment(type, factory)
