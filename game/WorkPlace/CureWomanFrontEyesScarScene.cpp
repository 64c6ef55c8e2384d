/*
 * Carries five drag tools over a patient's two eyes, one tool after another. onToolMoved picks the
 * handler by tool number; the blower, gun and swab handlers test their own targets, and a hit sets
 * a done bit and locks the tool before its animation starts. The end of that animation sends the
 * tool home and either frees it for the other eye or unlocks the next tool. The done bits and hint
 * names, kept in _groups and for the tissue in _tears, decide both progress and guide, so
 * initScars has to fill them before the first drag.
 */
#include "WorkPlace/CureWomanFrontEyesScarScene.h"

#include <cstdio>

#include "Framework/QPCcsReader.h"
#include "UICommon/GameGuideLayer.h"
#include "UICommon/SceneLayout.h"
#include "WorkPlace/CureFrontEyesScene.h"
#include "WorkPlace/CureFrontEyesTestScene.h"
#include "WorkPlace/FrontEyesPatientNode.h"
#include "WorkPlace/NeedleScarNode.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/ActionEase.h"
#include "engine/core/ActionsComposite.h"
#include "engine/core/ActionsInstant.h"
#include "engine/core/ActionsInterval.h"
#include "engine/core/Ref.h"
#include "engine/layout/Timeline.h"

QP_CCS_READER(CureWomanFrontEyesScarScene);
CURE_EYES_REGISTER_SCAR_SCENE(0, CureWomanFrontEyesScarScene::scene);

namespace {
constexpr int kNeedles = 4;
// The tweezers: the tip a fifth of their height above them, the tip's jaw tagged 5, a child per needle.
constexpr ClinicWorkScene::Tweezers kTweezers{.tipRaise = 0.2f, .jawTag = 5, .heldTag = 0, .needles = kNeedles, .tray = "tray"};
// Indices into _groups, each one less than the tool's number: tool 4, the swab, uses _groups[3].
// Index 2 has no name because the tissue keeps its state in _tears.
enum { kBlower = 0, kGun = 1, kSwab = 3 };
}  // namespace

engine::Scene* CureWomanFrontEyesScarScene::scene(FrontEyesPatientNode* patient) {
    return sceneOf<CureWomanFrontEyesScarScene>(kLayout, patient);
}

engine::Scene* CureWomanFrontEyesScarScene::scene() { return scene(nullptr); }

bool CureWomanFrontEyesScarScene::init() {
    if (!ClinicWorkScene::init()) return false;
    // initScars rebuilds targets and done bits but leaves the hints alone, so the starting names
    // have to be set here. Each one points at its tool's first target.
    _groups[kSwab].hint = "yanshirect1";
    _groups[kBlower].hint = "rect1";
    _groups[kGun].hint = "lieRect1";
    return true;
}

const ClinicWorkScene::Frame& CureWomanFrontEyesScarScene::frame() const {
    // The woman's scene pushes no mini-game.
    static const Frame woman = [] {
        Frame f = eyeScarFrame(kLayout, 0,
                               {
                                   {"cuiqiji", "rect1", false, {0.5f, 0.5f}, GuideKind::Drag, ""},
                                   {"gun", "eyeLrect", false, {0.5f, 0.5f}, GuideKind::Drag, ""},
                                   {"tissue", "eyeLrect", true, {0.5f, 0.5f}, GuideKind::Drag, ""},
                                   {"mianhuabang", "eyeLrect", true, {0.5f, 0.5f}, GuideKind::Drag, "mianhua"},
                                   {"niezi", "eyeLrect", false, {0.5f, 0.5f}, GuideKind::Drag, ""},
                               });
        f.pushesMiniGames = false;
        return f;
    }();
    return woman;
}

engine::Scene* CureWomanFrontEyesScarScene::nextScene() { return CureFrontEyesTestScene::scene(kTestId); }

const std::string& CureWomanFrontEyesScarScene::getHintTarget(int group) const {
    // The result is a reference, so an unknown group needs a string that outlives the call.
    static const std::string none;
    if (group == 3) return _tears.guide;
    return group >= 1 && group <= 4 ? _groups[group - 1].hint : none;
}

bool CureWomanFrontEyesScarScene::isDone(int group, int k) const {
    // Both numbers count from 1: group 4 with k 2 reads _groups[3].done[1]. A k beyond the targets
    // that were found answers false instead of reading past the vector.
    if (group < 1 || group > 4) return false;
    const std::vector<bool>& done = group == 3 ? _tears.done : _groups[group - 1].done;
    return k >= 1 && k <= static_cast<int>(done.size()) && done[static_cast<size_t>(k - 1)];
}

// An empty list also counts as all done. The callers ask only after a hit has set a bit, so their
// list holds at least one entry by then.
bool CureWomanFrontEyesScarScene::Group::allDone() const {
    for (bool d : done)
        if (!d) return false;
    return true;
}

std::string CureWomanFrontEyesScarScene::Group::open(const char* format, const std::string& fallback) const {
    // With done bits {true, false} the loop stops at i = 1 and puts 2 into the format, giving
    // "yanshirect2" for the swab.
    for (size_t i = 0; i < done.size(); ++i)
        if (!done[i]) return numbered(format, static_cast<int>(i) + 1);
    return fallback;
}

void CureWomanFrontEyesScarScene::onFirstEntry() {
    _tray = find("tray");
    _sparkle = find("liziNode");
    _spray = find("showParticle");
    needleHeld = false;
    _swabIndex = 0;
}

// ---- set-up ----------------------------------------------------------------------------------------

void CureWomanFrontEyesScarScene::initScars() {
    GameGuideLayer* guides = getGuideLayer();
    struct Kind {
        int group;
        const char* format;
        const char* from;
    };
    // Fills one group with its two targets and registers a guide for each under the target's own
    // name, the same name the hints use. Targets and done bits grow together, so one index fits
    // both; a target that is not found gets neither.
    auto build = [&](const Kind& kind) {
        Group& g = _groups[kind.group];
        g.targets.clear();
        g.done.clear();
        engine::Node* from = find(kind.from);
        for (int k = 1; k <= 2; ++k) {
            const std::string name = numbered(kind.format, k);
            engine::Node* target = findTarget(name);
            if (!target) continue;
            g.targets.push_back(target);
            g.done.push_back(false);
            if (guides && from) guides->showMoveGuide(worldPosition(from), worldPosition(target), name);
        }
    };
    initTearTraces(_tears, find("tissue"));
    build({kSwab, "yanshirect%d", "mianhua"});
    // If "maoNode" is missing or of another type the cast gives null, and no needle scar is added.
    if (auto* needles = dynamic_cast<NeedleScarNode*>(findTarget("maoNode"))) {
        needles->setTotalCount(kNeedles);
        needles->initOnTransitionEnd();
        addScar("needle", needles, 1);
    }
    build({kBlower, "rect%d", "cuiqiji"});
    build({kGun, "lieRect%d", "gun"});
}

void CureWomanFrontEyesScarScene::addGuides(GameGuideLayer* guides) {
    // A guide for each of the four needles, so the last one has its hint too.
    engine::Node* tweezers = toolNode(5);
    for (int k = 1; k <= kNeedles; ++k) {
        const std::string name = numbered("needle%d", k);
        if (engine::Node* needle = findTarget(name); needle && tweezers)
            guides->showMoveGuide(worldPosition(tweezers), worldPosition(needle), name);
    }
}

std::string CureWomanFrontEyesScarScene::guideNameForStep(int step) {
    // Step 3 must be caught first: it also lies within 1 to 4, but _groups[2] is never filled.
    if (step == 3) return _tears.guide;
    if (step >= 1 && step <= 4) return _groups[step - 1].hint;
    if (step == 5) return needleGuideName();
    return {};
}

void CureWomanFrontEyesScarScene::delayToolBack(float) {
    guideEnabled = true;
    guideCountdown = 1.0f;
}

// Takes back the lock and the disabling that moveBlower and moveGun apply at a hit. It runs from a
// timer, so the tool is looked up again and may be null.
void CureWomanFrontEyesScarScene::rearm(int no) {
    DragToRectTool* tool = getTool(no);
    if (!tool) return;
    tool->setBEnable(true);
    tool->bLocked = false;
    tool->bDragEnded = true;
}

// ---- picking up and letting go ---------------------------------------------------------------------

void CureWomanFrontEyesScarScene::onToolPicked(int no) {
    engine::Node* node = toolNode(no);
    if (!node) return;
    switch (no) {
        case 1: node->setScale(1.0f); break;
        case 2:
            node->setScale(1.0f);
            if (_spray) _spray->setVisible(true);
            break;
        case 3:
        case 4:
            node->setOpacity(255);
            node->setScale(1.0f);
            break;
        default: break;
    }
}

void CureWomanFrontEyesScarScene::onToolReset(int no, float) {
    engine::Node* node = toolNode(no);
    if (!node) return;
    switch (no) {
        case 1: node->setScale(0.8f); break;
        case 2:
            node->setScale(0.65f);
            if (_spray) _spray->setVisible(false);
            break;
        case 3:
        case 4:
            node->setScale(1.0f);
            node->setOpacity(0);
            break;
        case 5:
            letGoTweezers(5, kTweezers);
            node->setScale(0.65f);
            break;
        default: break;
    }
}

void CureWomanFrontEyesScarScene::onToolMoved(int no) {
    switch (no) {
        case 1: moveBlower(); break;
        case 2: moveGun(); break;
        case 3: moveTissue(3, _tears, _sparkle); break;
        case 4: moveSwab(); break;
        case 5:
            // landNeedle locks the tweezers after the last needle, and this test then keeps later
            // drags from reaching moveTweezers. The blower, gun and swab test their lock inside
            // their own handlers.
            if (DragToRectTool* tool = getTool(5); tool && !tool->bLocked)
                moveTweezers(5, kTweezers, [this](int left) { landNeedle(left); });
            break;
        default: break;
    }
}

// ---- tool 1: the blower ----------------------------------------------------------------------------

void CureWomanFrontEyesScarScene::moveBlower() {
    DragToRectTool* tool = getTool(1);
    engine::Node* blower = toolNode(1);
    if (!tool || !blower || tool->bLocked) return;
    Group& g = _groups[kBlower];
    const engine::Vec2 p = worldPosition(blower);
    // The blower's position is tested as a single point against each open target's box, and the
    // first match wins. The node's tag, not its place in the list, tells which eye it is.
    for (size_t i = 0; i < g.targets.size(); ++i) {
        if (g.done[i] || !DragToRectTool::getWorldBoundingBox(g.targets[i]).containsPoint(p)) continue;
        const int k = g.targets[i]->getTag();
        if (k != 1 && k != 2) continue;
        // Locked before the slide starts, because further moves during the animation would
        // otherwise match the second eye too.
        tool->bLocked = true;
        tool->setBEnable(false);
        g.done[i] = true;
        // If eye 1 goes first the hint moves on to "rect2". If eye 2 goes first the hint stays on
        // "rect1", which is then the one still open.
        if (k == 1) g.hint = "rect2";
        blowSand(k);
        return;
    }
}

// Slides the blower to the eye, swaps it for the copy that stands there, and plays the sand and
// the blowing. Each way out ends in blowDone, also when a node or timeline is missing; otherwise
// the blower would stay locked and the treatment would stop here.
void CureWomanFrontEyesScarScene::blowSand(int k) {
    engine::Node* blower = toolNode(1);
    engine::Node* holder = findTarget(numbered("chuifengji%d", k));
    engine::Node* atEye = holder ? holder->getChildByName("tools_cqt_1_1") : nullptr;
    if (!atEye) return blowDone(k);
    // MoveTo works in the coordinates of the moved node's parent, so the world position is
    // converted into that space first.
    const engine::Vec2 there = blower->getParent()->convertToNodeSpace(worldPosition(atEye));
    blower->runAction(engine::Sequence::create(engine::MoveTo::create(0.4f, there), engine::CallFunc::create([this, k] {
        engine::Node* holderNow = findTarget(numbered("chuifengji%d", k));
        engine::Node* eye = holderNow ? holderNow->getChildByName("tools_cqt_1_1") : nullptr;
        if (eye) eye->setVisible(true);
        if (engine::Node* base = toolNode(1)) base->setVisible(false);
        if (engine::Node* sand = findTarget(numbered("shazi%d", k))) {
            if (engine::layout::Timeline* chui = scenelayout::timeline(kSandLayout)) {
                sand->runAction(chui);
                chui->play("chui", false);
            }
        }
        engine::layout::Timeline* blow = holderNow ? scenelayout::timeline(kBlowLayout) : nullptr;
        if (!blow) return blowDone(k);
        holderNow->runAction(blow);
        // The tears and the inflating sound are timed by events in this timeline, while its last
        // frame ends the step. Both callbacks are in place before play is called.
        blow->setFrameEventCallFunc([this](const engine::layout::FrameEvent& e) { onFrameEvent(e); });
        blow->setLastFrameCallFunc([this, k] { blowDone(k); });
        blow->play("animation0", false);
    })));
}

// Reacts to the events of the blowing timeline by name and ignores others. A tear is made visible
// before its fade, since a hidden node would not be drawn however opaque it became.
void CureWomanFrontEyesScarScene::onFrameEvent(const engine::layout::FrameEvent& event) {
    auto fadeIn = [this](const char* name) {
        if (engine::Node* tear = findTarget(name)) {
            tear->setVisible(true);
            tear->runAction(engine::FadeIn::create(0.4f));
        }
    };
    if (event.name == "showLie1") {
        fadeIn("lieL");
    } else if (event.name == "showLie2") {
        fadeIn("lieR");
    } else if (event.name == "playMusic") {
        engine::AudioEngine::getInstance()->stopAllEffects();
        playSound("sound/inflating.mp3");
    }
}

void CureWomanFrontEyesScarScene::blowDone(int k) {
    DragToRectTool* tool = getTool(1);
    engine::Node* blower = toolNode(1);
    if (!tool || !blower) return;
    engine::Node* holder = findTarget(numbered("chuifengji%d", k));
    if (engine::Node* eye = holder ? holder->getChildByName("tools_cqt_1_1") : nullptr) eye->setVisible(false);
    blower->setVisible(true);
    // The bits were set at the hit, so after the first eye they read {true, false} and the blower
    // is prepared for another go. After the second eye they read {true, true}: the next tool is
    // unlocked and the blower is not re-armed.
    const bool both = _groups[kBlower].allDone();
    // The slide home gives back the enable flag it began with: the blower answers again only when re-armed.
    tool->backToOrigin();
    playParticle(_sparkle);
    blower->setScale(0.7f);
    armHint();
    if (both) {
        unlockNextTool();
    } else {
        // Re-arming is put off because backToOrigin would otherwise give back the disabled flag at
        // the end of its slide and undo it.
        scheduleOnce([this](float) { rearm(1); }, 0.4f, "shuiqaing");
    }
    resetPatientEyes();
}

// ---- tool 2: the water gun -------------------------------------------------------------------------

void CureWomanFrontEyesScarScene::moveGun() {
    DragToRectTool* tool = getTool(2);
    engine::Node* gun = toolNode(2);
    if (!tool || !gun || tool->bLocked) return;
    Group& g = _groups[kGun];
    const engine::Vec2 p = worldPosition(gun);
    for (engine::Node* target : g.targets) {
        const int tag = target->getTag();
        if (tag != 11 && tag != 12) continue;
        // Here the done bit follows from the tag and not from the list position: tag 11 is bit 0
        // and eye 1, tag 12 is bit 1 and eye 2. The size check below covers a list with only one
        // target in it.
        const size_t bit = static_cast<size_t>(tag - 11);
        if (bit >= g.done.size() || g.done[bit] || !DragToRectTool::getWorldBoundingBox(target).containsPoint(p)) continue;
        tool->bLocked = true;
        tool->setBEnable(false);
        g.done[bit] = true;
        if (tag == 11) g.hint = "lieRect2";
        const engine::Size size = gun->getContentSize();
        // The gun stops beside the target, not on it: a gun of 100 by 200 ends 80 to the right and
        // 40 up. The offset is added in world coordinates and the sum is then converted for
        // MoveTo.
        const engine::Vec2 world = worldPosition(target) + engine::Vec2(size.width * 0.8f, size.height * 0.2f);
        const int k = tag - 10;
        gun->runAction(engine::Sequence::create(engine::MoveTo::create(0.4f, gun->getParent()->convertToNodeSpace(world)),
                                                engine::CallFunc::create([this, k] { squirt(k); })));
        return;
    }
}

void CureWomanFrontEyesScarScene::squirt(int k) {
    // The sound is started as a loop, so its id is kept for squirtDone to stop it. Both paths
    // below lead there, with or without a timeline.
    _dropSound = static_cast<int>(engine::AudioEngine::getInstance()->playEffect("sound/drop.mp3", true));
    engine::Node* water = findTarget(numbered("lie%d", k));
    engine::layout::Timeline* flow = water ? scenelayout::timeline(kTearLayout) : nullptr;
    if (!flow) return squirtDone(k);
    water->setVisible(true);
    water->runAction(flow);
    flow->setLastFrameCallFunc([this, k] { squirtDone(k); });
    flow->play("water", false);
}

void CureWomanFrontEyesScarScene::squirtDone(int k) {
    if (_dropSound >= 0) engine::AudioEngine::getInstance()->stopEffect(static_cast<unsigned>(_dropSound));
    // -1 means that no drop sound is playing, so a later call cannot stop an old id. Sound and
    // spray are ended before the tool is looked up, and so end even if it is gone.
    _dropSound = -1;
    if (_spray) _spray->setVisible(false);
    DragToRectTool* tool = getTool(2);
    if (!tool) return;
    tool->backToOrigin();
    playParticle(_sparkle);
    scheduleOnce(
        [this](float) {
            if (engine::Node* gun = toolNode(2)) gun->setScale(0.7f);
        },
        0.2f, "huiqu");
    armHint();
    if (_groups[kGun].allDone()) {
        unlockNextTool();
    } else {
        scheduleOnce([this](float) { rearm(2); }, 0.4f, "shuiqaing");
    }
    resetPatientEyes();
    // Eye 1 has the tear "lieL", eye 2 "lieR". The tear is set to full opacity whatever its
    // fade-in left, and the drop of water is hidden.
    if (engine::Node* tear = findTarget(k == 1 ? "lieL" : "lieR")) tear->setOpacity(255);
    if (engine::Node* water = findTarget(numbered("lie%d", k))) water->setVisible(false);
}

// ---- tool 4: the cotton swab -----------------------------------------------------------------------

void CureWomanFrontEyesScarScene::moveSwab() {
    DragToRectTool* tool = getTool(4);
    engine::Node* swab = toolNode(4);
    if (!tool || !swab || tool->bLocked) return;
    Group& g = _groups[kSwab];
    // Cleared on each unlocked move, so 0 after the loop means that the swab touches no open spot.
    // A hit on the second target gives 2, which selects "yjwt_ys_2" and done[1].
    _swabIndex = 0;
    const engine::Vec2 p = worldPosition(swab);
    for (size_t i = 0; i < g.targets.size() && i < 2; ++i) {
        if (g.done[i] || !DragToRectTool::getWorldBoundingBox(g.targets[i]).containsPoint(p)) continue;
        _swabIndex = static_cast<int>(i) + 1;
        break;
    }
    if (_swabIndex == 0) return;
    const int index = _swabIndex;
    engine::Node* spot = findTarget(numbered("yjwt_ys_%d", index));
    // Nothing has been locked or marked yet, so a missing spot leaves the swab free to be dragged.
    if (!spot) return;
    const engine::Vec2 landing = swab->getParent()->convertToNodeSpace(worldPosition(spot)) +
                                 engine::Vec2(swab->getContentSize().width * 0.1f, 0);
    tool->bLocked = true;
    g.done[static_cast<size_t>(index - 1)] = true;
    // The two fades overlap so that the dirt seems to pass over: the spot fades out from 0.4 s to
    // 1.4 s, while the swab's child tagged with the same index fades in from 0.5 s to 1.3 s.
    spot->runAction(engine::Sequence::create(engine::DelayTime::create(0.4f), engine::FadeOut::create(1.0f)));
    if (engine::Node* dirt = swab->getChildByTag(index))
        dirt->runAction(engine::Sequence::create(engine::DelayTime::create(0.5f), engine::FadeIn::create(0.8f)));
    // Three stages in a chain: the rubbing, the trip to the tray, then swabDone. The index is
    // captured by value because the callbacks run after this method has returned.
    rubSpot(swab, landing, [this, index] { swabDirtToTray(4, _tray, index, [this, index] { swabDone(index); }); });
}

void CureWomanFrontEyesScarScene::swabDone(int) {
    playAnimation("back");
    DragToRectTool* tool = getTool(4);
    engine::Node* swab = toolNode(4);
    if (!tool || !swab) return;
    tool->backToOrigin();
    Group& g = _groups[kSwab];
    // Points the hint at the first spot still open, whichever was wiped first. When both are done
    // it keeps its present name.
    g.hint = g.open("yanshirect%d", g.hint);
    if (g.allDone()) {
        unlockNextTool();
        playParticle(_sparkle);
        swab->setOpacity(0);
        // Later "pop"s belong to the tweezers: they must not move the swab.
        if (sceneTimeline) sceneTimeline->removeAnimationEndCallFunc("pop");
        // The tweezers drop their needles into this same tray, so the swab's dirt is hidden before
        // their turn.
        if (_tray)
            for (int tag : {101, 102})
                if (engine::Node* dirt = _tray->getChildByTag(tag)) dirt->setVisible(false);
    } else {
        // Unlike rearm there is no setBEnable here, as moveSwab only locks the swab and does not
        // disable it.
        tool->bLocked = false;
        tool->bDragEnded = true;
        swab->setOpacity(0);
        playSound("sound/ointment.mp3");
    }
    resetPatientEyes();
    armHint();
}

// ---- tool 5: the tweezers --------------------------------------------------------------------------

void CureWomanFrontEyesScarScene::landNeedle(int left) {
    // The lambda is the ending that needleLanded is given for the last needle. It locks the
    // tweezers before sending them home, so onToolMoved ignores them while finishLastStep leads to
    // the next scene.
    needleLanded(left, [this] {
        playParticle(_sparkle);
        if (DragToRectTool* tool = getTool(5)) {
            tool->bLocked = true;
            tool->backToOrigin();
        }
        finishLastStep(0.3f, "next");
    });
    resetPatientEyes();
}
