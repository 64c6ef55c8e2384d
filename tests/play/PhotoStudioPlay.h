#pragma once
// The photo studio played through the driver: a fixture that opens a new studio, taps the bar's items,
// gets the camera ready and keeps a snapshot.
#include <algorithm>
#include <string>
#include <vector>

#include "App/DressUpDataService.h"
#include "RestPlace/PhotoBgDataService.h"
#include "RestPlace/PhotoScene.h"
#include "ScenePlay.h"
#include "engine/core/Director.h"
#include "engine/core/UserDefault.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextureCache.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"

namespace photoplay {

inline DressUpDataService* wardrobe() { return qp::Singleton<DressUpDataService>::getInstance(); }
inline PhotoBgDataService* backdrops() { return qp::Singleton<PhotoBgDataService>::getInstance(); }

class PhotoStudio : public ScenePlay {
protected:
    void SetUp() override { launch([] { return engine::Scene::create(); }); }

    PhotoScene* open() {
        engine::Director::getInstance()->popToRootScene();
        engine::Director::getInstance()->replaceScene(PhotoScene::scene());
        driver->step(2);
        return modesUp();
    }
    /// The studio on the screen, once its mode buttons have come up.
    PhotoScene* modesUp() {
        driver->advance(1.5);
        return top<PhotoScene>();
    }
    /// Both modes committed through the bar, the picture background `bgItem` chosen: the camera is up.
    void readyCamera(PhotoScene* studio, int bgItem = 0) {
        ASSERT_TRUE(driver->tap("Bottom_1"));
        driver->advance(1.0);
        for (int k = 0; k < PhotoScene::kCategories; ++k) {
            ASSERT_TRUE(driver->tap("Button_" + std::to_string(k + 1)));
            driver->advance(2.5);
            tapItem(studio, 0);
            driver->advance(0.8);
        }
        ASSERT_TRUE(driver->tap("nextButton"));
        driver->advance(1.5);
        ASSERT_TRUE(driver->tap("Bottom_2"));
        driver->advance(1.0);
        ASSERT_TRUE(driver->tap("Button_22"));
        driver->advance(2.5);
        tapItem(studio, bgItem);
        ASSERT_TRUE(driver->tap("nextButton"));
        driver->advance(1.5);
        ASSERT_TRUE(visible("Button_photo_1"));
    }
    /// The camera taken: the mode buttons go down, the frame and the flash come in.
    void takeSnapshot() {
        ASSERT_TRUE(driver->tap("Button_photo_1"));
        driver->advance(1.5);
        ASSERT_TRUE(visible("Button_save"));
        ASSERT_TRUE(visible("PhotoFrame"));
    }
    /// A snapshot taken and kept: the result layer comes up and its buttons wake.
    void keepASnapshot() {
        takeSnapshot();
        ASSERT_TRUE(driver->tap("Button_save"));
        driver->advance(2.0);
    }
    bool visible(const std::string& name) const { return driver->find(name) != nullptr; }
    /// Taps the bar's item j (scrolled into view first).
    void tapItem(PhotoScene* studio, int j) {
        auto* bar = dynamic_cast<engine::ui::ScrollView*>(driver->find("ScrollView_2"));
        ASSERT_NE(bar, nullptr);
        ASSERT_LT(j, static_cast<int>(studio->getItemButtons().size()));
        const float cell = studio->getItemButtons()[0]->getPositionX() * 2;
        const float x = std::max(0.0f, std::min(cell * j, bar->getInnerContainerSize().width - bar->getContentSize().width));
        bar->setInnerContainerPosition(engine::Vec2(-x, 0));
        driver->step();
        driver->tap(driver->centreOf(studio->getItemButtons()[j]));
        driver->step();
    }
    static std::vector<DressUpItem> dressItems(int k) {
        return wardrobe()->getAllDressUpItemsByType(wardrobe()->getAllDressUpTypesDataOfScene("Dressup")[k], "Dressup");
    }
    static std::vector<PhotoBgItem> bgItems(int k) {
        return backdrops()->getAllPhotoBgItemsByType(backdrops()->getAllPhotoBgTypes()[k]);
    }
    /// The picture the background layer shows.
    static engine::Sprite* backdropSprite(PhotoScene* studio) {
        auto* layer = dynamic_cast<PhotoBgSetting*>(studio->getBgDelegate());
        return layer ? static_cast<engine::Sprite*>(layer->getChildByTag(PhotoBgSetting::kSpriteTag)) : nullptr;
    }
    static engine::Texture2D* picture(const std::string& file) { return engine::TextureCache::getInstance()->addImage(file); }
    int storedOutfit(const std::string& type) const {
        return driver->userDefaults().getIntegerForKey(DressUpDataService::userItemKey("Dressup", type), -1);
    }
};


}  // namespace photoplay
