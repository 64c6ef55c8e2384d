#pragma once
// Textures by file: each picture is decoded once and shared while anything uses it.
#include <cstdint>
#include <map>
#include <unordered_map>
#include <string>

#include "engine/core/Ref.h"
#include "engine/render/Texture2D.h"

namespace engine {

class Image;

class TextureCache {
public:
    static TextureCache* getInstance();
    static void destroyInstance();

    /// The texture of a picture file (found through the search paths); nullptr (logged) when the
    /// file is missing or not a picture.
    Texture2D* addImage(const std::string& path);
    /// The picture sampled its own way: one texture per picture and sampling, shared by every user that
    /// samples it so, and apart from the picture's plain texture. A user that needs nearest filtering
    /// or repeat takes this one, so that no other user of the picture changes with it. The default
    /// sampling gives the plain texture.
    Texture2D* addImage(const std::string& path, const Texture2D::TexParams& sampling);
    /// A texture made from an image, kept under `key`.
    Texture2D* addImage(const Image* image, const std::string& key);
    Texture2D* getTextureForKey(const std::string& key) const;
    /// Drops the textures nobody else holds.
    void removeUnusedTextures();
    void removeTexture(Texture2D* texture);
    void removeTextureForKey(const std::string& key);
    void removeAllTextures();
    size_t count() const { return _textures.size() + _sampled.size(); }

private:
    std::string keyFor(const std::string& path) const;
    /// The full path of a picture name; names found once are kept while FileUtils' files version stays,
    /// so looking a texture up again touches no file system. "" when nothing is found (logged when
    /// `notice` and FileUtils' notice are on).
    std::string findFile(const std::string& name, bool notice) const;
    const std::string* resolvedPath(const std::string& name) const;
    mutable std::unordered_map<std::string, std::string> _resolved;
    mutable uint64_t _resolvedVersion = 0;
    std::map<std::string, RefPtr<Texture2D>> _textures;
    std::map<std::pair<std::string, unsigned>, RefPtr<Texture2D>> _sampled;  // by full path and sampling
};

}  // namespace engine
