#pragma once
// The layer every scene of the game derives from (all but the hover-board race and the arcade's pages
// and games). It gives each scene:
//   - key events (LXKeyPadScence), for the back key;
//   - the add-to-home-screen pop-up, raised 0.5 s after "INSTALL_SHORTCUT_ADD_TO_SCREEN" (further events
//     meanwhile go to the same one-shot timer: one pop-up) or at once by the start scene's shortcut button;
//   - the more-games offer;
//   - the scene side of rewarded videos: on "kWatchVideoFinishedEvent" the pending reward type decides
//     (998: "onCreateDiamondAnimation"; 999: "onCreateDiamondAnimation" then "VIDEO_DAILY_BONUS_TODAY";
//     1: videoUnlockToolBegan(), which the clinic floor overrides; any other type: nothing).
// The two listeners exist from onEnter to onExit only, so a scene that another one is pushed over hears
// nothing until it is on top again.
//
// A subclass calls the base's init and onEnter before its own work and the base's onExit from its own.
// The base builds no visible node of its own.
//
// The deferred steps: X(n) keeps its arguments, schedules XTypeNext once after 0.1 s, and XTypeNext calls
// the hook XNext with the kept arguments (videoDismiss, didCloseRewardFromBee7,
// receivedRewardFromWebGameSuccessorFail).
#include "MiniGames/MiniGamePurchasePopLayer.h"
#include "UICommon/LXKeyPadScence.h"
#include "engine/core/Ref.h"
#include "engine/ext/Control.h"

namespace engine {
class EventCustom;
class EventListenerCustom;
}  // namespace engine

namespace VemiraDraw {
class KMPopUpPopLayer;
}

/// What the Java part's offer walls and videos report to the scene that runs.
class LXIAPDelegate {
public:
    virtual ~LXIAPDelegate() = default;
    virtual void receivedRewardFromBee7(int amount) = 0;
    virtual void didCloseRewardFromBee7(int amount) = 0;
    virtual void changeTotalMoneyFromTJ(int) {}
    virtual void videoDismiss(int) {}
    virtual void receivedRewardFromWebGameSuccessorFail(bool ok, int amount) = 0;
};

/// The delegate part of the scene base that ran init or onEnter last (cleared when that scene goes).
extern LXIAPDelegate* gCurIAP;

/// The ad bar is always in use: true. Setting it does nothing.
bool QPGetLXIAPSceneUsingAdBarLayer();
void QPSetLXIAPSceneUsingAdBarLayer(bool use);

class LXIAPScene : public LXKeyPadScence, public LXIAPDelegate, public MiniGamePurchaseFinishedDelegate {
public:
    using ControlEvent = engine::ext::Control::EventType;

    static constexpr const char* kWatchVideoFinishedEvent = "kWatchVideoFinishedEvent";
    static constexpr const char* kAddToScreenEvent = "INSTALL_SHORTCUT_ADD_TO_SCREEN";
    static constexpr const char* kDiamondAnimationEvent = "onCreateDiamondAnimation";
    static constexpr const char* kDailyBonusEvent = "VIDEO_DAILY_BONUS_TODAY";
    static constexpr const char* kRefreshCoinsNotification = "VIDEO_FINISHED_NEED_REFRESH_COINS";
    static constexpr float kDeferredDelay = 0.1f;
    static constexpr float kShortcutDelay = 0.5f;
    static constexpr int kPopUpOrder = 1000;

    static LXIAPScene* create();

    bool init() override;
    void onEnter() override;
    void onExit() override;

    // ---- offer walls, videos and pop-ups (in this order) ----
    void changeTotalMoneyFromTJ(int) override;
    void receivedRewardFromBee7(int amount) override;
    void didCloseRewardFromBee7(int amount) override;
    virtual void didCloseRewardFromBee7Next(int amount);
    void receivedRewardFromWebGameSuccessorFail(bool ok, int amount) override;
    virtual void didCloseRewardFromWebGameTypeNext(float dt);
    virtual void receivedRewardFromWebGameNext(int ok, int amount);
    virtual void interstitialAdDismiss();
    virtual void showMoregamesLayer();
    /// A more-games button's tap: reported to analytics, then the more-games page, or the message box
    /// (`noneMessage`, `noneTitle`) while none are loaded.
    static void showMoreGames(const char* noneMessage, const char* noneTitle);
    virtual void basePopLayerCloseCallback(engine::Ref* sender, ControlEvent event);
    void videoDismiss(int result) override;
    virtual void videoDismissNext(int result);
    virtual void popLayerClose(engine::Ref* sender, ControlEvent event);
    /// A rewarded video of type 1 has finished while this scene runs: the clinic floor pays the skip.
    virtual void videoUnlockToolBegan();
    /// The arcade's unlock pop-up reports an unlock here; a scene does nothing with it.
    void purchaseFinished(engine::Node*) override {}
    virtual void videoDismissTypeNext(float dt);
    virtual void didCloseRewardFromBee7TypeNext(float dt);
    /// "INSTALL_SHORTCUT_ADD_TO_SCREEN": the pop-up 0.5 s later, unless one is open (a further event while
    /// the timer is pending schedules the same timer again: one pop-up).
    virtual void willShowAddToShortcut(engine::Ref* sender);
    virtual void showAddToShortcut(float dt);
    virtual void addToShortcut(engine::Ref* sender, ControlEvent event);
    virtual void closeAddToShortcut(engine::Ref* sender, ControlEvent event);

    /// The rewarded-video result, by the pending reward type.
    void onWatchVideoFinishedEvent(engine::EventCustom* event);
    /// Puts the ad-bar layer into this layer's parent at z-order 5 (once).
    void addAdBarLayer();

    /// The open add-to-home-screen pop-up, or null.
    VemiraDraw::KMPopUpPopLayer* getAddToShortcutPopUp() const { return _shortcutPopUp; }
    /// The open video pop-up, or null.
    VemiraDraw::KMPopUpPopLayer* getVideoPopUp() const { return _videoPopUp; }
    float getBannerHeight() const { return _bannerHeight; }
    engine::Layer* getAdBarLayer() const { return _adBarLayer; }

protected:
    friend struct engine::ObjectFactory;
    LXIAPScene() = default;
    ~LXIAPScene() override;

    int _videoResult = 0;
    bool _webGameOk = false;
    int _bee7Amount = 0;
    int _webGameAmount = 0;
    engine::EventListenerCustom* _videoListener = nullptr;     // retained while registered
    engine::EventListenerCustom* _shortcutListener = nullptr;  // retained while registered
    VemiraDraw::KMPopUpPopLayer* _shortcutPopUp = nullptr;     // retained while open
    engine::Layer* _adBarLayer = nullptr;                      // retained
    float _bannerHeight = 0;
    VemiraDraw::KMPopUpPopLayer* _videoPopUp = nullptr;        // retained while open

private:
    void forgetPopUp(VemiraDraw::KMPopUpPopLayer*& popUp);
};
