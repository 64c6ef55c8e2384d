/*
 * Runs the change from one scene to another as a scene of its own that holds, enters and draws
 * both. Entering it starts the effect; the timed kind then turns elapsed time into a progress
 * value from 0 to 1, which the fade and slide effects translate into visibility, opacity or
 * position. At the end finish tells the Director, and completeSwitch undoes the effect's changes
 * and lets the outgoing scene go. The _switched flag records whether that happened, and decides
 * whether leaving the transition must also shut down the two scenes.
 */
#include "engine/core/Transition.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Director.h"
#include "engine/core/Layer.h"
#include "engine/core/Log.h"

namespace engine {

namespace {
// Lets a sum of frame times that falls just short of the duration through rounding still count as
// complete.
constexpr double kTimeEpsilon = 1e-6;
}

TransitionScene::TransitionScene() = default;

// Balances the retains taken in initWithDuration and setOutScene; either pointer is null if its
// retain never happened or was already given back.
TransitionScene::~TransitionScene() {
    if (_inScene) _inScene->release();
    if (_outScene) _outScene->release();
}

TransitionScene* TransitionScene::create(float duration, Scene* inScene) {
    return createObject<TransitionScene>([&](TransitionScene& t) { return t.initWithDuration(duration, inScene); });
}

// The incoming scene is retained after every check has passed, so a failed init leaves nothing to
// release. A negative duration becomes 0, which ends a timed transition on its first update.
bool TransitionScene::initWithDuration(float duration, Scene* inScene) {
    if (!inScene) {
        log("TransitionScene: no scene to go to");
        return false;
    }
    if (dynamic_cast<TransitionScene*>(inScene)) {
        log("TransitionScene: a transition cannot lead to another transition");
        return false;
    }
    if (!Scene::init()) return false;
    _duration = std::max(0.0f, duration);
    inScene->retain();
    _inScene = inScene;
    return true;
}

void TransitionScene::setOutScene(Scene* outScene, bool cleanupOutScene) {
    // Retaining the new scene before releasing the old one keeps a scene that is passed in again
    // from being destroyed in between.
    if (outScene) outScene->retain();
    if (_outScene) _outScene->release();
    _outScene = outScene;
    _cleanupOutScene = cleanupOutScene;
}

void TransitionScene::finish() {
    if (_finished) return;
    // Set before the Director is told, so a nested or repeated call does not report the end twice.
    _finished = true;
    Director::getInstance()->transitionFinished(this);
}

// The incoming scene is entered before startTransition, so the effect begins with it already
// running.
void TransitionScene::onEnter() {
    Scene::onEnter();
    if (_outScene && _outScene->isRunning()) _outScene->onExitTransitionDidStart();
    if (!_inScene->isRunning()) _inScene->onEnter();
    startTransition();
}

// Resets visibility, position, scale and rotation to fixed values, not to what the scenes had
// before, so a scene's own settings for these are overwritten.
void TransitionScene::restoreScenes() {
    for (Scene* s : {_inScene, _outScene}) {
        if (!s) continue;
        s->setVisible(true);
        s->setPosition(Vec2::ZERO);
        s->setScale(1.0f);
        s->setRotation(0.0f);
    }
}

void TransitionScene::completeSwitch() {
    // From here on, onExit and cleanup leave the incoming scene alone, because it outlives the
    // transition.
    _switched = true;
    restoreScenes();
    if (_outScene) {
        RefPtr<Scene> keep(_outScene);
        if (_outScene->isRunning()) _outScene->onExit();
        if (_cleanupOutScene) _outScene->cleanup();
        _outScene->release();
        // Cleared so that the destructor does not release the same scene again.
        _outScene = nullptr;
    }
    _inScene->onEnterTransitionDidFinish();
}

void TransitionScene::onExit() {
    Scene::onExit();
    if (_switched) return;
    // Left before it finished (replaced by another scene): both scenes go.
    if (_outScene && _outScene->isRunning()) _outScene->onExit();
    // The outgoing scene was sent onExitTransitionDidStart in onEnter; the incoming one gets it
    // here, just before its exit.
    if (_inScene->isRunning()) {
        _inScene->onExitTransitionDidStart();
        _inScene->onExit();
    }
}

void TransitionScene::cleanup() {
    Scene::cleanup();
    if (_switched) return;
    if (_outScene && _cleanupOutScene) _outScene->cleanup();
    _inScene->cleanup();
}

// The two scenes are visited by hand, lower one first, and the transition's own children last,
// which is how the fade layer ends up above both.
void TransitionScene::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    if (!_visible) return;
    Scene* first = isInSceneOnTop() ? _outScene : _inScene;
    Scene* second = isInSceneOnTop() ? _inScene : _outScene;
    if (first) first->visit(renderer, parentTransform, parentFlags);
    if (second) second->visit(renderer, parentTransform, parentFlags);
    Scene::visit(renderer, parentTransform, parentFlags);
}

// ---- timed ---------------------------------------------------------------------------------------

void TimedTransition::startTransition() {
    _elapsed = 0;
    // Puts the scenes into their starting state at once instead of waiting for the first update.
    progress(0.0f);
    scheduleUpdate();
}

void TimedTransition::update(float dt) {
    if (_finished) return;
    _elapsed += dt;
    // With a duration of 0 this is true at once, so the division below is not reached. The last
    // step passes exactly 1, whatever the final frame time was.
    bool done = _elapsed + kTimeEpsilon >= _duration;
    progress(done ? 1.0f : static_cast<float>(_elapsed / _duration));
    if (done) {
        unscheduleUpdate();
        finish();
    }
}

// ---- fade ----------------------------------------------------------------------------------------

TransitionFade* TransitionFade::create(float duration, Scene* inScene, const Color3B& color) {
    return createObject<TransitionFade>([&](TransitionFade& t) {
        if (!t.initWithDuration(duration, inScene)) return false;
        t._color = color;
        return true;
    });
}

void TransitionFade::startTransition() {
    // The layer must exist before the base call, which runs progress(0) and uses it.
    if (!_layer) {
        _layer = LayerColor::create(Color4B(_color, 0));
        addChild(_layer, 1);
    }
    TimedTransition::startTransition();
}

void TransitionFade::progress(float t) {
    // First half: the colour covers the old scene; second half: it uncovers the new one.
    bool firstHalf = t < 0.5f;
    if (_outScene) _outScene->setVisible(firstHalf);
    _inScene->setVisible(!firstHalf);
    // Cover rises to full at t = 0.5, where the visible scene changes, and then falls again. At t
    // = 0.25 and at t = 0.75 it is 0.5, an opacity of 128.
    float cover = firstHalf ? t * 2 : (1 - t) * 2;
    _layer->setOpacity(static_cast<uint8_t>(std::lround(std::clamp(cover, 0.0f, 1.0f) * 255)));
}

void TransitionFade::restoreScenes() {
    TransitionScene::restoreScenes();
    if (_layer) _layer->setOpacity(0);
}

// ---- slide ---------------------------------------------------------------------------------------

void TransitionSlideIn::startTransition() {
    // Read before the base call, whose progress(0) already needs the width.
    _width = Director::getInstance()->getWinSize().width;
    TimedTransition::startTransition();
}

void TransitionSlideIn::progress(float t) {
    // Ease out (rate 2): quick at first, settling at the end.
    float e = std::sqrt(std::clamp(t, 0.0f, 1.0f));
    float dir = _from == From::LEFT ? 1.0f : -1.0f;
    float shift = dir * _width * e;
    // The scenes stay exactly one width apart. Coming from the left with a width of 480, t = 0.25
    // gives e = 0.5 and a shift of 240, so the incoming scene is at -240 and the outgoing one at
    // 240.
    _inScene->setPosition(Vec2(-dir * _width + shift, 0));
    if (_outScene) _outScene->setPosition(Vec2(shift, 0));
}

TransitionSlideInL* TransitionSlideInL::create(float duration, Scene* inScene) {
    return createObject<TransitionSlideInL>([&](TransitionSlideInL& t) {
        if (!t.initWithDuration(duration, inScene)) return false;
        t._from = From::LEFT;
        return true;
    });
}

TransitionSlideInR* TransitionSlideInR::create(float duration, Scene* inScene) {
    return createObject<TransitionSlideInR>([&](TransitionSlideInR& t) {
        if (!t.initWithDuration(duration, inScene)) return false;
        t._from = From::RIGHT;
        return true;
    });
}

}  // namespace engine
