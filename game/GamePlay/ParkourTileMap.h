#pragma once
// The race road's tile maps, drawn without seams.
//
// The road's chunks are scaled and tilted, and their tiles sample their tileset smoothly; a tile
// that showed its picture edge to edge would pick up a line of its neighbour in the tileset at every
// seam. NewSprite samples its texture rectangle inset by half a texel on every side, NewTMXLayer
// shows its tiles with NewSprites, and NewTMXTiledMap makes its layers NewTMXLayers.
#include <string>

#include "engine/render/Sprite.h"
#include "engine/tilemap/TMXLayer.h"
#include "engine/tilemap/TMXTiledMap.h"

/// A sprite whose texture coordinates stay half a texel inside its texture rectangle.
class NewSprite : public engine::Sprite {
public:
    static NewSprite* createWithTexture(engine::Texture2D* texture, const engine::Rect& rect);

    void setTextureRect(const engine::Rect& rect, bool rotated, const engine::Size& untrimmedSize) override;
    void setTexture(engine::Texture2D* texture) override;
    /// Works out the inset coordinates of `rect` (texture pixels, top-left origin) on the sprite's
    /// texture; nothing without a texture.
    void setTextureCoords(const engine::Rect& rect);
    /// The texture coordinates (u, v) the sprite draws its corners bottom-left, bottom-right,
    /// top-left, top-right with: the inset ones, flipped as the sprite is; false when it has none.
    bool getTextureCoords(float uv[4][2]) const;

    void draw(engine::Renderer* renderer, const engine::Mat4& transform, uint32_t flags) override;

private:
    float _uv[4][2] = {};
    bool _hasCoords = false;
};

/// A tile layer whose tiles are NewSprites; a tile's sprite that leaves the layer is kept for the
/// next tile that needs one.
class NewTMXLayer : public engine::TMXLayer {
public:
    /// `tileset` is the tileset the map chose for the layer (the first one its tiles use); the layer
    /// still shows tiles of every tileset of the map.
    static NewTMXLayer* create(const engine::TmxTileset* tileset, const engine::TmxLayer& layerInfo,
                               const engine::TmxMap& mapInfo);
    /// The sprite for a tile at `rect` of the layer's first tileset picture: the kept one when there
    /// is one, else a new one.
    NewSprite* reusedTileWithRect(const engine::Rect& rect);

    ~NewTMXLayer() override;

protected:
    engine::Sprite* reusedTile(engine::Texture2D* texture, const engine::Rect& rect) override;
    void releasedTile(engine::Sprite* sprite) override;

private:
    NewSprite* takeReused(engine::Texture2D* texture, const engine::Rect& rect);

    NewSprite* _reusedTile = nullptr;  // retained while kept
};

class NewTMXTiledMap : public engine::TMXTiledMap {
public:
    /// nullptr (logged by the reader) when the file is not a map that can be shown.
    static NewTMXTiledMap* create(const std::string& path);

protected:
    engine::TMXLayer* parseLayer(const engine::TmxLayer& layerInfo, const engine::TmxMap& mapInfo) override;
};
