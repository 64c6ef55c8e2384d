#pragma once
// The pre-game page of an arcade game: the game's name and instruction picture with its best score or,
// in target mode, the opener's target dialogue; its start button replaces the page with the game.
//
//     director->pushScene(MiniGameReminder::scene(id, false, nullptr));        // the main page
//     director->pushScene(MiniGameReminder::scene(id, true, dialogueNode));    // target play
//
// Nodes by name: "startButton" on the title bar "titleBar", the board "board", in free play the strip
// "bestScoreStrip" with its label "bestScore".
#include "MiniGames/MiniGameBaseLayer.h"

namespace engine {
class Scene;
namespace ui {
class Button;
}
}  // namespace engine

class MiniGameReminder : public MiniGameBaseLayer {
public:
    /// A new scene of the page of game `id` (which becomes the service's game).
    static engine::Scene* scene(int id, bool targetMode, engine::Node* node);
    static MiniGameReminder* create();
    bool init() override;
    void update(float dt) override;

    /// Builds the page for the game, the mode and the node kept.
    void initReminderLayer();
    /// The start button: after 0.5 s the game replaces the page (closeScene).
    void closeReminder(engine::Ref* sender);
    void closeScene(float dt);

    int getGameId() const { return _gameId; }
    bool isTargetMode() const { return _targetMode; }
    engine::Node* getTopLayer() const { return _topLayer; }
    engine::ui::Button* getStartButton() const { return _startButton; }

protected:
    friend struct engine::ObjectFactory;
    MiniGameReminder() = default;
    ~MiniGameReminder() override;

    engine::Size _size;
    engine::Layer* _topLayer = nullptr;  // retained; added to the scene beside the page
    int _gameId = 0;
    bool _targetMode = false;
    engine::Node* _node = nullptr;  // retained until the page is built
    engine::ui::Button* _startButton = nullptr;
};
