/*
 * Describes an eye treatment as data plus callbacks: frame lists the tools with their targets, and
 * toolPlays says what each one does when picked, moved, matched, reset or returned to from a game.
 * The base class's helpers do most of the work on the _laser, _dropper and _tears state, which
 * initScars fills first. The magnifier and the way back from the medicine maker are handled here.
 * Game delegates only set flags, and the back callbacks read them to decide whether the step is
 * over.
 */
#include "WorkPlace/CureOldWomanFrontEyesScarScene.h"

#include "Framework/QPCcsReader.h"
#include "GamePlay/MouthLaserScene.h"
#include "UICommon/SceneLayout.h"
#include "WorkPlace/CureFrontEyesScene.h"
#include "engine/layout/Timeline.h"

QP_CCS_READER(CureOldWomanFrontEyesScarScene);
CURE_EYES_REGISTER_SCAR_SCENE(CureOldWomanFrontEyesScarScene::kPatientType, CureOldWomanFrontEyesScarScene::scene);

namespace {
// These numbers are also positions: the lists in frame and toolPlays follow the same order, so the
// third entry of both belongs to kDropper. Reordering one means changing all three.
constexpr int kMagnifier = 1, kLaser = 2, kDropper = 3, kTissue = 4, kSucker = 5;
}  // namespace

const ClinicWorkScene::Frame& CureOldWomanFrontEyesScarScene::frame() const {
    static const Frame oldWoman = eyeScarFrame(kLayout, kPatientType, {
        {"fangdajing", "chongziRect", false, {0.5f, 0.5f}, GuideKind::Drag, ""},
        {"laserGun", "jiguangRect1", false, {0.5f, 0.5f}, GuideKind::Drag, ""},
        {"medicine_2", "yanliePanel", true, {0.5f, 0.5f}, GuideKind::Tap, ""},
        {"tissue", "yanliePanel", true, {0.5f, 0.5f}, GuideKind::Drag, ""},
        {"xichenqi", "xichengqiRect", false, {0.61f, 0.87f}, GuideKind::Drag, ""},
    });
    return oldWoman;
}

void CureOldWomanFrontEyesScarScene::onFirstEntry() {
    EyeScarScene::onFirstEntry();
    _mouthLaserComplete = false;
    _suckerComplete = _suckerSkipped = false;
    // The insect flies about her eye until the magnifier has found it.
    _insect = findTarget("chongziNode");
    // If the insect's layout gives no timeline, the insect is still shown but does not fly. The
    // flight runs as an action on the node, which is why stopAllActions can end it later.
    if (_insect) {
        _insect->setVisible(true);
        if (engine::layout::Timeline* fly = scenelayout::timeline(kInsectLayout)) {
            _insect->runAction(fly);
            fly->play("fly", true);
        }
    }
}

// ---- set-up ----------------------------------------------------------------------------------------

void CureOldWomanFrontEyesScarScene::initScars() {
    initTearTraces(_tears, find("tissue"));
    initDropper(_dropper, find("medicine_1"));
    initAreas("jiguangRect%d", find("laserGun"), _laser.areas, _laser.done);
}

// The magnifier and the sucker have one fixed guide. The three steps between them take the name
// from their own state, so the hint can follow the work within a step. A step outside 1 to 5 gives
// an empty name.
std::string CureOldWomanFrontEyesScarScene::guideNameForStep(int step) {
    switch (step) {
        case kMagnifier: return "fangdajing";
        case kLaser: return _laser.guide;
        case kDropper: return dropperGuide(_dropper);
        case kTissue: return _tears.guide;
        case kSucker: return "xichenqi";
        default: return {};
    }
}

// ---- the tools ---------------------------------------------------------------------------------------

std::vector<ClinicWorkScene::ToolPlay> CureOldWomanFrontEyesScarScene::toolPlays() {
    // Callbacks that are not named stay empty. The laser and the tissue have no matched entry
    // because they work while moving, and the tissue has no back entry because it opens no game.
    return {
        {.picked = scaleTool(kMagnifier, 1.0f), .matched = [this] { findInsect(); }, .back = [this] { backFromMouthLaser(); }},
        {.picked = scaleTool(kLaser, 1.0f),
         .moved = [this] { moveLaser(kLaser, _laser, 1, static_cast<NoseLaserSceneDelegate*>(this)); },
         .reset = scaleTool(kLaser, 0.8f),
         .back = [this] { backFromLaser(kLaser, _laser); }},
        {.picked = [this] { pickDropper(kDropper, _dropper, this); },
         .matched = [this] { matchDropper(kDropper, _dropper); },
         .reset = [this](float duration) { resetDropper(kDropper, duration); },
         .back = [this] { backFromMaker(); }},
        {.picked = [this] { showWhileHeld(kTissue, true); },
         .moved = [this] { moveTissue(kTissue, _tears, _sparkle); },
         .reset = [this](float) { showWhileHeld(kTissue, false); }},
        {.picked = scaleTool(kSucker, 1.0f),
         .matched = [this] { aimSucker(kSucker, "xichengqiRect", 1, static_cast<NoseSuckerSceneDelegate*>(this)); },
         .back = [this] { backFromSucker(kSucker, _suckerComplete || _suckerSkipped); }},
    };
}

// ---- tool 1: the magnifier -------------------------------------------------------------------------

void CureOldWomanFrontEyesScarScene::findInsect() {
    DragToRectTool* tool = getTool(kMagnifier);
    if (!tool || tool->bLocked) return;
    // Found as soon as it is over the insect: the game opens where the magnifier is.
    tool->bLocked = true;
    if (!openMiniGame<MouthLaserScene>(tool, static_cast<MouthLaserSceneDelegate*>(this))) {
        reArm(kMagnifier);
        tool->backToOrigin();
    }
    resetPatientEyes();
}

void CureOldWomanFrontEyesScarScene::backFromMouthLaser() {
    DragToRectTool* tool = getTool(kMagnifier);
    if (!tool) return;
    tool->setBEnable(true);
    // Only a win sets this flag; leaving the game in another way repeats the step.
    if (!_mouthLaserComplete) {
        reArm(kMagnifier);  // the insect is still there: another look
        tool->backToOrigin();
        return;
    }
    unlockNextTool();
    playParticle(_sparkle);
    tool->setBEnable(false);  // before the slide home, which gives back the flag it began with
    tool->backToOrigin();
    if (engine::Node* node = toolNode(kMagnifier)) node->setScale(0.65f);
    // Hiding alone would leave the looping flight running on the node, so its actions are stopped
    // too.
    if (_insect) {
        _insect->setVisible(false);
        _insect->stopAllActions();
    }
}

// ---- tool 3: back from the medicine maker ---------------------------------------------------------

void CureOldWomanFrontEyesScarScene::backFromMaker() {
    DragToRectTool* tool = getTool(kDropper);
    if (!tool) return;
    tool->setBEnable(true);
    // Left without a win the dropper stays empty and opens the maker again when picked up.
    if (!_dropper.skipped) return;
    // Reached only after a skip, which ends the dropper step at once. After a win the function has
    // already returned with the tool enabled, since the drops still have to go into the eyes.
    unlockNextTool();
    playParticle(_sparkle);
    tool->setBEnable(false);
}
