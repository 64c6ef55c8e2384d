/*
 * Builds tile maps whose tiles sample between texel centres. The map creates its layers through
 * parseLayer(), the layers supply their tiles as NewSprites, and each sprite works out its
 * coordinates again whenever its rectangle or texture changes, then puts them into the quad when
 * drawn. A layer holds at most one spare sprite, filled by releasedTile() and emptied by
 * takeReused().
 */
#include "GamePlay/ParkourTileMap.h"

#include <utility>

#include "engine/core/Director.h"

// ---- NewSprite ----------------------------------------------------------------------------------

NewSprite* NewSprite::createWithTexture(engine::Texture2D* texture, const engine::Rect& rect) {
    return engine::createObject<NewSprite>([&](NewSprite& sprite) { return sprite.initWithTexture(texture, rect); });
}

void NewSprite::setTextureRect(const engine::Rect& rect, bool rotated, const engine::Size& untrimmedSize) {
    // The base call goes first because setTextureCoords() reads the rotation flag it stores.
    engine::Sprite::setTextureRect(rect, rotated, untrimmedSize);
    setTextureCoords(rect);
}

// The coordinates are fractions of the texture's pixel size, so the same rectangle needs new ones
// on another texture.
void NewSprite::setTexture(engine::Texture2D* texture) {
    engine::Sprite::setTexture(texture);
    setTextureCoords(_rect);
}

void NewSprite::setTextureCoords(const engine::Rect& pointRect) {
    // Cleared first, so that with no texture, or one of zero size, old coordinates are not drawn
    // and nothing is divided by zero.
    _hasCoords = false;
    engine::Texture2D* texture = _texture.get();
    if (!texture || texture->getPixelsWide() == 0 || texture->getPixelsHigh() == 0) return;
    // The rectangle comes in points and is scaled to texture pixels: at factor 2, a width of 32
    // becomes 64.
    const float factor = engine::Director::getInstance()->getContentScaleFactor();
    const engine::Rect rect(pointRect.origin.x * factor, pointRect.origin.y * factor, pointRect.size.width * factor,
                            pointRect.size.height * factor);
    const float W = float(texture->getPixelsWide()), H = float(texture->getPixelsHigh());
    // a rotated frame lies turned in the texture: its width runs down the picture
    const float w = _rectRotated ? rect.size.height : rect.size.width;
    const float h = _rectRotated ? rect.size.width : rect.size.height;
    // Runs from the centre of the first texel to the centre of the last. For x = 64 and width 32
    // in a texture 256 wide, left is 129/512, or 64.5 texels, and right is 191/512, or 95.5
    // texels.
    float left = (2 * rect.origin.x + 1) / (2 * W);
    float right = left + (2 * w - 2) / (2 * W);
    float top = (2 * rect.origin.y + 1) / (2 * H);
    float bottom = top + (2 * h - 2) / (2 * H);
    // corners bottom-left, bottom-right, top-left, top-right; the flips are applied as the sprite
    // is drawn, since they are set after the rectangle
    if (!_rectRotated) {
        _uv[0][0] = left;  _uv[0][1] = bottom;
        _uv[1][0] = right; _uv[1][1] = bottom;
        _uv[2][0] = left;  _uv[2][1] = top;
        _uv[3][0] = right; _uv[3][1] = top;
    } else {
        // In a turned frame, going right across the sprite goes down the texture, and going up the
        // sprite goes right in the texture.
        _uv[0][0] = left;  _uv[0][1] = top;
        _uv[1][0] = left;  _uv[1][1] = bottom;
        _uv[2][0] = right; _uv[2][1] = top;
        _uv[3][0] = right; _uv[3][1] = bottom;
    }
    _hasCoords = true;
}

// Flips only change which stored corner is read, so flipping needs no new calculation. With both
// flips the order becomes 3, 2, 1, 0: bottom-left reads the top-right pair. The caller's array is
// left untouched when false is returned.
bool NewSprite::getTextureCoords(float uv[4][2]) const {
    if (!_hasCoords) return false;
    int corner[4] = {0, 1, 2, 3};
    if (_flippedX) std::swap(corner[0], corner[1]), std::swap(corner[2], corner[3]);
    if (_flippedY) std::swap(corner[0], corner[2]), std::swap(corner[1], corner[3]);
    for (int i = 0; i < 4; ++i) uv[i][0] = _uv[corner[i]][0], uv[i][1] = _uv[corner[i]][1];
    return true;
}

void NewSprite::draw(engine::Renderer* renderer, const engine::Mat4& transform, uint32_t) {
    if (!renderer) return;
    engine::Vertex q[4];
    if (!quadVertices(engine::premultiplied(engine::Color4B(getDisplayedColor(), getDisplayedOpacity())), q)) return;
    float uv[4][2];
    // Without inset coordinates the quad keeps those that quadVertices() gave it.
    if (getTextureCoords(uv))
        for (int i = 0; i < 4; ++i) q[i].u = uv[i][0], q[i].v = uv[i][1];
    renderer->drawQuad(transform, q, _texture.get(), _blend, _greyscale ? uint32_t(engine::RENDER_GREYSCALE) : 0u);
}

// ---- NewTMXLayer --------------------------------------------------------------------------------

NewTMXLayer* NewTMXLayer::create(const engine::TmxTileset*, const engine::TmxLayer& layerInfo,
                                 const engine::TmxMap& mapInfo) {
    return engine::createObject<NewTMXLayer>([&](NewTMXLayer& layer) { return layer.initWithInfo(mapInfo, layerInfo); });
}

NewTMXLayer::~NewTMXLayer() {
    if (_reusedTile) _reusedTile->release();
}

// The kept sprite leaves with the layer's retain turned into an autorelease, so the caller
// receives it as it would a new one. The field is emptied first, or the destructor would release
// it a second time. The texture is set before the rectangle so that the final coordinates fit the
// new texture.
NewSprite* NewTMXLayer::takeReused(engine::Texture2D* texture, const engine::Rect& rect) {
    if (!_reusedTile) return NewSprite::createWithTexture(texture, rect);
    NewSprite* sprite = _reusedTile;
    _reusedTile = nullptr;
    sprite->autorelease();
    if (sprite->getTexture() != texture) sprite->setTexture(texture);
    sprite->setTextureRect(rect, false, rect.size);
    return sprite;
}

NewSprite* NewTMXLayer::reusedTileWithRect(const engine::Rect& rect) {
    engine::Texture2D* texture = getTilesets().empty() ? nullptr : textureForTileset(0);
    return texture ? takeReused(texture, rect) : nullptr;
}

engine::Sprite* NewTMXLayer::reusedTile(engine::Texture2D* texture, const engine::Rect& rect) {
    return takeReused(texture, rect);
}

void NewTMXLayer::releasedTile(engine::Sprite* sprite) {
    auto* tile = dynamic_cast<NewSprite*>(sprite);
    // A sprite already kept must not be retained twice, as only one release would follow.
    if (!tile || tile == _reusedTile) return;
    // The new sprite is retained before the old spare is let go; with a single slot, the latest
    // one released wins.
    tile->retain();
    if (_reusedTile) _reusedTile->release();
    _reusedTile = tile;
}

// ---- NewTMXTiledMap -----------------------------------------------------------------------------

NewTMXTiledMap* NewTMXTiledMap::create(const std::string& path) {
    return engine::createObject<NewTMXTiledMap>([&](NewTMXTiledMap& map) { return map.initWithTMXFile(path); });
}

engine::TMXLayer* NewTMXTiledMap::parseLayer(const engine::TmxLayer& layerInfo, const engine::TmxMap& mapInfo) {
    // the tileset of the layer's first tile
    const engine::TmxTileset* tileset = nullptr;
    for (uint32_t raw : layerInfo.tiles) {
        // A cell is empty when its number is 0 once the flip flags are removed. For tiles 0, 0, 7
        // the tileset holding 7 is chosen; a layer with only empty cells passes nullptr.
        if (engine::tileGidWithoutFlags(raw) == 0) continue;
        tileset = mapInfo.tilesetForGid(raw);
        break;
    }
    return NewTMXLayer::create(tileset, layerInfo, mapInfo);
}
