#pragma once
// A node that shows an animated skeleton.
//
// The skeleton's own space is the node's space: the skeleton root sits at the node's origin (the
// content size stays zero, so the anchor point has no effect). The node ticks its animation state
// every frame by scheduleUpdate once it runs; update(dt) advances the tracks, poses the skeleton and
// recomputes the bones.
//
// Each node owns its copy of the atlas's page textures: setPageTexture swaps the picture behind every
// attachment drawn from that page, for this node only.
//
// Drawing: slots back to front in the skeleton's draw order; region attachments as textured quads,
// meshes as textured triangles. A vertex's colour is the node's displayed colour and opacity times
// the skeleton's colour, the slot's colour and the attachment's colour. Slot blend modes map to
// premultiplied blend pairs (normal, additive, multiply, screen).
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/Atlas.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonData.h"

namespace engine {
class Texture2D;
}

namespace engine::skeleton {

class SkeletonNode : public Node {
public:
    /// Reads the skeleton JSON file and the atlas file (through the file search paths; page images are
    /// found beside the atlas) with every length multiplied by `scale`. Null, with a log line, when a
    /// file is missing or malformed; a page image that cannot be loaded logs and leaves its attachments
    /// undrawn.
    static SkeletonNode* createWithFiles(const std::string& jsonFile, const std::string& atlasFile, float scale = 1.0f);
    /// From data already read; `pageTextures` (one per atlas page, entries may be null) start this
    /// node's page textures.
    static SkeletonNode* createWithData(std::shared_ptr<const SkeletonData> data, std::shared_ptr<const Atlas> atlas,
                                        const std::vector<Texture2D*>& pageTextures);

    bool initWithFiles(const std::string& jsonFile, const std::string& atlasFile, float scale);
    bool initWithData(std::shared_ptr<const SkeletonData> data, std::shared_ptr<const Atlas> atlas,
                      const std::vector<Texture2D*>& pageTextures);

    Skeleton& getSkeleton() { return *_skeleton; }
    AnimationState& getState() { return *_state; }
    const SkeletonData& getData() const { return _skeleton->getData(); }

    // ---- tracks (see AnimationState for the timing and the listener order) -----------------------
    TrackEntry* setAnimation(int track, const std::string& name, bool loop) { return _state->setAnimation(track, name, loop); }
    TrackEntry* addAnimation(int track, const std::string& name, bool loop, float delay = 0) {
        return _state->addAnimation(track, name, loop, delay);
    }
    TrackEntry* getCurrent(int track = 0) const { return _state->getCurrent(track); }
    void clearTracks() { _state->clearTracks(); }
    void clearTrack(int track = 0) { _state->clearTrack(track); }
    void setMix(const std::string& from, const std::string& to, float duration) { _state->setMix(from, to, duration); }
    void setDefaultMix(float duration) { _state->setDefaultMix(duration); }
    void setTimeScale(float scale) { _state->setTimeScale(scale); }
    float getTimeScale() const { return _state->getTimeScale(); }
    void setStartListener(TrackListener l) { _state->setStartListener(std::move(l)); }
    void setEndListener(TrackListener l) { _state->setEndListener(std::move(l)); }
    void setCompleteListener(CompleteListener l) { _state->setCompleteListener(std::move(l)); }
    void setEventListener(EventListener l) { _state->setEventListener(std::move(l)); }
    void setTrackStartListener(TrackEntry* e, TrackListener l) { if (e) e->setStartListener(std::move(l)); }
    void setTrackEndListener(TrackEntry* e, TrackListener l) { if (e) e->setEndListener(std::move(l)); }
    void setTrackCompleteListener(TrackEntry* e, CompleteListener l) { if (e) e->setCompleteListener(std::move(l)); }
    void setTrackEventListener(TrackEntry* e, EventListener l) { if (e) e->setEventListener(std::move(l)); }

    // ---- bones, slots, attachments ---------------------------------------------------------------
    Bone* findBone(const std::string& name) { return _skeleton->findBone(name); }
    Slot* findSlot(const std::string& name) { return _skeleton->findSlot(name); }
    /// A bone's origin in node space; (0, 0) with a log line for an unknown bone.
    Vec2 getBoneWorldPosition(const std::string& boneName);
    bool setAttachment(const std::string& slotName, const std::string& attachmentName) {
        return _skeleton->setAttachment(slotName, attachmentName);
    }
    bool setSkin(const std::string& name) { return _skeleton->setSkin(name); }
    /// Sets a slot's colour, or only its alpha (0..1); false with a log line for an unknown slot.
    bool setSlotColor(const std::string& slotName, const Color4F& color);
    bool setSlotAlpha(const std::string& slotName, float alpha);
    /// The slot's attachment vertices in node space (see Skeleton::computeWorldVertices).
    std::vector<float> getAttachmentVertices(const std::string& slotName);
    void setToSetupPose();
    /// The skeleton's attachments' box in node space.
    Rect getSkeletonBoundingBox() const { return _skeleton->getBoundingBox(); }
    /// The same box in the parent's space.
    Rect getBoundingBox() const override;

    // ---- atlas -----------------------------------------------------------------------------------
    const Atlas& getAtlas() const { return *_atlas; }
    int getPageCount() const { return static_cast<int>(_pages.size()); }
    Texture2D* getPageTexture(int page) const;
    /// Replaces this node's texture of a page (by index or by the page's image name); false for an
    /// unknown page.
    bool setPageTexture(int page, Texture2D* texture);
    bool setPageTexture(const std::string& pageName, Texture2D* texture);

    void setGreyscale(bool greyscale) { _greyscale = greyscale; }
    bool isGreyscale() const { return _greyscale; }

    void update(float dt) override;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

    SkeletonNode();
    ~SkeletonNode() override;

private:
    std::unique_ptr<Skeleton> _skeleton;
    std::unique_ptr<AnimationState> _state;
    std::shared_ptr<const Atlas> _atlas;
    std::vector<RefPtr<Texture2D>> _pages;
    bool _greyscale = false;
    std::vector<float> _scratchVertices, _scratchUVs;
};

}  // namespace engine::skeleton
