/*
 * Runs the eye patients' dropper, laser and nose sucker. A tool held over an area that is still
 * open is disabled or locked and slid into place; then the dropper plays its timelines, while the
 * laser and the sucker open a mini-game. The outcome is handled in dropDone, backFromLaser and
 * backFromSucker, which either make the tool usable again or move the treatment on. Dropper and
 * LaserAreas carry the progress between these calls, with an area's tag, 1 or 2, indexing its
 * `done` flag as tag - 1. They must outlive the running actions, which hold pointers to the
 * dropper's state.
 */
#include "WorkPlace/EyeScarScene.h"

#include "App/GameApplication.h"
#include "GamePlay/MakeMedicineScene.h"
#include "GamePlay/NoseLaserScene.h"
#include "GamePlay/NoseSuckerScene.h"
#include "UICommon/GameGuideLayer.h"
#include "UICommon/SceneLayout.h"
#include "WorkPlace/CureFrontEyesTestScene.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/ActionsComposite.h"
#include "engine/core/ActionsInstant.h"
#include "engine/core/ActionsInterval.h"
#include "engine/core/Ref.h"
#include "engine/layout/Timeline.h"
#include "engine/render/Sprite.h"

engine::Scene* EyeScarScene::eyeTestScene(int testId) { return CureFrontEyesTestScene::scene(testId); }

// Both nodes are looked up once and kept: the sparkle marks the end of a tool's step, and the
// holder runs the drop timeline.
void EyeScarScene::onFirstEntry() {
    _sparkle = find("liziNode");
    _dropHolder = find("dropMedicineNode");
}

// ---- helpers -----------------------------------------------------------------------------------------

void EyeScarScene::initAreas(const char* format, engine::Node* guideFrom, std::vector<engine::Node*>& areas, std::vector<bool>& done) {
    GameGuideLayer* guides = getGuideLayer();
    areas.clear();
    // There are always two flags, even if an area is missing, because they are indexed by tag and
    // not by position in `areas`.
    done.assign(2, false);
    for (int k = 1; k <= 2; ++k) {
        const std::string name = numbered(format, k);
        engine::Node* area = findTarget(name);
        if (!area) continue;
        areas.push_back(area);
        // The guide is named after its area, which is how dropDone and backFromLaser later choose
        // the hint to show.
        if (guides && guideFrom) guides->showMoveGuide(worldPosition(guideFrom), worldPosition(area), name);
    }
}

void EyeScarScene::setPicture(engine::Node* node, const char* file) {
    if (auto* sprite = dynamic_cast<engine::Sprite*>(node)) sprite->setTexture(file);
}

// Hides the tool by opacity alone; its scale is set to full size in both cases.
void EyeScarScene::showWhileHeld(int no, bool held) {
    if (engine::Node* node = toolNode(no)) {
        node->setScale(1.0f);
        node->setOpacity(held ? 255 : 0);
    }
}

// ---- the eye dropper -----------------------------------------------------------------------------------

void EyeScarScene::initDropper(Dropper& dropper, engine::Node* guideFrom) {
    // Clears the `done` flags as well, so a second call starts the step afresh.
    initAreas("lieRect%d", guideFrom, dropper.areas, dropper.done);
    dropper.count = static_cast<int>(dropper.areas.size());
}

// Acts on the first open area containing the dropper's point. `dropping` blocks further matches
// until dropDone clears it.
void EyeScarScene::matchDropper(int no, Dropper& dropper) {
    // An empty dropper (the maker could not be opened) drops nothing.
    engine::Node* node = toolNode(no);
    if (!node || dropper.dropping || !dropper.complete) return;
    const engine::Vec2 p = worldPosition(node);
    for (engine::Node* area : dropper.areas) {
        const int tag = area->getTag();
        // The range check keeps the index inside the two flags: tag 0 would otherwise become a
        // huge index.
        if (tag < 1 || tag > 2 || dropper.done[static_cast<size_t>(tag - 1)]) continue;
        if (!DragToRectTool::getWorldBoundingBox(area).containsPoint(p)) continue;
        // One eye per drop, even where the dropper's point lies in both.
        dropper.dropping = true;
        dropper.done[static_cast<size_t>(tag - 1)] = true;
        // The player cannot drag the dropper while it drips; dropDone enables it again if an eye
        // is left.
        getTool(no)->setBEnable(false);
        const engine::Size size = node->getContentSize();
        // Hangs the dropper above the eye: one of 100 by 200 stops 50 to the right and 260 up.
        const engine::Vec2 over = worldPosition(area) + engine::Vec2(size.width * 0.5f, size.height * 1.3f);
        Dropper* state = &dropper;  // a member of this scene, which the dropper's action does not outlive
        // MoveTo works in the parent's coordinates, so the world point is converted first.
        node->runAction(engine::Sequence::create(engine::MoveTo::create(0.6f, node->getParent()->convertToNodeSpace(over)),
                                                 engine::CallFunc::create([this, no, state, tag] { dropInto(no, *state, tag); })));
        return;
    }
}

// Starts two independent timelines: the dropper's own, whose last frame leads to dropDone, and the
// water in the eye, which only changes pictures. Tag 1 uses "lie1" and "lieL", tag 2 "lie2" and
// "lieR".
void EyeScarScene::dropInto(int no, Dropper& dropper, int tag) {
    Dropper* state = &dropper;
    if (engine::Node* holder = _dropHolder) {
        // The first eye's timeline is taken off the holder before the second one runs there, so
        // the two cannot drive the same nodes.
        if (dropper.timeline) holder->stopAction(dropper.timeline);
        dropper.timeline = nullptr;
        if (engine::layout::Timeline* drop = scenelayout::timeline(kDropLayout)) {
            dropper.timeline = drop;
            holder->runAction(drop);
            drop->setFrameEventCallFunc([this](const engine::layout::FrameEvent& e) { onFrameEvent(e); });
            drop->setLastFrameCallFunc([this, no, state] { dropDone(no, *state); });
            drop->play("drop", false);
        }
    }
    engine::Node* well = findTarget(tag == 1 ? "lie1" : "lie2");
    engine::Node* trace = findTarget(tag == 1 ? "lieL" : "lieR");
    if (well) {
        if (engine::layout::Timeline* water = scenelayout::timeline(kTearLayout)) {
            // The references keep both nodes alive until the last frame. The trace may be null,
            // which the callback checks; the well cannot be.
            engine::RefPtr<engine::Node> keepWell(well);
            engine::RefPtr<engine::Node> keepTrace(trace);
            water->setLastFrameCallFunc([keepWell, keepTrace] {
                if (keepTrace) keepTrace->setOpacity(255);
                keepWell->setVisible(false);
            });
            well->setVisible(true);
            well->runAction(water);
            water->play("water", false);
        }
    }
    // With no holder or no timeline there is no last frame to wait for, so the step is finished at
    // once; otherwise the dropper would stay disabled.
    if (!dropper.timeline) dropDone(no, dropper);
}

void EyeScarScene::dropDone(int no, Dropper& dropper) {
    DragToRectTool* tool = getTool(no);
    engine::Node* node = toolNode(no);
    if (!tool || !node) return;
    // Finds the first eye not yet treated: flags {true, false} give 1, so the next hint is
    // "lieRect2"; {true, true} give 2, the size, so nothing is left.
    size_t open = 0;
    while (open < dropper.done.size() && dropper.done[open]) ++open;
    const bool more = open < dropper.done.size();
    // Enabled before the slide home, which gives back the enable flag it began with.
    if (more) tool->setBEnable(true);
    tool->backToOrigin();
    engine::RefPtr<engine::Node> keep(node);
    // The dropper turns empty and upright 0.3 s later, not at the moment it sets off for home.
    node->runAction(engine::Sequence::create(engine::DelayTime::create(0.3f), engine::CallFunc::create([keep] {
        setPicture(keep.get(), kDropperEmpty);
        keep->setRotation(0);
    })));
    dropper.dropping = false;
    if (more) {
        dropper.guide = numbered("lieRect%d", static_cast<int>(open) + 1);
        armHint();
        resetPatientEyes();
        return;
    }
    // Both eyes are done: the dropper was not enabled again and is now locked too, and the next
    // tool follows after 1.5 s.
    tool->bLocked = true;
    playParticle(_sparkle);
    scheduleOnce(
        [this](float) {
            unlockNextTool();
            armHint();
        },
        1.5f, "delayComplete");
    resetPatientEyes();
}

void EyeScarScene::onFrameEvent(const engine::layout::FrameEvent& event) {
    if (event.name != "drop") return;
    // Cuts off effects still playing, so that the sound of the drop is heard alone.
    engine::AudioEngine::getInstance()->stopAllEffects();
    playSound("sound/drop.mp3");
}

// ---- the laser -----------------------------------------------------------------------------------------

void EyeScarScene::moveLaser(int no, LaserAreas& laser, int peopleType, NoseLaserSceneDelegate* opener) {
    // The lock makes this work once per aim: further moves return here until the tool is armed
    // again.
    DragToRectTool* tool = getTool(no);
    engine::Node* node = toolNode(no);
    if (!tool || !node || tool->bLocked) return;
    const engine::Vec2 p = worldPosition(node);
    for (engine::Node* area : laser.areas) {
        const int tag = area->getTag();
        if (tag < 1 || tag > 2 || laser.done[static_cast<size_t>(tag - 1)]) continue;
        if (!DragToRectTool::getWorldBoundingBox(area).containsPoint(p)) continue;
        // The area counts as done only when its game is won (read on the return).
        tool->bLocked = true;
        laser.area = tag;
        // Each area owns three spots: area 1 has 1 to 3, area 2 has 4 to 6. backFromLaser hides
        // the three that start here.
        laser.firstSpot = tag == 1 ? 1 : 4;
        const engine::Size size = node->getContentSize();
        // The laser stops slightly right of and below the area's centre point: at 200 by 100 that
        // is 10 units each way.
        slideTo(no, worldPosition(area) + engine::Vec2(size.width * 0.05f, -size.height * 0.1f), 0.5f, [this, no, tag, peopleType, opener] {
            if (auto* game = openMiniGame<NoseLaserScene>(getTool(no), opener)) {
                game->setPeopleType(peopleType);
                game->setDirection(tag);
            } else {
                // If the game did not open there will be no return from it, so the tool is armed
                // and sent home here.
                reArm(no);
                if (DragToRectTool* again = getTool(no)) again->backToOrigin();
            }
            resetPatientEyes();
        });
        return;
    }
}

// Called on the return from the game. Only a win, reported in `complete`, counts the area and
// hides its spots; otherwise the same area can be tried again.
void EyeScarScene::backFromLaser(int no, LaserAreas& laser) {
    DragToRectTool* tool = getTool(no);
    if (!tool) return;
    tool->setBEnable(true);
    if (laser.complete && laser.area >= 1 && laser.area <= 2) {
        laser.done[static_cast<size_t>(laser.area - 1)] = true;
        ++laser.wins;
        for (int spot = laser.firstSpot; spot < laser.firstSpot + 3; ++spot)
            if (engine::Node* burnt = findTarget(numbered("yjwt_sp_%d", spot))) burnt->setVisible(false);
    }
    // Cleared after being read, so this win is not counted again when a later game is left
    // unfinished.
    laser.complete = false;
    laser.area = 0;
    // The areas may be treated in either order. While one is open, the hint names the first such
    // area: with only area 2 done it is "jiguangRect1".
    if (laser.done[0] && laser.done[1]) {
        playParticle(_sparkle);
        // Must come before backToOrigin, which gives back the enable flag it found at its start.
        tool->setBEnable(false);
        unlockNextTool();
    } else {
        laser.guide = laser.done[0] ? "jiguangRect2" : "jiguangRect1";
        reArm(no);
    }
    tool->backToOrigin();
    if (tool->getBaseNode()) tool->getBaseNode()->setScale(0.8f);
}

// ---- the nose sucker -------------------------------------------------------------------------------------

void EyeScarScene::aimSucker(int no, const char* place, int peopleType, NoseSuckerSceneDelegate* opener) {
    // Locked before the slide, so moving the tool further cannot open the game twice. The sucker
    // stops left of the spot by 5% of its width and below it by 10% of its height.
    DragToRectTool* tool = getTool(no);
    engine::Node* sucker = toolNode(no);
    engine::Node* spot = findTarget(place);
    if (!tool || !sucker || !spot || tool->bLocked) return;
    tool->bLocked = true;
    const engine::Size size = sucker->getContentSize();
    slideTo(no, worldPosition(spot) - engine::Vec2(size.width * 0.05f, size.height * 0.1f), 0.5f, [this, no, peopleType, opener] {
        resetPatientEyes();
        if (auto* game = openMiniGame<NoseSuckerScene>(getTool(no), opener)) game->setPeopleType(peopleType);
    });
}

// A win leads on to the end of the scene; a loss sends the sucker home and arms it for another
// try.
void EyeScarScene::backFromSucker(int no, bool won) {
    DragToRectTool* tool = getTool(no);
    if (!tool) return;
    // Enabled first so that after a loss the slide home gives back an enabled tool; the winning
    // branch switches it off again.
    tool->setBEnable(true);
    if (won) {
        playParticle(_sparkle);
        tool->setBEnable(false);  // before the slide home, which gives back the flag it began with
        tool->backToOrigin();
        finishLastStep(0.3f, "next");
    } else {
        tool->backToOrigin();
        reArm(no);
    }
}
