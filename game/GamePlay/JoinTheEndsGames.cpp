/*
 * Implements two games in which the player joins the halves of broken lines by dragging from one
 * half to its partner. The shared layer puts a touch listener on each half it finds, follows the
 * finger, and in linkTheLine() swaps the two halves for the whole line. It then calls
 * lineJoined(), where the game keeps its own progress: the wires win once all are joined, while
 * the throat's strings must also be tuned with their knobs. Idle time is counted by one hint
 * countdown, which a drag stops and a release or a join arms again; showMoveGuide() then points at
 * the next step.
 */
#include "GamePlay/JoinTheEndsGames.h"

#include <cmath>

#include "App/GameApplication.h"
#include "Framework/QPCcsReader.h"
#include "UICommon/CommonUILayer.h"
#include "UICommon/GameGuideLayer.h"
#include "UICommon/SceneLayout.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Actions.h"
#include "engine/core/Clock.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListener.h"
#include "engine/core/Random.h"
#include "engine/layout/Timeline.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextureCache.h"
#include "engine/ui/Button.h"

QP_CCS_READER(CureThroatScene);
QP_CCS_READER(LinkWireScene);

namespace {

void playEffect(const char* file) { engine::AudioEngine::getInstance()->playEffect(file); }

float distance(const engine::Vec2& a, const engine::Vec2& b) {
    const engine::Vec2 d = a - b;
    return std::sqrt(d.x * d.x + d.y * d.y);
}

/// The touch in the space of `node`'s parent.
engine::Vec2 inParentOf(engine::Node* node, engine::Touch* touch) {
    // Node positions are relative to the parent, so the touch has to be converted before the two
    // are compared. A node without a parent keeps the unconverted location.
    engine::Node* parent = node->getParent();
    return parent ? parent->convertToNodeSpace(touch->getLocation()) : touch->getLocation();
}

GameGuideLayer* guidesOf(MiniGameLayer* layer) { return dynamic_cast<GameGuideLayer*>(layer->seek("GameGuideLayer")); }

}  // namespace

// ---- the shared part ----

engine::Node* JoinTheEndsLayer::half(int line, int which) {
    return seek("brokenLine" + std::to_string(line) + "_" + std::to_string(which));
}

// The games reset their own progress before calling this, since the hint scheduled here reads it
// through showMoveGuide().
void JoinTheEndsLayer::setUpLines(int lines) {
    coverWithBackground("bg");
    _lines = lines;
    engine::EventDispatcher* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    for (int k = 1; k <= lines; ++k) {
        for (int which = 1; which <= 2; ++which) {
            engine::Node* end = half(k, which);
            if (!end) {
                engine::log("mini-game: no half %d of line %d", which, k);
                // A missing half is logged and skipped, and the remaining halves still get their
                // listeners.
                continue;
            }
            auto* listener = engine::EventListenerTouchOneByOne::create();
            listener->setSwallowTouches(true);
            listener->onTouchBegan = [this, end](engine::Touch* t, engine::Event* e) { return onTouchBegan(end, t, e); };
            listener->onTouchMoved = [this, end](engine::Touch* t, engine::Event* e) { onTouchMoved(end, t, e); };
            listener->onTouchEnded = [this, end](engine::Touch* t, engine::Event* e) { onTouchEnded(end, t, e); };
            // Tying the listener to the half lets linkTheLine() remove it by target once the line
            // is joined.
            dispatcher->addEventListenerWithSceneGraphPriority(listener, end);
        }
    }
    if (CommonUILayer* bar = bindCommonBar()) {
        for (engine::ui::Button* button : {bar->getMiniGameButton(), bar->getMoreButton()})
            if (button) button->setVisible(false);
        if (engine::layout::Timeline* timeline = scenelayout::timeline(CommonUILayer::kLayoutFile)) {
            bar->runAction(timeline);
            timeline->play("showWithoutAnimation", false);
        }
    }
    armHint();
    _dragging = false;
    schedule([this](float dt) { showGuideUpdate(dt); }, 0.02f, "showGuideUpdate");
    schedule([this](float dt) { playParticlesUpdate(dt); }, 0.1f, "playParticlesUpdate");
}

bool JoinTheEndsLayer::onTouchBegan(engine::Node* end, engine::Touch* touch, engine::Event*) {
    playEffect("sound/touch.mp3");
    // Too far from the half: the touch is not claimed, and no drag state has changed yet.
    if (distance(inParentOf(end, touch), end->getPosition()) > kTouchReach * sizeScale) return false;
    engine::Node* bg = seek("bg");
    // The partner is looked up once per drag. If it is not found the drag still runs, but
    // onTouchMoved() cannot join anything.
    _partner = bg ? bg->getChildByTag(partnerTag(end->getTag())) : nullptr;
    dragStarted(end->getTag() / 10);
    _hint.stop();
    if (GameGuideLayer* guides = guidesOf(this)) guides->hideAll();
    _dragging = true;
    _lastTouch = touch->getLocation();
    const int64_t now = engine::Clock::nowMicroseconds();
    engine::Random::srand(static_cast<unsigned>(now / 1000));
    // Picks picture 1 or 2 here rather than per sparkle, so the trail keeps one picture for the
    // whole drag.
    _sparkleTexture = engine::Random::rand() % 2 + 1;
    return true;
}

void JoinTheEndsLayer::onTouchMoved(engine::Node* end, engine::Touch* touch, engine::Event*) {
    _lastTouch = touch->getLocation();
    if (!_dragging || !_partner) return;
    // The finger's distance to the partner decides, not the half's: the drag does not move the
    // half itself. Either half can be dragged to the other.
    if (distance(inParentOf(end, touch), _partner->getPosition()) < kJoinReach * sizeScale) linkTheLine(end->getTag() / 10);
}

void JoinTheEndsLayer::onTouchEnded(engine::Node*, engine::Touch*, engine::Event*) {
    dragStopped();
    armHint();
    _dragging = false;
    playEffect("sound/sub_button.mp3");
}

void JoinTheEndsLayer::onTouchCancelled(engine::Node* end, engine::Touch* touch, engine::Event* event) {
    onTouchEnded(end, touch, event);
}

void JoinTheEndsLayer::linkTheLine(int k) {
    engine::EventDispatcher* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    // Ends the drag effect through its own hook before the actions of both halves are stopped
    // below.
    dragStopped();
    for (int which = 1; which <= 2; ++which) {
        engine::Node* end = half(k, which);
        if (!end) continue;
        // Leftover actions would run alongside the fade.
        end->stopAllActions();
        end->runAction(engine::FadeOut::create(0.3f));
        // A joined line cannot be grabbed again, so its lineJoined() is not repeated by a second
        // drag.
        dispatcher->removeEventListenersForTarget(end);
    }
    if (engine::Node* line = seek("line" + std::to_string(k))) {
        line->setVisible(true);
        // The fade-in needs a transparent start, or the line would appear at full strength at
        // once.
        line->setOpacity(0);
        line->runAction(engine::FadeIn::create(0.3f));
    }
    armHint();
    // The finger is usually still down here. Clearing both fields keeps later moves of the same
    // touch from joining again and stops the sparkles.
    _dragging = false;
    _partner = nullptr;
    playEffect("sound/ok.mp3");
    // Comes last because it may end the game, and the shared state is settled by then.
    lineJoined(k);
}

void JoinTheEndsLayer::showGuideUpdate(float dt) {
    if (_hint.tick(dt)) showMoveGuide();
}

void JoinTheEndsLayer::playParticlesUpdate(float) {
    // While a drag lasts, each 0.1 s tick leaves one more emitter at the finger, about ten a
    // second.
    if (!_dragging) return;
    engine::ParticleSystem* sparkles = engine::ParticleSystem::create("Particles/DragEffect.plist");
    if (!sparkles) return;
    // Finished emitters remove themselves; otherwise they would pile up as children during a long
    // drag.
    sparkles->setAutoRemoveOnFinish(true);
    const std::string picture = "Images/particlesTextures/sdzl_music_" + std::to_string(_sparkleTexture) + ".png";
    // If the picture does not load, the emitter keeps the texture from its own file.
    if (engine::Texture2D* texture = engine::TextureCache::getInstance()->addImage(picture)) sparkles->setTexture(texture);
    sparkles->setPosition(convertToNodeSpace(_lastTouch));
    addChild(sparkles);
}

// The guide moves from the first half to the second, whichever half the player may choose to drag.
void JoinTheEndsLayer::showLinkGuide(int k) {
    if (GameGuideLayer* guides = guidesOf(this))
        guides->showMoveGuide(minigame::worldPosition(half(k, 1)), minigame::worldPosition(half(k, 2)),
                              "linkGuide" + std::to_string(k));
}

// ---- the throat ----

engine::Scene* CureThroatScene::scene() { return minigame::gameScene<CureThroatScene>(kName); }

engine::layout::ClickCallback CureThroatScene::onLocateClickCallback(const std::string& name) {
    return qp::locateClickCallback(this, name, {{"rotateButton", &CureThroatScene::rotateLine}});
}

void CureThroatScene::onFirstEnter() {
    _state[0] = _state[1] = kBroken;
    _toTune = 2;
    setUpLines(2);
}

void CureThroatScene::lineJoined(int line) {
    // The state array is indexed from 0 and lines from 1; a number outside 1 to 2 is ignored.
    if (line >= 1 && line <= 2) _state[line - 1] = kJoined;
}

void CureThroatScene::rotateLine(engine::Ref* sender) {
    auto* knob = dynamic_cast<engine::Node*>(sender);
    const int k = knob ? knob->getTag() : 0;
    // The sender's tag is the string's number. A string still broken or already tuned is refused,
    // so each one lowers _toTune at most once.
    if (k < 1 || k > 2 || _state[k - 1] != kJoined) return;
    if (GameGuideLayer* guides = guidesOf(this)) guides->hideAll();
    // Set before the animation starts, so a second press during the 0.3 s of plucking is refused
    // above.
    _state[k - 1] = kTuned;
    const std::string n = std::to_string(k);
    engine::Node* line = seek("line" + n);
    if (auto* string = dynamic_cast<engine::Sprite*>(line))
        string->setTexture("Images/gameplay/game/sdzl/sdzl_sd" + n + "_4.png");
    playEffect("sound/guitarString.mp3");
    if (line) {
        const float up = 25 * sizeScale;
        auto move = [](float dy) { return engine::MoveBy::create(0.05f, engine::Vec2(0, dy)); };
        // Three rises and three falls of 0.05 s each return the string to where it began after 0.3
        // s; only then does it count as done.
        line->runAction(engine::Sequence::create(move(up), move(-up), move(up), move(-up), move(up), move(-up),
                                                 engine::CallFunc::create([this] { stringDone(); })));
    } else {
        // Without a line node there is no animation to wait for, so the string counts at once and
        // the game can still be won.
        stringDone();
    }
    // The two parts of the knob turn 30 degrees in opposite directions and back.
    if (engine::Node* turn = seek("Button_" + n))
        turn->runAction(engine::Sequence::create(engine::RotateBy::create(0.2f, 30), engine::RotateBy::create(0.2f, -30)));
    if (engine::Node* other = seek("Button_" + n + "_0"))
        other->runAction(engine::Sequence::create(engine::RotateBy::create(0.2f, -30), engine::RotateBy::create(0.2f, 30)));
}

void CureThroatScene::stringDone() {
    armHint();
    // The first string takes the count from 2 to 1 and returns with the hint armed again; the
    // second takes it to 0 and goes on to the win.
    if (--_toTune > 0) return;
    // The player may have left while the string was still moving, and a game that is over must not
    // also be won.
    if (getExit() != Exit::Playing) return;
    engine::Node* bg = seek("bg");
    sparkleAt(bg);
    playEffect("sound/level_completed.mp3");
    // The bar's listeners go before the win is started, so the bar no longer answers touches while
    // the game closes.
    if (engine::Node* bar = seek("CommonUILayer"))
        engine::Director::getInstance()->getEventDispatcher()->removeEventListenersForTarget(bar, false);
    winPopThenReport();
}

// Joining comes before tuning: with string 1 joined and string 2 broken, the guide points at
// string 2, not at the first knob. Once both are tuned it shows nothing.
void CureThroatScene::showMoveGuide() {
    GameGuideLayer* guides = guidesOf(this);
    if (!guides) return;
    if (_state[0] == kBroken)
        showLinkGuide(1);
    else if (_state[1] == kBroken)
        showLinkGuide(2);
    else if (_state[0] == kJoined)
        guides->showClickGuide(minigame::worldPosition(seek("Button_1")), "rotateGuide1");
    else if (_state[1] == kJoined)
        guides->showClickGuide(minigame::worldPosition(seek("Button_2")), "rotateGuide2");
}

// ---- the link wire ----

engine::Scene* LinkWireScene::scene() { return minigame::gameScene<LinkWireScene>(kName); }

void LinkWireScene::onFirstEnter() {
    for (bool& joined : _joined) joined = false;
    setUpLines(kWires);
}

// The first half shakes even when the second one was grabbed. It dips by 2.5 * sizeScale and comes
// back, 0.1 s each way, until dragStopped() finds the action by its tag.
void LinkWireScene::shakeAnimation(int k) {
    engine::Node* first = half(k, 1);
    if (!first) return;
    first->stopAllActions();
    auto* down = engine::MoveBy::create(0.1f, engine::Vec2(0, -2.5f * sizeScale));
    auto* shake = engine::RepeatForever::create(engine::Sequence::create(down, down->reverse()));
    shake->setTag(kShakeTag);
    first->runAction(shake);
    _shaking = first;
}

void LinkWireScene::dragStarted(int line) { shakeAnimation(line); }

void LinkWireScene::dragStopped() {
    // Both a join and a release call this, so the shake may already be gone; the lookup makes a
    // repeated call do nothing.
    if (_shaking && _shaking->getActionByTag(kShakeTag)) _shaking->stopActionByTag(kShakeTag);
}

void LinkWireScene::lineJoined(int line) {
    if (line >= 1 && line <= kWires) _joined[line - 1] = true;
    // The wires may be joined in any order, so the win waits until no flag is left false.
    for (bool joined : _joined)
        if (!joined) return;
    winPopThenReport();
}

void LinkWireScene::showMoveGuide() {
    // Points at the lowest-numbered wire still open: with wire 1 joined and wire 2 not, it shows
    // wire 2.
    for (int k = 1; k <= kWires; ++k)
        if (!_joined[k - 1]) {
            showLinkGuide(k);
            return;
        }
}
