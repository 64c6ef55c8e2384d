/*
 * Loads pictures once and shares the textures. addImage resolves a name to its full path, which is
 * the key in _textures, and load fills a new texture from the file or from pixels decoded earlier.
 * _sampled holds separate copies for sampling other than the default. The optional store of
 * decoded pixels lies outside the cache object, so it survives destroyInstance and the removal of
 * textures. Returned pointers are borrowed: the maps hold the references.
 */
#include "engine/render/TextureCache.h"

#include <sys/stat.h>

#include <list>
#include <memory>
#include <unordered_map>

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
/// What tells one file from another at the same path: a file written again (also through a rename onto
/// it) differs in inode, size or times.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{}, changed{};
    static bool of(const std::string& path, FileIdentity& out) {
        // Only a regular file has an identity. Where this fails, load still reads the file but
        // keeps no pixels.
        struct stat st {};
        if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
        out = {st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
        return true;
    }
    bool operator==(const FileIdentity& o) const {
        auto same = [](const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; };
        return device == o.device && inode == o.inode && size == o.size && same(modified, o.modified) &&
               same(changed, o.changed);
    }
};

/// The pixels of pictures decoded before, for keepDecodedPicturesUnder; most recently used last.
struct KeptPictures {
    // Each entry has exactly one node in `uses`, reached through `use`, and `bytes` is the sum of
    // all entries' pixel bytes. List iterators stay valid while other nodes come, go or move, so
    // `use` can be stored.
    struct Picture {
        FileIdentity identity;
        int width = 0, height = 0;
        std::vector<uint32_t> pixels;
        std::list<std::string>::iterator use;
    };
    std::vector<std::string> roots;
    size_t cap = 0, bytes = 0;
    std::unordered_map<std::string, Picture> byPath;
    std::list<std::string> uses;
    uint64_t decoded = 0;

    bool covers(const std::string& full) const {
        // A plain comparison with the start of the path. An empty root is skipped because it would
        // match every path.
        for (const std::string& root : roots)
            if (!root.empty() && full.compare(0, root.size(), root) == 0) return true;
        return false;
    }
    // The entry goes last, since its size and list position are still needed before that.
    void forget(std::unordered_map<std::string, Picture>::iterator it) {
        bytes -= it->second.pixels.size() * sizeof(uint32_t);
        uses.erase(it->second.use);
        byPath.erase(it);
    }
    void keep(const std::string& full, const FileIdentity& identity, const Texture2D& texture) {
        const size_t size = size_t(texture.getPixelsWide()) * size_t(texture.getPixelsHigh());
        // A picture larger than the whole cap is refused first, before it could push out
        // everything else. With cap 100, a 4 x 4 picture (64 bytes) and a 3 x 3 one (36) fit
        // exactly; another 4 x 4 one then drops the oldest.
        if (size * sizeof(uint32_t) > cap) return;
        if (auto it = byPath.find(full); it != byPath.end()) forget(it);
        while (bytes + size * sizeof(uint32_t) > cap && !uses.empty()) forget(byPath.find(uses.front()));
        Picture& p = byPath[full];
        p.identity = identity;
        p.width = texture.getPixelsWide();
        p.height = texture.getPixelsHigh();
        p.pixels.assign(texture.data(), texture.data() + size);
        p.use = uses.insert(uses.end(), full);
        bytes += size * sizeof(uint32_t);
    }
};

KeptPictures& kept() {
    static KeptPictures pictures;
    return pictures;
}
}  // namespace

// Each call starts with an empty store, even with the same roots. Without roots the cap becomes 0,
// which turns the keeping off in load. The decoded count runs on.
void TextureCache::keepDecodedPicturesUnder(std::vector<std::string> roots, size_t byteCap) {
    KeptPictures& k = kept();
    k.byPath.clear();
    k.uses.clear();
    k.bytes = 0;
    k.roots = std::move(roots);
    k.cap = k.roots.empty() ? 0 : byteCap;
}

uint64_t TextureCache::decodedFiles() { return kept().decoded; }

TextureCache* TextureCache::getInstance() {
    auto& p = instance();
    if (!p) p = std::make_unique<TextureCache>();
    return p.get();
}

void TextureCache::destroyInstance() { instance().reset(); }

// Known paths hold for one files version only: when FileUtils reports another, all of them are
// dropped, as a name may now lead elsewhere.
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
    // Can silence the notice but not switch on one that was off. The earlier setting is restored
    // right after the lookup.
    files->setMissingFileNotice(notice && wasOn);
    std::string full = files->fullPathForFilename(name);
    files->setMissingFileNotice(wasOn);
    // Only hits are remembered, so a missing file is searched for again each time and is found
    // once it appears.
    if (!full.empty()) _resolved.emplace(name, full);
    return full;
}

std::string TextureCache::keyFor(const std::string& path) const {
    std::string full = findFile(path, true);
    // A name that is no file stays its own key, as with textures added from an Image.
    return full.empty() ? path : full;
}

Texture2D* TextureCache::addImage(const std::string& path) {
    if (path.empty()) {
        log("TextureCache: empty picture name");
        return nullptr;
    }
    // This lookup is silent, since the key need not be a file. The findFile below repeats it with
    // the notice on, so a miss is reported once.
    if (auto* t = getTextureForKey(path)) return t;
    std::string full = findFile(path, true);
    if (full.empty()) return nullptr;  // FileUtils has logged the missing file
    RefPtr<Texture2D> tex = load(path, full);
    if (!tex) return nullptr;
    tex->setPath(full);
    _textures[full] = tex;
    return tex.get();
}

RefPtr<Texture2D> TextureCache::load(const std::string& name, const std::string& full) const {
    KeptPictures& k = kept();
    FileIdentity identity;
    // Taken before the file is read. If the file is rewritten meanwhile, the pixels are kept under
    // the old identity, and the next load sees the difference and decodes again.
    const bool keep = k.cap > 0 && k.covers(full) && FileIdentity::of(full, identity);
    if (keep) {
        if (auto it = k.byPath.find(full); it != k.byPath.end()) {
            if (it->second.identity == identity) {
                RefPtr<Texture2D> tex = Texture2D::create();
                const KeptPictures::Picture& p = it->second;
                // The kept pixels are already multiplied by alpha, so they are copied as they are;
                // initWithImage would multiply them a second time.
                if (!tex->initWithPixels(reinterpret_cast<const uint8_t*>(p.pixels.data()), p.width, p.height))
                    return {};
                // Moves the entry to the most recently used end without invalidating p.use.
                k.uses.splice(k.uses.end(), k.uses, p.use);
                return tex;
            }
            k.forget(it);  // the file changed since
        }
    }
    std::vector<uint8_t> bytes;
    if (!FileUtils::getInstance()->readFile(full, bytes)) return {};
    // Counts files read for decoding, including those that turn out unreadable, but not pictures
    // served from the store.
    ++k.decoded;
    Image img;
    if (!img.initWithImageData(bytes)) {
        log("TextureCache: %s is not a readable picture", name.c_str());
        return {};
    }
    RefPtr<Texture2D> tex = Texture2D::create();
    if (!tex->initWithImage(&img)) return {};
    if (keep) k.keep(full, identity, *tex);
    return tex;
}

namespace {
unsigned samplingCode(const Texture2D::TexParams& p) {
    // One bit per setting, unique only while each enum value is 0 or 1. Values 1, 0, 1, 0 give 1 +
    // 4 = 5.
    return unsigned(p.minFilter) | unsigned(p.magFilter) << 1 | unsigned(p.wrapS) << 2 | unsigned(p.wrapT) << 3;
}
}  // namespace

// Sampling belongs to the texture object, so another sampling gets its own texture with copied
// pixels, and users of the plain one see no change.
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
    // A key in use wins: the stored texture is returned and the given image is not looked at.
    if (auto it = _textures.find(key); it != _textures.end()) return it->second.get();
    RefPtr<Texture2D> tex = Texture2D::create();
    if (!tex->initWithImage(image)) return nullptr;
    tex->setPath(key);
    _textures[key] = tex;
    return tex.get();
}

Texture2D* TextureCache::getTextureForKey(const std::string& key) const {
    // The key is tried as written first, which finds textures added from an Image without a file
    // search.
    auto it = _textures.find(key);
    if (it == _textures.end()) {
        std::string full = findFile(key, false);
        if (full.empty()) return nullptr;
        it = _textures.find(full);
    }
    return it == _textures.end() ? nullptr : it->second.get();
}

// A count of 1 means that only the cache still holds the texture.
void TextureCache::removeUnusedTextures() {
    std::erase_if(_sampled, [](const auto& e) { return e.second->getReferenceCount() == 1; });
    std::erase_if(_textures, [](const auto& e) { return e.second->getReferenceCount() == 1; });
}

// Drops the cache's references only. A sprite holding the texture keeps it, while the next
// addImage makes a new one.
void TextureCache::removeTexture(Texture2D* texture) {
    std::erase_if(_sampled, [&](const auto& e) { return e.second.get() == texture; });
    std::erase_if(_textures, [&](const auto& e) { return e.second.get() == texture; });
}

// Kept decoded pixels are not dropped, so reloading an unchanged file under a kept root still
// skips the decoding.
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
