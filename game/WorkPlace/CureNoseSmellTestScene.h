#pragma once
// The smell test that ends every nose case. Two samples lie on the table ("xiujuePanel1",
// "xiujuePanel2"); the player brings each to the patient's nose ("biziPanel"): the first smells good and
// the patient is happy, the second smells bad and the patient is sad. A second later the sample goes back,
// the stars shine ("Node_20"), and once both have been smelled the table goes ("tableBack") and the result
// layer shows. Each time the scene is first shown, each sample is one of three pictures, drawn by the
// clock's second (two scenes made in the same second show the same pair).
//
// Test ids, with the layout of each: 0 the man ("Ccs/WorkPlace/CureManScene/
// CureWhiteManFrontNoseSmellTestScene.csb"), 1 the old man, 2 the old woman, 3 the woman
// (Cure<OldMan|OldWoman|Woman>Scene/CureWhite<...>FrontNoseSmellTestScene.csb). The layout's animations:
// "tableOut" (the table comes in), "tableBack" (it goes).
#include <string>

#include "WorkPlace/TreatmentTestScene.h"

class CureNoseSmellTestScene : public TreatmentTestScene {
public:
    static constexpr int kPictures = 3;
    /// The seconds a smelled sample stays at the nose.
    static constexpr float kSmellSeconds = 1.0f;
    /// From the second sample's return to the table going.
    static constexpr float kOverSeconds = 0.5f;

    ENGINE_CREATE_FUNC(CureNoseSmellTestScene)
    /// A new scene holding the smell test of `id`; an empty scene (logged) for an id outside 0 to 3.
    static engine::Scene* scene(int id);
    /// The case of a test id, or null.
    static const Case* caseOf(int id);
    /// Picture `index` (0 to 2) of sample `sample` (1 good, 2 bad); empty outside.
    static std::string samplePicture(int sample, int index);

    /// Draws the samples' pictures (seeded by the clock's second).
    void changeBasicItems();

protected:
    CureNoseSmellTestScene() : TreatmentTestScene("tableOut", "xiuju1", "xiuju2") {}
    const TreatmentFrame& treatment() const override;
    void onFirstEntry() override;
    void initGuide() override;
    void onToolPicked(int no) override;
    void onToolMatched(int no) override;
    void onToolReset(int no, float duration) override;

private:
    /// The sample of tool `no` has been smelled: it goes back, the stars, the next hint or the end.
    void smelled(int no);
};
