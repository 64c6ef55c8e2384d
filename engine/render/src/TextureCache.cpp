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

const std::string* TextureCache::resolvedPath(const std::string& name) const {
    const uint64_t version = FileUtils::getFilesVersion();
    if (version != _resolvedVersion) {
        _resolved.clear();
        _resolvedVersion = version;
    }
    if (auto it = _resolved.find(name); it != _resolved.end()) return &it->second;
    return nullptr;
}

std::string TextureCache::findFile(const std::string& name, bool notice) const {
    if (const std::string* known = resolvedPath(name)) return *known;
    FileUtils* files = FileUtils::getInstance();
    const bool wasOn = files->isMissingFileNoticeEnabled();
    files->setMissingFileNotice(notice && wasOn);
    std::string full = files->fullPathForFilename(name);
    files->setMissingFileNotice(wasOn);
    if (!full.empty()) _resolved.emplace(name, full);
    return full;
}

std::string TextureCache::keyFor(const std::string& path) const {
    std::string full = findFile(path, true);
    return full.empty() ? path : full;
}

Texture2D* TextureCache::addImage(const std::string& path) {
    if (path.empty()) {
        log("TextureCache: empty picture name");
        return nullptr;
    }
    if (auto* t = getTextureForKey(path)) return t;
    std::string full = findFile(path, true);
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

namespace {
unsigned samplingCode(const Texture2D::TexParams& p) {
    return unsigned(p.minFilter) | unsigned(p.magFilter) << 1 | unsigned(p.wrapS) << 2 | unsigned(p.wrapT) << 3;
}
}  // namespace

Texture2D* TextureCache::addImage(const std::string& path, const Texture2D::TexParams& sampling) {
    const unsigned code = samplingCode(sampling);
    Texture2D* plain = addImage(path);
    if (!plain || code == samplingCode(Texture2D::TexParams{})) return plain;
    auto key = std::make_pair(plain->getPath(), code);
    if (auto it = _sampled.find(key); it != _sampled.end()) return it->second.get();
    RefPtr<Texture2D> tex = Texture2D::create();
    if (!tex->initWithPixels(reinterpret_cast<const uint8_t*>(plain->data()), plain->getPixelsWide(),
                             plain->getPixelsHigh()))
        return nullptr;
    tex->setPath(plain->getPath());
    tex->setTexParameters(sampling);
    _sampled[key] = tex;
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
        std::string full = findFile(key, false);
        if (full.empty()) return nullptr;
        it = _textures.find(full);
    }
    return it == _textures.end() ? nullptr : it->second.get();
}

void TextureCache::removeUnusedTextures() {
    std::erase_if(_sampled, [](const auto& e) { return e.second->getReferenceCount() == 1; });
    std::erase_if(_textures, [](const auto& e) { return e.second->getReferenceCount() == 1; });
}

void TextureCache::removeTexture(Texture2D* texture) {
    std::erase_if(_sampled, [&](const auto& e) { return e.second.get() == texture; });
    std::erase_if(_textures, [&](const auto& e) { return e.second.get() == texture; });
}

void TextureCache::removeTextureForKey(const std::string& key) {
    Texture2D* t = getTextureForKey(key);
    if (!t) return;
    // its other samplings go with it, so a reload reads the file again for all of them
    const std::string path = t->getPath();
    std::erase_if(_sampled, [&](const auto& e) { return e.first.first == path; });
    removeTexture(t);
}

void TextureCache::removeAllTextures() {
    _sampled.clear();
    _textures.clear();
}

}  // namespace engine
