#pragma once
// Pictures named by layouts: a file, or a frame of a sprite sheet that the layout names.
#include <string>

#include "engine/layout/layout_generated.h"

namespace engine {
class Sprite;
class SpriteFrame;
}  // namespace engine

namespace engine::layout::detail {

/// Makes sure the sheet is in the sprite frame cache (read once; later calls find it loaded).
/// False, logged, when the sheet cannot be read.
bool ensureSheet(const std::string& plist, const std::string& where);

/// A picture as widgets load it: the name and whether it is a sheet frame (its sheet then loaded).
struct PictureName {
    std::string name;
    bool frame = false;
    bool empty() const { return name.empty(); }
};
PictureName pictureName(const fb::Picture* picture, const std::string& where);

/// Shows a picture in a sprite: a file through the texture cache or a frame of the named sheet.
/// A missing picture or frame is logged and leaves the sprite as it is.
void showPicture(Sprite* sprite, const std::string& file, const std::string& plist, const std::string& where);

}  // namespace engine::layout::detail
