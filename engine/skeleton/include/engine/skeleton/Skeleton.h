#pragma once
// A skeleton instance: the posed bones and slots of one SkeletonData.
//
// Bone world transforms are in skeleton space (the space the skeleton node draws in): y up, the
// root at (x, y). A bone maps a point p of its own space to skeleton space as
//     (a * p.x + b * p.y + worldX, c * p.x + d * p.y + worldY).
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Math.h"
#include "engine/skeleton/Atlas.h"
#include "engine/skeleton/SkeletonData.h"

namespace engine::skeleton {

class Skeleton;

class Bone {
public:
    const BoneData& getData() const { return *_data; }
    const std::string& getName() const { return _data->name; }
    Bone* getParent() const { return _parent; }

    /// The local pose, which animations change (setup values plus what timelines add).
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, shearX = 0, shearY = 0;

    float getA() const { return _a; }
    float getB() const { return _b; }
    float getC() const { return _c; }
    float getD() const { return _d; }
    float getWorldX() const { return _worldX; }
    float getWorldY() const { return _worldY; }
    Vec2 getWorldPosition() const { return {_worldX, _worldY}; }
    /// Rotation of the bone's x axis in skeleton space, degrees.
    float getWorldRotationX() const;
    float getWorldScaleX() const;
    float getWorldScaleY() const;
    Vec2 localToWorld(const Vec2& p) const { return {_a * p.x + _b * p.y + _worldX, _c * p.x + _d * p.y + _worldY}; }
    Vec2 worldToLocal(const Vec2& p) const;

    void setToSetupPose();

private:
    friend class Skeleton;
    void updateWorldTransform(const Skeleton& skeleton);
    const BoneData* _data = nullptr;
    Bone* _parent = nullptr;
    float _a = 1, _b = 0, _c = 0, _d = 1, _worldX = 0, _worldY = 0;
};

class Slot {
public:
    const SlotData& getData() const { return *_data; }
    const std::string& getName() const { return _data->name; }
    Bone& getBone() const { return *_bone; }
    /// Multiplies the attachment's colour; animations' colour timelines set it.
    Color4F color;
    /// Null when the slot shows nothing.
    const Attachment* getAttachment() const { return _attachment; }
    const std::string& getAttachmentName() const { return _attachmentName; }

private:
    friend class Skeleton;
    const SlotData* _data = nullptr;
    Bone* _bone = nullptr;
    const Attachment* _attachment = nullptr;
    std::string _attachmentName;
};

class Skeleton {
public:
    explicit Skeleton(std::shared_ptr<const SkeletonData> data);
    Skeleton(const Skeleton&) = delete;
    Skeleton& operator=(const Skeleton&) = delete;

    const SkeletonData& getData() const { return *_data; }
    const std::shared_ptr<const SkeletonData>& getDataPtr() const { return _data; }

    /// Where region attachments find their trimmed size (optional: without it, regions fill their
    /// attachment's width and height).
    void setAtlas(std::shared_ptr<const Atlas> atlas) { _atlas = std::move(atlas); }
    const Atlas* getAtlas() const { return _atlas.get(); }
    /// The atlas region an attachment shows; null without an atlas or when the atlas lacks it.
    const AtlasRegion* findRegion(const Attachment& attachment) const;

    /// Root position and scale in the drawing space (negative scale flips).
    float x = 0, y = 0, scaleX = 1, scaleY = 1;
    Color4F color;

    void setToSetupPose();
    void setBonesToSetupPose();
    void setSlotsToSetupPose();
    /// Recomputes every bone's world transform from the local poses (parents first).
    void updateWorldTransform();

    std::vector<Bone>& getBones() { return _bones; }
    const std::vector<Bone>& getBones() const { return _bones; }
    std::vector<Slot>& getSlots() { return _slots; }
    const std::vector<Slot>& getSlots() const { return _slots; }
    Bone* findBone(const std::string& name);
    Slot* findSlot(const std::string& name);
    /// Slot indices, back to front.
    const std::vector<int>& getDrawOrder() const { return _drawOrder; }
    void setDrawOrder(const std::vector<int>& order);

    /// Switches the skin; attachments come from it first and from the default skin second. An
    /// empty name keeps only the default skin. Unknown skins log and return false.
    bool setSkin(const std::string& name);
    const Skin* getSkin() const { return _skin; }
    /// The attachment named for a slot in the current or the default skin; null when neither has it.
    const Attachment* getAttachment(int slotIndex, const std::string& name) const;
    /// Shows an attachment on a slot; an empty name shows nothing. Logs and returns false when the
    /// slot or the attachment is unknown (the slot is left as it was).
    bool setAttachment(const std::string& slotName, const std::string& attachmentName);
    void setSlotAttachment(Slot& slot, const std::string& attachmentName);

    /// Skeleton-space vertices of the slot's attachment: for a region the four corners (x, y pairs:
    /// bottom-left, top-left, top-right, bottom-right), for a mesh or bounding box each vertex. Empty
    /// when the slot shows nothing.
    void computeWorldVertices(const Slot& slot, std::vector<float>& out) const;
    /// The box around every region and mesh attachment shown; a zero rect when nothing shows.
    Rect getBoundingBox() const;

private:
    std::shared_ptr<const SkeletonData> _data;
    std::shared_ptr<const Atlas> _atlas;
    std::vector<Bone> _bones;
    std::vector<Slot> _slots;
    std::vector<int> _drawOrder;
    const Skin* _skin = nullptr;
};

/// Page texture coordinates (u, v pairs, v downwards) matching computeWorldVertices for an attachment
/// drawn from `region` (null: the whole page).
void computeAttachmentUVs(const Attachment& attachment, const AtlasRegion* region, std::vector<float>& out);

}  // namespace engine::skeleton
