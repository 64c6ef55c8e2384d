/*
 * Advances animation tracks, fires their listeners and writes the resulting pose into a skeleton.
 * Each track holds one current entry with a linked queue behind it; update() moves time along,
 * fires the event keys passed and hands over to the queued entry when its moment comes, while
 * apply() only poses, so update() comes first in a frame. Listeners may change tracks while
 * update() runs, so the code rechecks the current entry after callbacks and parks dropped entries
 * in _retired until the next update. Animations that were replaced wait in _toReset until apply()
 * has a skeleton to restore.
 */
#include "engine/skeleton/AnimationState.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace engine::skeleton {

namespace {

// Slack for comparing times, so that rounding in the summed deltas neither skips a key that lies
// exactly on a step's edge nor fires it twice.
constexpr double kKeyEpsilon = 1e-5;
// Bounds the work of one fireKeys call when a very short loop meets a very large step.
constexpr int kMaxLoopsPerUpdate = 1000;

/// Index of the last key at or before `time`; -1 when time is before the first key.
template <class Key>
int keyAt(const std::vector<Key>& keys, float time) {
    // Needs keys sorted by time. upper_bound finds the first key after `time`, so among keys
    // sharing a time the last one wins: with keys at 0, 1, 1, 2 and time 1 the result is index 2.
    auto it = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Key& k) { return t < k.time; });
    return static_cast<int>(it - keys.begin()) - 1;
}

/// Time fraction between key i and key i + 1.
template <class Key>
float fraction(const std::vector<Key>& keys, int i, float time) {
    const Key& a = keys[static_cast<size_t>(i)];
    const Key& b = keys[static_cast<size_t>(i) + 1];
    float span = b.time - a.time;
    // Two keys at the same time have no span; taking 1 there jumps to the later key instead of
    // dividing by zero.
    return std::clamp(span > 0 ? (time - a.time) / span : 1.0f, 0.0f, 1.0f);
}

// Brings an angle difference into -180..180 by removing the nearest number of whole turns: 270
// becomes 270 - 360 = -90.
float wrapDegrees(float d) { return d - 360.0f * std::round(d / 360.0f); }

// Poses one bone property from the setup pose and the keyed value, never from the bone's present
// value, so applying the same time twice gives the same pose and a later track overrides an
// earlier one on the same property.
void applyBoneTimeline(const BoneTimeline& tl, float time, Bone& bone) {
    const BoneData& setup = bone.getData();
    int i = keyAt(tl.keys, time);
    float vx, vy;
    if (i < 0) {
        // Before the first key the neutral value applies, which leaves the setup pose: factor 1
        // for scale, offset 0 for the rest.
        vx = tl.property == BoneProperty::Scale ? 1.0f : 0.0f;
        vy = vx;
    } else if (static_cast<size_t>(i) + 1 >= tl.keys.size()) {
        // At or past the last key its value holds; there is no following key to blend towards.
        vx = tl.keys.back().x;
        vy = tl.keys.back().y;
    } else {
        const auto& a = tl.keys[static_cast<size_t>(i)];
        const auto& b = tl.keys[static_cast<size_t>(i) + 1];
        const float t = fraction(tl.keys, i, time);
        const float p = a.curve.apply(t);
        if (tl.property == BoneProperty::Rotate && tl.shortestRotation) {
            // From 350 to 10 the plain difference is -340; wrapped it is +20, so halfway on a
            // linear curve gives 360 rather than 180.
            vx = a.x + wrapDegrees(b.x - a.x) * p;  // the short way round
        } else {
            vx = a.x + (b.x - a.x) * p;
        }
        vy = a.y + (b.y - a.y) * a.curveY.apply(t);
    }
    // Axes that the timeline does not key stay untouched, so another timeline can drive them.
    const bool x = tl.axes & BoneTimeline::kX, y = tl.axes & BoneTimeline::kY;
    switch (tl.property) {
        case BoneProperty::Rotate: bone.rotation = setup.rotation + vx; break;
        case BoneProperty::Translate:
            if (x) bone.x = setup.x + vx;
            if (y) bone.y = setup.y + vy;
            break;
        case BoneProperty::Scale:
            if (x) bone.scaleX = setup.scaleX * vx;
            if (y) bone.scaleY = setup.scaleY * vy;
            break;
        case BoneProperty::Shear:
            if (x) bone.shearX = setup.shearX + vx;
            if (y) bone.shearY = setup.shearY + vy;
            break;
    }
}

/// The channels of `from` that the timeline keys, over `to`.
void setChannels(Color4F& to, const Color4F& from, uint8_t channels) {
    if (channels & ColorTimeline::kRed) to.r = from.r;
    if (channels & ColorTimeline::kGreen) to.g = from.g;
    if (channels & ColorTimeline::kBlue) to.b = from.b;
    if (channels & ColorTimeline::kAlpha) to.a = from.a;
}

// Poses all that the animation keys at `time`. Timeline indices go straight into the skeleton's
// arrays, which is why apply() insists on a skeleton built from the same data.
void applyAnimation(const Animation& anim, float time, Skeleton& sk) {
    auto& bones = sk.getBones();
    auto& slots = sk.getSlots();
    for (const auto& tl : anim.boneTimelines) applyBoneTimeline(tl, time, bones[static_cast<size_t>(tl.bone)]);
    for (const auto& tl : anim.colorTimelines) {
        Slot& slot = slots[static_cast<size_t>(tl.slot)];
        int i = keyAt(tl.keys, time);
        if (i < 0) {
            setChannels(slot.color, slot.getData().color, tl.channels);
        } else if (static_cast<size_t>(i) + 1 >= tl.keys.size()) {
            setChannels(slot.color, tl.keys.back().color, tl.channels);
        } else {
            const auto& key = tl.keys[static_cast<size_t>(i)];
            const Color4F& a = key.color;
            const Color4F& b = tl.keys[static_cast<size_t>(i) + 1].color;
            const float t = fraction(tl.keys, i, time);
            // Each channel has its own curve, and all four are computed before setChannels picks
            // the keyed ones.
            setChannels(slot.color,
                        {a.r + (b.r - a.r) * key.curve.apply(t), a.g + (b.g - a.g) * key.curveG.apply(t),
                         a.b + (b.b - a.b) * key.curveB.apply(t), a.a + (b.a - a.a) * key.curveA.apply(t)},
                        tl.channels);
        }
    }
    for (const auto& tl : anim.attachmentTimelines) {
        Slot& slot = slots[static_cast<size_t>(tl.slot)];
        int i = keyAt(tl.keys, time);
        // Attachments switch in steps: the last key's name holds until the next key, and the setup
        // attachment shows before the first.
        const std::string& name = i < 0 ? slot.getData().attachment : tl.keys[static_cast<size_t>(i)].name;
        if (name != slot.getAttachmentName()) sk.setSlotAttachment(slot, name);
    }
    if (!anim.drawOrder.empty()) {
        int i = keyAt(anim.drawOrder, time);
        // An empty order stands for the setup draw order, as in resetAnimation.
        sk.setDrawOrder(i < 0 ? std::vector<int>() : anim.drawOrder[static_cast<size_t>(i)].order);
    }
}

/// Puts what an animation keys back to the setup pose.
void resetAnimation(const Animation& anim, Skeleton& sk) {
    auto& bones = sk.getBones();
    auto& slots = sk.getSlots();
    for (const auto& tl : anim.boneTimelines) {
        Bone& b = bones[static_cast<size_t>(tl.bone)];
        const BoneData& d = b.getData();
        const bool x = tl.axes & BoneTimeline::kX, y = tl.axes & BoneTimeline::kY;
        switch (tl.property) {
            case BoneProperty::Rotate: b.rotation = d.rotation; break;
            case BoneProperty::Translate:
                if (x) b.x = d.x;
                if (y) b.y = d.y;
                break;
            case BoneProperty::Scale:
                if (x) b.scaleX = d.scaleX;
                if (y) b.scaleY = d.scaleY;
                break;
            case BoneProperty::Shear:
                if (x) b.shearX = d.shearX;
                if (y) b.shearY = d.shearY;
                break;
        }
    }
    for (const auto& tl : anim.colorTimelines) {
        Slot& s = slots[static_cast<size_t>(tl.slot)];
        setChannels(s.color, s.getData().color, tl.channels);
    }
    for (const auto& tl : anim.attachmentTimelines) {
        Slot& s = slots[static_cast<size_t>(tl.slot)];
        sk.setSlotAttachment(s, s.getData().attachment);
    }
    if (!anim.drawOrder.empty()) sk.setDrawOrder({});
}

/// Track time at which `e` next completes: its end, or the end of its current loop.
double trackComplete(const TrackEntry& e) {
    // For a 2 second loop at track time 3 this gives 2 * (1 + floor(1.5)) = 4. A time just short
    // of a loop's end counts as the next loop, because the slack is added before the floor. An
    // animation that is already over, or has no length, completes at its present time.
    double d = e.getAnimationEnd();
    double t = e.getTrackTime();
    if (d > 0) {
        if (e.getLoop()) return d * (1 + std::floor(t / d + kKeyEpsilon));
        if (t < d) return d;
    }
    return t;
}

}  // namespace

// Maps the ever-growing track time to a time within the animation. A loop wraps, so exactly at its
// end it shows time 0 again; without looping the last frame holds.
float TrackEntry::getAnimationTime() const {
    double d = _animation->duration;
    if (d <= 0) return 0;
    if (_loop) return static_cast<float>(std::fmod(_trackTime, d));
    return static_cast<float>(std::min(_trackTime, d));
}

AnimationState::AnimationState(std::shared_ptr<const SkeletonData> data) : _data(std::move(data)) {}

AnimationState::~AnimationState() = default;

void AnimationState::setMix(const std::string& from, const std::string& to, float duration) {
    _mixes[{from, to}] = std::max(0.0f, duration);
}

float AnimationState::getMix(const std::string& from, const std::string& to) const {
    auto it = _mixes.find({from, to});
    return it == _mixes.end() ? _defaultMix : it->second;
}

// Validates the request and builds an entry without installing it. On success _tracks is large
// enough for `track`, which the callers rely on when they index it; on failure nothing has
// changed.
std::shared_ptr<TrackEntry> AnimationState::makeEntry(int track, const std::string& name, bool loop,
                                                      const TrackEntry* from) {
    if (track < 0 || track >= kMaxTracks) {
        ENGINE_MISUSE("skeleton animation track index out of range");
        return nullptr;
    }
    const Animation* anim = _data->findAnimation(name);
    if (!anim) {
        log("skeleton: no animation \"%s\"", name.c_str());
        return nullptr;
    }
    if (static_cast<size_t>(track) >= _tracks.size()) _tracks.resize(static_cast<size_t>(track) + 1);
    auto e = std::make_shared<TrackEntry>();
    e->_animation = anim;
    e->_track = track;
    e->_loop = loop;
    // Marks the entry with the present update, so that updateTrack leaves it alone if a listener
    // created it during that update.
    e->_serial = _updateSerial;
    e->_mixDuration = from ? getMix(from->getAnimationName(), name) : 0.0f;
    return e;
}

// Replaces whatever the track plays and drops its queue. An unknown name or bad track returns null
// and leaves the old animation running.
TrackEntry* AnimationState::setAnimation(int track, const std::string& name, bool loop) {
    TrackEntry* shown = getCurrent(track);
    auto e = makeEntry(track, name, loop, shown);
    if (!e) return nullptr;
    auto old = _tracks[static_cast<size_t>(track)];
    // Installed before the old entry's end listeners run, so they see the new entry and may
    // replace it themselves.
    _tracks[static_cast<size_t>(track)] = e;
    _retired.push_back(e);  // keeps the returned pointer valid even if a listener replaces it at once
    if (old) {
        // Queued entries never started, so they get no end callback; retiring them keeps pointers
        // handed out earlier valid until the next update().
        for (auto q = old->_next; q; q = q->_next) _retired.push_back(q);
        old->_next = nullptr;
        if (old->_started) endEntry(old, true);
        else _retired.push_back(old);
    }
    return e.get();
}

// Queues behind the last entry of the track. A positive delay counts from the start of that entry,
// on its track time; on an empty track it is simply the wait before starting.
TrackEntry* AnimationState::addAnimation(int track, const std::string& name, bool loop, float delay) {
    TrackEntry* last = getCurrent(track);
    while (last && last->_next) last = last->_next.get();
    auto e = makeEntry(track, name, loop, last);
    if (!e) return nullptr;
    if (!last) {
        e->_delay = std::max(0.0f, delay);
        _tracks[static_cast<size_t>(track)] = e;
        return e.get();
    }
    double d = delay;
    // Zero or less means relative to the previous entry's completion, brought forward by the mix
    // duration. With a 2 second animation, a mix of 0.2 and delay 0, the new entry starts at 1.8.
    if (d <= 0) d += trackComplete(*last) - e->_mixDuration;
    e->_delay = std::max(0.0, d);
    last->_next = e;
    return e.get();
}

// Empties the track without asking for a reset, so the skeleton keeps its last pose. The slot is
// cleared before the end listeners run, so an animation they set on this track survives.
void AnimationState::clearTrack(int track) {
    if (track < 0 || static_cast<size_t>(track) >= _tracks.size()) return;
    auto cur = _tracks[static_cast<size_t>(track)];
    if (!cur) return;
    _tracks[static_cast<size_t>(track)] = nullptr;
    for (auto q = cur->_next; q; q = q->_next) _retired.push_back(q);
    cur->_next = nullptr;
    if (cur->_started) endEntry(cur, false);
    else _retired.push_back(cur);
}

void AnimationState::clearTracks() {
    for (size_t i = 0; i < _tracks.size(); ++i) clearTrack(static_cast<int>(i));
}

TrackEntry* AnimationState::getCurrent(int track) const {
    if (track < 0 || static_cast<size_t>(track) >= _tracks.size()) return nullptr;
    return _tracks[static_cast<size_t>(track)].get();
}

// Tells whether a listener has replaced or cleared the entry. Callers hold a shared_ptr to it
// meanwhile, so its address cannot be reused by a new entry.
bool AnimationState::stillCurrent(int track, const TrackEntry* entry) const {
    return static_cast<size_t>(track) < _tracks.size() && _tracks[static_cast<size_t>(track)].get() == entry;
}

// The entry's own listener runs before the state's. Each is copied to a local first, so a listener
// may replace itself while it runs.
void AnimationState::fireStart(TrackEntry& e) {
    if (auto f = e._onStart) f(e._track);
    if (auto f = _onStart) f(e._track);
}

void AnimationState::fireComplete(TrackEntry& e) {
    if (auto f = e._onComplete) f(e._track, e._loopCount);
    if (auto f = _onComplete) f(e._track, e._loopCount);
}

void AnimationState::fireEvent(TrackEntry& e, const Event& ev) {
    if (auto f = e._onEvent) f(e._track, ev);
    if (auto f = _onEvent) f(e._track, ev);
}

// Ends an entry once, however often it is reached. The reset is only noted here, since no skeleton
// is at hand; apply() carries it out.
void AnimationState::endEntry(const std::shared_ptr<TrackEntry>& e, bool resetPose) {
    if (e->_ended) return;
    e->_ended = true;
    _retired.push_back(e);
    if (resetPose) _toReset.push_back(e->_animation);
    if (auto f = e->_onEnd) f(e->_track);
    if (auto f = _onEnd) f(e->_track);
}

// Fires the events and completions passed between two track times. False means that a listener
// replaced or cleared the entry, and the caller must then stop touching the track.
bool AnimationState::fireKeys(int track, const std::shared_ptr<TrackEntry>& e, double from, double to) {
    const Animation& anim = *e->_animation;
    const double d = anim.duration;
    const double lo = from + kKeyEpsilon, hi = to + kKeyEpsilon;  // keys in (lo, hi] fire
    // No forward movement, as with a zero delta or time scale, fires nothing.
    if (!(hi > lo)) return true;
    auto fireEventKey = [&](const EventKey& k) {
        Event ev;
        ev.data = &_data->events[static_cast<size_t>(k.event)];
        ev.name = ev.data->name;
        ev.time = k.time;
        ev.intValue = k.intValue;
        ev.floatValue = k.floatValue;
        ev.stringValue = k.stringValue;
        fireEvent(*e, ev);
        return stillCurrent(track, e.get());
    };
    if (d < kKeyEpsilon) {  // a zero-length animation: its keys and its completion, once
        // The loop count doubles as the mark that this has already happened.
        if (e->_loopCount > 0) return true;
        for (const auto& k : anim.events)
            if (!fireEventKey(k)) return false;
        e->_loopCount = 1;
        fireComplete(*e);
        return stillCurrent(track, e.get());
    }
    if (!e->_loop) {
        for (const auto& k : anim.events)
            if (k.time > lo && k.time <= hi && !fireEventKey(k)) return false;
        // Tested after the keys, so events at the very end come before the completion.
        if (d > lo && d <= hi) {
            e->_loopCount = 1;
            fireComplete(*e);
            return stillCurrent(track, e.get());
        }
        return true;
    }
    // Walks the loops that the window touches. With length 2 and a step from 1.5 to 4.2, loops 0
    // to 2 are visited: late keys of loop 0, completion 1, all of loop 1, completion 2, then keys
    // up to 0.2 of loop 2.
    double kStart = std::max(0.0, std::floor(lo / d)), kEnd = std::floor(hi / d);
    // Past the cap the oldest loops are skipped without callbacks; the count below still comes
    // from the loop number, so it stays right.
    if (kEnd - kStart > kMaxLoopsPerUpdate) kStart = kEnd - kMaxLoopsPerUpdate;
    for (double k = kStart; k <= kEnd; k += 1) {
        double base = k * d;
        for (const auto& ek : anim.events) {
            double t = base + ek.time;
            if (t > lo && t <= hi && !fireEventKey(ek)) return false;
        }
        double end = base + d;
        if (end > lo && end <= hi) {
            e->_loopCount = static_cast<int>(std::min(k + 1, 2e9));
            fireComplete(*e);
            if (!stillCurrent(track, e.get())) return false;
        }
    }
    return true;
}

void AnimationState::updateTrack(int track, double delta) {
    auto first = _tracks[static_cast<size_t>(track)];
    if (!first || first->_serial == _updateSerial) return;  // set by a listener during this update: next time
    // One step can run through several short queued entries; the bound stops an endless chain.
    for (int handOvers = 0; handOvers < 1000; ++handOvers) {
        auto cur = _tracks[static_cast<size_t>(track)];
        if (!cur) return;
        if (!cur->_started && cur->_delay > 0) {
            cur->_delay -= delta;
            if (cur->_delay > kKeyEpsilon) return;
            // The part of the step beyond the delay goes to the animation: delay 0.1 and step 0.25
            // start it 0.15 in.
            delta = std::max(0.0, -cur->_delay);
            cur->_delay = 0;
        }
        if (!cur->_started) {
            cur->_started = true;
            fireStart(*cur);
            if (!stillCurrent(track, cur.get())) return;
        }
        cur->_mixTime = static_cast<float>(std::min<double>(cur->_mixDuration, cur->_mixTime + delta));
        // Starting the window at -1 on the first pass lets keys at time 0 fire.
        const double from = cur->_lastTime < 0 ? -1.0 : cur->_trackTime;
        const double newTime = cur->_trackTime + delta * cur->_timeScale;
        // Read before any keys fire, so an entry queued by a listener during this step waits for
        // the next update.
        auto next = cur->_next;
        if (next && newTime + kKeyEpsilon >= next->_delay) {
            // An entry queued after its moment has passed takes over at the present time, never
            // back in the past.
            double at = std::max<double>(next->_delay, cur->_trackTime);
            if (!fireKeys(track, cur, from, at)) return;
            cur->_trackTime = at;
            cur->_lastTime = at;
            // Turns the excess track time back into unscaled time: 0.4 beyond the switch at time
            // scale 2 leaves 0.2 for the next entry.
            double leftover = cur->_timeScale > 0 ? std::max(0.0, (newTime - at) / cur->_timeScale) : 0.0;
            cur->_next = nullptr;
            // The delay has been used up on the old entry's clock; left in place, the next pass
            // would wait for it again.
            next->_delay = 0;
            next->_trackTime = 0;
            next->_lastTime = -1;
            _tracks[static_cast<size_t>(track)] = next;
            // The old entry's end is reported before the new one's start, which fires on the next
            // pass.
            endEntry(cur, true);
            if (!stillCurrent(track, next.get())) return;
            delta = leftover;
            continue;
        }
        if (!fireKeys(track, cur, from, newTime)) return;
        cur->_trackTime = newTime;
        cur->_lastTime = newTime;
        return;
    }
}

void AnimationState::update(float dt) {
    if (_updating) {
        ENGINE_MISUSE("AnimationState::update called from one of its own listeners");
        return;
    }
    _updating = true;
    ++_updateSerial;
    // Pointers to entries that ended or were dropped before this update expire here.
    _retired.clear();
    // A negative or non-finite step counts as zero, yet the tracks still run, so entries without a
    // delay start.
    double delta = (std::isfinite(dt) && dt > 0) ? static_cast<double>(dt) * _timeScale : 0.0;
    // Goes by index and rereads the size, because a listener may add tracks.
    for (size_t i = 0; i < _tracks.size(); ++i) updateTrack(static_cast<int>(i), delta);
    _updating = false;
}

void AnimationState::apply(Skeleton& skeleton) {
    if (skeleton.getDataPtr() != _data) {
        ENGINE_MISUSE("AnimationState applied to a skeleton of other data");
        return;
    }
    // Resets come before posing; the other way round they would wipe out what the running tracks
    // set. Higher tracks are applied later and win where they key the same thing.
    for (const Animation* a : _toReset) resetAnimation(*a, skeleton);
    _toReset.clear();
    for (const auto& e : _tracks)
        if (e && e->_started) applyAnimation(*e->_animation, e->getAnimationTime(), skeleton);
}

}  // namespace engine::skeleton
