/*
 * Runs a check-in with three tools, handing most of the work to helpers shared with the clinic
 * scenes. toolPlays() ties each tool's events to those helpers, and the end of "playHeartWave"
 * comes back through the callback set in onFirstEntry(). The third step has two halves over one
 * RedPointsScarNode: first the dragged tube feeds it the tip's position, then the finger's moves
 * go to rubRedPoints(). onScarFinished() hears of both halves and ends the check-in on the second.
 */
#include "WorkPlace/PreCureOldWomanScene.h"

#include <cstdio>

#include "App/GameApplication.h"
#include "App/GameDataService.h"
#include "Framework/QPCcsReader.h"
#include "UICommon/GameGuideLayer.h"
#include "WorkPlace/BasePatientNode.h"
#include "WorkPlace/CureFrontEyesScene.h"
#include "WorkPlace/PreCureWomanScene.h"
#include "WorkPlace/RedPointsScarNode.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Event.h"
#include "engine/layout/Timeline.h"
#include "engine/render/Sprite.h"

QP_CCS_READER(PreCureOldWomanScene);

// Built on the first call and shared by every later one, so it must not depend on the state of one
// scene.
const ClinicWorkScene::Frame& PreCureOldWomanScene::frame() const {
    // The ointment has no guide of its own: its guides are the spots'.
    static const Frame oldWoman = checkInFrame(kLayout, {{"comb", "hair"},
                                                         {"stethoscope", "heart"},
                                                         {"medicine", "redPoints", false, {0.5f, 0.5f}, GuideKind::None}});
    return oldWoman;
}

void PreCureOldWomanScene::setTube(const char* file) {
    DragToRectTool* tool = getTool(3);
    // No tool, or a base node that is not a sprite, gives null here and the picture stays as it
    // is.
    if (auto* tube = dynamic_cast<engine::Sprite*>(tool ? tool->getBaseNode() : nullptr)) tube->setTexture(file);
}

void PreCureOldWomanScene::onFirstEntry() {
    if (sceneTimeline) sceneTimeline->setAnimationEndCallFunc("playHeartWave", [this] { heartHeard(2); });
    if (_seatedPatient) _seatedPatient->sad();
}

void PreCureOldWomanScene::initScars() {
    initRedPoints(3);
}

void PreCureOldWomanScene::addGuides(GameGuideLayer* guides) {
    addRedPointGuides(guides, toolNode(3));
}

std::string PreCureOldWomanScene::guideNameForStep(int step) {
    // The node answers a spot's name while ointment is still to be put on and a mark's name while
    // rubbing, so the guide changes with the phase inside one step.
    if (step == 3) return getRedPoints() ? getRedPoints()->getGuideNodeName() : std::string();
    return ClinicWorkScene::guideNameForStep(step);
}

// ---- the finger rubs the ointment in ---------------------------------------------------------------

bool PreCureOldWomanScene::onPatientTouchBegan(engine::Touch* touch, engine::Event* event) {
    if (isRubbingRedPoints()) playSound(kTouchSound);
    return ClinicWorkScene::onPatientTouchBegan(touch, event);
}

void PreCureOldWomanScene::onPatientTouchMoved(engine::Touch* touch, engine::Event* event) {
    ClinicWorkScene::onPatientTouchMoved(touch, event);
    rubRedPoints(touch->getLocation());
}

// ---- the tools -------------------------------------------------------------------------------------

std::vector<ClinicWorkScene::ToolPlay> PreCureOldWomanScene::toolPlays() {
    // The entries stand in tool order, the first for tool 1. The tube has no `matched` entry,
    // because its work is done while it moves.
    return {
        {.matched = [this] { combHair(1, PreCureWomanScene::combStrokes()); }},
        {.picked = [this] { playAnimation("popHeartWave"); },
         .matched = [this] { listenToHeart(2); },
         .reset = [this](float) { playAnimation("backHeartWave"); }},
        {.picked = [this] { setTube(kTubeOpen); }, .moved = [this] { moveTube(); }, .reset = [this](float) { setTube(kTubeClosed); }},
    };
}

// Runs on each move of the tube. With a content height of 200, the point tested lies 80 above the
// tube's world position.
void PreCureOldWomanScene::moveTube() {
    engine::Node* tube = toolNode(3);
    if (!tube) return;
    // The tube's tip.
    const engine::Vec2 tip = worldPosition(tube) + engine::Vec2(0, tube->getContentSize().height * 0.4f);
    if (RedPointsScarNode* spots = getRedPoints()) spots->fadePointsInRect(tip);
}

void PreCureOldWomanScene::onScarFinished(int no) {
    DragToRectTool* tube = getTool(3);
    if (no != 3 || !tube) return;
    // False means that only the ointment half is over: the tube is closed and the step stays open
    // for the finger. The report after the last mark passes on to the lines below.
    if (!redPointsReported(tube)) return setTube(kTubeClosed);
    unlockNextTool();
    closeCheckIn();
}
