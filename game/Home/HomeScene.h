#pragma once
// The evening at home, the last place of a game day: the girl in her room in her saved dress-up outfit,
// and two buttons at the bottom: the spa (through its instruction card) and sleep. Sleep opens once the
// spa has been finished this evening (the evening's sub-level is 1 or more); sleeping ends the day in the
// game state and fades to the night map. The bar's back button returns to the town map.
//
// Layout "Ccs/Home/HomeScene.csb": "ui_bg_home_1", "CharactorPanel", "BottomButtonPanel" with "ButtonSpa"
// ("spaCallback") and "ButtonSleep" ("sleepCallback"), "GameGuideLayer", the bar "CommonUILayer"; the
// timeline animations "BottomButtonIn" (on the button panel) and "showAnimation" (on the bar).
#include <string>

#include "Framework/QPCcsCallbacks.h"
#include "Framework/QPCcsFileInit.h"
#include "UICommon/LXIAPScene.h"

namespace engine {
class Scene;
}

class DressUpCharactorInterface;

class HomeScene : public engine::layout::CallbackProvider, public qp::QPCcsFileInit, public LXIAPScene {
public:
    static constexpr const char* kLayout = "Ccs/Home/HomeScene.csb";
    static constexpr const char* kSpaCard = "Images/uicommon/ui_smt_12.jpg";
    static constexpr float kButtonsDelay = 0.7f;
    static constexpr float kGuideDelay = 0.7f;
    static constexpr float kNightFade = 2.0f;

    ENGINE_CREATE_FUNC(HomeScene)
    /// A new scene holding the home layout at the window size.
    static engine::Scene* scene();

    engine::layout::TouchCallback onLocateTouchCallback(const std::string&) override { return {}; }
    engine::layout::ClickCallback onLocateClickCallback(const std::string& name) override;
    engine::layout::EventCallback onLocateCallback(const std::string&) override { return {}; }

    bool init() override;
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    virtual DressUpCharactorInterface* getDressUpCharactor() const { return _dressUpCharactor; }
    virtual void setDressUpCharactor(DressUpCharactorInterface* girl) { _dressUpCharactor = girl; }

    void spaCallback(engine::Ref* sender);
    /// Ends the day (once): next day, main level 0, every sub-level reset, no new-mini-game marks, the
    /// player at home; then the night map through a 2 s fade.
    void sleepCallback(engine::Ref* sender);
    void backCallback(engine::Ref* sender);
    /// The finger on the button that is due, 0.7 s from now.
    void playGuide();

    bool isSleeping() const { return _sleeping; }

protected:
    HomeScene() = default;

    DressUpCharactorInterface* _dressUpCharactor = nullptr;  // left empty by the scene
    bool _sleeping = false;
};
