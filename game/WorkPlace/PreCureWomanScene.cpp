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

engine::Scene* PreCureWomanScene::scene() { return sceneOf<PreCureWomanScene>(kLayout); }

const ClinicWorkScene::Frame& PreCureWomanScene::frame() const {
    static const Frame woman = checkInFrame(kLayout, {{"comb", "hair"}, {"stethoscope", "heart"}});
    return woman;
}

engine::Scene* PreCureWomanScene::nextScene() { return CureFrontEyesScene::scene(); }

void PreCureWomanScene::beforeNext() { qp::Singleton<GameDataService>::getInstance()->patientType = kPatientType; }

void PreCureWomanScene::play(const char* animation) {
    if (_timeline && _timeline->isAnimationInfoExists(animation)) _timeline->play(animation, false);
}

void PreCureWomanScene::onFirstEntry() {
    if (_timeline) _timeline->setAnimationEndCallFunc("playHeartWave", [this] { heartHeard(); });
    if (_seatedPatient) _seatedPatient->sad();
}

void PreCureWomanScene::onToolPicked(int no) {
    if (no == 2) play("popHeartWave");
}

void PreCureWomanScene::onToolReset(int no, float) {
    if (no == 2) play("backHeartWave");
}

void PreCureWomanScene::onToolMatched(int no) {
    if (no == 1) {
        combHair(1, {{0.4f, -75, -150}, {0.5f, 75, 150}, {0.4f, -75, -150}, {0.5f, 75, 150},
                     {0.4f, 75, -150}, {0.5f, -75, 150}, {0.4f, 75, -150}, {0.5f, -75, 150}});
        return;
    }
    DragToRectTool* tool = getTool(no);
    if (no != 2 || !tool || tool->bLocked) return;
    tool->bLocked = true;
    playSound("sound/heartBeat.mp3");
    engine::Node* stethoscope = tool->getBaseNode();
    engine::Node* heart = find("heart");
    const engine::Vec2 to = heart && stethoscope->getParent() ? stethoscope->getParent()->convertToNodeSpace(worldPosition(heart))
                                                              : stethoscope->getPosition();
    stethoscope->runAction(engine::Sequence::create(engine::MoveTo::create(0.2f, to),
                                                    engine::CallFunc::create([this] { play("playHeartWave"); })));
}

void PreCureWomanScene::heartHeard() {
    play("backHeartWave");
    if (DragToRectTool* tool = getTool(2)) tool->backToOrigin();
    if (_seatedPatient) _seatedPatient->happy();
    playParticle(_seatedPatient);
    finishLastStep(0.8f, "end");
    playSound(kGoodSound);
}
