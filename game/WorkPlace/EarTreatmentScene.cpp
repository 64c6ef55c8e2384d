#include "WorkPlace/EarTreatmentScene.h"

#include <algorithm>

#include "App/GameApplication.h"
#include "GamePlay/MakeMedicineScene.h"
#include "GamePlay/PuzzleGames.h"
#include "UICommon/GameGuideLayer.h"
#include "UICommon/SceneLayout.h"
#include "WorkPlace/NRListeninMainScene.h"
#include "WorkPlace/NeedleScarNode.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/ActionsComposite.h"
#include "engine/core/ActionsInstant.h"
#include "engine/core/ActionsInterval.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/layout/Timeline.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Sprite.h"

namespace {
constexpr float kCarrySeconds = 0.4f;
constexpr float kOntoEarSeconds = 0.5f;
constexpr float kFitSeconds = 0.5f;
constexpr float kEndDelay = 1.5f;
constexpr int kNeedles = 3;
constexpr const char* kDropperEmpty = "Images/gameplay/game/tools/tools_tj_1.png";
constexpr const char* kDropperFull = "Images/gameplay/game/tools/tools_tj_3.png";

void setPicture(engine::Node* node, const char* file) {
    if (auto* sprite = dynamic_cast<engine::Sprite*>(node)) sprite->setTexture(file);
}
}  // namespace

TreatmentScene::TreatmentFrame EarTreatmentScene::earFrame(const std::string& layout, int patientType, const char* background,
                                                           const char* panel, std::vector<ToolSpec> tools) {
    TreatmentFrame f = frameOf(Kind::ChainTreatment, layout, std::move(tools));
    f.background = background;
    f.patientPanel = panel;
    f.targetRoot.clear();  // the ear's places lie anywhere in the layer
    f.patientType = patientType;
    return f;
}

engine::Scene* EarTreatmentScene::nextScene() { return NRListeninMainScene::scene(listeningId()); }

unsigned int EarTreatmentScene::playEffect(const char* file, bool loop) {
    return engine::AudioEngine::getInstance()->playEffect(file, loop, 1.0f, 0.0f, 1.0f);
}

void EarTreatmentScene::moveAction(const std::string& name, const std::string& target) {
    engine::Node* node = find(name);
    engine::Node* to = find(target);
    if (!node || !to || !to->getParent()) return;
    const engine::Vec2 at = worldPosition(node);
    engine::RefPtr<engine::Node> keep(node);
    node->removeFromParentAndCleanup(false);
    to->getParent()->addChild(node);
    node->setPosition(to->getParent()->convertToNodeSpace(at));
    node->runAction(engine::MoveTo::create(kCarrySeconds, to->getPosition()));
}

void EarTreatmentScene::backMove(const std::string& name, const std::string& container) {
    engine::Node* node = find(name);
    engine::Node* into = find(container);
    if (!node || !into) return;
    const engine::Vec2 at = worldPosition(node);
    engine::RefPtr<engine::Node> keep(node);
    node->removeFromParentAndCleanup(false);
    into->addChild(node);
    node->setPosition(at);
}

engine::layout::Timeline* EarTreatmentScene::playOn(engine::Node* node, const char* layout, const char* animation, bool loop,
                                                    std::function<void()> atEnd) {
    engine::layout::Timeline* timeline = node ? scenelayout::timeline(layout) : nullptr;
    if (!timeline || !timeline->isAnimationInfoExists(animation)) {
        if (atEnd) atEnd();
        return nullptr;
    }
    node->runAction(timeline);
    if (atEnd) timeline->setAnimationEndCallFunc(animation, std::move(atEnd));
    timeline->play(animation, loop);
    return timeline;
}

std::function<void()> EarTreatmentScene::keepBelow(int no, float share, bool toOwnHeight) {
    return [this, no, share, toOwnHeight] {
        engine::Node* node = toolNode(no);
        engine::Vec2 at = worldPosition(node);
        if (at.y <= node->getBoundingBox().size.height * share) return;
        at.y = (toOwnHeight ? node->getContentSize().height : node->getBoundingBox().size.height) * share;
        node->setPosition(node->getParent()->convertToNodeSpace(at));
    };
}

std::function<void()> EarTreatmentScene::keepLeftOf(int no, float share) {
    return [this, no, share] {
        engine::Node* node = toolNode(no);
        engine::Vec2 at = worldPosition(node);
        if (at.x <= node->getBoundingBox().size.width * share) return;
        at.x = node->getBoundingBox().size.width * share;
        node->setPosition(node->getParent()->convertToNodeSpace(at));
    };
}

NeedleScarNode* EarTreatmentScene::getNeedleScar() const {
    for (const auto& [name, scar] : _scars)
        if (auto* needles = dynamic_cast<NeedleScarNode*>(scar)) return needles;
    return nullptr;
}

// ---- the water absorber ----------------------------------------------------------------------------

void EarTreatmentScene::absorbWater(int no, float delay, float restScale, const std::string& sparkle) {
    absorbWater(no, delay, restScale, sparkle, AbsorberPlace{}, nullptr);
}

void EarTreatmentScene::absorbWater(int no, float delay, float restScale, const std::string& sparkle, const AbsorberPlace& where,
                                    std::function<void()> done) {
    engine::Node* absorber = toolNode(no);
    if (!absorber || !lockTool(no)) return;
    const std::string name = absorber->getName();
    moveAction(name, where.place);
    scheduleOnce(
        [this, no, name, restScale, sparkle, where, done](float) {
            engine::Node* absorber = toolNode(no);
            engine::Node* work = find(where.working);
            if (absorber) absorber->setVisible(false);
            if (engine::Node* shown = find(where.shown)) shown->setVisible(true);
            if (work) work->setVisible(true);
            engine::layout::Timeline* timeline = playOn(work, where.layout, "play", false, [this, no, name, restScale, sparkle, where, done] {
                sparkleOn(sparkle);
                if (done) done();
                if (engine::Node* work = find(where.working)) work->setVisible(false);
                if (engine::Node* absorber = toolNode(no)) {
                    absorber->setScale(restScale);
                    absorber->setVisible(true);
                }
                backMove(name, "table");
                if (DragToRectTool* tool = getTool(no)) tool->backToOrigin();
                unlockNextTool();
                armHint();
            });
            if (timeline) timeline->setFrameEventCallFunc([this](const engine::layout::FrameEvent& e) { onFrameEvent(e); });
        },
        delay, "xishuiqi");
}

void EarTreatmentScene::onFrameEvent(const engine::layout::FrameEvent& event) {
    const std::string& e = event.name;
    if (e.rfind("soundPlay", 0) == 0) playEffect(kSuckingSound);
}

// ---- the puzzle box --------------------------------------------------------------------------------

void EarTreatmentScene::aimPuzzleBox(int no, EarPuzzleGameSceneDelegate* opener) {
    engine::Node* box = toolNode(no);
    engine::Node* ear = find("earRect");
    if (!box || !ear || !lockTool(no)) return;
    const engine::Vec2 onEar = worldPosition(ear) - engine::Vec2(box->getContentSize().width * 0.05f, 0);
    slideTo(no, onEar, kOntoEarSeconds, [this, no, opener] { openMiniGame<EarPuzzleGameScene>(getTool(no), opener); });
}

// ---- the hearing aid -------------------------------------------------------------------------------

void EarTreatmentScene::showHearingAid() { playOn(find("ZhuTingNode"), kHearingAidLayout, "eye", true); }

void EarTreatmentScene::fitHearingAid(int no, const std::string& sparkle, bool withSound) {
    engine::Node* aid = find("ZhuTingNode");
    engine::Node* place = find("body_rw2_ed_3_31");
    if (!lockTool(no)) return;
    if (aid) aid->stopAllActions();  // the "eye" loop ends
    slideTo(no, place ? worldPosition(place) : worldPosition(toolNode(no)), kFitSeconds, [this, sparkle, withSound] {
        playOn(find("ZhuTingNode"), kHearingAidLayout, "equip", false, [this, sparkle, withSound] {
            sparkleOn(sparkle);
            if (withSound) playSound(kGoodSound);
            finishLastStep(kEndDelay, "delayComplete");
        });
    });
}

// ---- the tweezers ----------------------------------------------------------------------------------

void EarTreatmentScene::initNeedles(const std::string& scarName, int tweezersNo, const std::string& key) {
    auto* needles = dynamic_cast<NeedleScarNode*>(find(scarName));
    if (!needles) return;
    needles->initOnTransitionEnd();
    addScar(key.empty() ? scarName : key, needles, 1);
    engine::Node* tweezers = find(treatment().tools[static_cast<size_t>(tweezersNo - 1)].node);
    GameGuideLayer* guides = dynamic_cast<GameGuideLayer*>(find("GameGuideLayer"));
    if (!guides || !tweezers) return;
    for (int k = 1; k <= kNeedles; ++k) {
        const std::string name = numbered("needle%d", k);
        if (engine::Node* needle = find(name)) guides->showMoveGuide(worldPosition(tweezers), worldPosition(needle), name);
    }
}

int EarTreatmentScene::heldNeedleTag() const {
    NeedleScarNode* needles = getNeedleScar();
    const int tag = needles ? needles->getCurNeedleTagNum() : 1;
    return tag >= 1 && tag <= kNeedles ? tag : 1;
}

void EarTreatmentScene::moveTweezers(int no, const std::string& trayName, int jawTag, std::function<void()> allOut) {
    engine::Node* tweezers = toolNode(no);
    NeedleScarNode* needles = getNeedleScar();
    if (!tweezers || !needles) return;
    const engine::Vec2 tip = worldPosition(tweezers) + engine::Vec2(0, tweezers->getContentSize().height / 2);
    engine::Node* jaw = tweezers->getChildByTag(jawTag);
    if (!_holdingNeedle) {
        if (!needles->fadePointsInRect(tip)) return;
        if (engine::Node* held = tweezers->getChildByTag(heldNeedleTag())) held->setVisible(true);
        if (jaw) jaw->setRotation(-3);
        _holdingNeedle = true;
        playAnimation("pop");
        playSound(kTouchSound);
        return;
    }
    engine::Node* tray = find(trayName);
    const int tag = heldNeedleTag();
    engine::Node* held = tweezers->getChildByTag(tag);
    if (!tray || !held || !DragToRectTool::getWorldBoundingBox(tray).containsPoint(tip)) return;
    const int left = needles->getUnCompleteCount();
    engine::Node* place = tray->getChildByTag(left);
    _holdingNeedle = false;
    if (jaw) jaw->setRotation(0);
    // In the tray it takes a tag of its own, so that the tray's places keep theirs.
    tossIntoTray(held, tray, 100 + tag, 90, place ? place->getPosition() : engine::Vec2(), place != nullptr, [this, left, allOut] {
        playAnimation("back");
        if (left <= 1) {
            if (allOut) allOut();
        } else {
            playSound("sound/ointment.mp3");
        }
        if (NeedleScarNode* needles = getNeedleScar()) needles->setUnCompleteCount(left - 1);
    });
}

void EarTreatmentScene::letGoTweezers(int no, int jawTag) {
    engine::Node* tweezers = toolNode(no);
    if (!tweezers || !_holdingNeedle) return;
    _holdingNeedle = false;
    if (engine::Node* held = tweezers->getChildByTag(heldNeedleTag())) held->setVisible(false);
    if (engine::Node* jaw = tweezers->getChildByTag(jawTag)) jaw->setRotation(0);
    if (NeedleScarNode* needles = getNeedleScar()) needles->cancel();
    playAnimation("back");
}

// ---- the medicine dropper --------------------------------------------------------------------------

int EarTreatmentScene::Spots::openAt(const engine::Vec2& world) const {
    for (engine::Node* spot : nodes) {
        const int tag = spot->getTag();
        if (tag < 1 || tag > static_cast<int>(done.size()) || done[static_cast<size_t>(tag - 1)]) continue;
        if (DragToRectTool::getWorldBoundingBox(spot).containsPoint(world)) return tag;
    }
    return 0;
}

int EarTreatmentScene::Spots::firstOpen() const {
    for (size_t i = 0; i < done.size(); ++i)
        if (!done[i]) return static_cast<int>(i) + 1;
    return 0;
}

void EarTreatmentScene::collectSpots(Spots& spots, const char* format, int count, engine::Node* guideFrom, const engine::Vec2& fromOffset) {
    spots.nodes.clear();
    spots.done.assign(static_cast<size_t>(count), false);
    spots.busy = false;
    spots.format = format;
    spots.guide = numbered(format, 1);
    auto* guides = dynamic_cast<GameGuideLayer*>(find("GameGuideLayer"));
    for (int n = 1; n <= count; ++n) {
        const std::string name = numbered(format, n);
        engine::Node* spot = find(name);
        if (!spot) continue;
        spots.nodes.push_back(spot);
        if (guides && guideFrom) guides->showMoveGuide(worldPosition(guideFrom) + fromOffset, worldPosition(spot), name);
    }
}

ClinicWorkScene::ToolPlay EarTreatmentScene::dropperPlay(int no, Spots& drops, const bool& made, MakeMedicineSceneDelegate* opener,
                                                         const char* dropLayout, bool fadeWithTheDrop, std::function<void()> allDone,
                                                         std::function<void()> back) {
    Spots* state = &drops;  // members of this scene, which its tools' plays do not outlive
    const bool* filled = &made;
    return {.picked =
                [this, no, state, filled, opener] {
                    scaleTool(no, 1.0f)();
                    pickDropper(no, *state, *filled, opener);
                },
            .matched =
                [this, no, state, dropLayout, fadeWithTheDrop, allDone] {
                    dropOnSpot(no, *state, dropLayout, fadeWithTheDrop, [this, no, allDone](bool left) {
                        DragToRectTool* tool = getTool(no);
                        if (left) {
                            if (tool) tool->setBEnable(true);
                            armHint();
                            return;
                        }
                        if (tool) tool->bLocked = true;
                        if (allDone) allDone();
                    });
                },
            .reset = [this, no](float duration) { resetDropper(no, duration); },
            .back = std::move(back)};
}

void EarTreatmentScene::pickDropper(int no, Spots& drops, bool made, MakeMedicineSceneDelegate* opener) {
    drops.busy = false;
    engine::Node* dropper = toolNode(no);
    if (!dropper) return;
    if (made) {
        setPicture(dropper, kDropperFull);
        dropper->setRotation(30);
        return;
    }
    openMiniGame<MakeMedicineScene>(getTool(no), opener);
}

void EarTreatmentScene::resetDropper(int no, float duration) {
    engine::Node* dropper = toolNode(no);
    if (!dropper) return;
    engine::RefPtr<engine::Node> keep(dropper);
    dropper->runAction(engine::Sequence::create(engine::DelayTime::create(duration), engine::CallFunc::create([keep] {
                                                    setPicture(keep.get(), kDropperEmpty);
                                                    keep->setRotation(0);
                                                })));
}

void EarTreatmentScene::dropOnSpot(int no, Spots& drops, const char* dropLayout, bool fadeWithTheDrop, std::function<void(bool)> dropped) {
    DragToRectTool* tool = getTool(no);
    engine::Node* dropper = toolNode(no);
    if (!tool || !dropper || drops.busy) return;
    const int tag = drops.openAt(worldPosition(dropper));
    if (tag == 0) return;
    drops.busy = true;
    drops.done[static_cast<size_t>(tag - 1)] = true;
    tool->setBEnable(false);
    const engine::Size size = dropper->getContentSize();
    const engine::Vec2 above = worldPosition(drops.nodes[static_cast<size_t>(tag - 1)]) + engine::Vec2(size.width, size.height * 1.3f);
    engine::Node* spot = find(numbered("spots_%d", tag));
    Spots* state = &drops;  // a member of this scene, which the dropper's actions do not outlive
    auto home = [this, no, state, spot, fadeWithTheDrop, dropped] {
        if (spot && !fadeWithTheDrop) spot->runAction(engine::FadeOut::create(0.3f));
        if (DragToRectTool* tool = getTool(no)) tool->backToOrigin();
        scheduleOnce(
            [this, no, state, dropped](float) {
                engine::Node* dropper = toolNode(no);
                setPicture(dropper, kDropperEmpty);
                if (dropper) dropper->setRotation(0);
                const int open = state->firstOpen();
                if (open) state->guide = numbered(state->format.c_str(), open);
                if (dropped) dropped(open != 0);
            },
            0.3f, "dropperHome");
    };
    slideTo(no, above, 0.6f, [this, dropLayout, spot, fadeWithTheDrop, home] {
        playOn(find("dropMedicineNode"), dropLayout, "drop", false, home);
        if (spot && fadeWithTheDrop)
            spot->runAction(engine::Sequence::create(engine::DelayTime::create(0.3f), engine::FadeTo::create(0.3f, 180),
                                                     engine::FadeTo::create(0.3f, 110), engine::FadeOut::create(0.3f)));
    });
}

// ---- the laser -------------------------------------------------------------------------------------

void EarTreatmentScene::initPustules(Laser& laser, float burnSeconds) {
    laser = Laser{};
    laser.burnSeconds = burnSeconds;
    if (engine::Node* panel = find("pustulePanel"))
        for (int tag = 1; tag <= 4; ++tag)
            if (engine::Node* p = panel->getChildByTag(tag)) laser.pustules.push_back(p);
    Laser* state = &laser;  // a member of this scene, which its own timer does not outlive
    schedule([this, state](float dt) { burn(*state, dt); }, kGuideTick, "clearDotUpdate");
}

engine::Node* EarTreatmentScene::pustule(const Laser& laser, int tag) const {
    for (engine::Node* p : laser.pustules)
        if (p->getTag() == tag) return p;
    return nullptr;
}

void EarTreatmentScene::pickLaser(Laser& laser) {
    laser.released = false;
    if (engine::Node* beam = find("laser")) beam->setVisible(true);
    laser.holding = playEffect("sound/laserHolding.mp3", true);
}

void EarTreatmentScene::releaseLaser(Laser& laser) {
    if (engine::Node* beam = find("laser")) beam->setVisible(false);
    engine::AudioEngine* audio = engine::AudioEngine::getInstance();
    if (laser.holding) audio->stopEffect(laser.holding);
    if (laser.firing) audio->stopEffect(laser.firing);
    laser.holding = laser.firing = 0;
    stopPustule(laser, laser.current);
    laser.current = 0;
    laser.released = true;
}

void EarTreatmentScene::stopPustule(Laser& laser, int tag) {
    engine::Node* p = pustule(laser, tag);
    if (!p) return;
    p->stopAllActions();
    p->setScale(1.0f);
    if (engine::Node* flash = p->getParent()->getChildByTag(tag + 4)) {
        flash->stopAllActions();
        flash->setVisible(false);
    }
}

void EarTreatmentScene::moveLaser(Laser& laser) {
    engine::Node* beam = find("laser");
    if (!beam) return;
    const engine::Vec2 point = worldPosition(beam);
    engine::AudioEngine* audio = engine::AudioEngine::getInstance();
    for (engine::Node* p : laser.pustules) {
        engine::Node* area = p->getParent()->getChildByName(numbered("rect%d", p->getTag()));
        if (!area || !DragToRectTool::getWorldBoundingBox(area).containsPoint(point)) continue;
        const int tag = p->getTag();
        if (tag == laser.current) return;
        // Straight on from one pustule to another: the one before keeps burning until the beam leaves.
        laser.previous = laser.current ? laser.current : tag;
        laser.current = tag;
        if (engine::Node* flash = p->getParent()->getChildByTag(tag + 4)) {
            std::vector<engine::FiniteTimeAction*> blinks;
            for (int k = 0; k < 3; ++k) {
                blinks.push_back(engine::Show::create());
                blinks.push_back(engine::DelayTime::create(0.1f));
                blinks.push_back(engine::Hide::create());
                blinks.push_back(engine::DelayTime::create(0.1f));
            }
            flash->runAction(engine::Sequence::create(blinks));
        }
        p->runAction(engine::RepeatForever::create(
            engine::Sequence::create(engine::ScaleTo::create(0.1f, 0.8f), engine::ScaleTo::create(0.1f, 1.0f))));
        if (laser.holding) audio->stopEffect(laser.holding);
        laser.holding = 0;
        laser.firing = playEffect("sound/laserCharingAndFire.mp3");
        return;
    }
    if (!laser.current) return;
    if (laser.firing) audio->stopEffect(laser.firing);
    laser.firing = 0;
    stopPustule(laser, laser.current);
    if (laser.previous != laser.current) stopPustule(laser, laser.previous);
    laser.holding = playEffect("sound/laserHolding.mp3", true);
    laser.current = 0;
}

void EarTreatmentScene::burn(Laser& laser, float dt) {
    engine::Node* p = pustule(laser, laser.current);
    if (!p) {
        laser.countdown = laser.burnSeconds;
        return;
    }
    laser.countdown -= dt;
    if (laser.countdown >= 0) return;
    // The pustule bursts.
    p->stopAllActions();
    laser.pustules.erase(std::find(laser.pustules.begin(), laser.pustules.end(), p));
    if (engine::ParticleSystem* burst = engine::ParticleSystem::create("Particles/PhymaExplode.plist")) {
        burst->setAutoRemoveOnFinish(true);
        burst->setPosition(p->getPosition());
        p->getParent()->addChild(burst);
    }
    p->setVisible(false);
    Laser* state = &laser;
    scheduleOnce(
        [this, state](float) {
            if (state->pustules.empty()) pustulesGone();
        },
        0.5f, numbered("checkComplete%d", p->getTag()));
    laser.current = 0;
    engine::AudioEngine* audio = engine::AudioEngine::getInstance();
    if (laser.firing) audio->stopEffect(laser.firing);
    laser.firing = 0;
    laser.holding = playEffect("sound/laserHolding.mp3", true);
}

// ---- the water gun ---------------------------------------------------------------------------------

void EarTreatmentScene::flushEar(int no, float restScale, const char* sound, std::function<void()> done) {
    engine::Node* gun = toolNode(no);
    if (!gun || !lockTool(no)) return;
    const std::string name = gun->getName();
    moveAction(name, "shuiqiang");
    scheduleOnce(
        [this, no, name, restScale, sound, done](float) {
            engine::Node* flow = find("FlowNode");
            if (flow) flow->setVisible(true);
            for (int k = 1; k <= 3; ++k)
                if (engine::Node* dirt = find(numbered("edwt_wt_qx_%d", k))) dirt->runAction(engine::FadeOut::create(0.5f));
            if (sound) playSound(sound);
            playOn(flow, "Ccs/WorkPlace/ScarNode/FlowNode.csb", "water", false, [this, no, name, restScale, done] {
                unlockNextTool();
                armHint();
                if (engine::Node* gun = toolNode(no)) gun->setScale(restScale);
                if (engine::Node* flow = find("FlowNode")) flow->setVisible(false);
                backMove(name, "table");
                if (DragToRectTool* tool = getTool(no)) tool->backToOrigin();
                if (done) done();
            });
        },
        0.5f, "shuiqiang");
}
