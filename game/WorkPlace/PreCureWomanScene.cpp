/*
 * Runs a check-in with two tools, comb and stethoscope, where the second step is paced by the
 * layout's timeline. A matched stethoscope goes to listenToHeart(), and when "playHeartWave" ends,
 * the callback from onFirstEntry() calls heartHeard(), which sends the tool back and finishes the
 * last step.
 */
#include "WorkPlace/PreCureWomanScene.h"

#include "App/GameDataService.h"
#include "Framework/QPCcsReader.h"
#include "WorkPlace/BasePatientNode.h"
#include "WorkPlace/CureFrontEyesScene.h"
#include "engine/core/ActionsComposite.h"
#include "engine/core/ActionsInstant.h"
#include "engine/core/ActionsInterval.h"
#include "engine/layout/Timeline.h"

QP_CCS_READER(PreCureWomanScene);

const ClinicWorkScene::Frame& PreCureWomanScene::frame() const {
    static const Frame woman = checkInFrame(kLayout, {{"comb", "hair"}, {"stethoscope", "heart"}});
    return woman;
}

// The offsets cancel in pairs: -75, -150 and then 75, 150 add up to 0, 0. All eight together leave
// no net shift, which a single added stroke would upset. The list is shared, so a change here also
// changes the old woman's combing.
const std::vector<ClinicWorkScene::Stroke>& PreCureWomanScene::combStrokes() {
    static const std::vector<Stroke> strokes = {{0.4f, -75, -150}, {0.5f, 75, 150}, {0.4f, -75, -150}, {0.5f, 75, 150},
                                                {0.4f, 75, -150},  {0.5f, -75, 150}, {0.4f, 75, -150}, {0.5f, -75, 150}};
    return strokes;
}

void PreCureWomanScene::onFirstEntry() {
    if (sceneTimeline) sceneTimeline->setAnimationEndCallFunc("playHeartWave", [this] { heartHeard(); });
    if (_seatedPatient) _seatedPatient->sad();
}

void PreCureWomanScene::onToolPicked(int no) {
    if (no == 2) playAnimation("popHeartWave");
}

void PreCureWomanScene::onToolReset(int no, float) {
    if (no == 2) playAnimation("backHeartWave");
}

void PreCureWomanScene::onToolMatched(int no) {
    if (no == 1) {
        combHair(1, combStrokes());
        return;
    }
    if (no == 2) listenToHeart(2);
}

void PreCureWomanScene::heartHeard() {
    playAnimation("backHeartWave");
    if (DragToRectTool* tool = getTool(2)) tool->backToOrigin();
    if (_seatedPatient) _seatedPatient->happy();
    playParticle(_seatedPatient);
    finishLastStep(0.8f, "end");
    playSound(kGoodSound);
}
