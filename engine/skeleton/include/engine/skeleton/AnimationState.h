#pragma once
// Plays animations on a skeleton over numbered tracks.
//
// Each track has a current entry and a queue. `setAnimation` replaces the track's current entry at
// once; `addAnimation` queues an entry after the last one. Higher tracks are applied after lower ones,
// so they win where both key the same property. Mixes are kept as durations and honoured in timing
// only: the pose switches at once, but a queued entry with a non-positive delay starts its mix
// duration before the previous entry completes, as a cross-fade would need.
//
// Timing rules (all times in seconds):
// - `update(dt)` scales dt by the state's time scale; an entry's track time then advances by that
//   times the entry's own time scale. A first entry's delay counts down in state time; a queued
//   entry's delay is measured on the previous entry's track time, from its start.
// - addAnimation with delay <= 0 waits until the previous entry completes (its end for a one-shot
//   entry, the end of its current loop for a looping one), minus the mix duration, plus the delay.
// - Keys are reached when the track time comes within 1e-5 s of them, so frames of 1/60 s land on
//   keys at whole frames despite rounding.
// - A one-shot entry that reaches its end with nothing queued stays current, holding its last pose.
// - Before a timeline's first key its property shows the setup pose. When an entry is replaced or
//   hands over, what it keyed returns to the setup pose (the next animation then keys what it keys);
//   clearing a track leaves the pose as it was.
//
// Listener order (the entry's own listener first, then the state's):
// - start: on the first update in which the entry plays (after its delay) - so listeners set on
//   the entry just returned by setAnimation or addAnimation always hear it;
// - event: for every event key the track time passes, once per loop, in key order; a key at time 0
//   fires on the entry's first update;
// - complete: each time a looping entry ends a loop (loop count 1, 2, ...), once for a one-shot
//   entry when it reaches its end (loop count 1); a zero-length animation completes once;
// - end: when the entry stops being current: replaced by setAnimation, cleared, or followed by its
//   queued successor.
// When a current entry A hands over to its queued successor B within one update, the callbacks run
// in this order: A's events up to the hand-over time, A's complete (if the hand-over falls on the end
// of A or of one of its loops), A's end, B's start, then B's events and complete for the rest of the
// update. An entry that never started (dropped from a queue, replaced before its first update) gets
// no callbacks; every entry that started gets exactly one end.
// clearTrack/clearTracks end the current entries (their end listeners run inside the call), drop
// the queues, and nothing of those entries fires afterwards. Listeners may call setAnimation,
// addAnimation and clearTrack(s); processing of a track stops for the update as soon as its
// current entry changes under it.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonData.h"

namespace engine::skeleton {

/// An event key reached while playing.
struct Event {
    const EventData* data = nullptr;
    std::string name;
    float time = 0;  ///< the key's time in its animation
    int intValue = 0;
    float floatValue = 0;
    std::string stringValue;
};

using TrackListener = std::function<void(int trackIndex)>;
using CompleteListener = std::function<void(int trackIndex, int loopCount)>;
using EventListener = std::function<void(int trackIndex, const Event& event)>;

class AnimationState;

class TrackEntry {
public:
    const Animation& getAnimation() const { return *_animation; }
    const std::string& getAnimationName() const { return _animation->name; }
    int getTrackIndex() const { return _track; }
    bool getLoop() const { return _loop; }
    void setLoop(bool loop) { _loop = loop; }
    /// See the timing rules of AnimationState.
    float getDelay() const { return static_cast<float>(_delay); }
    void setDelay(float delay) { _delay = delay; }
    float getTrackTime() const { return static_cast<float>(_trackTime); }
    void setTrackTime(float t) { _trackTime = t; }
    /// The time in the animation that is shown (wrapped for looping entries, held at the end otherwise).
    float getAnimationTime() const;
    float getAnimationStart() const { return 0; }
    /// The animation's length.
    float getAnimationEnd() const { return _animation->duration; }
    float getTimeScale() const { return _timeScale; }
    void setTimeScale(float s) { _timeScale = s < 0 ? 0 : s; }
    float getMixDuration() const { return _mixDuration; }
    void setMixDuration(float d) { _mixDuration = d; }
    /// Time since the entry started, up to its mix duration.
    float getMixTime() const { return _mixTime; }
    /// Completed loops (1 once a one-shot entry has reached its end).
    int getLoopCount() const { return _loopCount; }
    bool isComplete() const { return _loopCount > 0; }
    /// The entry queued after this one, or null.
    TrackEntry* getNext() const { return _next.get(); }

    void setStartListener(TrackListener l) { _onStart = std::move(l); }
    void setEndListener(TrackListener l) { _onEnd = std::move(l); }
    void setCompleteListener(CompleteListener l) { _onComplete = std::move(l); }
    void setEventListener(EventListener l) { _onEvent = std::move(l); }

private:
    friend class AnimationState;
    const Animation* _animation = nullptr;
    int _track = 0;
    bool _loop = false;
    bool _started = false;
    bool _ended = false;
    double _delay = 0;
    double _trackTime = 0;
    double _lastTime = -1;  ///< track time up to which keys have fired; -1 before the first update
    float _timeScale = 1;
    float _mixDuration = 0, _mixTime = 0;
    int _loopCount = 0;
    uint64_t _serial = 0;  ///< the update during which the entry was made
    std::shared_ptr<TrackEntry> _next;
    TrackListener _onStart, _onEnd;
    CompleteListener _onComplete;
    EventListener _onEvent;
};

class AnimationState {
public:
    explicit AnimationState(std::shared_ptr<const SkeletonData> data);
    AnimationState(const AnimationState&) = delete;
    AnimationState& operator=(const AnimationState&) = delete;
    ~AnimationState();

    /// Mix durations by animation names; getMix falls back to the default mix.
    void setMix(const std::string& from, const std::string& to, float duration);
    void setDefaultMix(float duration) { _defaultMix = duration; }
    float getDefaultMix() const { return _defaultMix; }
    float getMix(const std::string& from, const std::string& to) const;

    /// Plays an animation on a track now, replacing what the track plays. Returns the entry (valid
    /// while it is current or queued, and until the next update after that), or null with a log line for an unknown
    /// animation or a bad track index.
    TrackEntry* setAnimation(int track, const std::string& name, bool loop);
    /// Queues an animation after the track's last entry (or plays it after `delay` on an empty track).
    TrackEntry* addAnimation(int track, const std::string& name, bool loop, float delay);
    void clearTrack(int track);
    void clearTracks();
    TrackEntry* getCurrent(int track) const;
    int getTrackCount() const { return static_cast<int>(_tracks.size()); }

    void setTimeScale(float s) { _timeScale = s < 0 ? 0 : s; }
    float getTimeScale() const { return _timeScale; }

    void setStartListener(TrackListener l) { _onStart = std::move(l); }
    void setEndListener(TrackListener l) { _onEnd = std::move(l); }
    void setCompleteListener(CompleteListener l) { _onComplete = std::move(l); }
    void setEventListener(EventListener l) { _onEvent = std::move(l); }

    /// Advances every track by dt seconds and runs the listeners.
    void update(float dt);
    /// Poses the skeleton as the current entries say (bones' local poses, slot colours, attachments,
    /// draw order); call skeleton.updateWorldTransform() afterwards.
    void apply(Skeleton& skeleton);

    static constexpr int kMaxTracks = 64;

private:
    std::shared_ptr<TrackEntry> makeEntry(int track, const std::string& name, bool loop, const TrackEntry* from);
    void updateTrack(int track, double delta);
    /// Fires event keys and completes of `entry` for track times in (from, to]; false when a listener
    /// changed the track's current entry.
    bool fireKeys(int track, const std::shared_ptr<TrackEntry>& entry, double from, double to);
    /// Fires end once; a replaced or handed-over entry's keyed properties go back to the setup pose.
    void endEntry(const std::shared_ptr<TrackEntry>& entry, bool resetPose);
    bool stillCurrent(int track, const TrackEntry* entry) const;
    void fireStart(TrackEntry& e);
    void fireComplete(TrackEntry& e);
    void fireEvent(TrackEntry& e, const Event& ev);

    std::shared_ptr<const SkeletonData> _data;
    std::vector<std::shared_ptr<TrackEntry>> _tracks;
    std::map<std::pair<std::string, std::string>, float> _mixes;
    float _defaultMix = 0;
    float _timeScale = 1;
    /// Animations whose keyed properties go back to the setup pose at the next apply (their entry ended).
    std::vector<const Animation*> _toReset;
    /// Entries replaced, dropped or ended since the last update, kept so their pointers stay valid.
    std::vector<std::shared_ptr<TrackEntry>> _retired;
    uint64_t _updateSerial = 0;
    bool _updating = false;
    TrackListener _onStart, _onEnd;
    CompleteListener _onComplete;
    EventListener _onEvent;
};

}  // namespace engine::skeleton
