#pragma once
// The shared, read-only description of a skeleton as its JSON file gives it: bones, slots, skins with
// their attachments, events and animations. Many skeleton instances share one SkeletonData.
//
// Units: lengths are in skeleton units already multiplied by the scale the file was read with;
// angles are in degrees, counter-clockwise; times are in seconds.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Color.h"

namespace engine::skeleton {

/// How a bone takes over its parent's transform.
enum class TransformMode { Normal, OnlyTranslation, NoRotationOrReflection, NoScale, NoScaleOrReflection };

struct BoneData {
    std::string name;
    int index = 0;
    int parent = -1;  ///< index of the parent bone, -1 for a root; parents always come first
    float length = 0, x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, shearX = 0, shearY = 0;
    TransformMode transformMode = TransformMode::Normal;
};

enum class BlendMode { Normal, Additive, Multiply, Screen };

struct SlotData {
    std::string name;
    int index = 0;
    int bone = 0;
    Color4F color;
    std::string attachment;  ///< setup-pose attachment name; empty for none
    BlendMode blend = BlendMode::Normal;
};

enum class AttachmentType { Region, Mesh, BoundingBox };

struct Attachment {
    AttachmentType type = AttachmentType::Region;
    std::string name;  ///< the key in the skin
    std::string path;  ///< the atlas region it shows (defaults to the name)
    Color4F color;

    // Region attachments.
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, width = 0, height = 0;

    // Mesh and bounding-box attachments.
    /// Unweighted: x, y pairs in the slot bone's space. Weighted: per vertex a bone count n, then n
    /// times (bone index, x, y, weight) - the file's own layout.
    std::vector<float> vertices;
    bool weighted = false;
    int vertexCount = 0;
    std::vector<float> regionUVs;  ///< u, v pairs within the region, v downwards (mesh only)
    std::vector<uint16_t> triangles;
    int hullLength = 0;  ///< number of hull vertices * 2, as in the file
    /// A linked mesh: the name of the mesh whose vertices, uvs and triangles it shares (with its own
    /// region, colour and size); empty otherwise.
    std::string parent;
};

/// A set of attachments keyed by slot index and attachment name.
struct Skin {
    std::string name;
    std::map<std::pair<int, std::string>, std::shared_ptr<Attachment>> attachments;

    const Attachment* find(int slotIndex, const std::string& name) const;
};

struct EventData {
    std::string name;
    int intValue = 0;
    float floatValue = 0;
    std::string stringValue;
};

/// An easing between two keys: linear, stepped (hold the earlier key), or a cubic bezier from (0, 0) to
/// (1, 1) with two control points over normalised time and value.
struct Curve {
    enum class Type : uint8_t { Linear, Stepped, Bezier };
    Type type = Type::Linear;
    float cx1 = 0, cy1 = 0, cx2 = 1, cy2 = 1;
    /// Eased fraction for a time fraction in [0, 1].
    float apply(float t) const;
};

enum class BoneProperty { Rotate, Translate, Scale, Shear };

struct BoneTimeline {
    int bone = 0;
    BoneProperty property = BoneProperty::Rotate;
    /// Rotation goes the short way round between keys (the older exports); the newer ones go from value
    /// to value as keyed.
    bool shortestRotation = true;
    /// Which of x and y the timeline keys (the newer exports key each on its own: "translatex"...).
    enum Axes : uint8_t { kX = 1, kY = 2, kBoth = 3 };
    uint8_t axes = kBoth;
    struct Key {
        float time = 0;
        float x = 0, y = 0;  ///< rotate keeps its angle in x
        Curve curve;         ///< easing of x towards the next key
        Curve curveY;        ///< easing of y (the same as x's in the older exports)
    };
    std::vector<Key> keys;
};

struct AttachmentTimeline {
    int slot = 0;
    struct Key {
        float time = 0;
        std::string name;  ///< empty hides the slot's attachment
    };
    std::vector<Key> keys;
};

struct ColorTimeline {
    int slot = 0;
    /// Which channels the timeline keys: all four, the colour without alpha ("rgb"), or alpha alone.
    enum Channels : uint8_t { kRed = 1, kGreen = 2, kBlue = 4, kAlpha = 8, kRGB = 7, kRGBA = 15 };
    uint8_t channels = kRGBA;
    struct Key {
        float time = 0;
        Color4F color;
        Curve curve;  ///< easing of red (of every channel in the older exports)
        Curve curveG, curveB, curveA;
    };
    std::vector<Key> keys;
};

struct DrawOrderKey {
    float time = 0;
    std::vector<int> order;  ///< slot indices in draw order; empty restores the setup order
};

struct EventKey {
    float time = 0;
    int event = 0;  ///< index into SkeletonData::events
    int intValue = 0;
    float floatValue = 0;
    std::string stringValue;
};

struct Animation {
    std::string name;
    float duration = 0;  ///< the time of the last key of any timeline
    std::vector<BoneTimeline> boneTimelines;
    std::vector<AttachmentTimeline> attachmentTimelines;
    std::vector<ColorTimeline> colorTimelines;
    std::vector<DrawOrderKey> drawOrder;
    std::vector<EventKey> events;  ///< sorted by time
};

struct SkeletonData {
    std::string name;
    /// The format version from the skeleton's header ("3.8.99"); empty when the header gives none (read
    /// as the older form).
    std::string version;
    float width = 0, height = 0;
    std::vector<BoneData> bones;
    std::vector<SlotData> slots;
    std::vector<Skin> skins;  ///< "default" first when present
    std::vector<EventData> events;
    std::vector<Animation> animations;

    int findBone(const std::string& name) const;
    int findSlot(const std::string& name) const;
    const Skin* findSkin(const std::string& name) const;
    const Skin* defaultSkin() const { return findSkin("default"); }
    const Animation* findAnimation(const std::string& name) const;
    int findEvent(const std::string& name) const;

    /// Reads the skeleton JSON format; every length is multiplied by `scale`. Unknown members are
    /// skipped. A malformed file logs what is wrong (prefixed by `sourceName`) and returns null.
    static std::shared_ptr<SkeletonData> readJson(const std::string& text, float scale = 1.0f,
                                                  const std::string& sourceName = "skeleton");
    /// Reads a file through the file system path given (no search paths).
    static std::shared_ptr<SkeletonData> readJsonFile(const std::string& path, float scale = 1.0f);
};

}  // namespace engine::skeleton
