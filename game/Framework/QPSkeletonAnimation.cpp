/*
 * Puts another picture under a skeleton's attachments and measures the area a slot covers. Both
 * methods find the slot by name and work on the attachment it shows at that moment. The picture
 * swap goes from attachment to atlas region to page, since the texture belongs to the page.
 */
#include "Framework/QPSkeletonAnimation.h"

#include <limits>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/TextureCache.h"

using engine::skeleton::AttachmentType;

QPSkeletonAnimation* QPSkeletonAnimation::createWithFile(const std::string& skeletonFile, const std::string& atlasFile,
                                                         float scale) {
    return engine::createObject<QPSkeletonAnimation>([&](QPSkeletonAnimation& node) { return node.initWithFiles(skeletonFile, atlasFile, scale); });
}

bool QPSkeletonAnimation::setAttachmentTexture(const std::string& slot, const std::string& attachment,
                                               const std::string& imageFile) {
    // The attachment has to be on the slot first, because the code below reads it back from there
    // to find its region. When a later step fails, the method returns false but the attachment
    // stays shown.
    if (!setAttachment(slot, attachment)) return false;
    engine::Texture2D* texture = engine::TextureCache::getInstance()->addImage(imageFile);
    engine::skeleton::Slot* s = findSlot(slot);
    const engine::skeleton::Attachment* a = s ? s->getAttachment() : nullptr;
    if (!texture || !a || (a->type != AttachmentType::Region && a->type != AttachmentType::Mesh)) {
        if (!texture) engine::log("skeleton: no picture %s for slot \"%s\"", imageFile.c_str(), slot.c_str());
        return false;
    }
    const engine::skeleton::AtlasRegion* region = getSkeleton().findRegion(*a);
    if (!region) {
        engine::log("skeleton: attachment \"%s\" has no atlas region", attachment.c_str());
        return false;
    }
    return setPageTexture(region->page, texture);
}

engine::Rect QPSkeletonAnimation::getSlotRect(const std::string& slot) {
    engine::skeleton::Slot* s = findSlot(slot);
    if (!s) return engine::Rect();
    if (!s->getAttachment()) {
        // Bone world positions already hold the skeleton's own offset.
        const engine::Vec2 bone = s->getBone().getWorldPosition();
        return engine::Rect(bone.x, bone.y, 0, 0);
    }
    const std::vector<float> vertices = getAttachmentVertices(slot);
    // Fewer than two numbers make no vertex, so the box shrinks to a point at the node's position.
    if (vertices.size() < 2) return engine::Rect(getPositionX(), getPositionY(), 0, 0);
    float minX = std::numeric_limits<float>::max(), minY = std::numeric_limits<float>::max();
    // lowest() is the most negative float; min() is the smallest positive one and would give a
    // wrong maximum when all coordinates are negative.
    float maxX = std::numeric_limits<float>::lowest(), maxY = std::numeric_limits<float>::lowest();
    // The list holds x, y pairs. Scaling comes before the comparison, so a mirrored node still
    // gets a positive width: x values 10 and 30 at scale -1 become -10 and -30, giving a minimum
    // of -30 and a width of 20.
    for (size_t i = 0; i + 1 < vertices.size(); i += 2) {
        const float x = vertices[i] * getScaleX();
        const float y = vertices[i + 1] * getScaleY();
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    }
    return engine::Rect(getPositionX() + minX, getPositionY() + minY, maxX - minX, maxY - minY);
}
