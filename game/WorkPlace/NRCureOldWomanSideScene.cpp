/*
 * Leads the old woman's ear through five tools, from the glass that opens the mouth-laser game to
 * the dropper that ends the scene. Tools report back in different ways: the game and the medicine
 * maker through delegate flags read on return, the laser through pustulesGone(), and the injector
 * through a callback after each injection. The spots in _pus and _drops are collected in
 * initScars() and also supply the hint names for their steps. As the dropper is the last tool, it
 * moves on to the next scene instead of unlocking anything.
 */
#include "WorkPlace/NRCureOldWomanSideScene.h"

#include "Framework/QPCcsReader.h"
#include "GamePlay/MouthLaserScene.h"
#include "UICommon/CommonUILayer.h"
#include "UICommon/GameGuideLayer.h"
#include "WorkPlace/CureSideFaceScene.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/ActionsComposite.h"
#include "engine/core/ActionsInstant.h"
#include "engine/core/ActionsInterval.h"
#include "engine/core/Color.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"

QP_CCS_READER(NRCureOldWomanSideScene);
CURE_EAR_REGISTER_TREATMENT(NRCureOldWomanSideScene::kPatientType, NRCureOldWomanSideScene::scene);

namespace {
// These numbers follow the order of the entries in treatment() and of the plays in toolPlays(),
// and start at 1.
enum Tool { kGlass = 1, kWaterGun, kLaser, kInjector, kDropper };
constexpr float kIdleAfterInjection = 5.0f;
}  // namespace

const TreatmentScene::TreatmentFrame& NRCureOldWomanSideScene::treatment() const {
    static const TreatmentFrame f = [] {
        TreatmentFrame f = earFrame(kLayout, kPatientType, "bg", "CharactorPanel",
                                    {{"glass", "earRect"},
                                     {"NRtool3", "earRect"},
                                     {"NRtool5", "earRect"},
                                     {"injector", "earRect", false, {0.5f, 0.5f}, GuideKind::None},
                                     {"medicine_2", "earRect", false, {0.5f, 0.5f}, GuideKind::None}});
        f.soundWithParticle = true;
        return f;
    }();
    return f;
}

void NRCureOldWomanSideScene::onFirstEntry() {
    _medicineComplete = _medicineSkipped = _mouthLaserComplete = false;
    // The next button unlocks the next tool, whatever is done.
    if (auto* bar = dynamic_cast<CommonUILayer*>(find("CommonUILayer")))
        if (engine::ui::Button* next = bar->getNextButton()) {
            next->setVisible(true);
            next->addClickEventListener([this](engine::Ref*) { unlockNextTool(); });
        }
    playOn(find("InsectNode"), kInsectLayout, "fly", true);
    initPustules(_laser, find("pustulePanel"), 2.2f);
}

void NRCureOldWomanSideScene::initToolColor() {
    // The base colouring runs first so that the black set on the dropper afterwards is what stays.
    EarTreatmentScene::initToolColor();
    if (engine::Node* dropper = find("medicine_2")) dropper->setColor(engine::Color3B::BLACK);
}

void NRCureOldWomanSideScene::initScars() {
    collectSpots(_drops, "spotsRect_%d", 4, find("medicine_1"));
    engine::Node* injector = find("injector");
    // A missing injector gives a zero size and thus a zero offset, not a crash.
    const engine::Size size = injector ? injector->getContentSize() : engine::Size();
    // The offset is half the width to the right and half the height down: an injector of 100 by 60
    // gives (50, -30).
    collectSpots(_pus, "nongRect_%d", 3, injector, engine::Vec2(size.width / 2, -size.height / 2));
}

std::string NRCureOldWomanSideScene::guideNameForStep(int step) {
    if (step == kDropper) return _drops.guide;
    if (step == kInjector) return _pus.guide;
    return EarTreatmentScene::guideNameForStep(step);
}

void NRCureOldWomanSideScene::resetTool(int no, float duration) {
    EarTreatmentScene::resetTool(no, duration);
    // Set after the base call so that this 5 s wait is the value left standing.
    if (no == kInjector) guideCountdown = kIdleAfterInjection;  // the next hint waits
}

std::vector<ClinicWorkScene::ToolPlay> NRCureOldWomanSideScene::toolPlays() {
    // The lambdas below take this helper by copy because they are kept and run after toolPlays()
    // has returned, when a reference to it would dangle.
    auto particle = [this](bool on) {
        if (engine::Node* p = find("Particle_16")) p->setVisible(on);
    };
    return {
        {.picked = scaleTool(kGlass, 1.0f), .matched = [this] { layGlass(); }, .reset = scaleTool(kGlass, 0.8f),
         .back = [this] { backFromMouthLaser(); }},
        {.picked =
             [this, particle] {
                 // The trailing brackets run the scaling at once; without them the callable would
                 // be made and thrown away.
                 scaleTool(kWaterGun, 1.0f)();
                 particle(true);
             },
         .moved = keepBelow(kWaterGun, 0.7f),
         .matched =
             [this, particle] {
                 // The particle is switched off both here, when the flush ends, and in the reset,
                 // so it does not keep running if the gun is dropped before it reaches the ear.
                 flushEar(kWaterGun, 0.65f, nullptr, [this, particle] {
                     particle(false);
                     sparkleOn("earRect");
                 });
             },
         .reset =
             [this, particle](float) {
                 scaleTool(kWaterGun, 0.65f)();
                 particle(false);
             }},
        {.picked =
             [this] {
                 scaleTool(kLaser, 1.0f)();
                 // The laser has no matched step: its work is done while it moves, and
                 // pustulesGone() closes the step.
                 pickLaser(_laser);
             },
         .moved =
             [this] {
                 keepBelow(kLaser, 0.8f)();
                 moveLaser(_laser);
             },
         .reset =
             [this](float) {
                 scaleTool(kLaser, 0.65f)();
                 releaseLaser(_laser);
             }},
        {.picked = [this] { pickInjector(kInjector, _pus); },
         .matched =
             [this] {
                 inject(kInjector, _pus, {.layout = kInjectorLayout, .pusFormat = "nong_%d", .restScale = 0.8f}, [this](bool) {
                     // A negative result means no spot is open. Until then the injector stays the
                     // current tool: the hint moves to the next open spot and waits 5 s, and after
                     // the third spot the next tool is unlocked.
                     if (_pus.firstOpen() >= 0) {
                         _pus.pointAtFirstOpen();
                         armHint();
                         guideCountdown = kIdleAfterInjection;
                     } else {
                         disarmHint();
                         sparkleOn("earRect");
                         unlockNextTool();
                     }
                 });
             },
         .reset = scaleTool(kInjector, 0.8f)},
        dropperPlay(kDropper, _drops, _medicineComplete, this, kDropLayout, true,
                    [this] {
                        sparkleOn("earRect");
                        // Nothing is left to unlock after the dropper, so the scene is finished
                        // after 1.5 s instead.
                        finishLastStep(1.5f, "delayComplete");
                    },
                    [this] { backFromMedicine(); }),
    };
}

// ---- the glass and the mouth-laser game ------------------------------------------------------------

void NRCureOldWomanSideScene::layGlass() {
    engine::Node* glass = toolNode(kGlass);
    engine::Node* ear = find("earRect");
    // The lock is taken after both nodes are known to exist, so a failed lookup does not leave the
    // glass locked.
    if (!glass || !ear || !lockTool(kGlass)) return;
    // The game opens 0.9 s after the match: 0.5 s of travel, 0.3 s of scaling and a pause of 0.1
    // s. The target is converted because MoveTo works in the space of the glass's parent.
    glass->runAction(engine::Sequence::create(
        engine::MoveTo::create(0.5f, glass->getParent()->convertToNodeSpace(worldPosition(ear))), engine::ScaleTo::create(0.3f, 1.0f),
        engine::DelayTime::create(0.1f), engine::CallFunc::create([this] {
            openMiniGame<MouthLaserScene>(getTool(kGlass), static_cast<MouthLaserSceneDelegate*>(this));
        })));
}

void NRCureOldWomanSideScene::backFromMouthLaser() {
    if (_mouthLaserComplete) {
        // The bee leaves.
        if (engine::Node* insect = find("InsectNode")) {
            // The running flight is stopped first, so that it does not go on alongside "leave".
            insect->stopAllActions();
            playOn(insect, kInsectLayout, "leave");
        }
        unlockNextTool();
    } else {
        // A game left unfinished keeps the insect flying and makes the glass ready for another
        // try.
        reArm(kGlass);
    }
    scaleTool(kGlass, 0.8f)();
    if (DragToRectTool* tool = getTool(kGlass)) tool->backToOrigin();
}

// ---- the laser -------------------------------------------------------------------------------------

void NRCureOldWomanSideScene::pustulesGone() {
    // The last pustule can go while the laser is still held; it is then locked and sent home from
    // here. If it has been released already, it is left alone.
    if (DragToRectTool* tool = getTool(kLaser); tool && !_laser.released) {
        tool->bLocked = true;
        tool->backToOrigin();
    }
    if (engine::Node* beam = find("laser")) beam->setVisible(false);
    sparkleOn("ear");
    hideGuide();
    unlockNextTool();
    armHint();
    // Comes after the unlocking, so any sound started by the calls above is cut off along with the
    // laser's.
    engine::AudioEngine::getInstance()->stopAllEffects();
    scaleTool(kLaser, 0.65f)();
}

// ---- back from the medicine maker ------------------------------------------------------------------

void NRCureOldWomanSideScene::backFromMedicine() {
    // Skipped: no drops, the case moves on at once; made, the next pick shows the dropper filled.
    if (!_medicineSkipped) return;
    // This return covers both a finished medicine and one left early; what follows is for a skip
    // alone.
    sparkleOn("earRect");
    if (DragToRectTool* tool = getTool(kDropper)) tool->setBEnable(false);
    // The dropper is the last tool, so skipping it leaves the scene directly instead of calling
    // unlockNextTool().
    nextCallback(nullptr);
}
