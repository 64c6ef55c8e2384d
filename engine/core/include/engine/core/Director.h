#pragma once
// The director: owns the scheduler and the action manager, keeps the scene stack and runs the frame.
//
// One frame (mainLoop(dt)):
//   1. the scheduler ticks (actions first, then per-frame updates, then timers), unless paused;
//   2. the pending scene change is applied;
//   3. the autorelease pool drains;
//   4. the running scene and then the notification node are drawn through the frame surface, if any.
//
// Scene changes (runWithScene, replaceScene, pushScene, popScene, popToRootScene) change the recorded
// stack at once, in call order, and take effect at step 2: the scene on top of the stack then becomes
// the running scene. So a pop followed by a replace in one handler replaces the scene below the one
// popped. The scene that leaves gets onExitTransitionDidStart and onExit (and cleanup when it left the
// stack); a pushed-over scene only exits and enters again, with onEnterTransitionDidFinish, when it is
// revealed. Scenes removed from the stack before they ever ran are cleaned up and released.
// With a transition scene on top, the old scene keeps running until the transition finishes.
#include <string>
#include <vector>

#include "engine/core/FrameSurface.h"
#include "engine/core/Math.h"

namespace engine {

class ActionManager;
class EventDispatcher;
class Node;
class Scene;
class Scheduler;
class TransitionScene;

/// How the design resolution maps onto the frame.
enum class ResolutionPolicy {
    EXACT_FIT,     ///< stretched to fill the frame: the whole design area is visible
    NO_BORDER,     ///< uniform scale filling the frame; the excess of the design area is cut off
    SHOW_ALL,      ///< uniform scale showing the whole design area, with borders
    FIXED_HEIGHT,  ///< the design height is kept; the design width follows the frame's proportion
    FIXED_WIDTH,   ///< the design width is kept; the design height follows the frame's proportion
};

class Director {
public:
    static Director* getInstance();

    Scheduler* getScheduler() const { return _scheduler; }
    ActionManager* getActionManager() const { return _actionManager; }
    /// The event dispatcher (input and custom events).
    EventDispatcher* getEventDispatcher() const;

    /// One frame of dt seconds.
    void mainLoop(float dt);
    /// One frame of the animation interval.
    void mainLoop() { mainLoop(static_cast<float>(_animationInterval)); }

    void setFrameSurface(FrameSurface* surface) { _surface = surface; }
    FrameSurface* getFrameSurface() const { return _surface; }

    // ---- view ------------------------------------------------------------------------------------
    /// The window's size in pixels.
    void setFrameSize(const Size& size);
    const Size& getFrameSize() const { return _frameSize; }
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    const Size& getDesignResolutionSize() const { return _designSize; }
    ResolutionPolicy getResolutionPolicy() const { return _policy; }
    /// The design size: the size of a scene in points.
    const Size& getWinSize() const { return _designSize; }
    Size getWinSizeInPixels() const { return _designSize * _contentScaleFactor; }
    /// The part of the design area the frame shows, and where it starts.
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    /// Frame pixels per design point.
    float getScaleX() const { return _scaleX; }
    float getScaleY() const { return _scaleY; }
    /// Where the design area lies in the frame, in pixels.
    Rect getViewportRect() const;
    /// Texture pixels per point.
    void setContentScaleFactor(float factor);
    float getContentScaleFactor() const { return _contentScaleFactor; }

    // ---- timing ----------------------------------------------------------------------------------
    void setAnimationInterval(double seconds);
    double getAnimationInterval() const { return _animationInterval; }
    /// While stopped, mainLoop only drains the autorelease pool.
    void startAnimation() { _animating = true; }
    void stopAnimation() { _animating = false; }
    bool isAnimating() const { return _animating; }
    /// While paused the scheduler does not tick; scene changes and drawing go on.
    void pause() { _paused = true; }
    void resume() { _paused = false; }
    bool isPaused() const { return _paused; }
    uint64_t getTotalFrames() const { return _totalFrames; }
    float getDeltaTime() const { return _deltaTime; }

    // ---- scenes ----------------------------------------------------------------------------------
    /// The scene being shown (set when a change takes effect).
    Scene* getRunningScene() const { return _runningScene; }
    void runWithScene(Scene* scene);
    void replaceScene(Scene* scene);
    void pushScene(Scene* scene);
    void popScene();
    void popToRootScene();
    /// Ends every scene at once: the running scene exits, then it and every other scene on the stack or
    /// waiting to leave it are cleaned up and let go. Afterwards no scene runs and `runWithScene` starts
    /// afresh. For the host when the game quits (and for tests that start from nothing).
    void end();
    /// Scenes on the recorded stack (including changes not applied yet).
    size_t getSceneCount() const { return _stack.size(); }
    /// True when a scene change waits for the end of the tick.
    bool hasPendingSceneChange() const;

    /// The overlay node, visited after the running scene. It is not entered by the director: call its
    /// onEnter (and onEnterTransitionDidFinish) yourself.
    void setNotificationNode(Node* node);
    Node* getNotificationNode() const { return _notificationNode; }

    /// Called by a transition scene when it is done; takes effect at the end of the tick.
    void transitionFinished(TransitionScene* transition);

private:
    Director();
    ~Director() = delete;
    void updateViewport();
    void applySceneChanges();
    void finishTransition(TransitionScene* t);
    void dropTop();
    bool inStack(const Scene* s) const;

    Scheduler* _scheduler = nullptr;
    ActionManager* _actionManager = nullptr;
    FrameSurface* _surface = nullptr;

    Size _frameSize{320, 480};
    Size _designSize{320, 480};
    ResolutionPolicy _policy = ResolutionPolicy::EXACT_FIT;
    float _scaleX = 1, _scaleY = 1;
    float _contentScaleFactor = 1;

    double _animationInterval = 1.0 / 60;
    bool _animating = true;
    bool _paused = false;
    uint64_t _totalFrames = 0;
    float _deltaTime = 0;

    std::vector<Scene*> _stack;    // retained
    std::vector<Scene*> _dropped;  // left the stack since the last change; retained
    Scene* _runningScene = nullptr;  // retained
    std::vector<TransitionScene*> _finishedTransitions;
    Node* _notificationNode = nullptr;  // retained
};

}  // namespace engine
