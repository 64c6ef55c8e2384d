/*
 * Stores frame lists with per-frame delays and plays them on a node as a timed action. An
 * Animation counts its delays in units, with one factor for seconds per unit; Animate::create
 * takes a copy, turns the units into start times within one loop and sets the total duration.
 * While the action runs, advanceTo maps elapsed seconds to a loop and a frame, and calls the
 * target only when that pair changes. startWithTarget has to come first, as it finds the frame
 * interface and resets the pair.
 */
#include "engine/core/Animation.h"

#include <algorithm>
#include <cmath>

#include "ActionUtil.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"

namespace engine {

using actiondetail::finishCreate;
using actiondetail::kTimeEpsilon;

// ---- Animation ---------------------------------------------------------------------------------------

Animation* Animation::create() {
    auto* a = new Animation();
    a->autorelease();
    return a;
}

Animation* Animation::create(const std::vector<Ref*>& frames, float delayPerUnit, unsigned loops) {
    // Written as a negated comparison so that NaN is refused as well; a delay of zero passes.
    if (!(delayPerUnit >= 0)) {
        log("Animation: negative or invalid delay per frame %f", static_cast<double>(delayPerUnit));
        return nullptr;
    }
    if (loops == 0) {
        log("Animation: zero loops");
        return nullptr;
    }
    // Checked before anything is built, so one null fails the whole call, while addFrame would
    // merely skip it.
    for (Ref* f : frames)
        if (!f) {
            log("Animation: a null frame");
            return nullptr;
        }
    Animation* a = create();
    for (Ref* f : frames) a->addFrame(f);
    a->_delayPerUnit = delayPerUnit;
    a->_loops = loops;
    return a;
}

void Animation::addFrame(Ref* frame, float delayUnits) {
    if (!frame) {
        log("Animation: a null frame is ignored");
        return;
    }
    // A frame of zero units would start at the same moment as its successor, and advanceTo would
    // step past it.
    if (!(delayUnits > 0)) {
        log("Animation: a frame delay must be above 0 (got %f)", static_cast<double>(delayUnits));
        return;
    }
    _frames.push_back(Frame{RefPtr<Ref>(frame), delayUnits});
}

void Animation::setDelayPerUnit(float seconds) {
    if (!(seconds >= 0)) {
        log("Animation: negative or invalid delay per frame %f is ignored", static_cast<double>(seconds));
        return;
    }
    _delayPerUnit = seconds;
}

void Animation::setLoops(unsigned loops) {
    // Animate subtracts 1 from the count in unsigned arithmetic, where a zero would wrap to a huge
    // loop number.
    if (loops == 0) {
        log("Animation: zero loops is ignored");
        return;
    }
    _loops = loops;
}

float Animation::getTotalDelayUnits() const {
    float total = 0;
    for (const Frame& f : _frames) total += f.delayUnits;
    return total;
}

Animation* Animation::clone() const {
    Animation* a = create();
    // The list is copied but the frame objects in it are shared with this animation.
    a->_frames = _frames;
    a->_delayPerUnit = _delayPerUnit;
    a->_loops = _loops;
    a->_restoreOriginalFrame = _restoreOriginalFrame;
    return a;
}

// ---- Animate -----------------------------------------------------------------------------------------

Animate* Animate::create(Animation* animation) {
    if (!animation || animation->getFrames().empty()) {
        log("Animate: no animation or an animation without frames");
        return nullptr;
    }
    auto* a = new Animate();
    // A private copy: later changes to the caller's animation must not put its frames out of step
    // with _frameStarts.
    a->_animation = animation->clone();
    a->_loops = animation->getLoops();
    // With units 1, 2, 1 at 0.1 s per unit the starts are 0, 0.1 and 0.3 and a loop lasts 0.4 s;
    // three loops make an action of 1.2 s.
    double t = 0;
    for (const Animation::Frame& f : animation->getFrames()) {
        a->_frameStarts.push_back(t);
        t += static_cast<double>(f.delayUnits) * animation->getDelayPerUnit();
    }
    a->_loopDuration = t;
    return finishCreate(a, a->initWithDuration(static_cast<float>(t * a->_loops)));
}

Animate* Animate::clone() const { return create(_animation.get()); }

Animate* Animate::reverse() const {
    // Reverses a copy, and each delay travels with its frame: units 1, 3 become 3, 1, so the
    // second frame now starts after 3 units.
    auto frames = _animation->getFrames();
    std::reverse(frames.begin(), frames.end());
    Animation* fresh = Animation::create();
    for (const Animation::Frame& f : frames) fresh->addFrame(f.frame.get(), f.delayUnits);
    fresh->setDelayPerUnit(_animation->getDelayPerUnit());
    fresh->setLoops(_animation->getLoops());
    fresh->setRestoreOriginalFrame(_animation->getRestoreOriginalFrame());
    return create(fresh);
}

void Animate::startWithTarget(Node* target) {
    SegmentedAction::startWithTarget(target);
    _frameTarget = dynamic_cast<AnimationFrameTarget*>(target);
    if (!_frameTarget) ENGINE_MISUSE("Animate run on a node that shows no animation frames");
    _originalFrame = _frameTarget ? _frameTarget->getAnimationFrame() : nullptr;
    // No real loop or index is -1, so the first advanceTo after a start sets a frame.
    _shownLoop = -1;
    _shownFrame = -1;
}

void Animate::stop() {
    // Has to run before the two fields below are cleared, since it needs both the target and the
    // saved frame.
    if (_frameTarget && _target && _animation->getRestoreOriginalFrame()) _frameTarget->setAnimationFrame(_originalFrame.get());
    _frameTarget = nullptr;
    _originalFrame = nullptr;
    SegmentedAction::stop();
}

void Animate::advanceTo(double seconds) {
    if (!_frameTarget || !_target) return;
    const size_t n = _frameStarts.size();
    // The last frame of the last loop is the default. It stands at the end of the action and also
    // when the delay is zero and there is no loop time to divide by.
    long loop = static_cast<long>(_loops) - 1;
    size_t index = n - 1;
    bool final = seconds + kTimeEpsilon >= _duration;
    if (!final && _loopDuration > kTimeEpsilon) {
        // With starts 0, 0.1, 0.3 and a 0.4 s loop, 0.95 s gives loop 2, 0.15 s within it and
        // frame 1. The epsilon lets a time that rounding left just short of a boundary count as
        // past it.
        double loops = std::floor((seconds + kTimeEpsilon) / _loopDuration);
        loop = static_cast<long>(std::clamp(loops, 0.0, static_cast<double>(_loops - 1)));
        double within = seconds - loop * _loopDuration;
        index = 0;
        while (index + 1 < n && _frameStarts[index + 1] <= within + kTimeEpsilon) ++index;
    }
    // The loop is part of the test, so a one-frame animation sets its frame again when a new loop
    // begins.
    if (loop == _shownLoop && static_cast<int>(index) == _shownFrame) return;
    _shownLoop = loop;
    _shownFrame = static_cast<int>(index);
    _frameTarget->setAnimationFrame(_animation->getFrames()[index].frame.get());
}

}  // namespace engine
