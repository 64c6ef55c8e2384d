#pragma once
// What the four ear treatments share, over the treatment frame: the patient seen from the side, handed
// over by the ear pliers and put on the scene's panel ("CharactorPanel" or "peoplePanel"), whose eyes do not
// follow the tools; the way on to the patient's listening scene; and the tools that more than one patient
// uses:
//
//   - the water absorber: it goes onto its place ("xishuiqi"), a moment later its picture gives way to its
//     needle at work ("xishuiqizhen") while "Ccs/WorkPlace/ScarNode/WaterAbsorberNode.csb" plays "play"
//     on "xishuiqi" (its frame events "soundPlay1".."4" suck, "cure1", "cure2" take the ear's redness
//     down); at the end it is back on the table, locked, and the next tool comes;
//   - the puzzle box that opens the ear puzzle once it lies on the ear;
//   - the hearing aid that is fitted on the ear ("body_rw2_ed_3_31") by "Ccs/WorkPlace/CureManScene/
//     ZhuTingNode.csb" ("equip"; "eye" loops to draw the eye once the aid is the current tool) and ends
//     the scene 1.5 s later;
//   - the medicine dropper that the medicine maker fills: picked up empty it opens the maker, filled it
//     shows the medicine and tilts; over an open drop spot ("spotsRect_%d", their pictures "spots_%d") it
//     drips, and once home it is empty and upright again;
//   - the laser held on pustules ("pustulePanel"'s children tagged 1 to 4; the frame's laser): its beam
//     ("laser") on one makes it flash and pulse, and after a time of steady burning it bursts; once all are
//     gone the scene goes on (pustulesGone);
//   - the water gun that flushes the ear: onto "shuiqiang", the flow ("Ccs/WorkPlace/ScarNode/
//     FlowNode.csb", "water", on "FlowNode") and the dirt ("edwt_wt_qx_1".."3") fading;
//   - the tweezers that take needles ("needle", a NeedleScarNode) out of the ear one by one and drop them on
//     a tray, the first on the tray's place 3, then 2, then 1: let go on the way, the needle goes back in.
//
// moveAction / backMove carry a tool into the place where it works and back into its container.
#include <functional>
#include <string>
#include <vector>

#include "GamePlay/MiniGameDelegates.h"
#include "WorkPlace/SideFacePatientNode.h"
#include "WorkPlace/TreatmentScene.h"

class NeedleScarNode;

namespace engine::layout {
struct FrameEvent;
}

class EarTreatmentScene : public TreatmentSceneOf<SideFacePatientNode> {
public:
    static constexpr const char* kAbsorberLayout = "Ccs/WorkPlace/ScarNode/WaterAbsorberNode.csb";
    static constexpr const char* kHearingAidLayout = "Ccs/WorkPlace/CureManScene/ZhuTingNode.csb";
    static constexpr const char* kSuckingSound = "sound/sucking.mp3";

    /// The listening scene the patient's ear treatment leads to (0 man, 1 old man, 2 old woman, 3 woman).
    virtual int listeningId() const = 0;
    /// The needles of the tweezers' step, whatever the scar is called.
    NeedleScarNode* getNeedleScar() const override;

protected:
    EarTreatmentScene() = default;

    /// The frame of an ear treatment: the chain treatment of `patientType` on `layout`, with its background,
    /// the panel that takes the patient and its tools in order; targets anywhere in the layer.
    static TreatmentFrame earFrame(const std::string& layout, int patientType, const char* background, const char* panel,
                                   std::vector<ToolSpec> tools);
    engine::Scene* nextScene() override;
    /// The patient's eyes stay where they are while the tools move.
    void lookAt(const engine::Vec2&) override {}

    // ---- helpers ----
    /// Carries node `name` into the parent of `target`, where it stands on screen, and on in 0.4 s onto
    /// `target`'s place.
    void moveAction(const std::string& name, const std::string& target);
    /// Puts node `name` into `container`, its world position taken as its position there.
    void backMove(const std::string& name, const std::string& container);
    /// The sparkle on the node named `name`.
    void sparkleOn(const std::string& name) { playParticle(find(name)); }

    // ---- the water absorber (tool `no`) ----
    /// Where the absorber works: the place it is carried onto, what shows there, the node its timeline
    /// (`layout`'s "play") runs on, hidden again at the end.
    struct AbsorberPlace {
        const char* place = "xishuiqi";
        const char* shown = "xishuiqizhen";
        const char* working = "xishuiqi";
        const char* layout = kAbsorberLayout;
    };
    /// In its target: locked, carried onto its place; `delay` later at work; at the end it rests at
    /// `restScale` on the table, the sparkle on `sparkle`, `done` and the next tool.
    void absorbWater(int no, float delay, float restScale, const std::string& sparkle, const AbsorberPlace& where,
                     std::function<void()> done);
    /// The same at "xishuiqi".
    void absorbWater(int no, float delay, float restScale, const std::string& sparkle);
    /// The frame events of the water absorber's (and the spray's) timeline.
    virtual void onFrameEvent(const engine::layout::FrameEvent& event);

    // ---- the puzzle box (tool `no`) ----
    /// In its target: locked, onto the ear (a little left) in 0.5 s, then the ear puzzle opens.
    void aimPuzzleBox(int no, EarPuzzleGameSceneDelegate* opener);

    // ---- the hearing aid (tool `no`) ----
    /// The aid's "eye" loop, drawing the eye to it.
    void showHearingAid();
    /// In its target: locked, onto "body_rw2_ed_3_31" in 0.5 s and fitted; then the sparkle on `sparkle`
    /// (with "sound/good.mp3" when `withSound`) and 1.5 s later the scene leads on.
    void fitHearingAid(int no, const std::string& sparkle, bool withSound);

    // ---- the medicine dropper (tool `no`) ----
    /// The dropper's play (tool `no`): picked up at full size, filled or opening the maker (`made` says
    /// whether the medicine is made); over an open spot it drips (`dropLayout`, the spot fading with the
    /// drop or after it); with a spot still open it answers again, after the last it is locked and `allDone`;
    /// back from the maker `back`.
    ToolPlay dropperPlay(int no, Spots& drops, const bool& made, MakeMedicineSceneDelegate* opener, const char* dropLayout,
                         bool fadeWithTheDrop, std::function<void()> allDone, std::function<void()> back);
    /// Over an open spot (none dripping): it is done, the dropper (disabled) drips over it from above
    /// (`dropLayout`'s "drop" on "dropMedicineNode", while `fade` runs on the spot's picture "spots_%d");
    /// once home and empty again `dropped(left)` (`left`: a spot is still open).
    void dropOnSpot(int no, Spots& drops, const char* dropLayout, bool fadeWithTheDrop, std::function<void(bool)> dropped);

    // ---- the water gun (tool `no`) ----
    /// In its target: locked, onto "shuiqiang"; 0.5 s later the flow runs and the dirt fades; when it
    /// ends the gun is back on the table at `restScale` and `done`.
    void flushEar(int no, float restScale, const char* sound, std::function<void()> done);

    // ---- the tweezers (tool `no`) ----
    /// The needle scar node "needle%d" guides from the tweezers; the needles are counted.
    void initNeedles(const std::string& scarName, int tweezersNo, const std::string& key = {});
    /// The ear's tweezers (the frame's, moveTweezers / letGoTweezers): the tip half their height above
    /// them, the jaw tagged `jawTag`, a child per needle tagged with its number, the needles into `tray`.
    static Tweezers needleTweezers(const char* tray, int jawTag) {
        return {.tipRaise = 0.5f, .jawTag = jawTag, .heldTag = 0, .needles = 3, .tray = tray};
    }
    /// The tweezers' play (tool `no`): `picked` and `letGo` as they are picked up and let go; moved they
    /// pull the needles into `tray`; after the last the next tool, the hint, the sparkle on `sparkle` and
    /// "sound/good.mp3".
    ToolPlay tweezersPlay(int no, const char* tray, int jawTag, const std::string& sparkle, std::function<void()> picked,
                          std::function<void()> letGo);
};

/// A patient's ear treatment (Self has kLayout): its scene with the patient the pliers hand over.
template <class Self>
class EarTreatmentSceneOf : public EarTreatmentScene {
public:
    static engine::Scene* scene(SideFacePatientNode* patient) { return sceneWith<Self>(Self::kLayout, patient); }
    /// The scene on its own, without a patient.
    static engine::Scene* scene() { return scene(nullptr); }
};
