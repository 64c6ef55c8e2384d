/*
 * Runs short timed jobs for the application: the home-screen shortcut check and two refreshes
 * passed on to their services. The check keeps its count in local storage, so it continues across
 * launches, and reaches the scenes only through custom events.
 */
#include "App/WeakListener.h"

#include <cstdint>
#include <string>

#include "App/AppConfig.h"
#include "App/BXSpread.h"
#include "App/CustomCBData.h"
#include "App/GameAnalyticsService.h"
#include "Framework/Utilities.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Value.h"

void WeakListener::checkAndShowAddToShortcut() {
    engine::Director::getInstance()->getScheduler()->schedule(
        engine::scheduleSelector(&WeakListener::doCheckAndShowAddToShortcut), this, 0, 0, 0.3f, false);
}

void WeakListener::doCheckAndShowAddToShortcut(float) {
    // Counted in 64 bits: a damaged store may hold any number.
    const int64_t n = engine::Value(qp::Utilities::localStorageGetItem(kCheckCountKey)).asInt();
    // With 29 stored, the check writes 30 and runs; with 30 stored it returns here, so no event is
    // sent at all from then on.
    if (n + 1 > kMaxChecks) return;
    qp::Utilities::localStorageSetItem(kCheckCountKey, std::to_string(n + 1));
    const bool added = BXSpread::didAddToScreen();
    engine::EventDispatcher* events = engine::Director::getInstance()->getEventDispatcher();
    // The remainder keeps the sign, so the first two checks (n = 0, 1) never match.
    if ((n - 2) % 10 == 0 && !added) events->dispatchCustomEvent("INSTALL_SHORTCUT_ADD_TO_SCREEN");
    // Follows the offer event, so on the third check without a shortcut listeners get both, in
    // that order.
    events->dispatchCustomEvent(added ? "INSTALL_SHORTCUT_HIDE_TO_SCREEN" : "INSTALL_SHORTCUT_SHOW_TO_SCREEN");
}

void WeakListener::doRefreshConfig(float) { AppConfig::getInstance()->refreshConfig(); }

void WeakListener::doRefreshAnayticsUserInfo(float) { GameAnalyticsService::getInstance()->refreshUserInfo(); }

bool WeakListener::checkAppIsInstall(const CustomCBData& entry) { return BXSpread::isAppInstalled(entry.bundleId.c_str()); }
