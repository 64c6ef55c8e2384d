#pragma once
// The man's nose treatment, after the nose pliers: five tools one after another.
//
//   1 the tissue ("tissue") wipes the two nosebleeds ("blood1", "blood2" over "bloodL", "bloodR");
//   2 the cotton swab ("mianhuabang") lifts the three lumps ("nigou1..3", pictures "bzwt_hn_1..3") out
//     of the nose, one at a time, into the tray ("tray", places tagged 1 to 3, the last place first);
//   3 the shaving knife ("shavingKnife") shaves the two tufts of nose hair;
//   4 the nose-sucker tip ("daiti") goes into its place ("panding") and opens the nose-sucker game;
//   5 the medicine dropper ("medicine_2") is filled in the medicine maker and drips on two spots
//     ("Panel_1" with the drip marks "bzwt_bd_1..3", "Panel_2" with "bzwt_bd_4..5").
// 1.5 s after the last drop the curtain opens the man's smell test. A skipped medicine maker ends the
// treatment at once; a skipped nose sucker counts as done.
//
// Layout "Ccs/WorkPlace/CureManScene/CureWhiteManFrontNoseScene.csb" (animations "enter", "pop", "back");
// the nosebleeds are "Ccs/WorkPlace/ScarNode/NoseBloodLeftNode.csb" and "NoseBloodRightNode.csb"
// ("animation0" once, then "animation1" for ever).
#include "GamePlay/MiniGameDelegates.h"
#include "WorkPlace/NoseTreatmentScene.h"

class CureWhiteManFrontNoseScene : public NoseTreatmentSceneOf<CureWhiteManFrontNoseScene>, public MakeMedicineSceneDelegate, public NoseSuckerSceneDelegate {
public:
    static constexpr const char* kLayout = "Ccs/WorkPlace/CureManScene/CureWhiteManFrontNoseScene.csb";
    static constexpr int kSmellTest = 0;
    static constexpr int kTissue = 1, kSwab = 2, kKnife = 3, kSucker = 4, kMedicine = 5;

    ENGINE_CREATE_FUNC(CureWhiteManFrontNoseScene)

    bool init() override;

    void makeMedicineComplete() override { _medicineMade = true; }
    void makeMedicineSkip() override { _medicineSkipped = true; }
    void noseSuckerComplete() override { _suckerDone = true; }
    void noseSuckerSkip() override { _suckerSkipped = true; }

    std::string guideNameForStep(int step) override;

    // ---- reading the scene's state ----
    const Spots& getBlood() const { return _blood; }
    const Spots& getLumps() const { return _lumps; }
    const Spots& getMedicineSpots() const { return _drops; }
    bool isSwabLoaded() const { return _swabLoaded; }
    int getCurrentLump() const { return _currentLump; }
    bool isMedicineMade() const { return _medicineMade; }
    bool isSuckerDone() const { return _suckerDone; }

protected:
    CureWhiteManFrontNoseScene() = default;
    bool shaves() const override { return true; }

    void initTools() override;
    void onToolMoved(int no) override;
    NOSE_TREATMENT_HOOKS;

private:
    void moveSwab(engine::Node* swab);
    void startBleeding(const char* node, const char* layout);

    Spots _blood, _lumps, _drops;
    bool _swabLoaded = false;
    int _currentLump = 1;
    bool _medicineMade = false, _medicineSkipped = false;
    bool _suckerDone = false, _suckerSkipped = false;
};
