#pragma once
// Transition scenes: run over the old scene while the new one comes in.
//
// A transition is pushed or replaced like any scene. When it takes effect, the old scene gets
// onExitTransitionDidStart and the new scene enters (onEnter); the old scene keeps running (its timers
// and actions tick) until finish() is called. At the end of the tick in which finish() was called the
// new scene takes the transition's place on the stack and becomes the running scene, the old scene gets
// onExit (and cleanup when it was replaced rather than pushed over), then the new scene gets
// onEnterTransitionDidFinish.
//
// The base class draws the old scene, then the new one (or the reverse), then its own children, and
// never finishes by itself: derive from it and call finish() when your animation is done.
#include "engine/core/Color.h"
#include "engine/core/Scene.h"

namespace engine {

class LayerColor;

class TransitionScene : public Scene {
public:
    static TransitionScene* create(float duration, Scene* inScene);
    bool initWithDuration(float duration, Scene* inScene);

    Scene* getInScene() const { return _inScene; }
    Scene* getOutScene() const { return _outScene; }
    float getDuration() const { return _duration; }
    /// Ends the transition; takes effect at the end of the tick.
    void finish();
    bool isFinished() const { return _finished; }

    void onEnter() override;
    void onExit() override;
    void cleanup() override;
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;

    /// Set by the director when the transition takes effect: the scene it covers, and whether that scene
    /// left the stack (then it is cleaned up at the end).
    void setOutScene(Scene* outScene, bool cleanupOutScene);
    /// Called by the director once the new scene has taken the transition's place.
    void completeSwitch();

protected:
    friend struct ObjectFactory;
    TransitionScene();
    ~TransitionScene() override;
    /// Whether the new scene is drawn above the old one (default true).
    virtual bool isInSceneOnTop() const { return true; }
    /// Subclasses: set up both scenes when the transition starts (the old scene is known by then).
    virtual void startTransition() {}
    /// Subclasses: put both scenes back as they were before the transition touched them.
    virtual void restoreScenes();

    float _duration = 0;
    Scene* _inScene = nullptr;   // retained
    Scene* _outScene = nullptr;  // retained
    bool _cleanupOutScene = false;
    bool _finished = false;
    bool _switched = false;
};

/// A transition that steps itself every frame: progress(t) with t from 0 to 1 over the duration, then
/// finish() on the step that reaches 1.
class TimedTransition : public TransitionScene {
public:
    void update(float dt) override;

protected:
    void startTransition() override;
    virtual void progress(float t) = 0;
    double _elapsed = 0;
};

/// Fades the old scene out to a colour, then the new scene in from it (half the duration each).
class TransitionFade : public TimedTransition {
public:
    static constexpr float DEFAULT_DURATION = 2.0f;
    static TransitionFade* create(float duration, Scene* inScene, const Color3B& color = Color3B::BLACK);

protected:
    bool isInSceneOnTop() const override { return false; }
    void startTransition() override;
    void progress(float t) override;
    void restoreScenes() override;
    Color3B _color = Color3B::BLACK;
    LayerColor* _layer = nullptr;  // a child of the transition
};

/// Slides the new scene in from the left (or the right), pushing the old scene out the other side.
class TransitionSlideIn : public TimedTransition {
public:
    static constexpr float DEFAULT_DURATION = 0.25f;
    enum class From { LEFT, RIGHT };

protected:
    void startTransition() override;
    void progress(float t) override;
    From _from = From::LEFT;
    float _width = 0;

    friend class TransitionSlideInL;
    friend class TransitionSlideInR;
};

class TransitionSlideInL : public TransitionSlideIn {
public:
    static TransitionSlideInL* create(float duration, Scene* inScene);
};

class TransitionSlideInR : public TransitionSlideIn {
public:
    static TransitionSlideInR* create(float duration, Scene* inScene);
};

}  // namespace engine
