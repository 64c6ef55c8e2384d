#pragma once
// What the eye-scar treatments that push mini-games share, over the clinic frame: the success sparkle
// "liziNode", the tissue's tear traces, and three tools that more than one patient uses:
//
//   - the eye dropper that the medicine maker fills: picked up empty it opens the maker; filled, one drop
//     into each eye ("lieRect1/2", tags 1 and 2), which waters ("lie1/2" by "Ccs/WorkPlace/ScarNode/
//     TearNode.csb", then the traces "lieL/R"); the drop itself plays "Ccs/WorkPlace/ScarNode/
//     DropMedicineNode.csb" on "dropMedicineNode", whose frame event "drop" sounds;
//   - the laser over two areas ("jiguangRect1/2", tags 1 and 2), each opening the nose-laser game; a win
//     burns the area's three spots ("yjwt_sp_1..3", "yjwt_sp_4..6"). An area counts as lasered only when
//     its game is won, so leaving the game without a win leaves the area open for another try;
//   - the nose sucker that slides into its place and opens the nose-sucker game.
//
// A scene keeps the state of the tools it has (Dropper, LaserAreas) and hands it to these steps together
// with the tool's number. A patient's scene derives from EyeScarSceneOf<Itself>, which makes it with the face
// the pliers hand over and leads to its eye test.
#include <functional>
#include <string>
#include <vector>

#include "GamePlay/MiniGameDelegates.h"
#include "WorkPlace/ClinicWorkScene.h"

namespace engine {
class Action;
namespace layout {
struct FrameEvent;
}
}  // namespace engine

class EyeScarScene : public ClinicWorkScene {
public:
    static constexpr const char* kDropLayout = "Ccs/WorkPlace/ScarNode/DropMedicineNode.csb";
    static constexpr const char* kTearLayout = "Ccs/WorkPlace/ScarNode/TearNode.csb";

    /// The eye test of `testId`, which every eye treatment leads to.
    static engine::Scene* eyeTestScene(int testId);
    /// The guide naming the tear trace still to wipe.
    const std::string& getTearGuide() const { return _tears.guide; }

protected:
    EyeScarScene() = default;

    /// The eye dropper's state: the drop areas, a done flag each (by tag - 1), whether a drop is under way,
    /// the guide naming the eye still to drop, and what the medicine maker reported.
    struct Dropper {
        std::vector<engine::Node*> areas;
        std::vector<bool> done = std::vector<bool>(2, false);
        int count = 0;
        bool dropping = false;
        std::string guide = "lieRect1";
        bool complete = false;
        bool skipped = false;
        engine::Action* timeline = nullptr;  // the drop animation, run by "dropMedicineNode"
    };
    /// The laser's state: its two areas, a done flag each (by tag - 1, set on a win), the area its game
    /// was opened for last and that area's first spot, the games won, and what the game reported.
    struct LaserAreas {
        std::vector<engine::Node*> areas;
        std::vector<bool> done = std::vector<bool>(2, false);
        int area = 0;
        int firstSpot = 0;
        int wins = 0;
        bool complete = false;
        std::string guide = "jiguangRect1";
    };

    /// The sparkle node and the drop holder, looked up once (the tools use them on every step of a drag).
    void onFirstEntry() override;

    // ---- helpers ----
    /// The areas named by `format` with 1 and 2 under the targets, a cleared done flag each, each with a drag
    /// guide of its name from `guideFrom`.
    void initAreas(const char* format, engine::Node* guideFrom, std::vector<engine::Node*>& areas, std::vector<bool>& done);
    static void setPicture(engine::Node* node, const char* file);
    /// A tool seen only while it is held (the tissue, the swab): at scale 1.0, opaque when picked up and
    /// transparent when let go.
    void showWhileHeld(int no, bool held);

    // ---- the eye dropper (tool `no`) ----
    void initDropper(Dropper& dropper, engine::Node* guideFrom);
    /// Picked up: the clinic frame's dropper (filled once the maker has made the medicine).
    void pickDropper(int no, Dropper& dropper, MakeMedicineSceneDelegate* opener) {
        ClinicWorkScene::pickDropper(no, dropper.dropping, dropper.complete, opener);
    }
    /// In its target: over the first open eye under its tip the drop falls; after both, 1.5 s later
    /// (one-shot "delayComplete") the next tool.
    void matchDropper(int no, Dropper& dropper);
    /// The guide of the dropper's step: "medicine_2" until the medicine is made, then the eye to drop.
    static std::string dropperGuide(const Dropper& dropper) { return dropper.complete ? dropper.guide : "medicine_2"; }

    // ---- the laser (tool `no`) ----
    /// Moved: over an open area it is locked, slides onto it in 0.5 s and opens the nose-laser game for
    /// `peopleType` and the area's side.
    void moveLaser(int no, LaserAreas& laser, int peopleType, NoseLaserSceneDelegate* opener);
    /// Back from the game: a win burns the area's spots; after the second the next tool, else another
    /// try. The laser goes home at scale 0.8.
    void backFromLaser(int no, LaserAreas& laser);

    // ---- the nose sucker (tool `no`) ----
    /// In its target: locked, it slides to `place` (a little left and down) in 0.5 s and opens the
    /// nose-sucker game for `peopleType`.
    void aimSucker(int no, const char* place, int peopleType, NoseSuckerSceneDelegate* opener);
    /// Back from the game: `won`, the sparkle and 0.3 s later (one-shot "next") the case moves on; else
    /// another try.
    void backFromSucker(int no, bool won);

    TearTraces _tears;
    engine::Node* _sparkle = nullptr;      // "liziNode"
    engine::Node* _dropHolder = nullptr;   // "dropMedicineNode"

private:
    void dropInto(int no, Dropper& dropper, int tag);
    void dropDone(int no, Dropper& dropper);
    void onFrameEvent(const engine::layout::FrameEvent& event);
};

/// A patient's eye treatment (Self has kLayout and kTestId).
template <class Self>
class EyeScarSceneOf : public EyeScarScene {
public:
    /// The scene with the face handed over by the plier scene (retained by the scene).
    static engine::Scene* scene(FrontEyesPatientNode* patient) { return sceneOf<Self>(Self::kLayout, patient); }
    /// The scene on its own: it makes its patient's face itself.
    static engine::Scene* scene() { return scene(nullptr); }

protected:
    engine::Scene* nextScene() override { return eyeTestScene(Self::kTestId); }
};
