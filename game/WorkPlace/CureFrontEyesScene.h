#pragma once
// The eyelid pliers, the second scene of every eye case: the patient's face close up
// ("FrontFacePatientNode") and four pliers on the tray ("plat", "plier1" to "plier4"). Whichever plier
// is dragged onto the face, the next eyelid in the fixed order takes it: left eye top, left eye bottom,
// right eye top, right eye bottom; the plier on the face shows the dragged plier's picture. After the
// fourth the eyes are pulled open ("openEyes") and the face, pliers and all, goes on alive to the
// patient's eye-scar scene.
//
// The layout is the patient type's ("Ccs/WorkPlace/Cure<Woman|Man|OldWoman|OldMan>Scene/
// Cure<...>EyesScene.csb"), with the animations "enter", "leftPlierTop", "leftPlierBottom",
// "rightPlierTop", "rightPlierBottom" and "openEyes".
#include <array>
#include <string>

#include "WorkPlace/ClinicWorkScene.h"
#include "WorkPlace/PatientTypeRegistry.h"

class CureFrontEyesScene : public ClinicWorkScene {
public:
    static constexpr const char* kHandPicture = "Images/gameplay/game/tools/tools_jz_%d.png";
    static constexpr const char* kTrayPicture = "Images/gameplay/game/tools/tools_jzsl_%d.png";
    static constexpr int kPliers = 4;
    static constexpr float kTrayScale = 0.75f;

    /// The eye-scar scene of a patient type, given the face (retained and detached).
    using ScarSceneFactory = engine::Scene* (*)(FrontEyesPatientNode* patient);
    /// Each eye-scar scene registers itself for its patient type (CURE_EYES_REGISTER_SCAR_SCENE).
    static bool registerScarScene(int patientType, ScarSceneFactory factory);
    static ScarSceneFactory scarSceneFor(int patientType);

    /// The layout of a patient type (0 woman, 1 man, 2 old woman, 3 old man); null for any other.
    static const char* layoutFor(int patientType);

    ENGINE_CREATE_FUNC(CureFrontEyesScene)
    /// The scene of the game state's patient type; an empty scene for a type outside 0 to 3.
    static engine::Scene* scene();

    bool init() override;
    void nextCallback(engine::Ref* sender) override;
    void shareCallback(engine::Ref*) override {}
    void showMoveGuide() override;
    void unlockNextTool() override {}
    void initTools() override;

    /// Pliers attached so far (0 to 4).
    int getStep() const { return _step; }
    bool isBusy() const { return _busy; }
    /// 0 while the left eye's pliers are due, 1 for the right eye's, 2 when all are on.
    int getGuideTarget() const { return _guideTarget; }
    bool isAttached(int step) const { return step >= 0 && step < kPliers && _attached[static_cast<size_t>(step)]; }
    /// Picture 1 to 4 in the hand / on the tray.
    static std::string handPicture(int plier);
    static std::string trayPicture(int plier);

protected:
    CureFrontEyesScene() = default;
    const Frame& frame() const override;
    void onFirstEntry() override;
    void onToolPicked(int no) override;
    void onToolMoved(int no) override;
    void onToolMatched(int no) override;
    void onToolReset(int no, float duration) override;
    engine::Scene* freshScene() override { return scene(); }
    bool reportsQuit() const override { return false; }

private:
    void pullPlier(int no);
    void plierOn(int no);
    void plierBack(int no);
    void showPullAction();
    void gotoNextScene();
    void setFlips(int no, bool on);

    int _type = 1;
    int _step = 0;
    bool _busy = false;
    int _guideTarget = 0;
    std::array<bool, kPliers> _attached{};
};

/// Registers an eye-scar scene for a patient type, in the scene's own source file.
#define CURE_EYES_REGISTER_SCAR_SCENE(type, factory) PATIENT_TYPE_REGISTER(CureFrontEyesScene::registerScarScene, type, factory)
