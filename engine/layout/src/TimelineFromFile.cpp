/*
 * Converts the FlatBuffers timeline of a layout file into the engine's own timeline data, copying
 * strings so the result does not depend on the file's buffer. Values are pulled into range and
 * incomplete entries dropped, so playback can rely on frames of 0 or more, ranges that do not run
 * backwards and keys sorted by frame. A null timeline gives empty data, not a null pointer.
 */
#include "TimelineFromFile.h"

#include <algorithm>

namespace engine::layout::detail {

std::shared_ptr<const TimelineData> timelineData(const fb::Timeline* timeline) {
    auto data = std::make_shared<TimelineData>();
    if (!timeline) return data;
    data->frameCount = std::max(0, timeline->frame_count());
    data->speed = timeline->speed() > 0 ? timeline->speed() : 1.0f;
    if (auto* animations = timeline->animations()) {
        for (const fb::Animation* a : *animations) {
            if (!a || !a->name()) continue;
            AnimationInfo info;
            info.name = a->name()->str();
            info.startIndex = std::max(0, a->start());
            // An end before the start collapses to one frame: 10 to 5 becomes 10 to 10.
            info.endIndex = std::max(info.startIndex, a->end());
            data->animations.push_back(std::move(info));
        }
    }
    if (auto* tracks = timeline->tracks()) {
        for (const fb::PropertyTrack* t : *tracks) {
            if (!t || !t->frames()) continue;
            PropertyTrack track;
            track.actionTag = t->action_tag();
            track.property = static_cast<TimelineProperty>(t->property());
            if (track.property > TimelineProperty::Event) continue;  // a property this build does not know
            for (const fb::KeyFrame* k : *t->frames()) {
                if (!k) continue;
                KeyFrame key;
                key.frame = std::max(0, k->frame());
                key.tween = k->tween();
                // An unknown ease falls back to linear, while an unknown property drops its whole
                // track.
                key.ease = k->ease() <= fb::Ease::MAX ? static_cast<Ease>(k->ease()) : Ease::Linear;
                if (auto* p = k->point()) key.point = Vec2(p->x(), p->y());
                key.value = k->value();
                key.opacity = k->opacity();
                if (auto* c = k->color()) key.color = Color3B(c->r(), c->g(), c->b());
                key.visible = k->visible();
                if (k->texture() && k->texture()->file()) {
                    key.texture = k->texture()->file()->str();
                    if (k->texture()->plist()) key.texturePlist = k->texture()->plist()->str();
                }
                if (k->event()) key.event = k->event()->str();
                track.frames.push_back(std::move(key));
            }
            // Playback finds keys by binary search and needs this order. Keys on the same frame
            // keep their file order, so the last one listed takes effect.
            std::stable_sort(track.frames.begin(), track.frames.end(),
                             [](const KeyFrame& a, const KeyFrame& b) { return a.frame < b.frame; });
            data->tracks.push_back(std::move(track));
        }
    }
    return data;
}

}  // namespace engine::layout::detail
