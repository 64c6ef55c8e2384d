/*
 * Runs a nose treatment as numbered steps, one tool per step. The pick, move, match and reset
 * hooks each switch on the tool number, and a step ends with unlockNextTool or repeats through
 * reArm. The x-ray and the sucker hand over to another game, whose delegate callbacks only set
 * flags. onBackFromMiniGame reads those flags afterwards to choose between moving on and
 * repeating, so onFirstEntry has to clear them before play starts.
 */
#include "WorkPlace/CureOldManFrontNoseScene.h"

#include "Framework/QPCcsReader.h"
#include "GamePlay/NoseSuckerScene.h"
#include "GamePlay/NoseXRayScene.h"
#include "UICommon/SceneLayout.h"
#include "engine/core/ActionsInterval.h"
#include "engine/core/Scene.h"
#include "engine/layout/Timeline.h"

QP_CCS_READER(CureOldManFrontNoseScene);

const TreatmentScene::TreatmentFrame& CureOldManFrontNoseScene::treatment() const {
    // Built on the first call and then shared by every instance. The order of the list has to
    // agree with kTissue = 1 to kSucker = 5, because the hooks know a tool only by its number.
    static const TreatmentFrame frame = noseFrame(kLayout, 3, "bg", false,
                                                  {{"tissue", "noseRect", true},
                                                   {"shavingKnife", "noseRect"},
                                                   {"injector", "noseRect"},
                                                   {"XRay", "XRayRect"},
                                                   {"xichenqi", "noseRect"}});
    return frame;
}

void CureOldManFrontNoseScene::onFirstEntry() {
    NoseTreatmentSceneOf::onFirstEntry();
    // _bloodIndex is the child tag of the drop to wipe next, so the tissue starts on child 1.
    _bloodIndex = 1;
    _xrayDone = _xraySkipped = _suckerDone = _suckerSkipped = false;
    // The timeline is made only if none is held yet, and it may be null, so each use of it is
    // checked.
    if (!_scarTimeline) _scarTimeline = timelineOn(findTarget("scarNode"), kScarLayout);
    if (_scarTimeline) _scarTimeline->play("bloodOut", false);
}

void CureOldManFrontNoseScene::initScars() {
    engine::Node* injector = find("injector");
    const engine::Size size = injector ? injector->getContentSize() : engine::Size();
    // The offset follows the injector's size: 100 by 60 would give (50, -30). Without an injector
    // the size is zero and so is the offset.
    collectSpots(_pus, "nongRect_%d", 3, injector, engine::Vec2(size.width / 2, -size.height / 2));
    initShaver();
}

void CureOldManFrontNoseScene::initTools() {
    NoseTreatmentSceneOf::initTools();
    if (_scarTimeline) _scarTimeline->play("bloodScale", true);
}

// ---- the tools -------------------------------------------------------------------------------------

void CureOldManFrontNoseScene::onToolPicked(int no) {
    engine::Node* node = toolNode(no);
    if (!node) return;
    switch (no) {
        case kTissue: node->setOpacity(255); break;
        case kKnife: pickKnife(no); break;
        case kInjector: pickInjector(no, _pus); break;
        case kXRay: node->setScale(1.0f); break;
        default: break;
    }
}

// The eyes do not follow the tools in this scene; only the knife does something on the way.
void CureOldManFrontNoseScene::toolMove(int no) {
    if (no == kKnife) moveKnife(no, _noseRect);
}

// The injector skips the base reset completely; only the release sound and the eyes are handled
// for it. Whatever is added to the base reset will not reach tool 3.
void CureOldManFrontNoseScene::resetTool(int no, float duration) {
    if (no != kInjector) return NoseTreatmentSceneOf::resetTool(no, duration);
    // Let go of the injector: the hint comes back only with the next injection.
    playSound(kReleaseSound);
    resetPatientEyes();
}

void CureOldManFrontNoseScene::onToolReset(int no, float) {
    engine::Node* node = toolNode(no);
    if (!node) return;
    switch (no) {
        case kTissue: putTissueAway(no); break;
        case kKnife: releaseKnife(no); break;
        case kXRay: node->setScale(0.3f); break;
        default: break;
    }
}

void CureOldManFrontNoseScene::onToolMatched(int no) {
    DragToRectTool* tool = getTool(no);
    engine::Node* node = toolNode(no);
    // A locked tool ignores further matches, so a step that is already playing out is not started
    // again.
    if (!tool || !node || tool->bLocked) return;
    switch (no) {
        case kTissue: {
            engine::Node* blood = findTarget("bloodLayout");
            engine::Node* drop = blood ? blood->getChildByTag(_bloodIndex) : nullptr;
            if (!drop) return;
            // The drop fades for 1.6 s alongside the wiping movement; the step itself moves on
            // only in the callback of wipeSpot.
            drop->runAction(engine::FadeOut::create(1.6f));
            wipeSpot(no, drop, {0.4f, 25.0f, 37.5f}, [this, no, blood] {
                armHint();
                // The first wipe turns the index from 1 to 2 and re-arms the same tissue. The
                // second finds 2, unlocks the knife and hides the whole blood layout.
                if (_bloodIndex == 1) {
                    _bloodIndex = 2;
                    reArm(no);
                } else {
                    unlockNextTool();
                    blood->setVisible(false);
                    playParticle(_noseRect);
                }
                resetPatientEyes();
                playSound(kGoodSound);
            }, nullptr);
            break;
        }
        case kInjector:
            // The callback runs per injection, and only the one flagged as last unlocks the x-ray.
            // The hint countdown restarts at 5 s in both cases.
            inject(no, _pus, injection(0.5f, 0.2f, 0.0f), [this, no](bool last) {
                if (last) {
                    playParticle(_noseRect);
                    unlockNextTool();
                    playSound(kGoodSound);
                    lockTool(no);
                }
                guideEnabled = true;
                guideCountdown = kIdleAfterInjection;
            });
            break;
        case kXRay:
            lockTool(no);
            // Each stage starts in the callback of the one before: a 0.2 s slide, then "XRayWork",
            // then the game. The cast picks the interface whose callbacks set the x-ray flags.
            slideTo(no, worldPosition(findTarget("XRayRect")), 0.2f, [this, no] {
                resetPatientEyes();
                playAnimationThen("XRayWork", [this, no] {
                    openMiniGame<NoseXRayScene>(getTool(no), static_cast<NoseXRaySceneDelegate*>(this));
                });
            });
            break;
        case kSucker:
            lockTool(no);
            slideTo(no, worldPosition(_noseRect), 0.2f, [this, no] {
                armHint();
                resetPatientEyes();
                openMiniGame<NoseSuckerScene>(getTool(no), static_cast<NoseSuckerSceneDelegate*>(this));
            });
            break;
        default: break;
    }
}

// ---- back from a game ------------------------------------------------------------------------------

void CureOldManFrontNoseScene::onBackFromMiniGame() {
    // The step has not advanced while the game was open, so its number tells which game was left.
    const int step = getStepCount();
    DragToRectTool* tool = getTool(step);
    if (!tool) return;
    if (step == kSucker) {
        if (!_suckerDone && !_suckerSkipped) return reArm(step);  // it stays where it is
        // The sucker is the last tool, so there is nothing to unlock. A skip ends the step just
        // like a win, but only a win shows the particles.
        finishLastStep(1.0f, "delayComplete");
        if (_suckerDone) playParticle(_noseRect);
        tool->backToOrigin();
        guideEnabled = false;
    } else if (step == kXRay) {
        if (_xrayDone || _xraySkipped)
            unlockNextTool();
        else
            reArm(step);
        tool->backToOrigin();
        // Back to the resting size of 0.3 that onToolReset also uses, whether the step was
        // finished or is to be repeated.
        if (tool->getBaseNode()) tool->getBaseNode()->setScale(0.3f);
    }
}
