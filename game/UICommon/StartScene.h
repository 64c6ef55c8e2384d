#pragma once
// The title screen, the first scene the application runs: the layout "Ccs/UICommon/StartScene/StartScene.csb"
// with its start button, music switch, more-games, cross-promotion, home-screen-shortcut, arcade and
// privacy buttons. On its first entry it fills the collection book's title registry.
//
// Layout nodes: "bg", "StartButton", "MusicCheckBox", "MoreButton", "ShopButton", "ShortcutButton",
// "kvomoButton"; callbacks "startCallback", "tkvomoCallback", "moreCallback", "miniGameCallback",
// "shortcutCallback" (clicks) and "musicCallback" (the check box's event); the timeline animation
// "StartAnimation" with the frame events "kvomoButtonDidShow" and "StartButtonDidShow".
#include <string>

#include "Framework/QPCcsFileInit.h"
#include "UICommon/LXIAPScene.h"
#include "UICommon/SceneLayout.h"
#include "engine/layout/CallbackProvider.h"

namespace engine {
class Scene;
namespace layout {
class Timeline;
struct FrameEvent;
}  // namespace layout
}  // namespace engine

class StartScene : public engine::layout::CallbackProvider, public qp::QPCcsFileInit, public LXIAPScene {
public:
    static constexpr const char* kLayout = "Ccs/UICommon/StartScene/StartScene.csb";
    static constexpr const char* kShowShortcutEvent = "INSTALL_SHORTCUT_SHOW_TO_SCREEN";
    static constexpr const char* kTouchSound = "sound/touch.mp3";
    static constexpr const char* kMusic = "sound/game.mp3";

    ENGINE_CREATE_FUNC(StartScene)
    /// A new scene holding the start layout at the window size.
    static engine::Scene* scene();
    /// Fills the collection book's registry with the fourteen activities, once: nothing when it holds
    /// an entry already.
    static void pushSceneFuns();

    engine::layout::ClickCallback onLocateClickCallback(const std::string& name) override;
    engine::layout::TouchCallback onLocateTouchCallback(const std::string& name) override;
    engine::layout::EventCallback onLocateCallback(const std::string& name) override;

    void onEnter() override;
    void onExit() override;
    /// The back key asks the Java part for its exit dialog.
    void onKeyReleased(engine::EventKeyboard::KeyCode key, engine::Event* event) override;

    /// "ShortcutButton" shows while the device has no home-screen shortcut (unchanged while the
    /// add-to-home-screen pop-up is open).
    void showShortcutBtn(engine::Ref* sender);

    void startCallback(engine::Ref* sender);
    void tkvomoCallback(engine::Ref* sender);
    void moreCallback(engine::Ref* sender);
    void miniGameCallback(engine::Ref* sender);
    void shortcutCallback(engine::Ref* sender);
    void musicCallback(engine::Ref* sender, int eventType);

    engine::layout::Timeline* getTimeline() const { return _timeline; }

protected:
    StartScene() = default;
    ~StartScene() override;

    engine::Node* find(const std::string& name);
    void onFrameEvent(const engine::layout::FrameEvent& event);
    /// Music on: the game's music (unless music plays already) and full effects; off: no music and
    /// silent effects.
    static void followMusicSetting(bool on);
    static void playTouchSound();

    engine::EventListenerCustom* _showShortcutListener = nullptr;  // retained while registered
    engine::layout::Timeline* _timeline = nullptr;                  // retained
};

class StartSceneReader : public LayoutReaderOf<StartScene> {
public:
    static StartSceneReader* getInstance();
};
