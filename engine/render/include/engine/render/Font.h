#pragma once
// Text pictures through FreeType.
//
// A font is named by its file (found through the search paths) or by a family name. Names that
// resolve to no readable font — the system families the game asks for, or fonts not shipped —
// use the fallback font (DejaVu Sans from Debian's fonts-dejavu-core), so text always shows.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Math.h"

namespace engine {

class Image;
class Texture2D;

enum class TextHAlignment : uint8_t { LEFT, CENTER, RIGHT };
enum class TextVAlignment : uint8_t { TOP, CENTER, BOTTOM };

struct FontDefinition {
    std::string fontName;     ///< a .ttf/.otf file, or a family name (then the fallback font)
    float fontSize = 12;      ///< pixels from one baseline to the next, roughly
    Color4B color = Color4B::WHITE;
    TextHAlignment alignment = TextHAlignment::LEFT;
    TextVAlignment vertAlignment = TextVAlignment::TOP;
    /// Size of the picture; zero means as large as the text. A width wraps lines at spaces (or
    /// inside a word longer than the width); a height crops or pads.
    Size dimensions;
    bool enableWrap = true;
    float lineSpacing = 0;    ///< extra pixels between lines
    bool outline = false;
    float outlineSize = 0;    ///< pixels the outline grows around each glyph
    Color4B outlineColor = Color4B::BLACK;
    bool shadow = false;
    Vec2 shadowOffset{2, -2}; ///< y up, as on screen
    Color4B shadowColor = Color4B(0, 0, 0, 128);
};

/// The laid-out text: premultiplied RGBA rows top-down.
struct TextBitmap {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;  ///< packed like Texture2D pixels
    int lineCount = 0;
};

class FontCache {
public:
    static FontCache& getInstance();
    static void destroyInstance();

    /// The font used when a named one is missing: by default the asset pack's "fonts/DejaVuSans.ttf",
    /// found through the search paths (and, without the pack, the same font from the system's fonts).
    static void setFallbackFontPath(const std::string& path);
    static const std::string& getFallbackFontPath();

    /// Lays out and draws `text` (UTF-8; invalid bytes show as U+FFFD). False with a log line when
    /// no font can be loaded or the picture would be too large.
    bool renderText(const std::string& text, const FontDefinition& def, TextBitmap& out);
    /// The text as an RGBA image (top row first, premultiplied and flagged so); nullptr on failure.
    /// The caller releases it.
    Image* newTextImage(const std::string& text, const FontDefinition& def);
    /// The text as a texture (top row at t = 0); nullptr on failure. Caller releases.
    Texture2D* newTextTexture(const std::string& text, const FontDefinition& def);

    /// The font file a name resolves to ("" when even the fallback is missing).
    std::string resolveFontPath(const std::string& name);
    /// Whether the named font itself (not the fallback) is available.
    bool isFontAvailable(const std::string& name);

    ~FontCache();

private:
    FontCache();
    struct Face;
    Face* faceFor(const std::string& name);
    Face* loadFace(const std::string& path);
    /// The fallback font's file, loaded ("" when it cannot be).
    std::string fallbackFontFile();

    void* _library = nullptr;  // FT_Library
    std::map<std::string, std::unique_ptr<Face>> _faces;
    std::map<std::string, std::string> _resolved;
};

}  // namespace engine
