/*
 * Treats the nose in five steps: a pin pops a bubble, a tissue wipes two drops, a water gun washes
 * two dirty places, a dropper treats two red points and forceps open a maze game. The drops and
 * the dirt are worked through with a counter that goes from 1 to 2, the red points with a spot
 * group. Animations and delayed callbacks unlock the next tool when they end, not when the tool is
 * matched. The results of the medicine maker and the maze come back as flags, which
 * onBackFromMiniGame reads for the current step.
 */
#include "WorkPlace/CureWhiteWomanFrontNoseScene.h"

#include "Framework/QPCcsReader.h"
#include "GamePlay/MazeGames.h"
#include "engine/core/ActionsComposite.h"
#include "engine/core/ActionsInstant.h"
#include "engine/core/ActionsInterval.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/layout/Timeline.h"

QP_CCS_READER(CureWhiteWomanFrontNoseScene);

namespace {
constexpr const char* kSlugWater = "Ccs/WorkPlace/ScarNode/SlugWaterNode.csb";
}  // namespace

const TreatmentScene::TreatmentFrame& CureWhiteWomanFrontNoseScene::treatment() const {
    static const TreatmentFrame frame = noseFrame(kLayout, 0, "bg", false,
                                                  {{"tuding", "bubbleRect"},
                                                   {"tissue", "noseRect", true},
                                                   {"shuiqiang", "noseRect"},
                                                   {"medicine_2", "noseRect", true, {0.5f, 0.5f}, GuideKind::Tap},
                                                   {"qianzi", "noseRect"}});
    return frame;
}

void CureWhiteWomanFrontNoseScene::onFirstEntry() {
    NoseTreatmentSceneOf::onFirstEntry();
    _medicineMade = _medicineSkipped = _mazeDone = _mazeSkipped = false;
    // Both counters name the place now being treated, 1 or 2, and are used directly as child tag
    // and in node names, so they must not start at 0.
    _snotIndex = 1;
    _dirtIndex = 1;
    // The timeline is created once and kept. The loops "bubbleScale" and "snatScale" both play on
    // it, and both users test it for null.
    if (!_scarTimeline) _scarTimeline = timelineOn(findTarget("scarNode"), kScarLayout);
}

void CureWhiteWomanFrontNoseScene::initScars() { collectSpots(_redPoints, "redPointRect%d", 2, find("medicine_1")); }

void CureWhiteWomanFrontNoseScene::initTools() {
    NoseTreatmentSceneOf::initTools();
    if (_scarTimeline) _scarTimeline->play("bubbleScale", true);
}

std::string CureWhiteWomanFrontNoseScene::guideNameForStep(int step) {
    // Only a filled dropper has a spot to point at; before that, and for the other steps, the base
    // class chooses the guide.
    if (step == kMedicine && _medicineMade) return _redPoints.guide;
    return NoseTreatmentSceneOf::guideNameForStep(step);
}

// ---- the tools -------------------------------------------------------------------------------------

void CureWhiteWomanFrontNoseScene::onToolPicked(int no) {
    engine::Node* node = toolNode(no);
    if (!node) return;
    switch (no) {
        case kTissue: node->setOpacity(255); break;
        case kWaterGun:
            // The jet shows only while the gun is in use: onToolReset hides it when the gun is let
            // go, and washDirt when the washing is over.
            if (engine::Node* jet = find("waterParticle")) jet->setVisible(true);
            break;
        case kMedicine: pickDropper(no, _redPoints.busy, _medicineMade, this); break;
        default: break;
    }
}

void CureWhiteWomanFrontNoseScene::onToolReset(int no, float duration) {
    switch (no) {
        case kTissue: putTissueAway(no); break;
        case kWaterGun:
            if (engine::Node* jet = find("waterParticle")) jet->setVisible(false);
            break;
        case kMedicine: resetDropper(no, duration); break;
        default: break;
    }
}

void CureWhiteWomanFrontNoseScene::onToolMatched(int no) {
    DragToRectTool* tool = getTool(no);
    engine::Node* node = toolNode(no);
    if (!tool || !node || tool->bLocked) return;
    switch (no) {
        case kPin: popBubble(no); break;
        case kTissue: {
            engine::Node* snot = findTarget("snatLayout");
            // The drops are wiped in the order of their tags, 1 and then 2, wherever in the nose
            // the tissue was matched. A missing drop returns before the wipe is started.
            engine::Node* drop = snot ? snot->getChildByTag(_snotIndex) : nullptr;
            if (!drop) return;
            drop->runAction(engine::FadeOut::create(1.6f));
            // The wipe ends after this method has returned, and its callback still hides the drop,
            // so a counted reference goes along with it.
            engine::RefPtr<engine::Node> keep(drop);
            wipeSpot(no, drop, {0.5f, 25.0f, 37.5f}, [this, no, keep] {
                armHint();
                resetPatientEyes();
                keep->setVisible(false);
                // The first drop only arms the tissue again for the second; the second one ends
                // the step.
                if (_snotIndex == 1) {
                    _snotIndex = 2;
                    reArm(no);
                } else {
                    unlockNextTool();
                    playParticle(_noseRect);
                }
                playSound(kGoodSound);
            }, nullptr);
            break;
        }
        case kWaterGun: washDirt(no); break;
        case kMedicine:
            if (!_medicineMade) return;
            dropOnSpot(no, _redPoints, {1.0f, 1.3f},
                       [this](int index) {
                           // Three drop sounds follow at 0.3, 0.6 and 0.9 s. Each has its own key,
                           // "delayDropSound1" to "delayDropSound3", so they are scheduled apart
                           // from each other.
                           for (int k = 1; k <= 3; ++k)
                               scheduleOnce([](float) { playSound("sound/drop.mp3"); }, 0.3f * k, numbered("delayDropSound%d", k));
                           engine::Node* point = _redPoints.nodes[static_cast<size_t>(index)];
                           // The point glows twice and is gone after four parts of 0.3 s, 1.2 s in
                           // all.
                           point->runAction(engine::Sequence::create(engine::DelayTime::create(0.3f), engine::FadeTo::create(0.3f, 180),
                                                                     engine::FadeTo::create(0.3f, 110), engine::FadeOut::create(0.3f)));
                       },
                       [this] {
                           playParticle(_noseRect);
                           unlockNextTool();
                       });
            break;
        case kForceps: {
            lockTool(no);
            engine::Node* tissue = toolNode(kTissue);
            const float right = tissue ? tissue->getContentSize().width / 2 : 0;
            // The forceps stop to the right of and above the nose: with a tissue 120 wide and
            // forceps 200 high that is 60 right and 50 up. Without a tissue node only the height
            // counts.
            const engine::Vec2 to = worldPosition(_noseRect) + engine::Vec2(right, node->getContentSize().height * 0.25f);
            slideTo(no, to, 0.5f, [this, no] {
                openMiniGame<NoseMazeGameScene>(getTool(no), static_cast<NoseMazeGameSceneDelegate*>(this));
                resetPatientEyes();
            });
            break;
        }
        default: break;
    }
}

void CureWhiteWomanFrontNoseScene::popBubble(int no) {
    lockTool(no);
    engine::Node* pin = toolNode(no);
    engine::Node* bubble = findTarget("bubble");
    // The pin stops below the bubble by 80% of its own height, 80 for a pin 100 high.
    const engine::Vec2 at = worldPosition(bubble) - engine::Vec2(0, pin->getContentSize().height * 0.8f);
    // The bubble bursts only when the pin has arrived, so the next tool stays closed during the
    // 0.2 s slide.
    slideTo(no, at, 0.2f, [this, no, bubble] {
        if (DragToRectTool* tool = getTool(no)) tool->backToOrigin();
        armHint();
        unlockNextTool();
        resetPatientEyes();
        playParticle(_noseRect);
        if (bubble) bubble->setVisible(false);
        playSound(kGoodSound);
        if (engine::Node* water = findTarget("water")) {
            water->setVisible(true);
            playOn(water, kSlugWater, "waterpop");
        }
        // The looped "snatScale" waits for the end of "snatOut" and takes over the timeline that
        // has played "bubbleScale" since initTools.
        playAnimationThen("snatOut", [this] {
            if (_scarTimeline) _scarTimeline->play("snatScale", true);
        });
    });
}

void CureWhiteWomanFrontNoseScene::washDirt(int no) {
    lockTool(no);
    engine::Node* gun = toolNode(no);
    engine::Node* dirt = findTarget(numbered("dirtnessLayout%d", _dirtIndex));
    if (!dirt) return;
    const engine::Size size = gun->getContentSize();
    // The dirt is used again after the slide, so the callback holds a counted reference to it.
    engine::RefPtr<engine::Node> keep(dirt);
    slideTo(no, worldPosition(dirt) + engine::Vec2(size.width * 0.5f, size.height * 0.2f), 0.2f, [this, no, keep] {
        keep->runAction(engine::FadeOut::create(1.0f));
        // Waits exactly as long as the fade, so the step moves on when the dirt can no longer be
        // seen.
        scheduleOnce([this, no](float) {
            if (engine::Node* jet = find("waterParticle")) jet->setVisible(false);
            armHint();
            // The first place leads to "dirtnessLayout2" with the same gun; the second unlocks the
            // dropper. In both cases the gun goes back to its origin.
            if (_dirtIndex == 1) {
                _dirtIndex = 2;
                reArm(no);
            } else {
                playParticle(_noseRect);
                unlockNextTool();
            }
            resetPatientEyes();
            if (DragToRectTool* tool = getTool(no)) tool->backToOrigin();
            playSound(kGoodSound);
        }, 1.0f, "washed");
    });
}

// ---- back from a game ------------------------------------------------------------------------------

void CureWhiteWomanFrontNoseScene::onBackFromMiniGame() {
    const int step = getStepCount();
    DragToRectTool* tool = getTool(step);
    if (!tool) return;
    if (step == kForceps) {
        // A skipped maze ends the treatment just like a finished one, but only a finished one gets
        // the particles.
        if (_mazeDone || _mazeSkipped) {
            finishLastStep(1.5f, "delayComplete");
            if (_mazeDone) playParticle(_noseRect);
            // No step follows, so the guide is turned off for the 1.5 s before the scene ends.
            guideEnabled = false;
        } else {
            reArm(step);
        }
        tool->backToOrigin();
    } else if (step == kMedicine && _medicineSkipped) {
        // The forceps still follow, so skipping the medicine opens the next tool and does not end
        // the treatment. The tool was fetched before the unlock, so the lock below closes the
        // dropper.
        unlockNextTool();
        playParticle(_noseRect);
        tool->bLocked = true;
    }
}
