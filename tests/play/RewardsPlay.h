#pragma once
// Play tests of the reward features: the driver runs a scene of the game (a scene base layer in a
// scene, as every scene of the game has) and the recording Java part answers as the phone would: videos
// ready or not, and a shown video reported back as watched through the native the Java part calls.
#include <string>
#include <vector>

#include "App/GameDiamondService.h"
#include "App/JavaNatives.h"
#include "Framework/PopoverLayer.h"
#include "ScenePlay.h"
#include "UICommon/LXIAPScene.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Scheduler.h"
#include "platform/java/RecordingJavaBridge.h"

class RewardsPlay : public ScenePlay {
protected:
    void SetUp() override {
        launch([this] {
            engine::Scene* s = engine::Scene::create();
            base = LXIAPScene::create();
            s->addChild(base);
            return s;
        });
        gemListener = engine::Director::getInstance()->getEventDispatcher()->addCustomEventListener(
            LXIAPScene::kDiamondAnimationEvent, [this](engine::EventCustom*) { ++gemAnimations; });
    }
    void TearDown() override { engine::Director::getInstance()->getEventDispatcher()->removeEventListener(gemListener); }

    platform::RecordingJavaBridge& java() { return driver->java(); }

    /// Whether the Java part has a rewarded video ready.
    void videoReady(bool ready) { java().answer("", "isRewardedVideoReady", platform::JavaValue(ready)); }
    /// The Java part plays every video it is asked for and reports `result` (1 watched, 2 in part) on the
    /// engine's thread in the next frame, as the app does when the video closes.
    void javaAnswersVideos(int result) {
        java().answer("", "showRewardedVideo", [result](const platform::JavaCall&) {
            engine::Director::getInstance()->getScheduler()->performFunctionInEngineThread(
                [result] { natives::BXJni_videoDismiss(result); });
            return platform::JavaValue();
        });
    }

    /// The notifications scheduled so far: "text|name|delay|id".
    std::vector<std::string> notifications() {
        std::vector<std::string> out;
        for (const platform::JavaCall& call : java().callsTo("setNotificationNew"))
            out.push_back(std::get<std::string>(call.arguments[0]) + "|" + std::get<std::string>(call.arguments[1]) +
                          "|" + std::to_string(std::get<int32_t>(call.arguments[2])) + "|" +
                          std::to_string(std::get<int32_t>(call.arguments[3])));
        return out;
    }

    /// Popovers on the overlay.
    static size_t popovers() { return QPPopoverManager::getInstance()->getPopoverLayers().size(); }
    /// The content of the newest popover, as T (null when there is none or it is another kind).
    template <class T>
    static T* topContent() {
        const auto& list = QPPopoverManager::getInstance()->getPopoverLayers();
        return list.empty() ? nullptr : dynamic_cast<T*>(list.back()->getContentNode());
    }

    static int wallet() { return GameDiamondService::getInstance()->getDiamondCount(); }

    LXIAPScene* base = nullptr;
    int gemAnimations = 0;
    engine::EventListenerCustom* gemListener = nullptr;
};
