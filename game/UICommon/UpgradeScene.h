#pragma once
// The congratulation card pushed when a new room has opened (after a target-mode arcade win): a cheer,
// the icon of what opened, the title of the newly opened activity from the collection book, and two
// buttons that close the card (play at once, the close button 0.6 s after its press). Closing clears the
// new-mini-game flag of the place where the player stands and pops the card, once.
// Layout "Ccs/UICommon/UpgradeScene/UpgradeScene.csb" (nodes "backgroundAll", "congratulations",
// "newLevel", "node" (the icon's holder), "Text_1" (the title), "playButton", "outButton"; animations
// "animation0", "animation1", "animation2").
#include <string>

#include "Framework/QPCcsFileInit.h"
#include "UICommon/LXIAPScene.h"
#include "engine/layout/CallbackProvider.h"

namespace engine {
class Scene;
}

class UpgradeScene : public engine::layout::CallbackProvider, public qp::QPCcsFileInit, public LXIAPScene {
public:
    static constexpr const char* kLayout = "Ccs/UICommon/UpgradeScene/UpgradeScene.csb";
    static constexpr const char* kOutKey = "outCallBack";
    static constexpr float kOutDelay = 0.6f;
    /// Tag of the icon holder's wiggle.
    static constexpr int kWiggleTag = 0x7767;

    ENGINE_CREATE_FUNC(UpgradeScene)
    /// A new scene with the card sized to the window; the icon (if any) waits in "node" at scale 0.001.
    /// The caller pushes it.
    static engine::Scene* scene(engine::Node* icon = nullptr);

    bool init() override;
    void onEnter() override;
    void onEnterTransitionDidFinish() override;

    engine::layout::ClickCallback onLocateClickCallback(const std::string& name) override;
    engine::layout::TouchCallback onLocateTouchCallback(const std::string&) override { return {}; }
    engine::layout::EventCallback onLocateCallback(const std::string&) override { return {}; }

    void setNodeGame(engine::Node*) {}
    /// The title of the room just opened, the icon grown and wiggling, the buttons 0.2 s later.
    void showButton();
    void buttonAppear(float dt);
    /// Closes the card once: the click sound each time, the flag cleared and the card popped only the first.
    void outCallBack(engine::Ref* sender);
    void playCallBack(engine::Ref* sender);
    void outButtonCallBack(engine::Ref* sender);

    bool isOnItsWayOut() const { return _out; }
    /// The collection book's list position of the room just opened at the day's place, or -1 when the
    /// place's sub-level is closed or beyond its rooms.
    static int openedEntryIndex();

protected:
    UpgradeScene() = default;
    ~UpgradeScene() override = default;

    bool _out = false;
};
