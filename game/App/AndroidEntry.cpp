/*
 * Keeps the application object in a function-local static that exists from its first use, so
 * androidAppInit can fill it however early it runs; a repeated call keeps the object already made.
 */
#include "App/AndroidEntry.h"

#include <memory>

#include "App/GameApplication.h"
#include "engine/core/Log.h"
#include "platform/analytics/Analytics.h"

namespace {
std::unique_ptr<GameApplication>& application() {
    static std::unique_ptr<GameApplication> app;
    return app;
}
}  // namespace

void androidAppInit(JavaVM* vm) {
    engine::log("main: the game library is starting");
    platform::analytics::GameAnalytics::setJavaVM(vm);
    if (!application()) application() = std::make_unique<GameApplication>();
}

GameApplication* androidApplication() { return application().get(); }
