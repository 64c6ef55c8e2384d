#pragma once
// The two small bases of the arcade's pages and games: the layer that carries a game's record, and the
// full-screen background picture scaled to cover the window.
#include "MiniGames/MiniGameData.h"
#include "engine/core/Layer.h"

namespace engine {
class Sprite;
class Texture2D;
}  // namespace engine

/// The layer of every arcade page and game: it carries the record of the game it belongs to (a game
/// fills it from MiniGameData) and listens to the back key.
class MiniGameBaseLayer : public engine::Layer {
public:
    bool init() override;

    const MiniGameBean& getGameBean() const { return _gameBean; }
    void setGameBean(const MiniGameBean& bean) { _gameBean = bean; }

protected:
    MiniGameBaseLayer() = default;
    ~MiniGameBaseLayer() override = default;

    MiniGameBean _gameBean;
    bool _flag = false;
};

/// A picture of the design size at the window's centre, scaled so that it covers the window.
class MiniGameBgLayer : public engine::Layer {
public:
    /// A layer showing the picture at `file` (a path in the pack); null when it is missing.
    static MiniGameBgLayer* layerWithFile(const char* file);
    static MiniGameBgLayer* layerWithTexture(engine::Texture2D* texture);

    virtual bool initWithFile(const char* file);
    virtual bool initWithTexture(engine::Texture2D* texture);

    void setBackground(const char* file);
    void setBackground(engine::Texture2D* texture);
    /// The picture's texture; null without a picture.
    engine::Texture2D* getBackgroundTexture() const;
    engine::Sprite* getBackgroundSprite() const { return _background; }

protected:
    friend struct engine::ObjectFactory;
    MiniGameBgLayer() = default;
    ~MiniGameBgLayer() override = default;

    engine::Sprite* _background = nullptr;  // a child
};
