#pragma once
// The listening scene that ends every ear case. The patient sits behind a table with a pair of headsets
// ("headset1", "headset2"); the player puts one on each ear ("ear1", "ear2"; a worn headset shows as
// "sycs_ej_2" on ear 1 and "sycs_ej_1" on ear 2). A second after both are on, the hearing test
// (NRListeningTestScene) is pushed. When it pops passed, the patient smiles, the table goes ("tableOut") and
// the result layer shows; when it was given up, both headsets are back on the table to be put on again.
// The opening ("began") brings the table in; the tools are set up when it ends.
//
// While a headset is carried it is smaller and cannot be lifted above the height its table allows.
//
// Test ids, with the layout of each: 0 the man ("Ccs/WorkPlace/CureManScene/NRManListeninMainScene.csb"),
// 1 the old man, 2 the old woman, 3 the woman (Cure<OldMan|OldWoman|Woman>Scene/NR<...>ListeninMainScene.csb).
// The share picture holds "BgPanel" with the worn headsets' "EjPanel" over it.
#include "WorkPlace/TreatmentTestScene.h"

class NRListeninMainScene : public TreatmentTestScene {
public:
    /// From both headsets on to the test.
    static constexpr float kToTestSeconds = 1.0f;
    /// From the passed test's return to the table going.
    static constexpr float kOverSeconds = 0.5f;
    /// A carried headset's scale.
    static constexpr float kCarriedScale = 0.7f;

    ENGINE_CREATE_FUNC(NRListeninMainScene)
    /// A new scene holding the listening scene of `id`; an empty scene (logged) for an id outside 0 to 3.
    static engine::Scene* scene(int id);
    /// The case of a test id, or null.
    static const Case* caseOf(int id);
    ~NRListeninMainScene() override;

    void onEnterTransitionDidFinish() override;
    /// "sound/touch.mp3", then the picture of "BgPanel" and "EjPanel" shared.
    void shareCallback(engine::Ref* sender) override;

protected:
    NRListeninMainScene() : TreatmentTestScene("began", "ej1", "ej2") {}
    const TreatmentFrame& treatment() const override;
    void initGuide() override;
    void onToolPicked(int no) override;
    void onToolMoved(int no) override;
    void onToolMatched(int no) override;
    void onToolReset(int no, float duration) override;

private:
    /// Both headsets back on the table, usable again, none worn.
    void headsetsBack();
    /// The worn headset of tool `no` (0: "sycs_ej_2", 1: "sycs_ej_1").
    engine::Node* wornHeadset(int no);
};
