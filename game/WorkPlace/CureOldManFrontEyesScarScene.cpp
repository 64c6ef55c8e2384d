/*
 * Treats the old man's eyes with five tools, of which the gun, tissue and laser work on spots they
 * pass over while the x-ray and sucker work on a match. The lists in frame() and toolPlays() share
 * one order, and a tool's number is its place there. The gun's path runs from moveGun() through
 * wellUp() to wellDone(), with the gun locked on the way so that one eye is handled at a time.
 * Games report through delegate flags, which the tools' back handlers read when the scene returns.
 */
#include "WorkPlace/CureOldManFrontEyesScarScene.h"

#include <cstdio>

#include "App/GameApplication.h"
#include "Framework/QPCcsReader.h"
#include "GamePlay/NoseXRayScene.h"
#include "UICommon/GameGuideLayer.h"
#include "UICommon/SceneLayout.h"
#include "WorkPlace/CureFrontEyesScene.h"
#include "WorkPlace/FrontEyesPatientNode.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/ActionsComposite.h"
#include "engine/core/ActionsInstant.h"
#include "engine/core/ActionsInterval.h"
#include "engine/core/Ref.h"
#include "engine/layout/Timeline.h"

QP_CCS_READER(CureOldManFrontEyesScarScene);
// Registers this scene's factory under patient type 3, the same type that frame() passes on.
CURE_EYES_REGISTER_SCAR_SCENE(CureOldManFrontEyesScarScene::kPatientType, CureOldManFrontEyesScarScene::scene);

namespace {
// These follow the order of the rows in frame() and toolPlays(); moving a row means changing its
// number here.
constexpr int kGun = 1, kTissue = 2, kLaser = 3, kXRay = 4, kSucker = 5;
// Tags 11 and 12 become places 0 and 1 in _dropDone.
constexpr int kFirstDropTag = 11;
}  // namespace

const ClinicWorkScene::Frame& CureOldManFrontEyesScarScene::frame() const {
    static const Frame oldMan = eyeScarFrame(kLayout, kPatientType, {
        {"gun", "jiguangRect1", false, {0.61f, 0.87f}, GuideKind::Drag, ""},
        {"tissue", "jiguangRect1", true, {0.5f, 0.5f}, GuideKind::Drag, ""},
        {"jiguang", "jiguangRect1", false, {0.5f, 0.5f}, GuideKind::Drag, ""},
        {"xray", "XGuangRect", false, {0.5f, 0.5f}, GuideKind::Drag, ""},
        {"xichenqi", "xichenqiRect", false, {0.5f, 0.5f}, GuideKind::Drag, ""},
    });
    return oldMan;
}

void CureOldManFrontEyesScarScene::onFirstEntry() {
    EyeScarScene::onFirstEntry();
    _gunGlow = find("showParticle");
    _suckerComplete = _suckerSkipped = false;
    _xrayComplete = _xraySkipped = false;
    // Replaces the whole laser record, so wins and a completed flag from an earlier run do not
    // carry over.
    _laser = LaserAreas();
    if (_gunGlow) _gunGlow->setVisible(false);
}

// ---- set-up ----------------------------------------------------------------------------------------

void CureOldManFrontEyesScarScene::initScars() {
    // Prepares the spots that the first three tools work on: tear traces for the tissue, eye areas
    // for the gun and laser areas for the laser.
    initTearTraces(_tears, find("tissue"));
    initAreas("lieRect%d", find("gun"), _dropAreas, _dropDone);
    _dropCount = static_cast<int>(_dropAreas.size());
    initAreas("jiguangRect%d", find("jiguang"), _laser.areas, _laser.done);
}

// The first three names move on with the work: once the eye tagged 11 has been shot, step 1
// answers "lieRect2". The last two tools have one place each, so their names are fixed.
std::string CureOldManFrontEyesScarScene::guideNameForStep(int step) {
    switch (step) {
        case 1: return _dropGuide;
        case 2: return _tears.guide;
        case 3: return _laser.guide;
        case 4: return "xray";
        case 5: return "xichenqi";
        default: return {};
    }
}

// ---- the tools ---------------------------------------------------------------------------------------

std::vector<ClinicWorkScene::ToolPlay> CureOldManFrontEyesScarScene::toolPlays() {
    // The first three tools have no matched handler because each has several spots to treat, and
    // the moved handler finds which one is reached. The delegate casts choose which of the scene's
    // delegate bases a game reports to.
    return {
        {.picked = [this] { holdGun(true); }, .moved = [this] { moveGun(); }, .reset = [this](float) { holdGun(false); }},
        {.picked = [this] { showWhileHeld(kTissue, true); },
         .moved = [this] { moveTissue(kTissue, _tears, _sparkle); },
         .reset = [this](float) { showWhileHeld(kTissue, false); }},
        {.picked = scaleTool(kLaser, 1.0f),
         .moved = [this] { moveLaser(kLaser, _laser, 0, static_cast<NoseLaserSceneDelegate*>(this)); },
         .reset = scaleTool(kLaser, 0.65f),
         .back = [this] { backFromLaser(kLaser, _laser); }},
        {.picked = scaleTool(kXRay, 1.0f), .matched = [this] { aimXRay(); }, .reset = scaleTool(kXRay, 0.3f), .back = [this] { backFromXRay(); }},
        {.picked = scaleTool(kSucker, 1.0f),
         .matched = [this] { aimSucker(kSucker, "xichenqiRect", 0, static_cast<NoseSuckerSceneDelegate*>(this)); },
         .reset = scaleTool(kSucker, 1.0f),
         .back = [this] { backFromSucker(kSucker, _suckerComplete || _suckerSkipped); }},
    };
}

void CureOldManFrontEyesScarScene::holdGun(bool held) {
    if (engine::Node* gun = toolNode(kGun)) gun->setScale(held ? 1.0f : 0.7f);
    if (_gunGlow) _gunGlow->setVisible(held);
}

// ---- tool 1: the drop gun --------------------------------------------------------------------------

void CureOldManFrontEyesScarScene::moveGun() {
    DragToRectTool* tool = getTool(kGun);
    engine::Node* gun = toolNode(kGun);
    // While the gun is locked its own slide may carry it over the other eye, which must not count
    // as a shot.
    if (!tool || !gun || tool->bLocked) return;
    const engine::Vec2 p = worldPosition(gun);
    for (engine::Node* area : _dropAreas) {
        const int tag = area->getTag();
        // Skipping other tags keeps the index at 0 or 1, inside _dropDone.
        if (tag < kFirstDropTag || tag > kFirstDropTag + 1) continue;
        const size_t index = static_cast<size_t>(tag - kFirstDropTag);
        // What counts is the gun's position point, not its outline: that point must lie within the
        // area's world box.
        if (_dropDone[index] || !DragToRectTool::getWorldBoundingBox(area).containsPoint(p)) continue;
        // One eye per shot: the gun is busy until that eye has watered.
        tool->bLocked = true;
        _dropDone[index] = true;
        // The hint moves on after the first eye alone; if the second is shot first, "lieRect1" is
        // still the one left to show.
        if (tag == kFirstDropTag) _dropGuide = "lieRect2";
        engine::Node* well = findTarget(tag == kFirstDropTag ? "lie1" : "lie2");
        engine::Node* trace = findTarget(tag == kFirstDropTag ? "lieL" : "lieR");
        const engine::Size size = gun->getContentSize();
        // The slide lasts 0.4 s, and these references keep both nodes alive until its callback
        // runs.
        engine::RefPtr<engine::Node> keepWell(well), keepTrace(trace);
        // A gun 100 wide and 50 high stops 80 to the right of the area's position and 10 above it.
        slideTo(kGun, worldPosition(area) + engine::Vec2(size.width * 0.8f, size.height * 0.2f), 0.4f,
                [this, keepWell, keepTrace] { wellUp(keepWell.get(), keepTrace.get()); });
        return;
    }
}

void CureOldManFrontEyesScarScene::wellUp(engine::Node* well, engine::Node* trace) {
    // The sound loops, so its id is kept for wellDone() to stop it.
    _dropSound = engine::AudioEngine::getInstance()->playEffect("sound/drop.mp3", true);
    engine::layout::Timeline* water = well ? scenelayout::timeline(kTearLayout) : nullptr;
    // Without the node or its animation no last frame would ever come, so the shot is finished at
    // once; otherwise the gun would stay locked and the sound would go on.
    if (!water) {
        wellDone(well, trace);
        return;
    }
    engine::RefPtr<engine::Node> keepWell(well), keepTrace(trace);
    // Set before play() so that the end of the animation cannot be missed.
    water->setLastFrameCallFunc([this, keepWell, keepTrace] { wellDone(keepWell.get(), keepTrace.get()); });
    well->setVisible(true);
    well->runAction(water);
    water->play("water", false);
}

void CureOldManFrontEyesScarScene::wellDone(engine::Node* well, engine::Node* trace) {
    engine::AudioEngine::getInstance()->stopEffect(_dropSound);
    // The glow and the 0.7 scale are the same resting state that holdGun(false) sets.
    if (_gunGlow) _gunGlow->setVisible(false);
    DragToRectTool* tool = getTool(kGun);
    if (tool) tool->backToOrigin();
    playParticle(_sparkle);
    if (engine::Node* gun = toolNode(kGun)) gun->setScale(0.7f);
    armHint();
    // Marks are made when a shot starts, so after the second shot both are true here and the
    // tissue is unlocked; after the first, the gun is re-armed for the other eye.
    if (_dropDone[0] && _dropDone[1]) {
        unlockNextTool();
    } else {
        reArm(kGun);
    }
    resetPatientEyes();
    // The standing trace takes over from the watering animation and is what the tissue wipes next.
    if (trace) trace->setOpacity(255);
    if (well) well->setVisible(false);
}

// ---- tool 4: the x-ray -----------------------------------------------------------------------------

void CureOldManFrontEyesScarScene::aimXRay() {
    DragToRectTool* tool = getTool(kXRay);
    engine::Node* xray = toolNode(kXRay);
    engine::Node* place = find("xrayRect");
    // The nodes are checked before locking, so a missing one does not leave the x-ray locked.
    if (!tool || !xray || !place || tool->bLocked) return;
    tool->bLocked = true;
    // The x-ray stops at "xrayRect", not at its match target; one 200 high ends 20 below that
    // place.
    slideTo(kXRay, worldPosition(place) - engine::Vec2(0, xray->getContentSize().height * 0.1f), 0.5f, [this] {
        auto open = [this] { openMiniGame<NoseXRayScene>(getTool(kXRay), static_cast<NoseXRaySceneDelegate*>(this)); };
        resetPatientEyes();
        // Without a timeline the game opens straight away; otherwise it waits for "animation0" to
        // end, and the callback is set before play().
        if (!sceneTimeline) return open();
        sceneTimeline->setAnimationEndCallFunc("animation0", open);
        sceneTimeline->play("animation0", false);
    });
}

void CureOldManFrontEyesScarScene::backFromXRay() {
    DragToRectTool* tool = getTool(kXRay);
    if (!tool) return;
    tool->setBEnable(true);
    if (tool->getBaseNode()) tool->getBaseNode()->setScale(0.3f);
    // Removed so that a later run of "animation0" does not open the game by itself; aimXRay() sets
    // it again for another try.
    if (sceneTimeline) sceneTimeline->removeAnimationEndCallFunc("animation0");
    // A skip counts like a win: the sucker is unlocked and the x-ray switched off. With neither
    // flag set, the x-ray is re-armed for another try.
    if (_xrayComplete || _xraySkipped) {
        playParticle(_sparkle);
        tool->setBEnable(false);
        unlockNextTool();
    } else {
        reArm(kXRay);
    }
    tool->backToOrigin();
}
