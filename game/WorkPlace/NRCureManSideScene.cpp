/*
 * Runs the man's ear through five tools in a fixed order, which the tool numbers, the entries of
 * treatment() and the plays of toolPlays() share. The x-ray and the puzzle box lead to a mini
 * game; the game's delegate call sets a flag here, and backFromWire() or backFromPuzzle() reads it
 * afterwards. A finished game or a skipped puzzle unlocks the next tool, while one left early arms
 * the same tool again.
 */
#include "WorkPlace/NRCureManSideScene.h"

#include "Framework/QPCcsReader.h"
#include "GamePlay/JoinTheEndsGames.h"
#include "WorkPlace/CureSideFaceScene.h"
#include "WorkPlace/NeedleScarNode.h"
#include "engine/core/ActionsComposite.h"
#include "engine/core/ActionsInstant.h"
#include "engine/core/ActionsInterval.h"
#include "engine/layout/Timeline.h"

QP_CCS_READER(NRCureManSideScene);
CURE_EAR_REGISTER_TREATMENT(NRCureManSideScene::kPatientType, NRCureManSideScene::scene);

namespace {
// Counted from 1 to match unlockedToolCount, so a count of 5 means kHearingAid is the newest tool.
// Reordering these means reordering the lists in treatment() and toolPlays() too.
enum Tool { kAbsorber = 1, kTweezers, kXRay, kPuzzleBox, kHearingAid };
}  // namespace

const TreatmentScene::TreatmentFrame& NRCureManSideScene::treatment() const {
    static const TreatmentFrame f = earFrame(kLayout, kPatientType, "bg", "CharactorPanel",
                                             {{"NRtool1", "earRect"},
                                              {"niezi", "needle", false, {0.5f, 0.5f}, GuideKind::None},
                                              {"xray", "earRect"},
                                              {"pintu", "earRect"},
                                              {"zhuting", "earRect"}});
    return f;
}

void NRCureManSideScene::onFirstEntry() {
    needleHeld = false;
    _puzzleComplete = _puzzleSkipped = _wireComplete = false;
    // When the x-ray has looked into the ear, the wire game opens.
    if (sceneTimeline)
        sceneTimeline->setAnimationEndCallFunc("xrayWork",
                                               [this] { openMiniGame<LinkWireScene>(getTool(kXRay), static_cast<LinkWireSceneDelegate*>(this)); });
}

void NRCureManSideScene::initScars() { initNeedles("needle", kTweezers); }

std::string NRCureManSideScene::guideNameForStep(int step) {
    if (step == kTweezers) return needleGuideName();
    return EarTreatmentScene::guideNameForStep(step);
}

void NRCureManSideScene::unlockNextTool() {
    // Kept from before the base call so the hearing aid is shown just on the call that brings the
    // count to 5, not on a later one that leaves it there.
    const int before = unlockedToolCount;
    EarTreatmentScene::unlockNextTool();
    if (unlockedToolCount == kHearingAid && before != unlockedToolCount) showHearingAid();
}

std::vector<ClinicWorkScene::ToolPlay> NRCureManSideScene::toolPlays() {
    return {
        {.picked = scaleTool(kAbsorber, 1.0f),
         .moved = keepBelow(kAbsorber, 0.9f),
         .matched = [this] { absorbWater(kAbsorber, 0.5f, 0.65f, "earRect"); },
         .reset = scaleTool(kAbsorber, 0.65f)},
        tweezersPlay(kTweezers, "tray", kJaw, "earRect", scaleTool(kTweezers, 1.0f), scaleTool(kTweezers, 0.7f)),
        {.matched = [this] { aimXRay(); }, .back = [this] { backFromWire(); }},
        {.moved = keepLeftOf(kPuzzleBox, 0.65f),
         .matched = [this] { aimPuzzleBox(kPuzzleBox, this); },
         .back = [this] { backFromPuzzle(); }},
        {.picked = scaleTool(kHearingAid, 1.0f), .matched = [this] { fitHearingAid(kHearingAid, "earRect", true); }},
    };
}

// ---- the x-ray device and the wire game ------------------------------------------------------------

void NRCureManSideScene::aimXRay() {
    engine::Node* xray = toolNode(kXRay);
    engine::Node* ear = find("earRect");
    // The lock is tried last, so a missing node leaves the tool unlocked; a refused lock keeps a
    // second run of the actions from starting.
    if (!xray || !ear || !lockTool(kXRay)) return;
    // MoveTo works in the parent's space, so the ear's world position is converted first. After
    // 0.5 s of travel and 0.3 s of scaling "xrayWork" starts, and the end callback set in
    // onFirstEntry() opens the wire game.
    xray->runAction(engine::Sequence::create(
        engine::MoveTo::create(0.5f, xray->getParent()->convertToNodeSpace(worldPosition(ear))), engine::ScaleTo::create(0.3f, 1.0f),
        engine::CallFunc::create([this] {
            playAnimation("xrayWork");
            scheduleOnce([](float) { playSound("sound/targetLocked.mp3"); }, 0.2f, "targetLocked");
        })));
}

void NRCureManSideScene::backFromWire() {
    if (_wireComplete) {
        unlockNextTool();
        sparkleOn("earRect");
    } else {
        reArm(kXRay);
    }
    if (engine::Node* xray = toolNode(kXRay)) xray->setScale(0.45f);
    if (DragToRectTool* tool = getTool(kXRay)) tool->backToOrigin();
}

void NRCureManSideScene::backFromPuzzle() {
    if (_puzzleComplete) {
        unlockNextTool();
        sparkleOn("earRect");
    } else if (_puzzleSkipped) {
        // A skip moves the case on as a solved puzzle does, but without the sparkle.
        unlockNextTool();
    } else {
        reArm(kPuzzleBox);
    }
    if (DragToRectTool* tool = getTool(kPuzzleBox)) tool->backToOrigin();
}
