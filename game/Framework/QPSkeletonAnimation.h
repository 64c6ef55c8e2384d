#pragma once
// The game's skeletal-animation node: a skeleton node that can draw an attachment's atlas page from
// another picture and measure the box a slot's attachment covers.
#include <string>

#include "engine/core/Math.h"
#include "engine/skeleton/SkeletonNode.h"

class QPSkeletonAnimation : public engine::skeleton::SkeletonNode {
public:
    /// From the skeleton data file and its atlas at `scale`; null (with a log line) when a file is
    /// missing or malformed.
    static QPSkeletonAnimation* createWithFile(const std::string& skeletonFile, const std::string& atlasFile,
                                               float scale = 1.0f);

    /// Shows `attachment` on `slot` and draws the atlas page that attachment lies on from `imageFile`
    /// (through the texture cache): every attachment of that page then shows the new picture. True
    /// when the attachment is a region or a mesh and the picture loaded.
    bool setAttachmentTexture(const std::string& slot, const std::string& attachment, const std::string& imageFile);

    /// The box, in the parent's space, of the slot's attachment (its vertices scaled by the node's
    /// scale, from the node's position); a zero-size box at the slot's bone when the slot shows
    /// nothing; the zero rectangle for an unknown slot.
    engine::Rect getSlotRect(const std::string& slot);
};
