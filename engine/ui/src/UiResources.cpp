#include "UiResources.h"

#include "engine/core/Log.h"
#include "engine/render/TextureCache.h"

namespace engine::ui::detail {

bool loadInto(Scale9Sprite* sprite, const std::string& name, TextureResType type) {
    if (!sprite) return false;
    if (name.empty()) {
        sprite->setTexture(nullptr);
        return false;
    }
    if (type == TextureResType::PLIST) {
        // Sheet frames come from the sprite frame cache once sheets are loaded into it; until then a
        // frame name is looked up as a picture of the same name.
        if (Texture2D* t = TextureCache::getInstance()->getTextureForKey(name)) {
            sprite->setTexture(t);
            return true;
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

void showPart(Scale9Sprite* sprite, Texture2D* texture, const Rect& fullRect, float fraction, bool fromRight,
              const Size& fullSize) {
    fraction = clampf(fraction, 0, 1);
    Rect r = fullRect;
    r.size.width = fullRect.size.width * fraction;
    if (fromRight) r.origin.x = fullRect.getMaxX() - r.size.width;
    sprite->setTexture(texture, r.size.width > 0 ? r : Rect(fullRect.origin, Size(0, fullRect.size.height)));
    sprite->setContentSize(Size(fullSize.width * fraction, fullSize.height));
}

}  // namespace engine::ui::detail
