/*
 * Runs a game in two stages, kept in _stage: pieces are dragged onto their bones, then a glue tool
 * is rubbed over spots. Both stages share the tool callbacks, but toolMatch() acts only for the
 * bones and toolMove() only for the glue. Each stage counts down when an animation ends, not when
 * it starts, so the change to the glue and the final win wait for the last movement.
 */
#include "GamePlay/NoseXRayScene.h"

#include "Framework/QPCcsReader.h"
#include "UICommon/GameGuideLayer.h"
#include "engine/core/Actions.h"
#include "engine/layout/Timeline.h"

QP_CCS_READER(NoseXRayScene);

engine::Scene* NoseXRayScene::scene() { return minigame::gameScene<NoseXRayScene>(kName); }

void NoseXRayScene::onFirstEnter() {
    enterToolGame(kName, "enter", [this] { initTools(); });
    // The hint is armed when the tools are in place (initTools): before that it has nothing to show.
    _stage = kPlaceBones;
    _bonesLeft = kBones;
    _glueLeft = kGlueSpots;
    scheduleGuideUpdate();
}

void NoseXRayScene::initTools() {
    // A second call would add the tools and spots twice.
    if (!_boneTools.empty() || _glueTool) return;
    engine::Node* plat = seek("plat");
    GameGuideLayer* guides = getGuides();
    for (int i = 1; i <= kBones; ++i) {
        engine::Node* piece = plat ? plat->getChildByName(numbered("tool", i)) : nullptr;
        engine::Node* bone = seek(numbered("bone", i));
        DragToRectTool* tool = piece ? DragToRectTool::createWithBaseNode(piece) : nullptr;
        if (!tool || !bone) {
            engine::log("%s: no bone %d", kName, i);
            continue;
        }
        tool->setEndRect(DragToRectTool::getWorldBoundingBox(bone));
        tool->setNo(i);
        tool->setDelegate(this);
        _boneTools.push_back(tool);
        // Grows together with _boneTools, because placeBone() looks for piece i at index i - 1 of
        // both.
        _placed.push_back(false);
        // The guides get their routes here, while the pieces are still in their places, and are
        // hidden below; showMoveGuide() later asks for them by name with zero points.
        if (guides)
            guides->showMoveGuide(minigame::worldPosition(piece), minigame::worldPosition(bone), numbered("bone", i));
    }
    if (engine::Node* glue = seek("toolGlue")) {
        _glueTool = DragToRectTool::createWithBaseNode(glue);
        if (_glueTool) {
            _glueTool->setNo(1);
            _glueTool->setDelegate(this);
            _glueTool->setBAutoMatch(false);  // it has no place to go: it is rubbed over the spots
        }
    }
    for (int j = 1; j <= kGlueSpots; ++j) {
        if (engine::Node* spot = seek(numbered("glue", j))) {
            _glueSpots.push_back(spot);
            _glued.push_back(false);
        }
    }
    hideGuide();
    armHint();
}

void NoseXRayScene::pickTool(int) {
    disarmHint();
    hideGuide();
    playEffect("sound/touch.mp3");
    if (_stage == kGlue && _glueTool) _glueTool->getBaseNode()->setRotation(-135);
}

void NoseXRayScene::resetTool(int, float) {
    playEffect("sound/sub_button.mp3");
    if (_stage == kGlue && _glueTool) _glueTool->getBaseNode()->setRotation(0);
}

void NoseXRayScene::toolMatch(int no) {
    if (_stage != kPlaceBones || no < 1 || no > static_cast<int>(_boneTools.size()) || _placed[no - 1]) return;
    placeBone(no);
}

void NoseXRayScene::placeBone(int i) {
    DragToRectTool* tool = _boneTools[i - 1];
    // Marked at the match, 0.3 + 0.15 + 0.15 = 0.6 s before the piece has settled, so a repeated
    // match in that time is ignored and _bonesLeft drops once per piece.
    _placed[i - 1] = true;
    tool->bLocked = true;
    engine::Node* base = tool->getBaseNode();
    engine::Node* bone = seek(numbered("bone", i));
    engine::Vec2 target = minigame::worldPosition(bone);
    // MoveTo works in the space of the node's parent, so the bone's world position is converted
    // first.
    if (base->getParent()) target = base->getParent()->convertToNodeSpace(target);
    base->stopAllActions();
    base->runAction(engine::Sequence::create(
        engine::MoveTo::create(0.3f, target), engine::CallFunc::create([] { playEffect("sound/ointment.mp3"); }),
        engine::ScaleTo::create(0.15f, 1.2f), engine::ScaleTo::create(0.15f, 1.0f), engine::CallFunc::create([this, base, bone] {
            base->setVisible(false);
            if (bone) bone->setVisible(true);
            // With one bone left the count reaches 0 and the glue stage opens; until then the
            // stage stays as it is.
            if (--_bonesLeft > 0) return;
            _stage = kGlue;
            if (_timeline) _timeline->play("changePlat", false);
        })));
}

void NoseXRayScene::toolMove(int) {
    if (_stage != kGlue || !_glueTool || _glueLeft <= 0) return;
    const engine::Vec2 point = minigame::worldPosition(_glueTool->getBaseNode());
    for (size_t j = 0; j < _glueSpots.size(); ++j) {
        if (_glued[j] || !minigame::worldBoundingBox(_glueSpots[j]).containsPoint(point)) continue;
        // Set at the first touch, so the one-second fade starts once and glued() counts the spot
        // once, however long the tool rubs over it. The loop goes on, as one move can touch
        // several spots.
        _glued[j] = true;
        _glueSpots[j]->runAction(
            engine::Sequence::create(engine::FadeIn::create(1.0f), engine::CallFunc::create([this] { glued(); })));
    }
}

void NoseXRayScene::glued() {
    if (--_glueLeft > 0) return;
    if (_glueTool) {
        _glueTool->bLocked = true;
        // The tool may still be held when the last fade ends, so the tilt from pickTool() is
        // undone here without waiting for resetTool().
        _glueTool->getBaseNode()->setRotation(0);
        _glueTool->backToOrigin();
    }
    // The report comes first in this game, then the sparkle; the pop follows a second later.
    if (getExit() != Exit::Playing) return;
    hideGuide();
    winReportThenPop();
    playParticle(seek("bgPanel"));
    playEffect("sound/level_completed.mp3");
}

void NoseXRayScene::showMoveGuide() {
    hideGuide();
    GameGuideLayer* guides = getGuides();
    for (size_t n = 0; n < _boneTools.size() && guides; ++n) {
        // One guide at most is shown, for the first piece not yet placed; once all are placed, as
        // in the glue stage, there is none.
        if (_placed[n]) continue;
        const std::string name = numbered("bone", _boneTools[n]->getNo());
        if (guides->getGuide(name)) guides->showMoveGuide(engine::Vec2::ZERO, engine::Vec2::ZERO, name);
        return;
    }
}
