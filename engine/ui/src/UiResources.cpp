/*
 * Fills widget sprites with pictures from the sprite frame cache or the texture cache, creates
 * such sprites as protected children and crops them to a fraction of their width.
 */
#include "UiResources.h"

#include "engine/core/Log.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"

namespace engine::ui::detail {

bool loadInto(Scale9Sprite* sprite, const std::string& name, TextureResType type) {
    if (!sprite) return false;
    // An empty name clears the picture and gives false without a log line.
    if (name.empty()) {
        sprite->setTexture(nullptr);
        return false;
    }
    if (type == TextureResType::PLIST) {
        SpriteFrameCache* frames = SpriteFrameCache::getInstance();
        if (frames->hasSpriteFrame(name)) {
            sprite->setSpriteFrame(frames->getSpriteFrameByName(name));
            // Success is judged by the texture the sprite ended up with, not by the frame being
            // known.
            return sprite->getTexture() != nullptr;
        }
        log("ui: sprite frame %s is not loaded", name.c_str());
        sprite->setTexture(nullptr);
        return false;
    }
    Texture2D* t = TextureCache::getInstance()->addImage(name);
    if (!t) {
        log("ui: cannot load picture %s", name.c_str());
        sprite->setTexture(nullptr);
        return false;
    }
    sprite->setTexture(t);
    return true;
}

bool replacePicture(Scale9Sprite* sprite, const std::string& name, TextureResType type) {
    if (!sprite) return false;
    sprite->setContentSize(Size::ZERO);
    return loadInto(sprite, name, type);
}

Scale9Sprite* addPicture(Widget* owner, int z) {
    Scale9Sprite* s = Scale9Sprite::create();
    s->setScale9Enabled(false);
    owner->addProtectedChild(s, z);
    return s;
}

void showPart(Scale9Sprite* sprite, float fraction, bool fromRight, const Size& fullSize) {
    fraction = clampf(fraction, 0, 1);
    // Crop and width shrink by the same fraction, so the picture is cut off, not squeezed. For
    // 0.25 of 200 x 20 from the right, the crop runs from 0.75 to 1 and the size is 50 x 20.
    if (fromRight) sprite->setHorizontalCrop(1 - fraction, 1);
    else sprite->setHorizontalCrop(0, fraction);
    sprite->setContentSize(Size(fullSize.width * fraction, fullSize.height));
}

}  // namespace engine::ui::detail
