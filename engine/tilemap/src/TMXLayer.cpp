/*
 * Turns one layer of a parsed map into child sprites and keeps three records in step: the raw GIDs
 * in _info.tiles, the per-cell pointers in _sprites, and the node's children, which keep the
 * sprites alive. Initialisation, setTileGID and removeTileAt all go through showTile, which finds
 * the tileset, obtains the picture, asks for the rectangle and then creates, reshapes or drops the
 * sprite. Pictures are loaded on first need and remembered per tileset, or per source path for
 * image collections. Both per-cell arrays are indexed by y * width + x, so they must keep the size
 * given at initialisation.
 */
#include "engine/tilemap/TMXLayer.h"

#include <cmath>
#include <cstdio>

#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"
#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"

namespace engine {

namespace {
constexpr size_t kNoTileset = static_cast<size_t>(-1);
}

TMXLayer* TMXLayer::create(const TmxMap& map, const TmxLayer& layer) {
    return createObject<TMXLayer>([&](TMXLayer& o) { return o.initWithInfo(map, layer); });
}

bool TMXLayer::initWithInfo(const TmxMap& map, const TmxLayer& layer) {
    if (!Node::init()) return false;
    // Negative dimensions count as zero, so they cannot wrap into a huge size_t. The size check
    // that follows is what lets later code index tiles and _sprites by cell without testing again.
    const size_t cells = size_t(std::max(layer.width, 0)) * size_t(std::max(layer.height, 0));
    if (layer.tiles.size() != cells) {
        log("TMX layer '%s': %zu tiles for a layer of %dx%d", layer.name.c_str(), layer.tiles.size(), layer.width,
            layer.height);
        return false;
    }
    _info = layer;
    _mapTileSize = map.tileSize;
    _tilesets = map.tilesets;
    _tileProperties = map.tileProperties;
    _textures.assign(_tilesets.size(), nullptr);
    _sprites.assign(cells, nullptr);

    setName(layer.name);
    setContentSize(Size(layer.width * _mapTileSize.width, layer.height * _mapTileSize.height));
    // The file's offset points down and the node's y points up, hence the sign change.
    setPosition(Vec2(layer.offset.x, -layer.offset.y));
    // Clamping comes first because a value outside 0 to 255 would not fit the uint8_t. An opacity
    // of 0.5 gives 127.5, which rounds to 128.
    setOpacity(static_cast<uint8_t>(std::lround(clampf(layer.opacity, 0.0f, 1.0f) * 255.0f)));
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    setVisible(layer.visible);

    for (int y = 0; y < layer.height; ++y) {
        for (int x = 0; x < layer.width; ++x) {
            uint32_t raw = layer.tiles[size_t(y) * layer.width + x];
            if (tileGidWithoutFlags(raw) == 0) continue;
            if (tilesetIndexFor(raw) == kNoTileset) {
                log("TMX layer '%s': GID %u at (%d, %d) is in no tileset", layer.name.c_str(),
                    tileGidWithoutFlags(raw), x, y);
                return false;
            }
            if (!showTile(x, y, raw)) return false;  // the picture is missing (logged)
        }
    }
    return true;
}

Value TMXLayer::getProperty(const std::string& name) const {
    auto it = _info.properties.find(name);
    return it == _info.properties.end() ? Value() : it->second;
}

bool TMXLayer::cellOf(const Vec2& c, int& x, int& y) const {
    // NaN would pass the range test below, since its comparisons are all false, and converting it
    // to int is undefined.
    if (!std::isfinite(c.x) || !std::isfinite(c.y)) return false;
    const float fx = std::floor(c.x), fy = std::floor(c.y);
    if (fx < 0 || fy < 0 || fx >= float(_info.width) || fy >= float(_info.height)) return false;
    x = static_cast<int>(fx);
    y = static_cast<int>(fy);
    return true;
}

size_t TMXLayer::tilesetIndexFor(uint32_t gid) const {
    gid = tileGidWithoutFlags(gid);
    if (gid == 0) return kNoTileset;
    // Runs from the last tileset to the first, so if two ranges overlap, the later tileset in the
    // list wins.
    for (size_t i = _tilesets.size(); i-- > 0;)
        if (_tilesets[i].containsGid(gid)) return i;
    return kNoTileset;
}

const TmxTileset* TMXLayer::getTilesetForGID(uint32_t gid) const {
    size_t i = tilesetIndexFor(gid);
    return i == kNoTileset ? nullptr : &_tilesets[i];
}

ValueMap TMXLayer::getPropertiesForGID(uint32_t gid) const {
    auto it = _tileProperties.find(tileGidWithoutFlags(gid));
    return it == _tileProperties.end() ? ValueMap() : it->second;
}

Sprite* TMXLayer::getTileAt(const Vec2& tileCoordinate) const {
    int x = 0, y = 0;
    if (!cellOf(tileCoordinate, x, y)) return nullptr;
    return _sprites[size_t(y) * _info.width + x];
}

uint32_t TMXLayer::getTileGIDAt(const Vec2& tileCoordinate, uint32_t* flags) const {
    int x = 0, y = 0;
    uint32_t raw = cellOf(tileCoordinate, x, y) ? _info.rawGidAt(x, y) : 0;
    // Written for outside coordinates too, as 0, so the caller never reads a stale value.
    if (flags) *flags = tileFlags(raw);
    return tileGidWithoutFlags(raw);
}

Vec2 TMXLayer::getPositionAt(const Vec2& c) const {
    // Rows count down from the top, so the row is mirrored: with 10 rows of 32 pixels, row 0
    // starts at y = 9 * 32 = 288 and row 9 at 0.
    return Vec2(std::floor(c.x) * _mapTileSize.width, (float(_info.height) - 1 - std::floor(c.y)) * _mapTileSize.height);
}

bool TMXLayer::setTileGID(uint32_t gid, const Vec2& tileCoordinate, uint32_t flags) {
    int x = 0, y = 0;
    if (!cellOf(tileCoordinate, x, y)) {
        ENGINE_MISUSE("TMXLayer::setTileGID: the tile coordinate is outside the layer");
        return false;
    }
    // Flags are added to those already in gid and cannot clear them; bits of flags outside the
    // mask are dropped, so they cannot alter the tile number.
    const uint32_t raw = gid | (flags & kTileFlagsMask);
    if (tileGidWithoutFlags(raw) != 0 && tilesetIndexFor(raw) == kNoTileset) {
        ENGINE_MISUSE("TMXLayer::setTileGID: no tileset of the layer holds the GID");
        return false;
    }
    return showTile(x, y, raw);
}

void TMXLayer::removeTileAt(const Vec2& tileCoordinate) {
    int x = 0, y = 0;
    if (!cellOf(tileCoordinate, x, y)) {
        ENGINE_MISUSE("TMXLayer::removeTileAt: the tile coordinate is outside the layer");
        return;
    }
    showTile(x, y, 0);
}

Texture2D* TMXLayer::textureForTileset(size_t index) {
    // Also catches kNoTileset, which is larger than any real index.
    if (index >= _tilesets.size()) return nullptr;
    if (_textures[index]) return _textures[index].get();
    TmxTileset& ts = _tilesets[index];
    if (ts.imageSource.empty()) {
        log("TMX layer '%s': tileset '%s' has no picture", _info.name.c_str(), ts.name.c_str());
        return nullptr;
    }
    Texture2D* t = loadPicture(ts.imageSource, ts);
    if (!t) return nullptr;
    // A tileset that left out its picture's size is cut by the picture's real size.
    if (ts.imageSize.width <= 0 || ts.imageSize.height <= 0) ts.imageSize = t->getContentSize();
    _textures[index] = t;
    return t;
}

Texture2D* TMXLayer::textureForTile(size_t index, uint32_t gid) {
    if (index >= _tilesets.size()) return nullptr;
    const TmxTileset& ts = _tilesets[index];
    if (!ts.isImageCollection()) return textureForTileset(index);
    // Collection pictures are keyed by local tile id: GID 105 in a tileset starting at 101 is id
    // 4.
    auto tile = ts.tileImages.find(tileGidWithoutFlags(gid) - ts.firstGid);
    if (tile == ts.tileImages.end()) return nullptr;
    auto known = _tilePictures.find(tile->second.source);
    if (known != _tilePictures.end()) return known->second.get();
    Texture2D* t = loadPicture(tile->second.source, ts);
    // Only successes are stored, so a picture that failed is tried again the next time a tile
    // needs it.
    if (t) _tilePictures[tile->second.source] = t;
    return t;
}

Texture2D* TMXLayer::loadPicture(const std::string& source, const TmxTileset& ts) {
    // Tiles are sampled nearest, so that neighbours in the tileset never bleed in; through a texture
    // of their own, so that sprites of the same picture keep theirs.
    Texture2D::TexParams nearest;
    nearest.minFilter = nearest.magFilter = Texture2D::Filter::NEAREST;
    TextureCache* cache = TextureCache::getInstance();
    Texture2D* t = nullptr;
    if (!ts.hasTransparentColor) {
        t = cache->addImage(source, nearest);
    } else {
        // The colour key made transparent: a texture of its own, kept under the picture and the key.
        const Color3B k = ts.transparentColor;
        char suffix[32];
        std::snprintf(suffix, sizeof suffix, "#tiles-keyed-%02x%02x%02x", k.r, k.g, k.b);
        const std::string full = FileUtils::getInstance()->fullPathForFilename(source);
        const std::string key = (full.empty() ? source : full) + suffix;
        // The cache is asked before anything is decoded, so layers using the same picture and
        // colour key share one texture.
        t = cache->getTextureForKey(key);
        std::vector<uint8_t> bytes;
        RefPtr<Image> image = Image::create();
        if (!t && !full.empty() && FileUtils::getInstance()->readFile(full, bytes) && image->initWithImageData(bytes)) {
            std::vector<uint8_t> rgba = image->toRGBA8888();
            // A pixel matches on exact red, green and blue, whatever its alpha, and all four of
            // its bytes become zero.
            for (size_t i = 0; i + 3 < rgba.size(); i += 4)
                if (rgba[i] == k.r && rgba[i + 1] == k.g && rgba[i + 2] == k.b) rgba[i] = rgba[i + 1] = rgba[i + 2] = rgba[i + 3] = 0;
            RefPtr<Image> keyed = Image::create();
            if (keyed->initWithRawData(rgba.data(), rgba.size(), image->getWidth(), image->getHeight(),
                                       PixelFormat::RGBA8888)) {
                t = cache->addImage(keyed.get(), key);
                if (t) t->setTexParameters(nearest);
            }
        }
    }
    if (!t)
        log("TMX layer '%s': cannot load the picture '%s' of tileset '%s'", _info.name.c_str(), source.c_str(),
            ts.name.c_str());
    return t;
}

Sprite* TMXLayer::reusedTile(Texture2D* texture, const Rect& rect) { return Sprite::createWithTexture(texture, rect); }

void TMXLayer::releasedTile(Sprite*) {}

Rect TMXLayer::getTextureRectForGID(uint32_t gid, const TmxTileset& tileset) const { return tileset.rectForGid(gid); }

// Every early failure happens before the cell is touched, so a false result leaves its GID and
// sprite as they were.
bool TMXLayer::showTile(int x, int y, uint32_t raw) {
    const size_t i = size_t(y) * _info.width + x;
    if (tileGidWithoutFlags(raw) == 0) {
        _info.tiles[i] = 0;
        dropSprite(i);
        return true;
    }
    const size_t ts = tilesetIndexFor(raw);
    Texture2D* texture = textureForTile(ts, raw);
    // This return also covers a GID without a tileset, so _tilesets[ts] below is always a valid
    // index. Loading the texture before asking for the rectangle matters too, because loading may
    // fill in the tileset's missing image size.
    if (!texture) return false;
    const Rect rect = getTextureRectForGID(tileGidWithoutFlags(raw), _tilesets[ts]);
    Sprite* sprite = _sprites[i];
    if (!sprite) {
        sprite = reusedTile(texture, rect);
        if (sprite && sprite->getParent()) {
            ENGINE_MISUSE("TMXLayer::reusedTile gave a sprite that already has a parent");
            sprite = nullptr;
        }
        if (sprite) {
            configureSprite(sprite, x, y, raw, texture, rect);
            // The cell index serves as local z, so tiles further right and in lower rows draw over
            // earlier ones where they overlap: in a layer 10 wide, cell (3, 2) gets z 23.
            addChild(sprite, static_cast<int>(i));
            _sprites[i] = sprite;
        }
    } else {
        configureSprite(sprite, x, y, raw, texture, rect);
    }
    // Recorded even when no sprite was supplied, so the data can hold a tile that getTileAt
    // reports as nullptr.
    _info.tiles[i] = raw;
    return true;
}

// Sets rotation and both flips every time, because the sprite may still carry those of an earlier
// tile.
void TMXLayer::configureSprite(Sprite* sprite, int x, int y, uint32_t raw, Texture2D* texture, const Rect& rect) {
    if (sprite->getTexture() != texture) sprite->setTexture(texture);
    sprite->setTextureRect(rect);
    sprite->setAnchorPoint(Vec2(0.5f, 0.5f));
    // The editor swaps x and y first (diagonal flip), then mirrors. With the sprite's flips
    // applied before its turn: diagonal alone is a vertical mirror turned a quarter clockwise,
    // diagonal + horizontal a plain quarter turn clockwise, diagonal + vertical a quarter turn
    // anticlockwise, all three a horizontal mirror turned a quarter clockwise.
    const uint32_t f = tileFlags(raw);
    const bool h = f & kTileFlippedHorizontally, v = f & kTileFlippedVertically, d = f & kTileFlippedDiagonally;
    float rotation = 0;
    bool flipX = h, flipY = v;
    if (d) {
        rotation = (v && !h) ? -90.0f : 90.0f;
        flipX = h && v;
        flipY = !h && !v;
    }
    sprite->setRotation(rotation);
    sprite->setFlippedX(flipX);
    sprite->setFlippedY(flipY);
    // A quarter turn swaps the visible width and height. A 16x32 tile turned this way covers
    // 32x16, so its centred anchor goes 16 right and 8 up from the corner, keeping the picture on
    // the cell's bottom-left corner.
    const Size shown = d ? Size(rect.size.height, rect.size.width) : rect.size;
    const Vec2& offset = _tilesets[tilesetIndexFor(raw)].tileOffset;
    const Vec2 corner = getPositionAt(Vec2(float(x), float(y))) + Vec2(offset.x, -offset.y);
    sprite->setPosition(corner + Vec2(shown.width / 2, shown.height / 2));
}

void TMXLayer::dropSprite(size_t index) {
    Sprite* sprite = _sprites[index];
    if (!sprite) return;
    // The slot is cleared before the sprite leaves, so the cell never points at a removed sprite.
    // The RefPtr then keeps the sprite alive through removal until releasedTile has had the chance
    // to retain it.
    _sprites[index] = nullptr;
    RefPtr<Sprite> keep(sprite);
    // Calls the base version directly, since the slot is already cleared and the override would
    // search every cell for it.
    Node::removeChild(sprite, true);
    releasedTile(sprite);
}

// The slot must be forgotten because _sprites holds plain pointers, and a later setTileGID would
// otherwise reshape a sprite that may be gone. Unlike dropSprite, this does not call releasedTile.
// The search is linear in the number of cells.
void TMXLayer::removeChild(Node* child, bool cleanup) {
    // A tile's sprite taken away by hand leaves its cell without a sprite.
    for (Sprite*& s : _sprites) {
        if (s == child) {
            s = nullptr;
            break;
        }
    }
    Node::removeChild(child, cleanup);
}

void TMXLayer::removeAllChildrenWithCleanup(bool cleanup) {
    // GIDs stay in _info.tiles, so setting a tile on such a cell again asks reusedTile for a new
    // sprite.
    std::fill(_sprites.begin(), _sprites.end(), nullptr);
    Node::removeAllChildrenWithCleanup(cleanup);
}

}  // namespace engine
