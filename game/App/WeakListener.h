#pragma once
// The application's timer target: a node that is never put into a scene and only carries the
// one-shot callbacks of the launch and of each return to the foreground (the add-to-home-screen
// check, the configuration and analytics refreshes), on the engine's scheduler.
#include "engine/core/Node.h"

class CustomCBData;

class WeakListener : public engine::Node {
public:
    ENGINE_CREATE_FUNC(WeakListener)
    bool init() override { return true; }

    /// Storage key of the number of add-to-home-screen checks run so far (decimal text).
    static constexpr const char* kCheckCountKey = "_PROJ_INIT_ON_START_NUM_";
    /// The checks stop after this many.
    static constexpr int kMaxChecks = 30;

    /// Runs doCheckAndShowAddToShortcut once, 0.3 s from now.
    void checkAndShowAddToShortcut();
    /// One add-to-home-screen check: counts it (up to thirty), then tells the scenes whether to offer
    /// the shortcut: "INSTALL_SHORTCUT_ADD_TO_SCREEN" on the third, thirteenth and twenty-third check
    /// when there is no shortcut yet, then "INSTALL_SHORTCUT_SHOW_TO_SCREEN" (no shortcut) or
    /// "INSTALL_SHORTCUT_HIDE_TO_SCREEN" (shortcut there).
    void doCheckAndShowAddToShortcut(float dt);
    /// Refreshes the remote configuration.
    void doRefreshConfig(float dt);
    /// Refreshes the analytics user.
    void doRefreshAnayticsUserInfo(float dt);

    /// The cross-promotion list's installed-app check: is the entry's app on the device?
    static bool checkAppIsInstall(const CustomCBData& entry);
};
