/*
 * Runs two drag puzzles on a shared layer. setUpPuzzle pairs the layout's pieces with their
 * targets, after which each piece calls selectTool, checkMatch and resetTool on its scene with its
 * number. _pieces and _targets run in parallel, so one index names a pair. A match marks the piece
 * completed before countOff lowers _left, which keeps a piece from counting twice. The last match
 * schedules the closing, where the ear puzzle uses winPopThenReport and the key puzzle marks the
 * win and pops through its own timer.
 */
#include "GamePlay/PuzzleGames.h"

#include <cmath>

#include "Framework/QPCcsReader.h"
#include "Framework/QPUIHelper.h"
#include "GamePlay/TestMenu.h"
#include "Home/WakeUpScene.h"
#include "UICommon/SceneLayout.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/layout/Timeline.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Sprite.h"

QP_CCS_READER(EarPuzzleGameScene);
QP_CCS_READER(KeyPuzzleGameScene);

namespace {
void playEffect(const char* file) { engine::AudioEngine::getInstance()->playEffect(file); }
std::string numbered(const char* stem, int n) { return stem + std::to_string(n); }
}  // namespace

// ---- the shared part ----

engine::layout::ClickCallback PuzzleGameLayer::onLocateClickCallback(const std::string& name) {
    return qp::locateClickCallback(this, name, {{"backToMenu", &PuzzleGameLayer::backToMenu}});
}

void PuzzleGameLayer::backToMenu(engine::Ref*) { leaveGame(); }

void PuzzleGameLayer::setUpPuzzle(const std::string& className, const char* pieceStem, const char* targetStem, int count) {
    coverWithBackground("bg");
    _left = count;
    for (int i = 1; i <= count; ++i) {
        engine::Node* base = seek(numbered(pieceStem, i));
        // Equal stems would name the same node twice, so the target then takes a suffix: "key" and
        // "key" give "key2" and "key2_0", while "button" and "endNode" give "button2" and
        // "endNode2".
        engine::Node* goal = seek(std::string(pieceStem) == targetStem ? numbered(pieceStem, i) + "_0" : numbered(targetStem, i));
        PuzzleGameTool* tool = base ? PuzzleGameTool::createWithBaseNode(base) : nullptr;
        // A pair is added whole or not at all, which keeps both vectors the same length.
        if (!tool || !goal) {
            engine::log("%s: no piece or target %d", className.c_str(), i);
            continue;
        }
        tool->setDelegate(this);
        _pieces.push_back(tool);
        _targets.push_back(goal);
    }
    bindCommonBar();
    if (engine::layout::Timeline* timeline = scenelayout::timeline(minigame::layoutPath(className))) {
        runAction(timeline);
        timeline->play("start", false);
    }
}

// Searches by the base node's tag, not by index, because skipped pairs shift the indexes. Null if
// no piece has the number.
PuzzleGameTool* PuzzleGameLayer::piece(int no) const {
    for (PuzzleGameTool* tool : _pieces)
        if (tool->getNumber() == no) return tool;
    return nullptr;
}

engine::Node* PuzzleGameLayer::target(int no) const {
    for (size_t i = 0; i < _pieces.size(); ++i)
        if (_pieces[i]->getNumber() == no) return _targets[i];
    return nullptr;
}

// Call it once for each placed piece. With four pieces the first three calls return false and the
// fourth schedules `closing`.
bool PuzzleGameLayer::countOff(std::function<void()> closing) {
    if (--_left > 0) return false;
    scheduleOnce([closing](float) { closing(); }, kCompleteDelay, "delayComplete");
    return true;
}

void PuzzleGameLayer::closingEffects(engine::Node* parent) {
    engine::Node* bg = seek("bg");
    if (engine::ParticleSystem* stars = sparkleAt(parent ? parent : bg)) {
        // On another parent the sparkle is moved to half of bg's size, read in that parent's
        // coordinates. On bg itself it stays where sparkleAt put it.
        if (bg && parent != bg) {
            const engine::Size size = bg->getContentSize();
            stars->setPosition(engine::Vec2(size.width / 2, size.height / 2));
        }
    }
    playEffect("sound/level_completed.mp3");
    if (engine::Node* bar = seek("CommonUILayer"))
        engine::Director::getInstance()->getEventDispatcher()->removeEventListenersForTarget(bar, false);
}

// ---- the ear puzzle ----

engine::Scene* EarPuzzleGameScene::scene() { return minigame::gameScene<EarPuzzleGameScene>(kName); }

void EarPuzzleGameScene::onFirstEnter() { setUpPuzzle(kName, "button", "endNode", kPieces); }

void EarPuzzleGameScene::backToMenu(engine::Ref*) { TestMenu::open(); }

// Scales the piece to its outline while it is held; resetTool brings it back to scale 1 in the
// same time as the slide home.
void EarPuzzleGameScene::selectTool(int no) {
    PuzzleGameTool* tool = piece(no);
    engine::Node* outline = target(no);
    if (tool && outline)
        qp::QPUIHelper::getInstance()->fixNodeWithContentMode(tool->getBaseNode(), outline->getContentSize(),
                                                             qp::QPUIHelper::ContentModeFill);
    playEffect("sound/touch.mp3");
}

void EarPuzzleGameScene::resetTool(int no, float duration) {
    if (PuzzleGameTool* tool = piece(no)) tool->getBaseNode()->runAction(engine::ScaleTo::create(duration, 1.0f));
    playEffect("sound/sub_button.mp3");
}

void EarPuzzleGameScene::checkMatch(int no) {
    PuzzleGameTool* tool = piece(no);
    engine::Node* outline = target(no);
    if (!tool || !outline || tool->getBCompleted()) return;
    engine::Node* base = tool->getBaseNode();
    // The offset is measured in the piece's own scaled space, and so is the snap distance. At
    // scale 2 an offset of 49 still snaps, though it is 98 in the parent's units.
    const engine::Vec2 offset = base->convertToNodeSpaceAR(minigame::worldPosition(outline));
    if (std::sqrt(offset.x * offset.x + offset.y * offset.y) >= kSnapDistance) return;
    tool->setBCompleted(true);
    // MoveBy works in the parent's units, so the offset is multiplied by the scale: 10 at scale 2
    // becomes 20. The x scale serves both axes, which relies on uniform scaling.
    const float scale = base->getScaleX();
    auto* sprite = dynamic_cast<engine::Sprite*>(outline);
    base->stopAllActions();
    // The pulse multiplies by 1.25 and then 0.8, which restores the size exactly. The sequence
    // lasts 0.45 s and so ends before the closing at 0.7 s.
    base->runAction(engine::Sequence::create(
        engine::MoveBy::create(0.25f, engine::Vec2(offset.x * scale, offset.y * scale)),
        engine::CallFunc::create([] { playEffect("sound/ointment.mp3"); }), engine::ScaleBy::create(0.1f, 1.25f),
        engine::ScaleBy::create(0.1f, 0.8f), engine::CallFunc::create([base, sprite, no] {
            base->setVisible(false);
            if (sprite) sprite->setTexture("Images/gameplay/game/edpt/edpt_pt" + std::to_string(no) + "_1.png");
        })));
    countOff([this] {
        // The player may have left during the delay; the win is then neither shown nor reported.
        if (getExit() != Exit::Playing) return;
        closingEffects(this);
        winPopThenReport();
    });
}

// ---- the key puzzle ----

engine::Scene* KeyPuzzleGameScene::scene() { return minigame::gameScene<KeyPuzzleGameScene>(kName, false); }

void KeyPuzzleGameScene::onFirstEnter() { setUpPuzzle(kName, "key", "key", kKeys); }

void KeyPuzzleGameScene::selectTool(int) { playEffect("sound/touch.mp3"); }

void KeyPuzzleGameScene::resetTool(int no, float duration) {
    if (PuzzleGameTool* key = piece(no)) key->getBaseNode()->runAction(engine::RotateTo::create(duration, 0));
    playEffect("sound/sub_button.mp3");
}

void KeyPuzzleGameScene::checkMatch(int no) {
    PuzzleGameTool* tool = piece(no);
    engine::Node* hook = target(no);
    if (!tool || !hook || tool->getBCompleted()) return;
    engine::Node* key = tool->getBaseNode();
    const engine::Vec2 keyAt = minigame::worldPosition(key);
    const engine::Vec2 hookAt = minigame::worldPosition(hook);
    const float r = hook->getRotation();
    const float h = key->getContentSize().height;
    // The key turns towards the hook's angle as it rises. With r 90, h 100 and the hook at y 450,
    // a key at y 250 gets 90 * 200 / 400 = 45 degrees. At the hook's height or above it takes the
    // full angle, as it does when the divisor would be zero.
    if (keyAt.y < hookAt.y && hookAt.y - h / 2 != 0)
        key->setRotation(r * (keyAt.y - h / 2) / (hookAt.y - h / 2));
    else
        key->setRotation(r);
    const engine::Vec2 gap = hookAt - keyAt;
    if (std::sqrt(gap.x * gap.x + gap.y * gap.y) >= kSnapDistance) return;
    tool->setBCompleted(true);
    engine::Vec2 place = hookAt;
    // MoveTo expects the parent's coordinates, while the match was tested in world space.
    if (key->getParent()) place = key->getParent()->convertToNodeSpace(hookAt);
    key->stopAllActions();
    // Takes 0.6 s in all, so the hook has replaced the key before the closing starts.
    key->runAction(engine::Sequence::create(
        engine::MoveTo::create(0.2f, place), engine::RotateTo::create(0.1f, r), engine::ScaleTo::create(0.15f, 1.2f),
        engine::ScaleTo::create(0.15f, 1.0f), engine::CallFunc::create([key, hook] {
            key->setVisible(false);
            hook->setVisible(true);
            playEffect("sound/keys.mp3");
        })));
    // Must come before countOff, which lowers _left; here 1 still means that this key is the last.
    if (_left == 1) WakeUpScene::setBKeyComplete(true);  // the moment the last key matches
    countOff([this] { gameComplete(); });
}

void KeyPuzzleGameScene::gameComplete() {
    // Effects and pop are skipped when markWon refuses the win.
    if (!markWon()) return;
    closingEffects(seek("bg"));
    scheduleOnce([this](float dt) { delayPop(dt); }, minigame::kPopDelay, "delayPop");
}

void KeyPuzzleGameScene::delayPop(float) { popGame(); }
