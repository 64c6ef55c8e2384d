#pragma once
// The shop's wardrobe rooms played through the driver: a category's button and a bar item tapped, every
// category tried in turn, the room's next and its result layer's next.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "App/DressUpDataService.h"
#include "App/GameDataService.h"
#include "App/GirlCharactor.h"
#include "App/MakeupDataService.h"
#include "Framework/QPSkeletonAnimation.h"
#include "Extension/HandBookService.h"
#include "Extension/RewardLayouts.h"
#include "RestPlace/DressUpScene.h"
#include "RestPlace/MakeupScene.h"
#include "ScenePlay.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Director.h"
#include "engine/core/UserDefault.h"
#include "engine/render/Texture2D.h"
#include "engine/skeleton/SkeletonNode.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"

class Wardrobe : public ScenePlay {
protected:
    static GameDataService* gameData() { return qp::Singleton<GameDataService>::getInstance(); }
    static DressUpDataService* wardrobe() { return qp::Singleton<DressUpDataService>::getInstance(); }
    static MakeupDataService* makeup() { return qp::Singleton<MakeupDataService>::getInstance(); }
    static HandBookService* book() { return qp::Singleton<HandBookService>::getInstance(); }
    void SetUp() override {
        gameData()->setEnterFromHandBook(false);
        makeup()->setNextSceneCreator(nullptr);
        wardrobe()->setNextSceneCreator(nullptr);
        launch([] { return engine::Scene::create(); });
    }
    void TearDown() override {
        gameData()->setEnterFromHandBook(false);
        makeup()->setNextSceneCreator(nullptr);
        wardrobe()->setNextSceneCreator(nullptr);
    }
    void open(engine::Scene* scene) {
        engine::Director::getInstance()->popToRootScene();
        engine::Director::getInstance()->replaceScene(scene);
        driver->step(2);
    }
    WardrobeRoomLayer* room() const { return top<WardrobeRoomLayer>(); }
    /// Taps category k's button and waits for the bar to come up.
    void selectCategory(int k) {
        ASSERT_TRUE(driver->tap("Button_" + std::to_string(k + 1)));
        driver->advance(2.5);  // the bar down and up again, then an untried category's items slide in
    }
    /// Taps the bar's item j (scrolled into view first).
    void tapItem(WardrobeRoomLayer* layer, int j) {
        engine::ui::ScrollView* bar = layer->getItemScrollView();
        const float cell = layer->getItemButtons()[0]->getPositionX() * 2;
        const float x = std::max(0.0f, std::min(cell * j, bar->getInnerContainerSize().width - bar->getContentSize().width));
        bar->setInnerContainerPosition(engine::Vec2(-x, 0));
        driver->step();
        driver->tap(driver->centreOf(layer->getItemButtons()[j]));
        driver->step();
    }
    /// Every category of the room in turn: its button, then the bar's item `pick(k)`; `afterEach(k, j)` runs
    /// once item j of category k is on, before the next category's button has come in.
    void tryEveryCategory(WardrobeRoomLayer* layer, const std::function<int(int)>& pick,
                          const std::function<void(int, int)>& afterEach = [](int, int) {}) {
        for (int k = 0; k < 5; ++k) {
            selectCategory(k);
            const int j = pick(k);
            tapItem(layer, j);
            afterEach(k, j);
            driver->advance(0.6);
            if (k < 4) {
                ASSERT_NE(driver->find("Button_" + std::to_string(k + 2)), nullptr) << "the next category is shown";
            }
        }
    }
    /// The room's next, and its result layer's next once its buttons have woken.
    void leaveThroughTheResult() {
        ASSERT_TRUE(driver->tap("nextButton"));
        driver->advance(3.0);
        ASSERT_TRUE(driver->tap("Button_next"));
        driver->step(2);
    }
    static std::vector<DressUpItem> dressUpItems(int k) {
        return wardrobe()->getAllDressUpItemsByType(wardrobe()->getAllDressUpTypesDataOfScene("Dressup")[k], "Dressup");
    }
    static engine::Texture2D* pictureOf(GirlCharactor* girl, const std::string& slot) {
        QPSkeletonAnimation* skeleton = girl->getSkeleton();
        engine::skeleton::Slot* s = skeleton ? skeleton->findSlot(slot) : nullptr;
        if (!s || !s->getAttachment()) return nullptr;
        const engine::skeleton::AtlasRegion* region = skeleton->getSkeleton().findRegion(*s->getAttachment());
        return region ? skeleton->getPageTexture(region->page) : nullptr;
    }
    bool unlocked(const char* title) const { return book()->isHandBookNodeUnlockAtNo(book()->getDataByTitle(title).no); }
    bool sounded(const std::string& sound) const {
        for (const auto& played : driver->audio().getPlayedEffects())
            if (played == sound) return true;
        return false;
    }
};
