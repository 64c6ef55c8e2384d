/*
 * Runs a check-in of three tools that finish in different ways: the tissue through the callback of
 * its rub, the tweezers through their moves, and the cuff through onScarFinished. The numbers 1 to
 * 3 tie everything together, so the tool list in frame, the entries of toolPlays, the guide steps
 * and the scar numbers have to keep the same order.
 */
#include "WorkPlace/PreCureOldManScene.h"

#include <cstdint>

#include "App/GameApplication.h"
#include "App/GameDataService.h"
#include "Framework/QPCcsReader.h"
#include "Framework/QPUIHelper.h"
#include "GamePlay/XRayScene.h"
#include "UICommon/GameGuideLayer.h"
#include "WorkPlace/BasePatientNode.h"
#include "WorkPlace/CureFrontEyesScene.h"
#include "WorkPlace/NeedleScarNode.h"
#include "engine/core/ActionEase.h"
#include "engine/core/ActionsComposite.h"
#include "engine/core/ActionsInstant.h"
#include "engine/core/ActionsInterval.h"
#include "engine/layout/Timeline.h"

QP_CCS_READER(PreCureOldManScene);

const ClinicWorkScene::Frame& PreCureOldManScene::frame() const {
    static const Frame oldMan = checkInFrame(kLayout, {{"tissue", "nose", true, {0.5f, 0.5f}, GuideKind::Drag, "tissueBox"},
                                                       {"niezi", "needle"},
                                                       {"pressure", "bloodPressureRect"}});
    return oldMan;
}

void PreCureOldManScene::onFirstEntry() {
    needleHeld = false;
    _cuffOnArm = false;
    // The x-ray game opens when this animation ends and reports back to this scene as its
    // delegate; a layout without the animation gets no callback.
    if (sceneTimeline && sceneTimeline->isAnimationInfoExists("xrayWork")) {
        sceneTimeline->setAnimationEndCallFunc("xrayWork", [this] {
            openMiniGame<XRayScene>(nullptr, static_cast<XRaySceneDelegate*>(this));
            resetPatientEyes();
        });
    }
    if (_seatedPatient) _seatedPatient->sad();
}

void PreCureOldManScene::initScars() {
    addNeedleScar(2, 1);
    if (auto* cuff = dynamic_cast<BaseScarNode*>(find("bloodPressureOnHand"))) {
        cuff->initOnTransitionEnd();
        // Registered under the cuff tool's own number, which is the number onScarFinished waits
        // for.
        addScar("pressure", cuff, 3);
    }
}

void PreCureOldManScene::addGuides(GameGuideLayer* guides) {
    engine::Node* cuff = find("bloodPressureOnHand");
    if (engine::Node* pump = cuff ? qp::Singleton<qp::QPUIHelper>::getInstance()->seekNodeByName(cuff, "Button_16") : nullptr)
        guides->showClickGuide(worldPosition(pump), "pressureClick");
    addNeedleGuides(guides, 2, 1);
}

std::string PreCureOldManScene::guideNameForStep(int step) {
    switch (step) {
        case 1: return "tissue";
        case 2: return needleGuideName();
        // This step has two halves: the guide shows the drag until the cuff is on the arm, then
        // the click on its pump.
        case 3: return _cuffOnArm ? "pressureClick" : "pressure";
        default: return {};
    }
}

// ---- the tools ---------------------------------------------------------------------------------------

std::vector<ClinicWorkScene::ToolPlay> PreCureOldManScene::toolPlays() {
    // The open parameter list lets one lambda serve both picked and reset, though reset also
    // passes a duration. The tissue is thus visible only from its pick to its reset or the end of
    // the rub.
    auto opacity = [this](uint8_t to) {
        return [this, to](auto...) {
            if (engine::Node* tissue = toolNode(1)) tissue->setOpacity(to);
        };
    };
    return {
        {.picked = opacity(255), .matched = [this] { if (lockTool(1)) wipeNose(); }, .reset = opacity(0)},
        // The tweezers work by their moves.
        {.moved = [this] { moveTweezers(2, 0.2f, [this] { needleDropped(); }); }, .reset = [this](float) { letGoTweezers(2); }},
        {.matched = [this] { if (lockTool(3)) putOnCuff(3, "bloodPressureOnHand"); }},
    };
}

// ---- 1: the tissue ---------------------------------------------------------------------------------

void PreCureOldManScene::wipeNose() {
    engine::Node* tissue = toolNode(1);
    engine::Node* nose = find("nose");
    playSound("sound/noseSniffle.mp3");
    const engine::Vec2 to = nose && tissue->getParent() ? tissue->getParent()->convertToNodeSpace(worldPosition(nose)) : tissue->getPosition();
    // The last callback holds this reference, so the node is still alive when the rub's end makes
    // it transparent.
    engine::RefPtr<engine::Node> keep(tissue);
    rubTissue(tissue, to, [this] { tissueDone(); }, [keep] { keep->setOpacity(0); });
}

void PreCureOldManScene::tissueDone() {
    if (_seatedPatient) _seatedPatient->happy();
    getTool(1)->backToOrigin();
    toolNode(1)->setRotation(0);
    armHint();
    unlockNextTool();
    resetPatientEyes();
    playParticle(_seatedPatient);
    // Hidden here and not on the match, so the blood stays in sight until rubTissue calls back.
    if (engine::Node* blood = find("bloodNose")) blood->setVisible(false);
    playSound(kGoodSound);
}

// ---- 3: the blood-pressure cuff --------------------------------------------------------------------

void PreCureOldManScene::onScarFinished(int no) {
    // The cuff alone ends the check-in. The needle's end is handled by needleDropped, called from
    // the tweezers' moves, so other scar numbers are ignored here.
    if (no != 3) return;
    getTool(3)->backToOrigin();
    toolNode(3)->setVisible(true);
    hideGuide();
    armHint();
    unlockNextTool();
    closeCheckIn();
}
