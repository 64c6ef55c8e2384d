/*
 * Plays key-framed property tracks on a node tree and calls user code for event keys, frame ends
 * and the end of a range. Starting on a target matches tracks to nodes by action tag; a step then
 * turns elapsed time into a whole frame number, writes that frame's values to the bound nodes and
 * fires the callbacks of the frames passed. Jumping, pausing and resuming raise a shared
 * generation counter, which the firing code compares around a callback to notice that it changed
 * the playback. A frame chosen before the timeline has a target is remembered and applied once it
 * starts.
 */
#include "engine/layout/Timeline.h"

#include "Pictures.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/ActionEase.h"
#include "engine/layout/LayoutInfo.h"
#include "engine/render/Sprite.h"

namespace engine::layout {

// Progress outside 0..1 is clamped before the curve is chosen, but the Back curves can still
// return values beyond that range. An ease value with no case here acts as linear.
float applyEase(Ease ease, float t) {
    // The curves are the actions' own (engine/core's easing functions).
    t = std::clamp(t, 0.0f, 1.0f);
    switch (ease) {
    case Ease::Linear: return t;
    case Ease::SineIn: return easing::sineIn(t);
    case Ease::SineOut: return easing::sineOut(t);
    case Ease::SineInOut: return easing::sineInOut(t);
    case Ease::QuadIn: return easing::quadIn(t);
    case Ease::QuadOut: return easing::quadOut(t);
    case Ease::QuadInOut: return easing::quadInOut(t);
    case Ease::CubicIn: return easing::cubicIn(t);
    case Ease::CubicOut: return easing::cubicOut(t);
    case Ease::CubicInOut: return easing::cubicInOut(t);
    case Ease::BackIn: return easing::backIn(t);
    case Ease::BackOut: return easing::backOut(t);
    case Ease::BackInOut: return easing::backInOut(t);
    }
    return t;
}

Timeline* Timeline::create(std::shared_ptr<const TimelineData> data) { return createObject<Timeline>(std::move(data)); }

bool Timeline::init(std::shared_ptr<const TimelineData> data) {
    if (!data) return false;
    _data = std::move(data);
    // Frames count at 60 per second, so 120 frames give a duration of 2 seconds. The data's speed
    // and the time speed do not enter here; step() applies them.
    initWithDuration(_data->frameCount / 60.0f);
    _bindings.assign(_data->tracks.size(), Binding{});
    _events.clear();
    for (size_t t = 0; t < _data->tracks.size(); ++t) {
        const PropertyTrack& track = _data->tracks[t];
        if (track.property != TimelineProperty::Event) continue;
        // An event reference stores track and key indexes into the shared constant data, so _data
        // must not be swapped without rebuilding this list.
        for (size_t k = 0; k < track.frames.size(); ++k)
            if (!track.frames[k].event.empty())
                _events.push_back({track.frames[k].frame, static_cast<int>(t), static_cast<int>(k)});
    }
    // fireRange() searches this list by frame, so it must be sorted. The stable sort keeps events
    // of one frame in track order, then key order.
    std::stable_sort(_events.begin(), _events.end(), [](const EventRef& a, const EventRef& b) { return a.frame < b.frame; });
    return true;
}

// The copy shares the timeline data and takes over the time speed; callbacks, bindings and the
// play position are not carried over.
Timeline* Timeline::clone() const {
    Timeline* copy = Timeline::create(_data);
    if (copy) copy->_timeSpeed = _timeSpeed;
    return copy;
}

const AnimationInfo* Timeline::getAnimationInfo(const std::string& name) const {
    for (const AnimationInfo& a : _data->animations)
        if (a.name == name) return &a;
    return nullptr;
}

// ---- binding ------------------------------------------------------------------------------------

namespace {
// Walks depth first, parents before children, so the first entry for a tag is the one nearest the
// start of the tree. Tag 0 means no tag and is never collected.
void collectTagged(Node* node, Node* target, std::vector<std::pair<int, Node*>>& out) {
    const NodeLayoutInfo* info = getLayoutInfo(node);
    if (info) {
        if (info->actionTag != 0) out.emplace_back(info->actionTag, node);
        // The target can be found under two tags: the one it has as a node and the one its own
        // layout file gives its root.
        if (node == target && info->fileRoot && info->fileActionTag != 0) out.emplace_back(info->fileActionTag, node);
        if (node != target && info->fileRoot) return;  // a nested file's own tags belong to its own timeline
    }
    for (Node* child : node->getChildren()) collectTagged(child, target, out);
}
}  // namespace

// Bindings run parallel to the tracks by index. When several nodes share a tag the first collected
// one wins; a track without a match keeps an empty binding, which applyFrame() skips.
void Timeline::bind() {
    _bound = true;
    std::vector<std::pair<int, Node*>> tagged;
    if (_target) collectTagged(_target, _target, tagged);
    for (size_t t = 0; t < _data->tracks.size(); ++t) {
        _bindings[t] = Binding{};
        int tag = _data->tracks[t].actionTag;
        for (auto& [nodeTag, node] : tagged) {
            if (nodeTag == tag) {
                _bindings[t].node = node;
                break;
            }
        }
    }
}

Node* Timeline::getBoundNode(int actionTag) const {
    for (size_t t = 0; t < _data->tracks.size(); ++t)
        if (_data->tracks[t].actionTag == actionTag && _bindings[t].node) return _bindings[t].node.get();
    return nullptr;
}

void Timeline::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // bind() searches from _target, so the base class call has to come first.
    bind();
    for (Binding& b : _bindings) b.lastKey = -1;
    if (_generation != 0) applyFrame(_current);  // a frame was chosen before the timeline ran
}

void Timeline::stop() {
    _bindings.assign(_data->tracks.size(), Binding{});
    _bound = false;
    ActionInterval::stop();
}

// ---- frames -------------------------------------------------------------------------------------

void Timeline::applyFrame(int frame) {
    // Without bindings there is nothing to write to; startWithTarget() applies the chosen frame
    // later.
    if (!_bound) return;
    for (size_t t = 0; t < _data->tracks.size(); ++t) {
        const PropertyTrack& track = _data->tracks[t];
        Binding& b = _bindings[t];
        Node* node = b.node.get();
        if (!node || track.frames.empty() || track.property == TimelineProperty::Event) continue;
        // the last key frame at or before `frame`
        auto it = std::upper_bound(track.frames.begin(), track.frames.end(), frame,
                                   [](int f, const KeyFrame& k) { return f < k.frame; });
        if (it == track.frames.begin()) continue;  // before the first key: the node keeps its own value
        // With keys at 0, 10 and 20 and frame 12, the search stops at key 20 (index 2), so index
        // 1, the key at 10, is current.
        int keyIndex = static_cast<int>(it - track.frames.begin()) - 1;
        const KeyFrame& key = track.frames[keyIndex];
        const KeyFrame* next = keyIndex + 1 < static_cast<int>(track.frames.size()) ? &track.frames[keyIndex + 1] : nullptr;
        // Requiring the next key to be strictly later keeps the division below from being by zero
        // when two keys share a frame. Visibility and texture cannot be blended, so they switch at
        // the key.
        bool tweening = next && key.tween && next->frame > key.frame && track.property != TimelineProperty::Visible &&
                        track.property != TimelineProperty::Texture;
        if (!tweening && keyIndex == b.lastKey) continue;  // a held value is set once
        b.lastKey = keyIndex;
        // Between keys at 10 and 20, frame 15 gives 0.5 before easing.
        float p = tweening ? applyEase(key.ease, float(frame - key.frame) / float(next->frame - key.frame)) : 0.0f;
        auto mix = [p](float a, float c) { return a + (c - a) * p; };
        auto mixVec = [&](const Vec2& a, const Vec2& c) { return tweening ? Vec2(mix(a.x, c.x), mix(a.y, c.y)) : a; };
        switch (track.property) {
        case TimelineProperty::Position: node->setPosition(mixVec(key.point, next ? next->point : key.point)); break;
        case TimelineProperty::Scale: {
            Vec2 s = mixVec(key.point, next ? next->point : key.point);
            node->setScale(s.x, s.y);
            break;
        }
        case TimelineProperty::Rotation: node->setRotation(tweening ? mix(key.value, next->value) : key.value); break;
        case TimelineProperty::Skew: {
            Vec2 s = mixVec(key.point, next ? next->point : key.point);
            node->setSkewX(s.x);
            node->setSkewY(s.y);
            break;
        }
        case TimelineProperty::Opacity: {
            float o = tweening ? mix(key.opacity, next->opacity) : key.opacity;
            // An overshooting ease can leave the byte range: from 200 to 255 with p = 1.1 the mix
            // is 260.5, which is clamped to 255 instead of wrapping in the cast.
            node->setOpacity(static_cast<uint8_t>(std::lround(std::clamp(o, 0.0f, 255.0f))));
            break;
        }
        case TimelineProperty::Color: {
            if (!tweening) {
                node->setColor(key.color);
                break;
            }
            auto ch = [&](uint8_t a, uint8_t c) { return static_cast<uint8_t>(std::lround(std::clamp(mix(a, c), 0.0f, 255.0f))); };
            node->setColor(Color3B(ch(key.color.r, next->color.r), ch(key.color.g, next->color.g), ch(key.color.b, next->color.b)));
            break;
        }
        case TimelineProperty::Visible: node->setVisible(key.visible); break;
        case TimelineProperty::Texture:
            if (auto* sprite = dynamic_cast<Sprite*>(node); sprite && !key.texture.empty())
                detail::showPicture(sprite, key.texture, key.texturePlist, "timeline");
            break;
        case TimelineProperty::Event: break;
        }
    }
}

// Returns false when the callback jumped, paused or resumed this timeline. The caller must then
// stop, because its frame range no longer describes the playback.
bool Timeline::call(const std::function<void()>& fn) {
    if (!fn) return true;
    unsigned generation = _generation;
    std::function<void()> copy = fn;  // the callback may replace itself
    copy();
    return generation == _generation;
}

// Merges the sorted events with the frame-end callbacks by always taking the lower next frame.
// From 3 to 7, with an event at 5 and callbacks at 5 and 6, it runs the event at 5, the callback
// at 5, then the one at 6.
bool Timeline::fireRange(int from, int to) {
    // events and frame-end callbacks of the frames in (from, to], frame by frame
    auto ev = std::upper_bound(_events.begin(), _events.end(), from, [](int f, const EventRef& e) { return f < e.frame; });
    int frame = from;
    while (true) {
        int nextEvent = (ev != _events.end() && ev->frame <= to) ? ev->frame : INT32_MAX;
        // The map is searched again on each round because a handler may have added or removed
        // entries.
        auto cb = _frameEnd.upper_bound(frame);
        int nextCallback = (cb != _frameEnd.end() && cb->first <= to) ? cb->first : INT32_MAX;
        frame = std::min(nextEvent, nextCallback);
        if (frame == INT32_MAX) return true;
        for (; ev != _events.end() && ev->frame == frame; ++ev) {
            if (!_frameEvent) continue;
            FrameEvent e;
            e.name = _data->tracks[ev->track].frames[ev->key].event;
            e.frameIndex = frame;
            e.node = _bindings[ev->track].node.get();
            unsigned generation = _generation;
            auto handler = _frameEvent;
            handler(e);
            if (generation != _generation) return false;
        }
        auto found = _frameEnd.find(frame);
        if (found != _frameEnd.end()) {
            std::vector<std::string> keys;
            // The keys are copied first, so a callback added under a new key during this loop
            // waits until the frame is passed again.
            for (auto& entry : found->second) keys.push_back(entry.first);
            for (const std::string& key : keys) {
                // looked up again each time: an earlier callback may have removed a later one
                auto list = _frameEnd.find(frame);
                if (list == _frameEnd.end()) break;
                auto item = std::find_if(list->second.begin(), list->second.end(), [&](auto& e) { return e.first == key; });
                if (item == list->second.end()) continue;
                if (!call(item->second)) return false;
            }
        }
    }
}

// The named animation's callback runs before the general last-frame one, which is skipped if the
// first changed the playback.
bool Timeline::fireEnd() {
    if (!_animation.empty()) {
        auto it = _animationEnd.find(_animation);
        if (it != _animationEnd.end() && !call(it->second)) return false;
    }
    return call(_lastFrame);
}

void Timeline::step(float dt) {
    if (!_playing || !_target) return;
    // A callback may release the last outside reference to the timeline or its target, so both are
    // held until the step ends.
    RefPtr<Timeline> keep(this);
    RefPtr<Node> keepTarget(_target);
    int from, to;
    // The first step of a range shows its start frame and ignores dt. Starting one frame earlier
    // includes the start frame's own events: a range from 10 fires (9, 10].
    if (_showStart) {
        _showStart = false;
        _time = _start;
        from = _start - 1;
        to = _start;
    } else {
        _time += double(dt) * 60.0 * double(_data->speed) * double(_timeSpeed);
        from = _current;
        // The small addition keeps a rounding error such as 2.99999 from losing a frame. Fractions
        // stay in _time, so slow playback still advances after several steps.
        to = static_cast<int>(std::min(std::floor(_time + 1e-4), double(_end)));
        if (to <= from) return;
    }
    _current = to;
    // Values are written before callbacks run, so handlers see the nodes at the new frame, even
    // for events of frames skipped over by a long dt.
    applyFrame(to);
    if (!fireRange(from, to)) return;
    if (to < _end) return;
    // the last frame of the range
    if (_loop) _showStart = true;
    else _playing = false;
    // The loop and play flags are settled before this call, so an end callback that starts another
    // range keeps its own settings.
    fireEnd();
}

// ---- control ------------------------------------------------------------------------------------

void Timeline::jumpTo(int frame) {
    // Raising the counter first makes a fireRange() that is running further up the call stack
    // stop. The jump itself fires no events.
    ++_generation;
    _current = frame;
    _time = frame;
    // Forgetting the last keys forces held values to be written again, even if the key index is
    // unchanged.
    for (Binding& b : _bindings) b.lastKey = -1;
    applyFrame(frame);
}

void Timeline::play(const std::string& name, bool loop) {
    const AnimationInfo* info = getAnimationInfo(name);
    if (!info) {
        log("Timeline: no animation \"%s\"", name.c_str());
        return;
    }
    std::string keepName = name;  // `name` may be the playing animation's own string
    gotoFrameAndPlay(info->startIndex, info->endIndex, loop);
    // Set after gotoFrameAndPlay(), which clears the animation name.
    _animation = keepName;
}

void Timeline::gotoFrameAndPlay(int start, bool loop) {
    // Frames start at 0, so 60 frames end at 59. A start beyond the end gives a range of one
    // frame.
    gotoFrameAndPlay(start, std::max(start, _data->frameCount - 1), loop);
}

void Timeline::gotoFrameAndPlay(int start, int end, bool loop) {
    if (start < 0 || end < start) {
        ENGINE_MISUSE("Timeline::gotoFrameAndPlay: the range must have 0 <= start <= end");
        return;
    }
    _animation.clear();
    _start = start;
    _end = end;
    _loop = loop;
    _playing = true;
    _showStart = true;
    jumpTo(start);
}

void Timeline::gotoFrameAndPause(int frame) {
    if (frame < 0) frame = 0;
    _animation.clear();
    _playing = false;
    _showStart = false;
    _loop = false;
    _start = frame;
    // The range still reaches the last frame, so resume() can play on from here without looping.
    _end = std::max(frame, _data->frameCount - 1);
    jumpTo(frame);
}

void Timeline::pause() {
    ++_generation;
    _playing = false;
}

void Timeline::resume() {
    ++_generation;
    // A finished range that does not loop stays stopped, since its current frame equals its end.
    if (_current < _end || _loop || _showStart) _playing = true;
}

void Timeline::setTimeSpeed(float speed) {
    // Written as a negation so that NaN is rejected too. A speed of 0 is accepted and holds the
    // current frame.
    if (!(speed >= 0)) {
        ENGINE_MISUSE("Timeline::setTimeSpeed: the speed must be 0 or more");
        return;
    }
    _timeSpeed = speed;
}

void Timeline::setAnimationEndCallFunc(const std::string& name, std::function<void()> fn) {
    if (fn) _animationEnd[name] = std::move(fn);
    else _animationEnd.erase(name);
}

void Timeline::addFrameEndCallFunc(int frame, const std::string& key, std::function<void()> fn) {
    if (!fn) {
        removeFrameEndCallFunc(frame, key);
        return;
    }
    auto& list = _frameEnd[frame];
    // A key already registered on this frame is replaced in its old position, so the calling order
    // stays the order of first registration.
    for (auto& entry : list) {
        if (entry.first == key) {
            entry.second = std::move(fn);
            return;
        }
    }
    list.emplace_back(key, std::move(fn));
}

void Timeline::removeFrameEndCallFunc(int frame, const std::string& key) {
    auto it = _frameEnd.find(frame);
    if (it == _frameEnd.end()) return;
    auto& list = it->second;
    list.erase(std::remove_if(list.begin(), list.end(), [&](auto& e) { return e.first == key; }), list.end());
    if (list.empty()) _frameEnd.erase(it);
}

void Timeline::removeFrameEndCallFuncs(int frame) { _frameEnd.erase(frame); }

}  // namespace engine::layout
