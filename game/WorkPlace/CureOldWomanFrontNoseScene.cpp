/*
 * Runs a nose treatment whose steps differ in when they do their work: the tweezers and the laser
 * act while they are dragged, the pepper, the injector and the magnifier once they reach their
 * target. onFirstEntry and initScars prepare the insects, the pus spots and the bumps that the
 * later hooks rely on. _holdingInsect splits the tweezers' movement into catching and dropping.
 * Steps end through unlockNextTool, mostly in delayed callbacks, and the magnifier's game closes
 * the scene if it was won.
 */
#include "WorkPlace/CureOldWomanFrontNoseScene.h"

#include <algorithm>

#include "App/GameApplication.h"
#include "Framework/QPCcsReader.h"
#include "GamePlay/MouthLaserScene.h"
#include "UICommon/CommonUILayer.h"
#include "UICommon/GameGuideLayer.h"
#include "WorkPlace/NeedleScarNode.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/ActionsComposite.h"
#include "engine/core/ActionsInstant.h"
#include "engine/core/ActionsInterval.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/layout/Timeline.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Button.h"

QP_CCS_READER(CureOldWomanFrontNoseScene);

namespace {
constexpr int kJaw = 3;  // the tweezers' jaw, beside the insects tagged 1 and 2

engine::AudioEngine* audio() { return engine::AudioEngine::getInstance(); }
}  // namespace

bool CureOldWomanFrontNoseScene::init() {
    if (!NoseTreatmentSceneOf::init()) return false;
    // Gives the injector step a guide name from the start; guideNameForStep returns this field,
    // and pointAtFirstOpen is called on the spots after each injection but the last.
    _pus.guide = "nongRect_1";
    return true;
}

const TreatmentScene::TreatmentFrame& CureOldWomanFrontNoseScene::treatment() const {
    // Built once and shared by every instance. The order of the list has to agree with kTweezers =
    // 1 to kMagnifier = 5.
    static const TreatmentFrame frame = noseFrame(kLayout, 2, "qt_bg_6_1", true,
                                                  {{"niezi", "nongbaoRect"},
                                                   {"pepper", "pepperRect"},
                                                   {"injector", "nongbaoRect"},
                                                   {"NRtool5", "liziNode"},
                                                   {"magnifier", "fangdajingRect"}});
    return frame;
}

void CureOldWomanFrontNoseScene::onFirstEntry() {
    NoseTreatmentSceneOf::onFirstEntry();
    _holdingInsect = _mouthLaserDone = false;
    // The bar's next button shows here, and does nothing.
    if (auto* bar = dynamic_cast<CommonUILayer*>(find("CommonUILayer")))
        if (engine::ui::Button* next = bar->getNextButton()) {
            next->setVisible(true);
            next->addClickEventListener([](engine::Ref*) {});
        }
    initPustules(_laser, nullptr, kBurnSeconds);  // the bumps are found with the scars
}

void CureOldWomanFrontNoseScene::initScars() {
    // Null if the node is absent or is no NeedleScarNode. The scene then logs it and carries on,
    // and the code that uses _worms checks for null.
    _worms = dynamic_cast<NeedleScarNode*>(findTarget("wormNode"));
    if (_worms) {
        _worms->setTotalCount(2);
        _worms->initOnTransitionEnd();
        addScar("wormNode", _worms, 1);
        if (engine::layout::Timeline* crawl = timelineOn(_worms, "Ccs/WorkPlace/ScarNode/WormNode.csb")) crawl->play("insect", true);
        _worms->setVisible(true);
        const char* moves[2] = {"Ccs/WorkPlace/ScarNode/FlyNode.csb", "Ccs/WorkPlace/ScarNode/CrawlerNode.csb"};
        // Names count from 1 and the array from 0: "needle1" takes moves[0], the fly, and
        // "needle2" takes moves[1], the crawler.
        for (int k = 1; k <= 2; ++k)
            if (engine::layout::Timeline* move = timelineOn(_worms->getChildByName(numbered("needle%d", k)), moves[k - 1]))
                move->play("animation0", true);
    } else {
        engine::log("nose treatment %s: no \"wormNode\"", kLayout);
    }
    engine::Node* injector = find("injector");
    const engine::Size size = injector ? injector->getContentSize() : engine::Size();
    collectSpots(_pus, "nongRect_%d", 3, injector, engine::Vec2(size.width / 2, -size.height / 2), engine::Vec2(0.3f, 0.3f));
    collectPustules(_laser, findTarget("hzPanel"));
}

void CureOldWomanFrontNoseScene::addGuides(GameGuideLayer* guides) {
    engine::Node* tweezers = find("niezi");
    // Each guide is given its insect's own name. Without tweezers there is no starting point, so
    // the loop does not run at all.
    for (int k = 1; k <= 2 && tweezers; ++k) {
        const std::string name = numbered("needle%d", k);
        if (engine::Node* insect = findTarget(name)) guides->showMoveGuide(worldPosition(tweezers), worldPosition(insect), name);
    }
}

std::string CureOldWomanFrontNoseScene::guideNameForStep(int step) {
    // NeedleScarNode supplies the name here, so the hint depends on its state rather than on a
    // fixed target.
    if (step == kTweezers) return _worms ? _worms->getGuideNodeName() : std::string();
    if (step == kInjector) return _pus.guide;
    return NoseTreatmentSceneOf::guideNameForStep(step);
}

void CureOldWomanFrontNoseScene::showMoveGuide() {
    if (getStepCount() != kLaser) return NoseTreatmentSceneOf::showMoveGuide();
    GameGuideLayer* guides = getGuideLayer();
    engine::Node* gun = toolNode(kLaser);
    if (!guides || !gun) return;
    // Old guides are hidden before the check for bumps, so none stays on screen once the last bump
    // is gone.
    guides->hideAll();
    if (_laser.pustules.empty()) return;
    // From the gun, held low, to the first bump left.
    const engine::Vec2 from = worldPosition(gun) - engine::Vec2(0, gun->getContentSize().height * gun->getScaleY() * 0.1f);
    guides->showMoveGuide(from, worldPosition(_laser.pustules.front()), _laser.pustules.front()->getName());
}

// ---- the tools -------------------------------------------------------------------------------------

void CureOldWomanFrontNoseScene::onToolPicked(int no) {
    engine::Node* node = toolNode(no);
    if (!node) return;
    node->setScale(1.0f);
    if (no == kInjector) pickInjector(no, _pus);
    if (no == kLaser) pickLaser(_laser);
}

void CureOldWomanFrontNoseScene::resetTool(int no, float duration) {
    NoseTreatmentSceneOf::resetTool(no, duration);
    // Set after the base reset so that the 5 s stand, whatever countdown the base leaves behind.
    if (no == kInjector) guideCountdown = kIdleAfterInjection;
}

engine::Node* CureOldWomanFrontNoseScene::heldInsect(engine::Node* tweezers) const {
    // Without _worms, or with a number outside 1 to 3, child 1 is used; a current number of 0
    // therefore gives 1.
    const int tag = _worms ? _worms->getCurNeedleTagNum() : 1;
    return tweezers->getChildByTag(tag >= 1 && tag <= 3 ? tag : 1);
}

void CureOldWomanFrontNoseScene::onToolReset(int no, float) {
    engine::Node* node = toolNode(no);
    if (!node) return;
    switch (no) {
        case kTweezers:
            node->setScale(0.6f);
            // Only for tweezers let go before reaching the tray. After a drop on the tray the flag
            // is already false, and this part is skipped.
            if (_holdingInsect) {
                // The insect goes back into the nose.
                _holdingInsect = false;
                // The insect is looked up before cancel is called, because heldInsect asks _worms
                // for the current number.
                if (engine::Node* insect = heldInsect(node)) insect->setVisible(false);
                if (engine::Node* jaw = node->getChildByTag(kJaw)) jaw->setRotation(0);
                if (_worms) _worms->cancel();
                playAnimation("back");
            }
            break;
        case kPepper: node->setScale(0.6f); break;
        case kInjector: node->setScale(1.0f); break;
        case kLaser:
            node->setScale(0.6f);
            releaseLaser(_laser);
            break;
        case kMagnifier: node->setScale(0.75f); break;
        default: break;
    }
}

void CureOldWomanFrontNoseScene::onToolMoved(int no) {
    if (no == kTweezers) moveTweezers(toolNode(no));
    if (no == kLaser) {
        // keepBelow returns a function that is called at once. It comes before moveLaser so that
        // the bumps are tested against the gun's corrected position.
        keepBelow(no, 0.8f)();  // the gun stays low
        moveLaser(_laser);
    }
}

void CureOldWomanFrontNoseScene::moveTweezers(engine::Node* tweezers) {
    if (!tweezers || !_worms) return;
    // The tip is half the scaled height above the tweezers' position: 200 high at scale 1 puts it
    // 100 higher. Both catching and dropping are tested with this point.
    const engine::Vec2 tip = worldPosition(tweezers) + engine::Vec2(0, tweezers->getContentSize().height * tweezers->getScaleY() / 2);
    // While an insect is held, each move only checks whether the tip is over the tray; no second
    // insect can be caught until this one is dropped.
    if (_holdingInsect) {
        engine::Node* tray = find("tray");
        if (!tray || !DragToRectTool::getWorldBoundingBox(tray).containsPoint(tip)) return;
        engine::Node* insect = heldInsect(tweezers);
        if (!insect) return;
        // The first insect lands on the tray's place 2, the second on place 1.
        const int left = _worms->getUnCompleteCount();
        _worms->setUnCompleteCount(left - 1);
        engine::Node* place = tray->getChildByTag(left);
        // Cleared before the toss begins, so letting go of the tweezers while the insect is in the
        // air does not send it back into the nose.
        _holdingInsect = false;
        if (engine::Node* jaw = tweezers->getChildByTag(kJaw)) jaw->setRotation(0);
        // Whether the place exists is passed separately, since a default position alone could not
        // be told from a real one at the origin. The callback keeps the old value of left, because
        // the count has already been lowered.
        tossIntoTray(insect, tray, 10 + insect->getTag(), 90, place ? place->getPosition() : engine::Vec2(), place != nullptr, [this, left] {
            playAnimation("back");
            // After the first insect left is 2, so only a sound plays and the tweezers stay in
            // use. After the second it is 1, and the pepper is unlocked.
            if (left >= 2) {
                playSound("sound/ointment.mp3");
                return;
            }
            unlockNextTool();
            armHint();
            playParticle(_sparkle);
        });
        return;
    }
    // False means nothing was caught at the tip. The current number is read only after a catch, as
    // it then selects the sound and the picture on the tweezers.
    if (!_worms->fadePointsInRect(tip)) return;
    const int tag = _worms->getCurNeedleTagNum();
    const int shown = tag >= 1 && tag <= 3 ? tag : 1;
    playSound(numbered("sound/virusDead%d.mp3", shown).c_str());
    if (engine::Node* insect = tweezers->getChildByTag(shown)) insect->setVisible(true);
    if (engine::Node* jaw = tweezers->getChildByTag(kJaw)) jaw->setRotation(-3);
    // From here on moveTweezers takes the tray branch, and onToolReset knows there is an insect to
    // put back.
    _holdingInsect = true;
    playAnimation("pop");
    playSound(kTouchSound);
}

void CureOldWomanFrontNoseScene::pustulesGone() {
    DragToRectTool* gun = getTool(kLaser);
    if (!gun || gun->bLocked) return;  // the step is over already
    // A gun still in the player's hand is locked and sent home right away. One already let go is
    // locked in the delayed callback instead.
    if (!_laser.released) {
        gun->bLocked = true;
        gun->backToOrigin();
    }
    if (gun->getBaseNode()) gun->getBaseNode()->setScale(0.65f);
    if (engine::Node* beam = find("laser")) beam->setVisible(false);
    playParticle(_sparkle);
    disarmHint();
    // The magnifier is unlocked 1 s later. Sound effects are stopped just before that, and this
    // stops all effects playing at that moment, not only the gun's.
    scheduleOnce([this](float) {
        if (_laser.released) lockTool(kLaser);
        audio()->stopAllEffects();
        unlockNextTool();
    }, 1.0f, "buyidong");
}

void CureOldWomanFrontNoseScene::onToolMatched(int no) {
    DragToRectTool* tool = getTool(no);
    engine::Node* node = toolNode(no);
    if (!tool || !node || tool->bLocked) return;
    switch (no) {
        case kPepper: shakePepper(no); break;
        case kInjector:
            // After an injection that is not the last, the guide moves to the first open spot and
            // waits 5 s. After the last one it waits only 1 s, so the hint for the laser comes
            // sooner.
            inject(no, _pus, injection(0.25f, 0.0f, 0.4f), [this, no](bool last) {
                guideEnabled = true;
                if (!last) {
                    _pus.pointAtFirstOpen();
                    guideCountdown = kIdleAfterInjection;
                    return;
                }
                guideCountdown = 1.0f;
                playParticle(_sparkle);
                unlockNextTool();
                if (engine::Node* injector = toolNode(no)) injector->setScale(1.0f);
            });
            break;
        case kMagnifier:
            // Locked before the game opens; onBackFromMiniGame re-arms the magnifier if the game
            // was not won.
            lockTool(no);
            openMiniGame<MouthLaserScene>(tool, static_cast<MouthLaserSceneDelegate*>(this));
            break;
        default: break;  // the tweezers and the laser work as they move
    }
}

void CureOldWomanFrontNoseScene::shakePepper(int no) {
    lockTool(no);
    engine::Node* pepper = toolNode(no);
    engine::Node* over = find("tools_hjf_4_1");
    // MoveTo works in the parent's space, so the world position is converted first. Without the
    // target node or a parent, the shaker tips over where it is.
    const engine::Vec2 to = over && pepper->getParent() ? pepper->getParent()->convertToNodeSpace(worldPosition(over)) : pepper->getPosition();
    // The callbacks below hold this reference, so the tool stays alive until the whole chain has
    // run.
    engine::RefPtr<DragToRectTool> keep(getTool(no));
    // The shaker turns for 0.5 s and moves for 0.5 s, so the dust starts after about 1 s. The rest
    // waits for the dust's "pop" to end.
    pepper->runAction(engine::Sequence::create(
        engine::RotateTo::create(0.5f, 125), engine::MoveTo::create(0.5f, to), engine::CallFunc::create([this, keep] {
            engine::Node* dust = find("pepperNode");
            if (dust) {
                dust->setVisible(true);
                dust->setOpacity(255);
            }
            keep->getBaseNode()->setOpacity(0);
            playOn(dust, "Ccs/WorkPlace/ScarNode/PepperNode.csb", "pop", false, [this, keep, dust] {
                engine::Node* shaker = keep->getBaseNode();
                shaker->runAction(engine::Sequence::create(
                    engine::CallFunc::create([this, keep, dust] {
                        // The trip home starts while the shaker is still fully transparent, and
                        // its opacity is restored right after.
                        keep->backToOrigin();
                        keep->getBaseNode()->setOpacity(255);
                        if (dust) dust->setVisible(false);
                        engine::Node* water = find("bitishui");
                        if (water) {
                            water->setVisible(true);
                            if (engine::Node* drops = water->getChildByName("water"))
                                for (int k = 1; k <= 3; ++k)
                                    if (engine::Node* drop = drops->getChildByTag(k)) drop->setVisible(true);
                        }
                        if (FrontNosePatientNode* patient = getPatient()) {
                            patient->sneeze();
                            patient->setScarPanelVisible();
                        }
                        // The water animation begins 0.4 s after the sneeze, and only its end
                        // unlocks the injector. The shaker turns back from 125 degrees to 0 in the
                        // meantime, independently of this.
                        scheduleOnce([this, water](float) {
                            playOn(water, "Ccs/WorkPlace/ScarNode/SlugWaterNode.csb", "waterpop", false, [this] {
                                playParticle(_sparkle);
                                unlockNextTool();
                                armHint();
                            });
                        }, 0.4f, "penti");
                    }),
                    engine::CallFunc::create([shaker] { shaker->setScale(0.6f); }), engine::RotateTo::create(0.5f, 0)));
            });
        })));
}

// ---- back from the game ----------------------------------------------------------------------------

void CureOldWomanFrontNoseScene::onBackFromMiniGame() {
    DragToRectTool* magnifier = getTool(kMagnifier);
    // A return during another step, or without a magnifier, is ignored.
    if (getStepCount() != kMagnifier || !magnifier) return;
    // A win waits 0.5 s, plays "tabkeOut" and only then calls nextCallback, so the table has left
    // before the scene moves on. There is no skip flag here: without a win the magnifier is
    // re-armed.
    if (_mouthLaserDone) {
        scheduleOnce([this](float) {
            playAnimationThen("tabkeOut", [this] { nextCallback(nullptr); });
        }, 0.5f, "yanchiyixia");
    } else {
        reArm(kMagnifier);
    }
    if (magnifier->getBaseNode()) magnifier->getBaseNode()->setScale(0.6f);
    // The magnifier goes home after a win as well as before another try.
    magnifier->backToOrigin();
    armHint();
}
