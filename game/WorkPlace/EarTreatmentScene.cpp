/*
 * Plays the tool steps that the ear treatments share. A step usually locks its tool, moves it onto
 * a named node of the layout and starts a timeline there, and the timeline's end callback puts the
 * tool back and hands on to the next one. The callbacks of the absorber and the water gun look
 * their nodes up again by name or tool number, because the tool changes parent on the way.
 * Tweezers and dropper differ: they are returned as a ToolPlay, a set of handlers for picking up,
 * moving or matching, and letting go. The dropper's progress lives in a Spots object owned by the
 * scene.
 */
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
// Shorter than the 0.5 s that flushEar waits, so the gun has arrived before the water starts.
constexpr float kCarrySeconds = 0.4f;
constexpr float kOntoEarSeconds = 0.5f;
constexpr float kFitSeconds = 0.5f;
constexpr float kEndDelay = 1.5f;
// Has to agree with the needle count in needleTweezers, which is also 3.
constexpr int kNeedles = 3;

// A null node, or one that is not a Sprite, is left alone, so callers need not check.
void setPicture(engine::Node* node, const char* file) {
    if (auto* sprite = dynamic_cast<engine::Sprite*>(node)) sprite->setTexture(file);
}
}  // namespace

// The order of `tools` fixes the tool numbers: they count from 1, and initNeedles reads tool n
// from entry n - 1.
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

// The node joins the target's parent because the target's position is given in that parent's
// coordinates, which MoveTo can then use directly. If either node is missing, or the target has no
// parent, nothing moves.
void EarTreatmentScene::moveAction(const std::string& name, const std::string& target) {
    engine::Node* node = find(name);
    engine::Node* to = find(target);
    if (!node || !to || !to->getParent()) return;
    const engine::Vec2 at = worldPosition(node);
    // Removal drops the old parent's reference; this one keeps the node alive until addChild takes
    // its own.
    engine::RefPtr<engine::Node> keep(node);
    node->removeFromParentAndCleanup(false);
    to->getParent()->addChild(node);
    // The world position was read before the removal, so converting it into the new parent keeps
    // the node at the same place on screen and the move starts without a jump.
    node->setPosition(to->getParent()->convertToNodeSpace(at));
    node->runAction(engine::MoveTo::create(kCarrySeconds, to->getPosition()));
}

// Both users in this class call backToOrigin straight afterwards, so the position set here is only
// where the way home begins.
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

// Searches by type, since initNeedles may register the scar under a key other than its node name.
// Gives null while no needle scar is registered.
NeedleScarNode* EarTreatmentScene::getNeedleScar() const {
    for (const auto& [name, scar] : _scars)
        if (auto* needles = dynamic_cast<NeedleScarNode*>(scar)) return needles;
    return nullptr;
}

// ---- the water absorber ----------------------------------------------------------------------------

void EarTreatmentScene::absorbWater(int no, float delay, float restScale, const std::string& sparkle) {
    // With the default place the absorber is carried to the same node, "xishuiqi", on which the
    // timeline then plays.
    absorbWater(no, delay, restScale, sparkle, AbsorberPlace{}, nullptr);
}

// Runs in three stages: lock and carry, then after `delay` swap the tool for the working picture,
// then at the timeline's end swap back and go home. `delay` should cover the 0.4 s carry, or the
// absorber vanishes before it arrives.
void EarTreatmentScene::absorbWater(int no, float delay, float restScale, const std::string& sparkle, const AbsorberPlace& where,
                                    std::function<void()> done) {
    engine::Node* absorber = toolNode(no);
    // The node is checked first, so a missing absorber does not leave the tool locked.
    if (!absorber || !lockTool(no)) return;
    const std::string name = absorber->getName();
    moveAction(name, where.place);
    scheduleOnce(
        [this, no, name, restScale, sparkle, where, done](float) {
            engine::Node* absorber = toolNode(no);
            engine::Node* work = find(where.working);
            // The dragged picture gives way to the one the timeline animates, so the absorber is
            // not seen twice.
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
                // The parent is restored before backToOrigin, because a slide home under the
                // working place's parent would run in the wrong coordinates.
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
    // A prefix test: "soundPlay1" and "soundPlay4" both match, while "cure1" passes without a
    // sound here.
    if (e.rfind("soundPlay", 0) == 0) playEffect(kSuckingSound);
}

// ---- the puzzle box --------------------------------------------------------------------------------

void EarTreatmentScene::aimPuzzleBox(int no, EarPuzzleGameSceneDelegate* opener) {
    // The box stops left of the ear's point by 5% of its own width: a box 200 wide lands 10 units
    // to the left. The puzzle opens only in the slide's callback, once the box has arrived.
    engine::Node* box = toolNode(no);
    engine::Node* ear = find("earRect");
    if (!box || !ear || !lockTool(no)) return;
    const engine::Vec2 onEar = worldPosition(ear) - engine::Vec2(box->getContentSize().width * 0.05f, 0);
    slideTo(no, onEar, kOntoEarSeconds, [this, no, opener] { openMiniGame<EarPuzzleGameScene>(getTool(no), opener); });
}

// ---- the hearing aid -------------------------------------------------------------------------------

void EarTreatmentScene::showHearingAid() { playOn(find("ZhuTingNode"), kHearingAidLayout, "eye", true); }

// Two callbacks are chained: the slide's end starts "equip", and the end of "equip" brings the
// sparkle and the delayed end of the scene. Nothing unlocks the tool again, as this is the last
// step.
void EarTreatmentScene::fitHearingAid(int no, const std::string& sparkle, bool withSound) {
    engine::Node* aid = find("ZhuTingNode");
    engine::Node* place = find("body_rw2_ed_3_31");
    if (!lockTool(no)) return;
    if (aid) aid->stopAllActions();  // the "eye" loop ends
    // Without the place node the aid slides to where it already is, so the callback that fits it
    // still has a slide to follow.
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
    // Does nothing if the named node is not a NeedleScarNode. Otherwise the scar is set up first
    // and then registered, under `key` or, when that is empty, under its node name.
    auto* needles = dynamic_cast<NeedleScarNode*>(find(scarName));
    if (!needles) return;
    needles->initOnTransitionEnd();
    addScar(key.empty() ? scarName : key, needles, 1);
    // `tweezersNo` must lie between 1 and the number of tools: 1 reads entry 0, while 0 would wrap
    // round to a huge index.
    engine::Node* tweezers = find(treatment().tools[static_cast<size_t>(tweezersNo - 1)].node);
    GameGuideLayer* guides = dynamic_cast<GameGuideLayer*>(find("GameGuideLayer"));
    if (!guides || !tweezers) return;
    // Each guide carries its needle's own name, "needle1" to "needle3". A needle absent from the
    // layout gets no guide.
    for (int k = 1; k <= kNeedles; ++k) {
        const std::string name = numbered("needle%d", k);
        if (engine::Node* needle = find(name)) guides->showMoveGuide(worldPosition(tweezers), worldPosition(needle), name);
    }
}

// The handlers keep `tray` as a bare pointer, so it must outlive the play; a string literal does.
ClinicWorkScene::ToolPlay EarTreatmentScene::tweezersPlay(int no, const char* tray, int jawTag, const std::string& sparkle,
                                                          std::function<void()> picked, std::function<void()> letGo) {
    return {.picked = std::move(picked),
            .moved =
                [this, no, tray, jawTag, sparkle] {
                    // Called for each move of the tool. The callback receives the number of
                    // needles left and passes it to needleLanded, which runs the closing steps
                    // after the last one.
                    moveTweezers(no, needleTweezers(tray, jawTag), [this, sparkle](int left) {
                        needleLanded(left, [this, sparkle] {
                            unlockNextTool();
                            armHint();
                            sparkleOn(sparkle);
                            playSound(kGoodSound);
                        });
                    });
                },
            .reset =
                [this, no, tray, jawTag, letGo = std::move(letGo)](float) {
                    // The scene's own `letGo` runs while the tweezers are still in their held
                    // state, before letGoTweezers changes it.
                    if (letGo) letGo();
                    letGoTweezers(no, needleTweezers(tray, jawTag));
                }};
}

// ---- the medicine dropper --------------------------------------------------------------------------

ClinicWorkScene::ToolPlay EarTreatmentScene::dropperPlay(int no, Spots& drops, const bool& made, MakeMedicineSceneDelegate* opener,
                                                         const char* dropLayout, bool fadeWithTheDrop, std::function<void()> allDone,
                                                         std::function<void()> back) {
    Spots* state = &drops;  // members of this scene, which its tools' plays do not outlive
    // Keeps the address, not the value, so a medicine made after this play was built still counts
    // at the next pick-up. `made` must therefore be a lasting variable, not a temporary.
    const bool* filled = &made;
    return {.picked =
                [this, no, state, filled, opener] { pickDropper(no, state->busy, *filled, opener); },
            .matched =
                [this, no, state, dropLayout, fadeWithTheDrop, allDone] {
                    dropOnSpot(no, *state, dropLayout, fadeWithTheDrop, [this, no, allDone](bool left) {
                        DragToRectTool* tool = getTool(no);
                        if (left) {
                            // Undoes the disabling in dropOnSpot, so the dropper can be dragged to
                            // the next spot.
                            if (tool) tool->setBEnable(true);
                            armHint();
                            return;
                        }
                        // After the last spot the tool is not enabled again and is locked as well.
                        if (tool) tool->bLocked = true;
                        if (allDone) allDone();
                    });
                },
            .reset = [this, no](float duration) { resetDropper(no, duration); },
            .back = std::move(back)};
}

// One drop goes through slide, timeline and return, each started by the end of the one before. A
// call while a drop is under way, or away from every open spot, changes nothing.
void EarTreatmentScene::dropOnSpot(int no, Spots& drops, const char* dropLayout, bool fadeWithTheDrop, std::function<void(bool)> dropped) {
    DragToRectTool* tool = getTool(no);
    engine::Node* dropper = toolNode(no);
    if (!tool || !dropper || drops.busy) return;
    const int index = drops.openAt(worldPosition(dropper));
    if (index < 0) return;
    drops.busy = true;
    // Marked before the slide starts, so the check for remaining spots after the drop already
    // leaves this one out.
    drops.done[static_cast<size_t>(index)] = true;
    tool->setBEnable(false);
    engine::Node* target = drops.nodes[static_cast<size_t>(index)];
    const engine::Size size = dropper->getContentSize();
    // Offset by the dropper's size: one of 100 by 200 hangs 100 to the right of the spot and 260
    // above it.
    const engine::Vec2 above = worldPosition(target) + engine::Vec2(size.width, size.height * 1.3f);
    // The picture is found by the target's tag, not its index in `nodes`, so the two numberings
    // need not agree.
    engine::Node* spot = find(numbered("spots_%d", target->getTag()));
    Spots* state = &drops;  // a member of this scene, which the dropper's actions do not outlive
    // Runs when the drop's timeline ends. A spot that did not fade with the drop fades now, as the
    // dropper starts home.
    auto home = [this, no, state, spot, fadeWithTheDrop, dropped] {
        if (spot && !fadeWithTheDrop) spot->runAction(engine::FadeOut::create(0.3f));
        if (DragToRectTool* tool = getTool(no)) tool->backToOrigin();
        scheduleOnce(
            [this, no, state, dropped](float) {
                engine::Node* dropper = toolNode(no);
                setPicture(dropper, kDropperEmpty);
                if (dropper) dropper->setRotation(0);
                // The hint moves to the next open spot before `dropped` runs, since the play's
                // callback calls armHint.
                state->pointAtFirstOpen();
                // firstOpen gives a negative index when no spot is left, which makes `left` false
                // and ends the step.
                if (dropped) dropped(state->firstOpen() >= 0);
            },
            0.3f, "dropperHome");
    };
    slideTo(no, above, 0.6f, [this, dropLayout, spot, fadeWithTheDrop, home] {
        playOn(find("dropMedicineNode"), dropLayout, "drop", false, home);
        // Fades in steps alongside the drop: a wait of 0.3 s, then opacity 180, 110 and 0, each
        // over 0.3 s, 1.2 s in all.
        if (spot && fadeWithTheDrop)
            spot->runAction(engine::Sequence::create(engine::DelayTime::create(0.3f), engine::FadeTo::create(0.3f, 180),
                                                     engine::FadeTo::create(0.3f, 110), engine::FadeOut::create(0.3f)));
    });
}

// ---- the water gun ---------------------------------------------------------------------------------

void EarTreatmentScene::flushEar(int no, float restScale, const char* sound, std::function<void()> done) {
    // Works like the absorber, but the gun stays visible while the water runs on a separate node.
    engine::Node* gun = toolNode(no);
    if (!gun || !lockTool(no)) return;
    const std::string name = gun->getName();
    moveAction(name, "shuiqiang");
    scheduleOnce(
        [this, no, name, restScale, sound, done](float) {
            engine::Node* flow = find("FlowNode");
            if (flow) flow->setVisible(true);
            // The dirt fades in 0.5 s from the start of the flow, without waiting for its
            // timeline.
            for (int k = 1; k <= 3; ++k)
                if (engine::Node* dirt = find(numbered("edwt_wt_qx_%d", k))) dirt->runAction(engine::FadeOut::create(0.5f));
            // A null `sound` means a silent flush.
            if (sound) playSound(sound);
            playOn(flow, "Ccs/WorkPlace/ScarNode/FlowNode.csb", "water", false, [this, no, name, restScale, done] {
                unlockNextTool();
                armHint();
                if (engine::Node* gun = toolNode(no)) gun->setScale(restScale);
                if (engine::Node* flow = find("FlowNode")) flow->setVisible(false);
                // Back under "table" first, so that backToOrigin runs in the container the gun
                // came from.
                backMove(name, "table");
                if (DragToRectTool* tool = getTool(no)) tool->backToOrigin();
                if (done) done();
            });
        },
        0.5f, "shuiqiang");
}
