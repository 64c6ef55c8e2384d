/*
 * Resolves picture names from layouts, either as image files or as frames of a sprite sheet. When
 * a sheet is named, ensureSheet puts it in the shared frame cache before the frame is looked up;
 * pictureName does this for widgets that load by name, showPicture for a sprite directly.
 */
#include "Pictures.h"

#include "engine/core/Log.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"

namespace engine::layout::detail {

bool ensureSheet(const std::string& plist, const std::string& where) {
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    if (cache->isSpriteFramesWithFileLoaded(plist)) return true;
    if (cache->addSpriteFramesWithFile(plist)) return true;
    log("layout: %s: sprite sheet \"%s\" not loaded", where.c_str(), plist.c_str());
    return false;
}

PictureName pictureName(const fb::Picture* picture, const std::string& where) {
    PictureName out;
    // A missing or empty file name gives an empty PictureName and loads no sheet, even if one is
    // named.
    if (!picture || !picture->file() || picture->file()->size() == 0) return out;
    out.name = picture->file()->str();
    if (picture->plist() && picture->plist()->size()) {
        out.frame = true;
        ensureSheet(picture->plist()->str(), where);  // a missing sheet leaves the frame missing: the widget logs it
    }
    return out;
}

void showPicture(Sprite* sprite, const std::string& file, const std::string& plist, const std::string& where) {
    if (!sprite || file.empty()) return;
    if (!plist.empty()) {
        // ensureSheet has logged the failure, so leaving here avoids a second message about the
        // frame.
        if (!ensureSheet(plist, where)) return;
        SpriteFrameCache* cache = SpriteFrameCache::getInstance();
        if (!cache->hasSpriteFrame(file)) {
            log("layout: %s: sprite sheet \"%s\" has no frame \"%s\"", where.c_str(), plist.c_str(), file.c_str());
            return;
        }
        sprite->setSpriteFrame(cache->getSpriteFrameByName(file));
        return;
    }
    if (Texture2D* texture = TextureCache::getInstance()->addImage(file))
        sprite->setTexture(texture);
    else
        log("layout: %s: picture \"%s\" not found", where.c_str(), file.c_str());
}

}  // namespace engine::layout::detail
