#include "engine/render/TextureCache.h"

#include <memory>

#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"

namespace engine {

namespace {
std::unique_ptr<TextureCache>& instance() {
    static std::unique_ptr<TextureCache> cache;
    return cache;
}
}  // namespace

TextureCache* TextureCache::getInstance() {
    auto& p = instance();
    if (!p) p = std::make_unique<TextureCache>();
    return p.get();
}

void TextureCache::destroyInstance() { instance().reset(); }

std::string TextureCache::keyFor(const std::string& path) const {
    std::string full = FileUtils::getInstance()->fullPathForFilename(path);
    return full.empty() ? path : full;
}

Texture2D* TextureCache::addImage(const std::string& path) {
    if (path.empty()) {
        log("TextureCache: empty picture name");
        return nullptr;
    }
    if (auto* t = getTextureForKey(path)) return t;
    std::string full = FileUtils::getInstance()->fullPathForFilename(path);
    if (full.empty()) return nullptr;  // FileUtils has logged the missing file
    std::vector<uint8_t> bytes;
    if (!FileUtils::getInstance()->readFile(full, bytes)) return nullptr;
    Image img;
    if (!img.initWithImageData(bytes)) {
        log("TextureCache: %s is not a readable picture", path.c_str());
        return nullptr;
    }
    RefPtr<Texture2D> tex = Texture2D::create();
    if (!tex->initWithImage(&img)) return nullptr;
    tex->setPath(full);
    _textures[full] = tex;
    return tex.get();
}

Texture2D* TextureCache::addImage(const Image* image, const std::string& key) {
    if (auto it = _textures.find(key); it != _textures.end()) return it->second.get();
    RefPtr<Texture2D> tex = Texture2D::create();
    if (!tex->initWithImage(image)) return nullptr;
    tex->setPath(key);
    _textures[key] = tex;
    return tex.get();
}

Texture2D* TextureCache::getTextureForKey(const std::string& key) const {
    auto it = _textures.find(key);
    if (it == _textures.end()) {
        bool notice = FileUtils::getInstance()->isMissingFileNoticeEnabled();
        FileUtils::getInstance()->setMissingFileNotice(false);
        std::string full = FileUtils::getInstance()->fullPathForFilename(key);
        FileUtils::getInstance()->setMissingFileNotice(notice);
        if (full.empty()) return nullptr;
        it = _textures.find(full);
    }
    return it == _textures.end() ? nullptr : it->second.get();
}

void TextureCache::removeUnusedTextures() {
    for (auto it = _textures.begin(); it != _textures.end();) {
        if (it->second->getReferenceCount() == 1) it = _textures.erase(it);
        else ++it;
    }
}

void TextureCache::removeTexture(Texture2D* texture) {
    for (auto it = _textures.begin(); it != _textures.end();) {
        if (it->second.get() == texture) it = _textures.erase(it);
        else ++it;
    }
}

void TextureCache::removeTextureForKey(const std::string& key) {
    if (_textures.erase(key)) return;
    if (auto* t = getTextureForKey(key)) removeTexture(t);
}

void TextureCache::removeAllTextures() { _textures.clear(); }

}  // namespace engine
