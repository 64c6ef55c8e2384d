#pragma once
// Where widget pictures come from: files through the texture cache, or frames of sprite sheets.
#include <string>

#include "engine/render/Texture2D.h"
#include "engine/ui/Scale9Sprite.h"
#include "engine/ui/Widget.h"

namespace engine::ui::detail {

/// Puts the named picture into `sprite` (whole picture for files, the frame's rect for sheet frames).
/// False, with a log line, when it cannot be found; the sprite is then left empty.
bool loadInto(Scale9Sprite* sprite, const std::string& name, TextureResType type);

/// The same after emptying the sprite's size, so that it takes the size of the new picture.
bool replacePicture(Scale9Sprite* sprite, const std::string& name, TextureResType type);

/// A new unstretched picture sprite added to `owner` as a protected child at depth `z`.
Scale9Sprite* addPicture(Widget* owner, int z);

/// Shows the left (or right) `fraction` of the sprite's picture across that fraction of `fullSize`.
void showPart(Scale9Sprite* sprite, float fraction, bool fromRight, const Size& fullSize);

}  // namespace engine::ui::detail
