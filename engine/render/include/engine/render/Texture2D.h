#pragma once
// A picture the renderer samples from or draws into: premultiplied RGBA8888 pixels.
//
// Row 0 is texture coordinate t = 0. A picture loaded from a file keeps its top row there; a
// texture that is drawn into (a render texture or the frame) is addressed with y up, so its row 0 is
// the bottom of what was drawn — the way a GPU render target keeps it.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {

class Image;

class Texture2D : public Ref {
public:
    enum class Filter : uint8_t { NEAREST, LINEAR };
    enum class Wrap : uint8_t { CLAMP_TO_EDGE, REPEAT };
    struct TexParams {
        Filter minFilter = Filter::LINEAR;
        Filter magFilter = Filter::LINEAR;
        Wrap wrapS = Wrap::CLAMP_TO_EDGE;
        Wrap wrapT = Wrap::CLAMP_TO_EDGE;
    };

    Texture2D() = default;
    ~Texture2D() override = default;

    static Texture2D* create() { return createObject<Texture2D>(); }
    bool init() { return true; }

    /// Takes the image's pixels, converted to premultiplied RGBA8888.
    bool initWithImage(const Image* image);
    /// Premultiplied RGBA8888 bytes, `width * 4` a row.
    bool initWithPixels(const uint8_t* rgba, int width, int height);
    /// A texture of one colour (transparent by default), for drawing into.
    bool initBlank(int width, int height, Color4B fill = Color4B(0, 0, 0, 0));

    int getPixelsWide() const { return _width; }
    int getPixelsHigh() const { return _height; }
    Size getContentSize() const { return Size(float(_width), float(_height)); }
    bool hasPremultipliedAlpha() const { return true; }

    const TexParams& getTexParameters() const { return _params; }
    void setTexParameters(const TexParams& p) { _params = p; }
    void setAntiAliasTexParameters() { _params.minFilter = _params.magFilter = Filter::LINEAR; }
    void setAliasTexParameters() { _params.minFilter = _params.magFilter = Filter::NEAREST; }

    /// Pixels packed as R | G << 8 | B << 16 | A << 24, row by row.
    uint32_t* data() { return _pixels.data(); }
    const uint32_t* data() const { return _pixels.data(); }
    /// The premultiplied pixel in memory row `row` (out of range: transparent black).
    Color4B pixelAt(int x, int row) const;

    /// A straight-alpha RGBA8888 copy. With `topDown` the rows are reversed (row 0 of the image is
    /// the last memory row), as a drawn-into texture needs to read as a picture.
    Image* newImage(bool topDown) const;

    /// Where the texture came from (empty for made ones); the texture cache's key.
    const std::string& getPath() const { return _path; }
    void setPath(std::string p) { _path = std::move(p); }

    /// Changed by whoever changes the pixels (the renderer does when it draws into the texture). No two
    /// textures of the process ever show the same revision, so a texture and its revision name one
    /// picture even after the texture is gone and another takes its place in memory.
    uint32_t getRevision() const { return _revision; }
    void touch() { _revision = nextRevision(); }

    static constexpr uint32_t pack(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
        return uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16 | uint32_t(a) << 24;
    }

private:
    bool checkSize(int width, int height) const;
    int _width = 0, _height = 0;
    std::vector<uint32_t> _pixels;
    TexParams _params;
    std::string _path;
    static uint32_t nextRevision();
    uint32_t _revision = nextRevision();
};

}  // namespace engine
