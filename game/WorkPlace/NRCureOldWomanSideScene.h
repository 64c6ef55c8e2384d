#pragma once
// The old woman's ear treatment, after the ear pliers: a bee flies about her ear. The glass laid on the
// ear opens the mouth-laser game, after which the bee leaves; the water gun flushes the ear; the laser is
// held on four pustules until each bursts; the injector treats three pus spots (the next hint waits 5 s);
// the dropper, filled in the medicine maker, drops on four spots, and 1.5 s after the last the curtain
// leads to her listening scene. The in-scene bar's next button unlocks the next tool at once.
#include "WorkPlace/EarTreatmentScene.h"

class NRCureOldWomanSideScene : public EarTreatmentSceneOf<NRCureOldWomanSideScene>,
                                public MakeMedicineSceneDelegate,
                                public MouthLaserSceneDelegate {
public:
    static constexpr const char* kLayout = "Ccs/WorkPlace/CureOldWomanScene/NRCureOldWomanSideScene.csb";
    static constexpr const char* kInsectLayout = "Ccs/WorkPlace/CureOldWomanScene/InsectNode.csb";
    static constexpr const char* kInjectorLayout = "Ccs/WorkPlace/CureOldWomanScene/InjectorNode.csb";
    static constexpr const char* kDropLayout = "Ccs/WorkPlace/CureOldWomanScene/DropMedicineNode.csb";
    static constexpr int kPatientType = 2;

    ENGINE_CREATE_FUNC(NRCureOldWomanSideScene)

    int listeningId() const override { return 2; }
    void makeMedicineComplete() override { _medicineComplete = true; }
    void makeMedicineSkip() override { _medicineSkipped = true; }
    void MouthLaserComplete() override { _mouthLaserComplete = true; }

    bool isMouthLaserComplete() const { return _mouthLaserComplete; }
    bool isMedicineComplete() const { return _medicineComplete; }
    const Laser& getLaser() const { return _laser; }
    const Spots& getDrops() const { return _drops; }
    const Spots& getPus() const { return _pus; }

    std::string guideNameForStep(int step) override;
    void initToolColor() override;
    void resetTool(int no, float duration) override;

protected:
    NRCureOldWomanSideScene() = default;
    const TreatmentFrame& treatment() const override;
    void onFirstEntry() override;
    void initScars() override;
    std::vector<ToolPlay> toolPlays() override;
    void pustulesGone() override;

private:
    void layGlass();
    void backFromMouthLaser();
    void backFromMedicine();

    Laser _laser;
    Spots _drops;
    Spots _pus;
    bool _medicineComplete = false;
    bool _medicineSkipped = false;
    bool _mouthLaserComplete = false;
};
