#pragma once
// Textures by file: each picture is decoded once and shared while anything uses it.
#include <cstdint>
#include <map>
#include <unordered_map>
#include <string>
#include <vector>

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

    /// For a process that builds the same scenes over and over (the test suites): pictures whose full
    /// path starts with one of `roots`, once decoded, keep their pixels for the process (the oldest go
    /// past `byteCap` bytes), so a texture made again for such a file copies the pixels instead of
    /// decoding the file again. Each use checks that the file is still the one decoded (device, inode,
    /// size, modification and change times). Textures stay what they are without it: a new texture each
    /// time, dropped by removeUnusedTextures. Off (no roots) unless called; an empty list turns it off
    /// and forgets what was kept. The count of files decoded since the process started is decodedFiles().
    static void keepDecodedPicturesUnder(std::vector<std::string> roots, size_t byteCap = size_t(256) << 20);
    static uint64_t decodedFiles();

private:
    std::string keyFor(const std::string& path) const;
    /// The picture file `full` decoded into a new texture, or made from the pixels kept for it.
    RefPtr<Texture2D> load(const std::string& name, const std::string& full) const;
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
