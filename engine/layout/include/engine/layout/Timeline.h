#pragma once
// Timelines: the key-frame animation of a layout file, run as an action on a node.
//
// A timeline is made from a layout file (Loader::createTimeline; each call makes a new one) and run with
// node->runAction(timeline) on the file's root or on any other node. When it starts it binds each of its
// tracks to the first node, depth first from the target (the target included), whose action tag is the
// track's; it does not look inside nested layout files below the target (their tags belong to their own
// file), but the target itself matches its tag in either file. Several timelines can run on one node.
// A timeline never finishes by itself: it stays on its node until stopped or cleaned up.
//
// Time: frames are shown one per 1/60 s at speed 1 (the file's speed times setTimeSpeed). play(name)
// and the gotoFrame functions show their frame's key values at once; the tick after the call shows the
// start frame again and fires its events, and each further tick moves on by dt x 60 x speed frames.
// So at 60 ticks a second and speed 1, frame f of a range starting at s is shown on tick f - s + 1.
//
// What fires when a frame is shown, in this order (skipped frames of a fast timeline fire too):
//   1. the key values of every bound track are applied (tweened between key frames with their ease;
//      a track only touches its node on its key frames and within its tweened stretches);
//   2. frame events on that frame, in track order (setFrameEventCallFunc);
//   3. callbacks added for the end of that frame (addFrameEndCallFunc), in the order added;
//   and when the frame is the last of the playing range:
//   4. the end callback of the animation being played (when it was started by play(name));
//   5. the last-frame callback (setLastFrameCallFunc), for any range.
// A range played once stops there: isPlaying() turns false and the last frame stays shown. A looped
// range fires all of the above on every pass, the end callbacks included; the tick after the last frame
// shows the start frame again. A callback may play, pause or change callbacks: a play, goto, pause or
// resume inside a callback ends that frame's remaining callbacks.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Action.h"
#include "engine/core/Color.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class Node;
}

namespace engine::layout {

enum class TimelineProperty : uint8_t { Position, Scale, Rotation, Skew, Opacity, Color, Visible, Texture, Event };
enum class Ease : uint8_t {
    Linear, SineIn, SineOut, SineInOut, QuadIn, QuadOut, QuadInOut, CubicIn, CubicOut, CubicInOut,
    BackIn, BackOut, BackInOut,
};
/// The eased progress for t in [0, 1].
float applyEase(Ease ease, float t);

struct KeyFrame {
    int frame = 0;
    bool tween = true;
    Ease ease = Ease::Linear;
    Vec2 point;            ///< position, scale, skew
    float value = 0;       ///< rotation
    uint8_t opacity = 255;
    Color3B color = Color3B::WHITE;
    bool visible = true;
    std::string texture;   ///< picture file, or a frame name of the sheet `texturePlist`
    std::string texturePlist;
    std::string event;     ///< frame event name
};

struct PropertyTrack {
    int actionTag = 0;
    TimelineProperty property = TimelineProperty::Position;
    std::vector<KeyFrame> frames;  ///< sorted by frame
};

struct AnimationInfo {
    std::string name;
    int startIndex = 0;
    int endIndex = 0;
};

/// What a layout file's timeline holds; shared by every timeline made from it and by clones.
struct TimelineData {
    int frameCount = 0;
    float speed = 1;
    std::vector<AnimationInfo> animations;
    std::vector<PropertyTrack> tracks;
};

struct FrameEvent {
    std::string name;
    int frameIndex = 0;
    Node* node = nullptr;  ///< the node of the event's track (nullptr when unbound)
};

class Timeline : public ActionInterval {
public:
    static Timeline* create(std::shared_ptr<const TimelineData> data);
    bool init(std::shared_ptr<const TimelineData> data);

    // ---- playing ----
    /// Plays a named animation; an unknown name logs and changes nothing.
    void play(const std::string& name, bool loop);
    /// From `start` to the last frame of the timeline.
    void gotoFrameAndPlay(int start, bool loop);
    void gotoFrameAndPlay(int start, int end, bool loop);
    /// Shows a frame and stops there; resume() then plays on from it to the last frame, once.
    void gotoFrameAndPause(int frame);
    void pause();
    /// Goes on from the current frame (nothing when a once-played range has ended).
    void resume();
    bool isPlaying() const { return _playing; }
    bool isLooping() const { return _loop; }
    int getCurrentFrame() const { return _current; }
    int getStartFrame() const { return _start; }
    int getEndFrame() const { return _end; }
    /// Frames in the timeline.
    int getDuration() const { return _data->frameCount; }
    /// The animation being played by name, empty otherwise.
    const std::string& getPlayingAnimation() const { return _animation; }

    void setTimeSpeed(float speed);
    float getTimeSpeed() const { return _timeSpeed; }

    bool isAnimationInfoExists(const std::string& name) const { return getAnimationInfo(name) != nullptr; }
    const AnimationInfo* getAnimationInfo(const std::string& name) const;
    const TimelineData& getData() const { return *_data; }

    // ---- callbacks (all may be set, replaced and removed while the timeline runs) ----
    void setLastFrameCallFunc(std::function<void()> fn) { _lastFrame = std::move(fn); }
    void clearLastFrameCallFunc() { _lastFrame = nullptr; }
    /// The end callback of a named animation; an empty function removes it.
    void setAnimationEndCallFunc(const std::string& name, std::function<void()> fn);
    void removeAnimationEndCallFunc(const std::string& name) { _animationEnd.erase(name); }
    /// A callback at the end of a frame, under a key (the same frame and key replaces).
    void addFrameEndCallFunc(int frame, const std::string& key, std::function<void()> fn);
    void removeFrameEndCallFunc(int frame, const std::string& key);
    void removeFrameEndCallFuncs(int frame);
    void clearFrameEndCallFuncs() { _frameEnd.clear(); }
    void setFrameEventCallFunc(std::function<void(const FrameEvent&)> fn) { _frameEvent = std::move(fn); }
    void clearFrameEventCallFunc() { _frameEvent = nullptr; }

    /// The node a track with this action tag is bound to (after the timeline started), or nullptr.
    Node* getBoundNode(int actionTag) const;

    // ---- action ----
    /// Same frames, animations and speed; no callbacks, not playing.
    Timeline* clone() const override;
    bool isDone() const override { return false; }
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    void stop() override;

    Timeline() = default;
    ~Timeline() override = default;

private:
    struct Binding {
        RefPtr<Node> node;
        int lastKey = -1;  // the key frame last applied (non-tween values apply once on entering)
    };
    void bind();
    void jumpTo(int frame);
    void applyFrame(int frame);
    /// Fires events and callbacks of frames in (from, to]; false when a callback changed the play state.
    bool fireRange(int from, int to);
    bool fireEnd();
    bool call(const std::function<void()>& fn);

    struct EventRef {
        int frame, track, key;
    };
    std::shared_ptr<const TimelineData> _data;
    std::vector<EventRef> _events;   // every event key frame, by frame, then track order
    std::vector<Binding> _bindings;  // one per track
    bool _bound = false;

    bool _playing = false;
    bool _loop = false;
    bool _showStart = false;  // the next tick shows _start and fires it
    int _start = 0, _end = 0, _current = 0;
    double _time = 0;         // in frames
    float _timeSpeed = 1;
    std::string _animation;
    unsigned _generation = 0;

    std::function<void()> _lastFrame;
    std::map<std::string, std::function<void()>> _animationEnd;
    std::map<int, std::vector<std::pair<std::string, std::function<void()>>>> _frameEnd;
    std::function<void(const FrameEvent&)> _frameEvent;
};

}  // namespace engine::layout
