/*
 * Runs the man's eye treatment as five steps, one tool each: tweezers, cotton swab, dropper,
 * tissue and laser. frame() gives each tool its node and target, toolPlays() its reactions in the
 * same order, and initScars() prepares the areas, needles and traces they work on. The closing
 * work of the tweezers and swab steps unlocks the next tool and arms the hint, whose name comes
 * from guideNameForStep(). The dropper and the laser return from a mini-game through
 * backFromMaker() and backFromFocusing(), and the latter ends the treatment once the laser's game
 * is completed or skipped.
 */
#include "WorkPlace/CureManFrontEyesScarScene.h"

#include <cstdio>
#include <functional>

#include "App/GameApplication.h"
#include "Framework/QPCcsReader.h"
#include "GamePlay/EyesFocusingGameScene.h"
#include "UICommon/GameGuideLayer.h"
#include "UICommon/SceneLayout.h"
#include "WorkPlace/CureFrontEyesScene.h"
#include "WorkPlace/FrontEyesPatientNode.h"
#include "WorkPlace/NeedleScarNode.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/ActionEase.h"
#include "engine/core/ActionsComposite.h"
#include "engine/core/ActionsInstant.h"
#include "engine/core/ActionsInterval.h"
#include "engine/core/Ref.h"
#include "engine/layout/Timeline.h"
#include "engine/render/Sprite.h"

QP_CCS_READER(CureManFrontEyesScarScene);
CURE_EYES_REGISTER_SCAR_SCENE(1, CureManFrontEyesScarScene::scene);

namespace {
constexpr const char* kTray = "tray";
// One count serves the needle nodes "needle1" to "needle4", the total given to the NeedleScarNode
// and the tray's children tagged 101 to 104, so a change here needs a matching layout.
constexpr int kNeedles = 4;
// The tweezers: the tip a fifth of their height above them, the jaw tagged 5, a child per needle.
constexpr ClinicWorkScene::Tweezers kTweezers{.tipRaise = 0.2f, .jawTag = 5, .heldTag = 0, .needles = kNeedles, .tray = kTray};

}  // namespace

// A tool's number is its place in this list, counted from 1: "niezi" is tool 1, "laserGun" tool 5.
// The numbers used throughout the scene and the order in toolPlays() depend on it.
const ClinicWorkScene::Frame& CureManFrontEyesScarScene::frame() const {
    static const Frame man = eyeScarFrame(kLayout, 1, {
        {"niezi", "maoNode", false, {0.5f, 0.5f}, GuideKind::Drag, ""},
        {"mianhuabang", "yanshi", true, {0.5f, 0.5f}, GuideKind::None, ""},  // its guides are the discharge areas'
        {"medicine_2", "yanshi", true, {0.5f, 0.5f}, GuideKind::Tap, ""},
        {"tissue", "yanshi", true, {0.5f, 0.5f}, GuideKind::Drag, ""},
        {"laserGun", "jiguang", false, {0.61f, 0.87f}, GuideKind::Drag, ""},
    });
    return man;
}

engine::Node* CureManFrontEyesScarScene::scar(const std::string& name) { return findTarget(name); }

void CureManFrontEyesScarScene::onFirstEntry() {
    // Looked up once: the tools' moves use them on every step of a drag.
    EyeScarScene::onFirstEntry();
    _tray = find(kTray);
    _laserGun = find("laserGun");
    needleHeld = false;
    // backFromFocusing() reads both flags; while both are false it treats the game as unfinished
    // and offers the laser again.
    _focusComplete = _focusSkipped = false;
}

// ---- set-up ----------------------------------------------------------------------------------------

void CureManFrontEyesScarScene::initScars() {
    GameGuideLayer* guides = getGuideLayer();
    auto guide = [&](engine::Node* from, engine::Node* to, const std::string& name) {
        if (guides && from && to) guides->showMoveGuide(worldPosition(from), worldPosition(to), name);
    };
    initTearTraces(_tears, find("tissue"));
    _hitArea = 0;
    _dischargeAreas.clear();
    _dischargeDone.clear();
    // Entry i of both lists stands for "yanshirect" i + 1, so index 0 is "yanshirect1". moveSwab()
    // and swabDone() turn indexes back into names that way, which needs both areas present in the
    // layout.
    for (int k = 1; k <= 2; ++k) {
        const std::string name = numbered("yanshirect%d", k);
        if (engine::Node* area = scar(name)) {
            _dischargeAreas.push_back(area);
            _dischargeDone.push_back(false);
            guide(find("mianhua"), area, name);
        }
    }
    // "maoNode" is also the tweezers' target in frame(). If it is missing or of another type, no
    // "needle" scar is added.
    if (auto* needles = dynamic_cast<NeedleScarNode*>(scar("maoNode"))) {
        needles->setTotalCount(kNeedles);
        needles->initOnTransitionEnd();
        addScar("needle", needles, 1);
    }
    initDropper(_dropper, find("medicine_1"));
}

// Adds one guide per needle found, named after the needle, so that each can be shown by its own
// name.
void CureManFrontEyesScarScene::addGuides(GameGuideLayer* guides) {
    engine::Node* tweezers = toolNode(1);
    for (int k = 1; k <= kNeedles; ++k) {
        const std::string name = numbered("needle%d", k);
        if (engine::Node* needle = scar(name); needle && tweezers)
            guides->showMoveGuide(worldPosition(tweezers), worldPosition(needle), name);
    }
}

// Steps carry the numbers of their tools. The names for steps 1 to 4 are read afresh on each call
// because they follow the progress of the work; an unknown step gives an empty name.
std::string CureManFrontEyesScarScene::guideNameForStep(int step) {
    switch (step) {
        case 1: return needleGuideName();
        case 2: return _dischargeGuide;
        case 3: return dropperGuide(_dropper);
        case 4: return _tears.guide;
        case 5: return "laserGun";
        default: return {};
    }
}

// ---- the tools ---------------------------------------------------------------------------------------

std::vector<ClinicWorkScene::ToolPlay> CureManFrontEyesScarScene::toolPlays() {
    // Entries go by position, the first for tool 1, and the numbers inside the lambdas repeat that
    // position. Moving an entry means changing its numbers and the list in frame() too.
    return {
        {.moved = [this] { moveTweezers(1, kTweezers, [this](int left) { landNeedle(left); }); },
         .reset =
             [this](float) {
                 letGoTweezers(1, kTweezers);
                 // scaleTool() returns a callable; the trailing parentheses run it at once.
                 scaleTool(1, 0.65f)();
             }},
        {.picked = [this] { showWhileHeld(2, true); }, .moved = [this] { moveSwab(); }, .reset = [this](float) { showWhileHeld(2, false); }},
        {.picked = [this] { pickDropper(3, _dropper, this); },
         .matched = [this] { matchDropper(3, _dropper); },
         .reset = [this](float duration) { resetDropper(3, duration); },
         .back = [this] { backFromMaker(); }},
        {.picked = [this] { showWhileHeld(4, true); },
         .moved = [this] { moveTissue(4, _tears, _sparkle); },
         .reset = [this](float) { showWhileHeld(4, false); }},
        {.picked =
             [this] {
                 if (engine::Node* node = toolNode(5)) node->setScale(1.0f);
                 setPicture(_laserGun, kLaserHeld);
             },
         .matched = [this] { aimLaser(); },
         .reset = [this](float) { setPicture(_laserGun, kLaserIdle); },
         .back = [this] { backFromFocusing(); }},
    };
}

// ---- tool 1: the tweezers --------------------------------------------------------------------------

void CureManFrontEyesScarScene::landNeedle(int left) {
    // The lambda is the closing work of step 1, handed to needleLanded() together with the count:
    // it opens the swab step and hides the needles lying in the tray.
    needleLanded(left, [this] {
        unlockNextTool();
        armHint();
        playParticle(_sparkle);
        if (engine::Node* tray = _tray)
            for (int tag = 101; tag <= 100 + kNeedles; ++tag)
                if (engine::Node* needle = tray->getChildByTag(tag)) needle->setVisible(false);
    });
}

// ---- tool 2: the cotton swab -----------------------------------------------------------------------

void CureManFrontEyesScarScene::moveSwab() {
    engine::Node* swab = toolNode(2);
    if (!swab) return;
    // Cleared on each move, so a hit counts only while the swab's position is inside an area that
    // is still open. With area 1 done and the swab in area 2, index 0 is skipped and index 1 gives
    // 2.
    _hitArea = 0;
    const engine::Vec2 p = worldPosition(swab);
    for (size_t i = 0; i < _dischargeAreas.size(); ++i) {
        if (_dischargeDone[i] || !DragToRectTool::getWorldBoundingBox(_dischargeAreas[i]).containsPoint(p)) continue;
        _hitArea = static_cast<int>(i) + 1;
        break;
    }
    if (_hitArea != 1 && _hitArea != 2) return;
    // A copy for the callbacks below, which run later, when _hitArea may have been cleared by
    // another move.
    const int area = _hitArea;
    engine::Node* spot = scar(numbered("yjwt_ys_%d", area));
    if (!spot) return;
    // The swab moves in its parent's space, so the spot's world position is converted to it, then
    // shifted right by a tenth of the swab's width: 20 units for a width of 200.
    const engine::Vec2 landing = swab->getParent()->convertToNodeSpace(worldPosition(spot)) +
                                 engine::Vec2(swab->getContentSize().width * 0.1f, 0);
    getTool(2)->bLocked = true;
    // Marked before the rubbing ends, so further moves cannot start the same area twice. The lock
    // set above stays until swabDone() releases it for the other area.
    _dischargeDone[static_cast<size_t>(area - 1)] = true;
    spot->runAction(engine::Sequence::create(engine::DelayTime::create(0.4f), engine::FadeOut::create(1.0f)));
    rubSpot(swab, landing, [this, area] { swabDirtToTray(2, _tray, area, [this, area] { swabDone(area); }); });
    // The swab's dirt children are tagged with the area number. The dirt appears between 0.5 and
    // 1.3 seconds while the spot fades between 0.4 and 1.4, so it seems to pass from the eye to
    // the swab.
    if (engine::Node* dirt = swab->getChildByTag(area))
        dirt->runAction(engine::Sequence::create(engine::DelayTime::create(0.5f), engine::FadeIn::create(0.8f)));
}

void CureManFrontEyesScarScene::swabDone(int) {
    if (sceneTimeline) {
        sceneTimeline->play("back", false);
        sceneTimeline->setAnimationEndCallFunc("back", [] {});
    }
    DragToRectTool* tool = getTool(2);
    engine::Node* swab = toolNode(2);
    if (!tool || !swab) return;
    tool->backToOrigin();
    // Finds the first area still to do. With done flags {true, false} it stops at 1 and the guide
    // becomes "yanshirect2"; with {true, true} it reaches the size, 2, and the step is over.
    size_t open = 0;
    while (open < _dischargeDone.size() && _dischargeDone[open]) ++open;
    // Set before armHint() below, since guideNameForStep() returns this name for step 2.
    if (open < _dischargeDone.size()) _dischargeGuide = numbered("yanshirect%d", static_cast<int>(open) + 1);
    if (open >= _dischargeDone.size()) {
        unlockNextTool();
        armHint();
        playParticle(_sparkle);
        swab->setOpacity(0);
        if (sceneTimeline) sceneTimeline->removeAnimationEndCallFunc("pop");
    } else {
        armHint();
        tool->bLocked = false;  // ready for the other spot
        tool->bDragEnded = true;
        swab->setOpacity(0);
        playSound("sound/ointment.mp3");
    }
    resetPatientEyes();
}

// ---- tool 5: the laser -----------------------------------------------------------------------------

void CureManFrontEyesScarScene::aimLaser() {
    DragToRectTool* tool = getTool(5);
    engine::Node* laser = toolNode(5);
    engine::Node* target = scar("jiguang");
    // The lock is tested here and set next, so a second match during the half-second flight cannot
    // open the mini-game again. backFromFocusing() lifts it if the game ends without a result.
    if (!tool || !laser || !target || tool->bLocked) return;
    tool->bLocked = true;
    laser->runAction(engine::Sequence::create(
        engine::EaseQuadraticOut::create(engine::MoveTo::create(0.5f, laser->getParent()->convertToNodeSpace(worldPosition(target)))),
        engine::CallFunc::create([this] {
            resetPatientEyes();
            openMiniGame<EyesFocusingGameScene>(getTool(5), static_cast<EyesFocusSceneDelegate*>(this));
        })));
}

// ---- back from a mini-game -------------------------------------------------------------------------

void CureManFrontEyesScarScene::backFromMaker() {
    DragToRectTool* dropper = getTool(3);
    if (!dropper) return;
    // The dropper can be used again after the mini-game, except when that was skipped: then it is
    // disabled again and the sparkle plays.
    dropper->setBEnable(true);
    if (_dropper.skipped) {
        playParticle(_sparkle);
        dropper->setBEnable(false);
    }
}

void CureManFrontEyesScarScene::backFromFocusing() {
    DragToRectTool* laser = getTool(5);
    if (!laser) return;
    laser->setBEnable(true);
    // Leaving the game neither completed nor skipped unlocks the laser for a new drag. Either
    // result closes the treatment through finishLastStep(), as no tool follows the fifth. In both
    // cases the laser goes back to its place.
    if (!_focusComplete && !_focusSkipped) {
        laser->bLocked = false;  // another try
        laser->bDragEnded = true;
    } else {
        setPicture(_laserGun, kLaserIdle);
        playParticle(_sparkle);
        laser->setBEnable(false);
        finishLastStep(0.5f, "over");
    }
    setPicture(_laserGun, kLaserIdle);
    laser->backToOrigin();
}
