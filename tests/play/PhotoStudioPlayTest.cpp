// The photo studio through the driver: the girl dressed category by category in the dress-up mode, a
// background chosen in the background mode, both committed (the camera button comes up), the choices stored
// and back on the next visit; back in a mode reports the quit and keeps what was tried.
#include <string>
#include <vector>

#include "App/GameApplication.h"
#include "App/GirlCharactor.h"
#include "Framework/QPSkeletonAnimation.h"
#include "PhotoStudioPlay.h"
#include "engine/core/FileUtils.h"
#include "engine/core/UserDefault.h"
#include "platform/analytics/AnalyticsRecord.h"

using photoplay::PhotoStudio;
using photoplay::wardrobe;
using photoplay::backdrops;

TEST_F(PhotoStudio, TheGirlIsDressedAndSetBeforeAChosenBackgroundThatComesBackNextTime) {
    PhotoScene* studio = open();
    ASSERT_NE(studio, nullptr);
    ASSERT_NE(studio->getDressUpCharactor(), nullptr);
    ASSERT_NE(studio->getBgDelegate(), nullptr);
    EXPECT_FALSE(visible("Button_photo_1"));
    // The outfit summary list is there, filled but never shown.
    EXPECT_NE(driver->findIncludingHidden("PhotoDressupShopListNode"), nullptr);
    EXPECT_FALSE(visible("PhotoDressupShopListNode"));

    // The dress-up mode: one category at first, each tried category reveals the next.
    ASSERT_TRUE(driver->tap("Bottom_1"));
    driver->advance(1.0);
    EXPECT_EQ(studio->getStudioMode(), PhotoScene::kDressUpMode);
    EXPECT_TRUE(visible("Button_1"));
    EXPECT_FALSE(visible("Button_2"));
    std::vector<int> chosen;
    for (int k = 0; k < PhotoScene::kCategories; ++k) {
        SCOPED_TRACE("category " + std::to_string(k));
        ASSERT_TRUE(driver->tap("Button_" + std::to_string(k + 1)));
        driver->advance(2.5);
        EXPECT_EQ(studio->getCurrentTypeIndex(), k);
        const std::vector<DressUpItem> items = dressItems(k);
        ASSERT_EQ(studio->getItemButtons().size(), items.size());
        tapItem(studio, static_cast<int>(items.size()) - 1);
        EXPECT_EQ(storedOutfit(items.back().type), items.back().no);
        chosen.push_back(items.back().no);
        driver->advance(0.8);
        if (k + 1 < PhotoScene::kCategories) {
            EXPECT_TRUE(visible("Button_" + std::to_string(k + 2)));
        }
    }
    // Right from the last item wraps to the first.
    ASSERT_TRUE(driver->tap("rightButton"));
    EXPECT_EQ(storedOutfit(dressItems(4).front().type), dressItems(4).front().no);
    chosen.back() = dressItems(4).front().no;
    driver->advance(0.5);
    ASSERT_TRUE(visible("nextButton"));
    ASSERT_TRUE(driver->tap("nextButton"));
    driver->advance(1.5);
    EXPECT_TRUE(studio->getIsDressup());
    EXPECT_FALSE(studio->getIsPhotoBg());
    EXPECT_FALSE(visible("Button_photo_1"));
    for (int k = 0; k < PhotoScene::kCategories; ++k) EXPECT_EQ(storedOutfit(dressItems(k)[0].type), chosen[k]);

    // The background mode: next shows as soon as a category is open; a picture is shown untinted.
    ASSERT_TRUE(driver->tap("Bottom_2"));
    driver->advance(1.0);
    EXPECT_EQ(studio->getStudioMode(), PhotoScene::kBgMode);
    ASSERT_TRUE(driver->tap("Button_22"));
    EXPECT_TRUE(visible("nextButton"));
    driver->advance(2.5);
    const std::vector<PhotoBgItem> pictures = bgItems(1);
    ASSERT_EQ(studio->getItemButtons().size(), pictures.size());
    tapItem(studio, 1);
    EXPECT_EQ(backdropSprite(studio)->getTexture(), picture(pictures[1].resource));
    EXPECT_EQ(driver->userDefaults().getIntegerForKey("UserPhotoBgItem", -1), pictures[1].no);
    // A colour category tints its buttons and the backdrop.
    ASSERT_TRUE(driver->tap("Button_21"));
    driver->advance(2.5);
    const std::vector<PhotoBgItem> colours = bgItems(0);
    ASSERT_EQ(studio->getItemButtons().size(), colours.size());
    EXPECT_EQ(studio->getItemButtons()[2]->getColor(), engine::Color3B(colours[2].r, colours[2].g, colours[2].b));
    EXPECT_NE(studio->getItemButtons()[2]->getChildByTag(PhotoScene::kColourMarkTag), nullptr);
    tapItem(studio, 2);
    EXPECT_EQ(backdropSprite(studio)->getColor(), engine::Color3B(colours[2].r, colours[2].g, colours[2].b));
    // Back to the pictures, left from the first wraps to the last; next commits it.
    ASSERT_TRUE(driver->tap("Button_22"));
    driver->advance(2.5);
    tapItem(studio, 0);
    ASSERT_TRUE(driver->tap("leftButton"));
    driver->step();
    EXPECT_EQ(backdropSprite(studio)->getTexture(), picture(pictures.back().resource));
    EXPECT_EQ(backdropSprite(studio)->getColor(), engine::Color3B::WHITE);
    ASSERT_TRUE(driver->tap("nextButton"));
    driver->advance(1.5);
    EXPECT_TRUE(studio->getIsPhotoBg());
    EXPECT_TRUE(visible("Button_photo_1"));
    EXPECT_EQ(engine::UserDefault::openInFolder(engine::FileUtils::getInstance()->getWritablePath())->getIntegerForKey("UserPhotoBgItem", -1),
              pictures.back().no);

    // The next visit: the stored background behind the girl, the stored outfit on her, nothing committed yet.
    PhotoScene* again = open();
    ASSERT_NE(again, nullptr);
    ASSERT_NE(again, studio);
    EXPECT_EQ(backdropSprite(again)->getTexture(), picture(pictures.back().resource));
    EXPECT_FALSE(again->getIsDressup() || again->getIsPhotoBg());
    EXPECT_FALSE(visible("Button_photo_1"));
    const auto outfit = wardrobe()->getUserDressUpItems("Dressup");
    for (int k = 0; k < PhotoScene::kCategories; ++k) EXPECT_EQ(outfit.at(dressItems(k)[0].type).no, chosen[k]);
}

TEST_F(PhotoStudio, BackInAModeReportsTheQuitAndKeepsWhatWasTried) {
    PhotoScene* studio = open();
    ASSERT_NE(studio, nullptr);
    ASSERT_TRUE(driver->tap("Bottom_2"));
    driver->advance(1.0);
    ASSERT_TRUE(driver->tap("Button_21"));
    driver->advance(2.5);
    tapItem(studio, 1);
    const int tried = bgItems(0)[1].no;
    const size_t failedBefore = driver->analytics().callsOf("onFailed").size();
    ASSERT_TRUE(driver->tap("backButton"));
    driver->advance(2.0);
    const auto failed = driver->analytics().callsOf("onFailed");
    ASSERT_EQ(failed.size(), failedBefore + 1);
    EXPECT_EQ(failed.back().detail, "quit");
    EXPECT_FALSE(studio->getIsPhotoBg());
    EXPECT_EQ(driver->userDefaults().getIntegerForKey("UserPhotoBgItem", -1), tried);
    EXPECT_FALSE(visible("backButton"));
    // The mode buttons are back and answer again.
    ASSERT_TRUE(driver->tap("Bottom_1"));
    driver->advance(1.0);
    EXPECT_EQ(studio->getStudioMode(), PhotoScene::kDressUpMode);
}

TEST_F(PhotoStudio, TheGirlStandsWholeInsideTheCamerasCut) {
    PhotoScene* studio = open();
    ASSERT_NE(studio, nullptr);
    auto* girl = dynamic_cast<GirlCharactor*>(
        driver->scene()->getChildByTag(PhotoScene::kLayerTag)->getChildByName("CharactorPanel")->getChildByTag(PhotoScene::kGirlTag));
    ASSERT_NE(girl, nullptr);
    ASSERT_NE(girl->getSkeleton(), nullptr);
    // The camera draws her by her own transform and cuts the portrait around the middle it keeps.
    const engine::Size window = engine::Director::getInstance()->getWinSize();
    const float bottom = 0.45f * window.height - PhotoScene::kCutBelow * sizeScale;
    const float top = bottom + PhotoScene::kCutHeight * sizeScale;
    const float left = 0.5f * window.width - PhotoScene::kCutLeft * sizeScale;
    const float right = left + PhotoScene::kCutWidth * sizeScale;
    const engine::Rect box = girl->getSkeleton()->getBoundingBox();
    const engine::Vec2 at = girl->getPosition();
    EXPECT_FLOAT_EQ(at.x, 0.5f * window.width) << "she has slid in";
    EXPECT_GE(at.y + box.getMinY(), bottom) << "her feet are in the photo";
    EXPECT_LE(at.y + box.getMaxY(), top) << "and her head";
    EXPECT_GE(at.x + box.getMinX(), left);
    EXPECT_LE(at.x + box.getMaxX(), right);
}
