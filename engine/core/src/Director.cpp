/*
 * Runs the frame loop, fits the design resolution to the frame and owns the scene stack. Scene
 * calls only edit _stack and _dropped; mainLoop makes the switch in applySceneChanges, after the
 * scheduler, so a scene is not torn down inside its own update. The stack, the running slot, the
 * dropped list and the finished transitions hold one reference per entry, and moving a scene
 * between them must keep that count. end is the exception that takes everything down at once.
 */
#include "engine/core/Director.h"

#include <algorithm>
#include <utility>

#include "engine/core/ActionManager.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Transition.h"

namespace engine {

Director* Director::getInstance() {
    // Lives until the process ends: nodes destroyed during static destruction still reach it.
    static Director* instance = new Director();
    return instance;
}

Director::Director() {
    _scheduler = new Scheduler();
    _actionManager = new ActionManager();
    // Actions are driven as a scheduler entry, so pausing the director halts them along with the
    // other updates.
    _scheduler->scheduleUpdate(_actionManager, Scheduler::PRIORITY_SYSTEM, false);
}

// ---- view ----------------------------------------------------------------------------------------

void Director::setFrameSize(const Size& size) {
    if (!(size.width > 0 && size.height > 0)) {
        ENGINE_MISUSE("setFrameSize: the size must be positive");
        return;
    }
    _frameSize = size;
    updateViewport();
}

void Director::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    if (!(width > 0 && height > 0)) {
        ENGINE_MISUSE("setDesignResolutionSize: the size must be positive");
        return;
    }
    _designSize = Size(width, height);
    _policy = policy;
    updateViewport();
}

// Finds the scale from design units to frame pixels. For a 1920x1080 frame and a 960x640 design
// the ratios are 2 and 1.6875: NO_BORDER takes 2, SHOW_ALL 1.6875. FIXED_HEIGHT keeps 640 and
// widens the design to about 1137.8, FIXED_WIDTH keeps 960 and cuts the height to 540. These two
// overwrite only the free dimension, so the fixed one survives later frame changes.
void Director::updateViewport() {
    float sx = _frameSize.width / _designSize.width;
    float sy = _frameSize.height / _designSize.height;
    switch (_policy) {
        case ResolutionPolicy::EXACT_FIT: break;
        case ResolutionPolicy::NO_BORDER: sx = sy = std::max(sx, sy); break;
        case ResolutionPolicy::SHOW_ALL: sx = sy = std::min(sx, sy); break;
        case ResolutionPolicy::FIXED_HEIGHT:
            sx = sy;
            _designSize.width = _frameSize.width / sx;
            break;
        case ResolutionPolicy::FIXED_WIDTH:
            sy = sx;
            _designSize.height = _frameSize.height / sy;
            break;
    }
    _scaleX = sx;
    _scaleY = sy;
}

Size Director::getVisibleSize() const {
    // Only NO_BORDER pushes part of the design outside the frame; at scale 2, a 1920x1080 frame
    // shows 960x540 of a 960x640 design.
    if (_policy == ResolutionPolicy::NO_BORDER)
        return Size(_frameSize.width / _scaleX, _frameSize.height / _scaleY);
    return _designSize;
}

Vec2 Director::getVisibleOrigin() const {
    if (_policy == ResolutionPolicy::NO_BORDER) {
        Size v = getVisibleSize();
        // Half of the hidden part lies on each side: with 540 of 640 units visible, the origin is
        // at y = 50.
        return Vec2((_designSize.width - v.width) / 2, (_designSize.height - v.height) / 2);
    }
    return Vec2::ZERO;
}

Rect Director::getViewportRect() const {
    float w = _designSize.width * _scaleX, h = _designSize.height * _scaleY;
    // The origin goes negative when the design overflows the frame: a height of 1280 in 1080
    // pixels starts at -100.
    return Rect((_frameSize.width - w) / 2, (_frameSize.height - h) / 2, w, h);
}

void Director::setContentScaleFactor(float factor) {
    if (!(factor > 0)) {
        ENGINE_MISUSE("setContentScaleFactor: the factor must be positive");
        return;
    }
    _contentScaleFactor = factor;
}

void Director::setAnimationInterval(double seconds) {
    if (!(seconds > 0)) {
        ENGINE_MISUSE("setAnimationInterval: the interval must be positive");
        return;
    }
    _animationInterval = seconds;
}

// ---- frame ---------------------------------------------------------------------------------------

void Director::mainLoop(float dt) {
    // Objects autoreleased outside the loop would pile up while the animation is stopped, so the
    // pool is still emptied.
    if (!_animating) {
        AutoreleasePool::current().clear();
        return;
    }
    // A clock that steps back counts as no time. While paused the delta is zero, but scene changes
    // and drawing go on.
    _deltaTime = _paused ? 0.0f : std::max(0.0f, dt);
    if (!_paused) _scheduler->update(_deltaTime);
    // Comes after the scheduler and before drawing, so a scene requested by an update is shown in
    // the same tick.
    applySceneChanges();
    AutoreleasePool::current().clear();
    if (_surface && (_runningScene || _notificationNode)) _surface->drawFrame(_runningScene, _notificationNode);
    ++_totalFrames;
}

// ---- scenes --------------------------------------------------------------------------------------

bool Director::inStack(const Scene* s) const { return std::find(_stack.begin(), _stack.end(), s) != _stack.end(); }

// The stack must not be empty. The reference is given up later, in applySceneChanges or end.
void Director::dropTop() {
    _dropped.push_back(_stack.back());  // the stack's reference moves to the dropped list
    _stack.pop_back();
}

void Director::runWithScene(Scene* scene) {
    if (!scene) {
        ENGINE_MISUSE("runWithScene: null scene");
        return;
    }
    if (!_stack.empty()) {
        ENGINE_MISUSE("runWithScene: a scene is already running (use replaceScene)");
        return;
    }
    pushScene(scene);
}

void Director::replaceScene(Scene* scene) {
    if (!scene) {
        ENGINE_MISUSE("replaceScene: null scene");
        return;
    }
    if (_stack.empty()) {
        pushScene(scene);
        return;
    }
    scene->retain();
    dropTop();
    _stack.push_back(scene);
}

void Director::pushScene(Scene* scene) {
    if (!scene) {
        ENGINE_MISUSE("pushScene: null scene");
        return;
    }
    scene->retain();
    // The scene only waits here; onEnter is called when the next applySceneChanges finds it on
    // top.
    _stack.push_back(scene);
}

void Director::popScene() {
    if (_stack.size() <= 1) {
        ENGINE_MISUSE("popScene: the last scene cannot be popped");
        return;
    }
    dropTop();
}

void Director::popToRootScene() {
    if (_stack.empty()) {
        ENGINE_MISUSE("popToRootScene: no scene");
        return;
    }
    while (_stack.size() > 1) dropTop();
}

void Director::end() {
    // The members are emptied into locals first, so an exit callback that calls back into the
    // director meets no half-dismantled stack.
    std::vector<TransitionScene*> finished;
    finished.swap(_finishedTransitions);
    std::vector<Scene*> scenes;
    scenes.swap(_stack);
    scenes.insert(scenes.end(), _dropped.begin(), _dropped.end());
    _dropped.clear();
    Scene* running = std::exchange(_runningScene, nullptr);
    if (running) {
        if (running->isRunning()) {
            running->onExitTransitionDidStart();
            running->onExit();
        }
        running->cleanup();
    }
    for (size_t i = 0; i < scenes.size(); ++i) {
        Scene* s = scenes[i];
        // A scene can be listed more than once, with a reference for each entry. For A, B, A with
        // B running, A is cleaned up at the first entry and skipped at the third, yet released
        // twice below.
        const bool seen = s == running || std::find(scenes.begin(), scenes.begin() + static_cast<long>(i), s) !=
                                              scenes.begin() + static_cast<long>(i);
        if (!seen) {
            if (s->isRunning()) {
                s->onExitTransitionDidStart();
                s->onExit();
            }
            s->cleanup();
        }
    }
    // Releases wait until the callbacks are done, so that no scene in the list is destroyed while
    // others still exit.
    for (Scene* s : scenes) s->release();
    if (running) running->release();
    for (TransitionScene* t : finished) t->release();
}

bool Director::hasPendingSceneChange() const {
    Scene* top = _stack.empty() ? nullptr : _stack.back();
    // Comparing the tops is not enough: a push and a pop in one tick leave the same top but a
    // scene in _dropped.
    return top != _runningScene || !_dropped.empty() || !_finishedTransitions.empty();
}

void Director::transitionFinished(TransitionScene* transition) {
    if (!transition) return;
    // A transition that reports its end twice is queued once, with a reference that keeps it alive
    // until the tick.
    if (std::find(_finishedTransitions.begin(), _finishedTransitions.end(), transition) == _finishedTransitions.end()) {
        transition->retain();
        _finishedTransitions.push_back(transition);
    }
}

// Puts the incoming scene in the transition's place. The caller must hold a reference of its own
// to the transition, because both of the director's are released here.
void Director::finishTransition(TransitionScene* t) {
    auto it = std::find(_stack.begin(), _stack.end(), t);
    if (it == _stack.end() || t != _runningScene) return;  // replaced or covered meanwhile
    Scene* in = t->getInScene();
    if (!in) return;
    // One reference for the stack slot; the second retain below is for the running slot.
    in->retain();
    *it = in;
    _runningScene = in;  // the stack's reference to the transition moves to the running scene's slot
    in->retain();
    // Called once the stack and the running slot both name the incoming scene, so callbacks see
    // the finished state.
    t->completeSwitch();
    if (t->isRunning()) t->onExit();
    t->cleanup();
    t->release();  // the running-scene reference
    t->release();  // the stack reference
}

void Director::applySceneChanges() {
    // Finished transitions go first, since they change both the stack and the running scene that
    // are compared below.
    if (!_finishedTransitions.empty()) {
        std::vector<TransitionScene*> finished;
        // Swapped out, so a transition that finishes during these callbacks is queued for a later
        // call and does not disturb the loop.
        finished.swap(_finishedTransitions);
        for (TransitionScene* t : finished) {
            finishTransition(t);
            t->release();
        }
    }
    Scene* next = _stack.empty() ? nullptr : _stack.back();
    Scene* running = _runningScene;
    if (next != running) {
        // The enter and exit callbacks may change the stack; these hold both scenes until the
        // switch is over.
        RefPtr<Scene> keepRunning(running);
        RefPtr<Scene> keepNext(next);
        auto* transition = dynamic_cast<TransitionScene*>(next);
        // A scene that was merely covered by a push is still in the stack: it exits but is not
        // cleaned up, so it can enter again.
        bool runningLeft = running && !inStack(running);
        if (running) {
            if (transition) {
                // The old scene stays up under the transition until it finishes.
                transition->setOutScene(running, runningLeft);
            } else {
                if (running->isRunning()) {
                    running->onExitTransitionDidStart();
                    running->onExit();
                }
                if (runningLeft) running->cleanup();
            }
        }
        _runningScene = next;
        if (next) next->retain();
        if (running) running->release();
        if (next) {
            next->onEnter();
            if (!transition) next->onEnterTransitionDidFinish();
        }
    }
    // Scenes that left the stack without being the running scene (pushed and replaced within one tick,
    // or lying below the top when popped to the root).
    std::vector<Scene*> dropped;
    // Swapped for the same reason: callbacks may drop further scenes while this list is walked.
    dropped.swap(_dropped);
    for (Scene* s : dropped) {
        // The old running scene was dealt with above, and one that is back in the stack must stay
        // usable; both still lose the list's reference.
        if (s != _runningScene && !inStack(s) && s != running) {
            if (s->isRunning()) {
                s->onExitTransitionDidStart();
                s->onExit();
            }
            s->cleanup();
        }
        s->release();
    }
}

void Director::setNotificationNode(Node* node) {
    // Retained before the old one is released: setting the same node again could otherwise destroy
    // it in between.
    if (node) node->retain();
    if (_notificationNode) _notificationNode->release();
    _notificationNode = node;
}

}  // namespace engine
