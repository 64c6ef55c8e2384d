#pragma once
// The scene every arcade game stands in: the common background, the game's layer and the head-up layer.
//
//     MiniGameSortingScene* game = create();
//     engine::Scene* scene = minigame::gameScene(game, -2, 0, true, kSeconds, game ? &game->_hud : nullptr);
//     if (game) game->initCountDownLayer();
#include <string>

namespace engine {
class Layer;
class Scene;
}  // namespace engine
class MiniGameCommomBgLayer;

namespace minigame {

/// A new scene with the background "gamebg.jpg" of the common folder at `backgroundZ`, `game` at `gameZ`
/// and, with a game, a new head-up layer (a clock of `seconds` when `withTimer`) at z 3, handed to `hud`.
engine::Scene* gameScene(engine::Layer* game, int backgroundZ, int gameZ, bool withTimer, int seconds,
                         MiniGameCommomBgLayer** hud);
/// The same with the game's own background picture `background` (a path in the pack; empty: none).
engine::Scene* gameSceneWithBackground(const std::string& background, engine::Layer* game, int backgroundZ, int gameZ,
                                       bool withTimer, int seconds, MiniGameCommomBgLayer** hud);

}  // namespace minigame
