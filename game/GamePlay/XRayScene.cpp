/*
 * Runs the treatment as a small state machine: _step is 0 until the tools exist, 1 while the glue
 * is due and 2 for the plaster. Entering blackens the tray and plays the entry animation, whose
 * end calls initTools() to wrap the tray nodes as draggable tools and unlock the first. A tool
 * dropped on the wound arrives in toolMatch(), which animates it and then either unlocks the next
 * tool or wins the game. Guides are stored under the tool names, so _step also selects the guide
 * to show.
 */
#include "GamePlay/XRayScene.h"

#include "Framework/QPCcsReader.h"
#include "UICommon/GameGuideLayer.h"
#include "engine/core/Actions.h"
#include "engine/layout/Timeline.h"
#include "engine/render/ParticleSystem.h"

QP_CCS_READER(XRayScene);

engine::Scene* XRayScene::scene() { return minigame::gameScene<XRayScene>(kName); }

// Any other step gives an empty name, for which getTool() finds nothing and showMoveGuide() shows
// nothing.
const char* XRayScene::toolOfStep(int step) { return step == 1 ? kGlue : step == 2 ? kPlaster : ""; }

DragToRectTool* XRayScene::getTool(const std::string& name) const {
    auto found = _tools.find(name);
    return found == _tools.end() ? nullptr : found->second;
}

void XRayScene::onFirstEnter() {
    initToolColor();
    enterToolGame(kName, "enter", [this] { initTools(); });
    // The hint is armed when the glue is in place (initTools): before that no tool has a guide.
    scheduleGuideUpdate();
}

void XRayScene::initToolColor() {
    engine::Node* plat = seek("plat");
    for (int tag : {1, 2})
        if (engine::Node* tool = plat ? plat->getChildByTag(tag) : nullptr) tool->setColor(engine::Color3B::BLACK);
}

void XRayScene::initTools() {
    if (!_tools.empty()) return;
    engine::Node* plat = seek("plat");
    engine::Node* target = seek("hurtRect");
    GameGuideLayer* guides = getGuides();
    int no = 1;
    for (const char* name : {kGlue, kPlaster}) {
        // Counted even when a tool is missing, so the plaster stays number 2, as toolMatch()
        // expects.
        const int number = no++;
        engine::Node* base = plat ? plat->getChildByName(name) : nullptr;
        DragToRectTool* tool = base ? DragToRectTool::createWithBaseNode(base) : nullptr;
        if (!tool) {
            engine::log("%s: no tool %s", kName, name);
            continue;
        }
        tool->setDelegate(this);
        tool->setEndRect(DragToRectTool::getWorldBoundingBox(target));
        tool->setNo(number);
        tool->setBEnable(false);
        _tools[name] = tool;
        // The guide gets its two end points here and is hidden again after the loop;
        // showMoveGuide() later names it with zero points.
        if (guides) guides->showMoveGuide(minigame::worldPosition(base), minigame::worldPosition(target), name);
    }
    hideGuide();
    unlockNextTool();
    armHint();
}

void XRayScene::unlockNextTool() {
    // The step stays at 2 after the plaster, so a further call unlocks nothing.
    if (++_step > 2) {
        _step = 2;
        return;
    }
    DragToRectTool* tool = getTool(toolOfStep(_step));
    if (!tool) return;
    engine::Node* base = tool->getBaseNode();
    // 1.25 x 0.8 = 1, so the pulse ends at the scale it began with.
    base->runAction(engine::Sequence::create(engine::ScaleBy::create(0.3f, 1.25f), engine::ScaleBy::create(0.3f, 0.8f)));
    if (engine::ParticleSystem* sparkle = engine::ParticleSystem::create("Particles/ulockEffect.plist")) {
        sparkle->setAutoRemoveOnFinish(true);
        const engine::Size size = base->getContentSize();
        // The sparkle is a child of the tool's node, so the centre is given in that node's own
        // space.
        sparkle->setPosition(engine::Vec2(size.width / 2, size.height / 2));
        base->addChild(sparkle);
    }
    base->setColor(engine::Color3B::WHITE);
    tool->setBEnable(true);
}

void XRayScene::pickTool(int) {
    disarmHint();
    hideGuide();
    playEffect("sound/touch.mp3");
}

void XRayScene::resetTool(int, float) { playEffect("sound/sub_button.mp3"); }

void XRayScene::toolMatch(int no) {
    DragToRectTool* tool = no == 1 ? getTool(kGlue) : no == 2 ? getTool(kPlaster) : nullptr;
    // bLocked is set on the first match, so a second match during the animation cannot start it
    // again or win twice.
    if (!tool || tool->bLocked) return;
    tool->bLocked = true;
    engine::Node* base = tool->getBaseNode();
    engine::Node* hurt = seek("hurt");
    engine::Vec2 wound = minigame::worldPosition(hurt);
    // MoveTo works in the space of the node's parent, while the wound's position is in world
    // coordinates.
    if (base->getParent()) wound = base->getParent()->convertToNodeSpace(wound);
    base->stopAllActions();
    if (no == 1) {
        const engine::Size size = base->getContentSize();
        // Width and height swap axes: a 100 x 60 tool gives a shift of (6, 20). It goes to wound +
        // (6, 20), then moves on by (12, 40) to end at wound + (18, 60).
        const engine::Vec2 shift(size.height / 10, size.width / 5);
        base->runAction(engine::Sequence::create(
            engine::MoveTo::create(0.3f, wound + shift), engine::RotateTo::create(0.3f, -135),
            engine::CallFunc::create([this] {
                if (engine::Node* glue = seek("hurt2")) glue->runAction(engine::FadeIn::create(0.5f));
            }),
            engine::MoveBy::create(0.5f, engine::Vec2(shift.x * 2, shift.y * 2)), engine::RotateTo::create(0.3f, 0),
            engine::CallFunc::create([this, tool] {
                tool->backToOrigin();
                // The hint waits 1 s, and by then unlockNextTool() has moved _step to 2, so the
                // guide shown is the plaster's.
                armHint();
                unlockNextTool();
                playEffect("sound/ok.mp3");
            })));
        return;
    }
    // The win comes 1.6 s after the drop (0.3 + 0.3 + 1); if the game was left in the meantime,
    // winToolGame() does nothing.
    base->runAction(engine::Sequence::create(engine::MoveTo::create(0.3f, wound), engine::RotateTo::create(0.3f, 75),
                                             engine::CallFunc::create([] { playEffect("sound/ok.mp3"); }),
                                             engine::DelayTime::create(1.0f),
                                             engine::CallFunc::create([this, base] { winToolGame(base); })));
}

void XRayScene::showMoveGuide() {
    hideGuide();
    GameGuideLayer* guides = getGuides();
    const std::string name = toolOfStep(_step);
    if (guides && !name.empty() && guides->getGuide(name)) guides->showMoveGuide(engine::Vec2::ZERO, engine::Vec2::ZERO, name);
}
