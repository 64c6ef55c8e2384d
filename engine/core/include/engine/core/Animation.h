#pragma once
// Frame animation: a list of frames with delays, and the Animate action that shows them on a node.
//
// Frames are opaque objects to the core (the render module's sprite frames); the node that shows them
// implements AnimationFrameTarget.
#include <vector>

#include "engine/core/ActionsComposite.h"

namespace engine {

/// What a node that shows animation frames offers to Animate.
class AnimationFrameTarget {
public:
    virtual ~AnimationFrameTarget() = default;
    virtual void setAnimationFrame(Ref* frame) = 0;
    /// The frame shown now (may be null).
    virtual Ref* getAnimationFrame() const = 0;
};

class Animation : public Ref {
public:
    struct Frame {
        RefPtr<Ref> frame;
        float delayUnits = 1;  ///< how long the frame shows, in units of the delay per unit
    };

    static Animation* create();
    /// One unit per frame; nullptr (and a log line) for a null frame, a negative delay or zero loops.
    static Animation* create(const std::vector<Ref*>& frames, float delayPerUnit, unsigned loops = 1);

    /// Adds a frame; a null frame or a delay that is not above 0 is logged and ignored.
    void addFrame(Ref* frame, float delayUnits = 1);
    const std::vector<Frame>& getFrames() const { return _frames; }

    float getDelayPerUnit() const { return _delayPerUnit; }
    /// A negative delay is logged and ignored.
    void setDelayPerUnit(float seconds);
    unsigned getLoops() const { return _loops; }
    /// Zero loops is logged and ignored (repeat an Animate forever with RepeatForever).
    void setLoops(unsigned loops);
    /// Whether the node shows its original frame again when the animation stops (off by default).
    bool getRestoreOriginalFrame() const { return _restoreOriginalFrame; }
    void setRestoreOriginalFrame(bool restore) { _restoreOriginalFrame = restore; }

    float getTotalDelayUnits() const;
    /// One loop, in seconds.
    float getDuration() const { return getTotalDelayUnits() * _delayPerUnit; }

    Animation* clone() const;

private:
    std::vector<Frame> _frames;
    float _delayPerUnit = 0;
    unsigned _loops = 1;
    bool _restoreOriginalFrame = false;
};

/// Shows the frames of an animation on its node for the animation's duration times its loops. Each
/// frame shows from the frame on which its start time is reached; the last step shows the last frame.
class Animate : public SegmentedAction {
public:
    /// nullptr (and a log line) for a null or empty animation.
    static Animate* create(Animation* animation);

    Animate* clone() const override;
    /// The frames in reverse order.
    Animate* reverse() const override;
    /// Running it on a node that is not an AnimationFrameTarget is misuse; the action then does nothing.
    void startWithTarget(Node* target) override;
    void stop() override;

    Animation* getAnimation() const { return _animation.get(); }
    /// The frame index shown last, or -1 before the first.
    int getCurrentFrameIndex() const { return _shownFrame; }

protected:
    void advanceTo(double seconds) override;

    RefPtr<Animation> _animation;  // a copy taken at creation
    std::vector<double> _frameStarts;  // seconds into a loop
    double _loopDuration = 0;
    unsigned _loops = 1;
    AnimationFrameTarget* _frameTarget = nullptr;
    RefPtr<Ref> _originalFrame;
    long _shownLoop = -1;
    int _shownFrame = -1;
};

}  // namespace engine
