// The shop's wardrobe rooms through the driver: the dress-up room opened from the shop, its categories
// revealed one by one, an item bar holding exactly the selected category's items, choices stored at once and
// worn by the girl, the arrows wrapping, next to the result layer and where its next leads; the makeup room's
// differences; both rooms opened from the collection book; and every picture the catalogues name.
#include <fstream>
#include <sstream>

#include "WardrobePlay.h"
#include "Extension/HandBookScene.h"
#include "Map/MapScene.h"
#include "Map/ShopScene.h"
#include "RestPlace/ActivityDisplayUILayer.h"
#include "UICommon/CommonInstructionScene.h"
#include "UICommon/SceneLayout.h"
#include "UICommon/UpgradeScene.h"
#include "engine/render/TextureCache.h"
#include "platform/analytics/AnalyticsRecord.h"

TEST_F(Wardrobe, TheDressUpRoomFromTheShopDressesTheGirlCategoryByCategoryAndCompletesTheShop) {
    gameData()->setMainLevel(GameDataService::SHP);
    gameData()->setCurrentPlace(GameDataService::SHP);
    gameData()->setSubLevel(GameDataService::SHP, 1);
    gameData()->setSubLevelUnlock(GameDataService::SHP, true);
    gameData()->setNewMiniGame(GameDataService::SHP, false);
    // Locked again first, so that finding the entry unlocked at the end can only come from this
    // run.
    book()->setHandBookNodeUnlockAtNo(book()->getDataByTitle("Dress up").no, false);
    open(ShopScene::scene());
    ASSERT_TRUE(driver->tap("DressUpButton"));
    driver->advance(1.0);
    ASSERT_TRUE(driver->tap("dressupinto"));
    driver->advance(1.0);
    ASSERT_TRUE(driver->tap("Button_play"));
    driver->advance(1.0);
    WardrobeRoomLayer* layer = room();
    ASSERT_NE(dynamic_cast<DressUpScene*>(layer), nullptr) << "the card put the room in the shop's place";
    // A count of 1 shows the room replaced the shop instead of being pushed over it; the launch
    // scene had already been replaced in `open`.
    EXPECT_EQ(engine::Director::getInstance()->getSceneCount(), 1u);
    // The static_cast relies on the dynamic_cast assertion just above having proved the layer's
    // type.
    auto* girl = dynamic_cast<GirlCharactor*>(static_cast<DressUpScene*>(layer)->getDressUpCharactor());
    ASSERT_NE(girl, nullptr);

    // Only the first category shows (once the buttons have come in); the arrows only sound while none is
    // selected.
    driver->advance(1.0);
    for (int k = 0; k < 5; ++k) EXPECT_EQ(driver->find("Button_" + std::to_string(k + 1)) != nullptr, k == 0) << k;
    layer->rightCallback(nullptr);
    // -1 stands for no category selected, so the arrow has picked neither a category nor an item.
    EXPECT_EQ(layer->getCurrentTypeIndex(), -1);

    // Index k must mean the same category here, in `dressUpItems` and in the room's buttons; the
    // checks below pair them by position alone.
    const auto& types = wardrobe()->getAllDressUpTypesDataOfScene("Dressup");
    // Each time the last item, past the first category's count for bags.
    tryEveryCategory(layer, [](int k) { return static_cast<int>(dressUpItems(k).size()) - 1; }, [&](int k, int j) {
        SCOPED_TRACE(types[k].type);
        const std::vector<DressUpItem> items = dressUpItems(k);
        ASSERT_EQ(layer->getItemButtons().size(), items.size()) << "the bar holds exactly the category's items";
        EXPECT_FALSE(layer->getTypeButton(k)->isEnabled()) << "the selected category shows its selected look";
        EXPECT_EQ(layer->getSelectedItemIndex(k), j);
        // The -1 default makes a key that was never written show up as a mismatch instead of
        // reading as some item.
        EXPECT_EQ(driver->userDefaults().getIntegerForKey(DressUpDataService::userItemKey("Dressup", types[k].type).c_str(), -1),
                  items[j].no)
            << "stored at once";
        const auto& slots = GirlCharactor::slotsOfCategory(types[k].type);
        // Guards the `slots[0]` on the next line, which would be undefined on an empty list.
        ASSERT_FALSE(slots.empty());
        // Compares texture pointers. The cache hands back the same object for the same path, so
        // equal pointers mean the girl wears this very picture.
        EXPECT_EQ(pictureOf(girl, slots[0].slot), engine::TextureCache::getInstance()->addImage(items[j].resource1));
        // Right on the last item wraps to the first, and left back to the last.
        ASSERT_TRUE(driver->tap("rightButton"));
        EXPECT_EQ(layer->getSelectedItemIndex(k), 0);
        ASSERT_TRUE(driver->tap("leftButton"));
        EXPECT_EQ(layer->getSelectedItemIndex(k), j);
        // The last category is left out because choosing its item is what brings the next button;
        // that is checked after the loop, once `tryEveryCategory` has advanced its closing 0.6 s.
        if (k < 4) {
            EXPECT_FALSE(layer->getNextButtonShown());
        }
    });
    EXPECT_TRUE(layer->getNextButtonShown());
    ASSERT_TRUE(driver->tap("nextButton"));
    driver->advance(1.0);
    ASSERT_NE(driver->find("Button_next"), nullptr) << "the result layer";
    ASSERT_TRUE(driver->tap("Button_next"));  // within its first 1.5 s: nothing
    driver->step(2);
    // The early tap found the button yet left the sub level at 1, so the layer ignored it. About
    // 1.0 s had passed then; the further 1.0 s below carries the clock past the 1.5 s mark.
    EXPECT_EQ(gameData()->getCurrentSubLevel(GameDataService::SHP), 1);
    driver->advance(1.0);
    ASSERT_TRUE(driver->tap("Button_next"));
    // A second tap before any frame has run. Its return value is left unchecked; what matters is
    // that the sub level goes from 1 to 2 and not to 3.
    driver->tap("Button_next");
    driver->step(2);
    EXPECT_NE(top<MapScene>(), nullptr);
    EXPECT_EQ(gameData()->getCurrentSubLevel(GameDataService::SHP), 2) << "recorded once";
    EXPECT_EQ(gameData()->getCurrentMainLevel(), GameDataService::PRK);
    EXPECT_FALSE(gameData()->hasNewMiniGame(GameDataService::SHP));
    EXPECT_TRUE(unlocked("Dress up"));
}

// Starts one sub level earlier than the dress-up test, at 0, and registers the shop as the next
// scene, so leaving leads there and not to the map.
TEST_F(Wardrobe, TheMakeupRoomPutsMakeupOnAtOnceAndItsResultOpensTheShopsNextRoom) {
    gameData()->setMainLevel(GameDataService::SHP);
    gameData()->setCurrentPlace(GameDataService::SHP);
    gameData()->setSubLevel(GameDataService::SHP, 0);
    gameData()->setNewMiniGame(GameDataService::SHP, false);
    makeup()->setNextSceneCreator(ShopScene::scene);
    open(MakeupScene::scene());
    driver->advance(1.0);
    auto* layer = dynamic_cast<MakeupScene*>(room());
    ASSERT_NE(layer, nullptr);
    auto* girl = dynamic_cast<GirlCharactor*>(layer->getMakeupCharactor());
    ASSERT_NE(girl, nullptr);
    const auto& types = makeup()->getAllMakeupTypesData();
    // Picks the second item everywhere, so each makeup category must hold at least two.
    tryEveryCategory(layer, [](int) { return 1; }, [&](int k, int j) {
        const auto items = makeup()->getAllMakeupItemsByType(types[k]);
        ASSERT_EQ(layer->getItemButtons().size(), items.size());
        EXPECT_EQ(driver->userDefaults().getIntegerForKey(MakeupDataService::userItemKey(types[k].type).c_str(), -1), items[j].no);
        EXPECT_TRUE(layer->getTypeButton(k)->isEnabled() == false);
    });
    // Counted right before the tap and compared after a single step, so sounds that come later
    // with the result layer can't disturb the check.
    const size_t before = driver->audio().getPlayedEffects().size();
    ASSERT_TRUE(driver->tap("nextButton"));
    driver->step();
    EXPECT_EQ(driver->audio().getPlayedEffects().size(), before) << "the makeup room's next plays no sound";
    driver->advance(3.0);
    ASSERT_TRUE(driver->tap("Button_next"));
    driver->step(2);
    // Back at the shop it registered, which announces the arcade game now due.
    EXPECT_NE(top<UpgradeScene>(), nullptr);
    // Two scenes: the shop at the bottom with the announcement pushed on top of it.
    EXPECT_EQ(engine::Director::getInstance()->getSceneCount(), 2u);
    EXPECT_EQ(gameData()->getCurrentSubLevel(GameDataService::SHP), 1);
    EXPECT_TRUE(gameData()->hasNewMiniGame(GameDataService::SHP));
    EXPECT_TRUE(unlocked("Makeup"));
}

// Each case relocks its entry and resets the sub level to 0, so the checks at the end of a round
// don't depend on the round before.
TEST_F(Wardrobe, FromTheCollectionBookBothWaysOutLeadBackToTheBookAndBackUnlocksNothing) {
    struct Case {
        const char* title;
        bool dressUp;
        const char* way;  // the button that leaves
    };
    const Case cases[] = {{"Dress up", true, "backButton"}, {"Makeup", false, "backButton"}, {"Dress up", true, "next"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.title) + " " + c.way);
        gameData()->setEnterFromHandBook(true);
        gameData()->setSubLevel(GameDataService::SHP, 0);
        book()->setHandBookNodeUnlockAtNo(book()->getDataByTitle(c.title).no, false);
        // Registered in every round to show that the book takes precedence: even the makeup case
        // ends in the book and not in the shop.
        makeup()->setNextSceneCreator(ShopScene::scene);
        open(c.dressUp ? DressUpScene::scene() : MakeupScene::scene());
        driver->advance(1.0);
        WardrobeRoomLayer* layer = room();
        ASSERT_NE(layer, nullptr);
        if (std::string(c.way) == "next") {
            // Called directly because no category has been tried here, and the room shows its next
            // button only after the last one.
            layer->doneCallback(nullptr);
            driver->advance(3.0);
            ASSERT_TRUE(driver->tap("Button_next"));
        } else {
            ASSERT_TRUE(driver->tap("backButton"));
        }
        driver->step(2);
        EXPECT_NE(top<HandBookScene>(), nullptr);
        EXPECT_FALSE(unlocked(c.title));
        EXPECT_EQ(gameData()->getCurrentSubLevel(GameDataService::SHP), 0);
    }
}

// `SetUp` has cleared both the book flag and the registered scene, which leaves back with nowhere
// to go. Unlike the rounds from the book, it does unlock the entry.
TEST_F(Wardrobe, BackFromTheMakeupRoomWithoutARegisteredSceneUnlocksTheBookAndStays) {
    book()->setHandBookNodeUnlockAtNo(book()->getDataByTitle("Makeup").no, false);
    open(MakeupScene::scene());
    WardrobeRoomLayer* layer = room();
    ASSERT_NE(layer, nullptr);
    ASSERT_TRUE(driver->tap("backButton"));
    driver->step(2);
    // Compares the layer's pointer, so a freshly built makeup room would not pass as having
    // stayed.
    EXPECT_EQ(room(), layer);
    EXPECT_TRUE(unlocked("Makeup"));
    EXPECT_TRUE(sounded("sound/touch.mp3"));
}

// A plain TEST: it reads the tables and pictures straight from disk and needs neither the driver
// nor a scene.
TEST(WardrobePictures, EveryPictureTheCataloguesNameIsInThePack) {
    const char* tables[] = {"DressUpType.csv", "DressUpItem.csv", "MakeupType.csv", "MakeupItem.csv"};
    const std::vector<std::string> columns = {"iconNormal", "iconSelected", "icon", "resource1", "resource2", "resource3"};
    int named = 0;
    for (const char* table : tables) {
        std::ifstream in(std::string(ND_ASSET_ROOT) + "/sd/GameData/" + table);
        ASSERT_TRUE(in) << table;
        std::string line;
        std::getline(in, line);
        std::vector<std::string> header;
        // The stream keeps its own copy of the row, which is why `line` can be reused for the
        // single cells.
        for (std::stringstream row(line); std::getline(row, line, ',');) header.push_back(line);
        while (std::getline(in, line)) {
            std::vector<std::string> cells;
            for (std::stringstream row(line); std::getline(row, line, ',');) cells.push_back(line);
            // Bounded by both sizes because a row may give fewer cells than the header: getline
            // yields nothing after a trailing comma, so "a,b," splits into two cells, not three.
            for (size_t i = 0; i < header.size() && i < cells.size(); ++i) {
                // Only the listed columns hold picture paths; "null" and an empty cell both mean
                // that the item has no picture there.
                if (std::find(columns.begin(), columns.end(), header[i]) == columns.end() || cells[i] == "null" ||
                    cells[i].empty())
                    continue;
                ++named;
                EXPECT_TRUE(std::ifstream(std::string(ND_ASSET_ROOT) + "/sd/" + cells[i]).good()) << table << ": " << cells[i];
            }
        }
    }
    // Keeps the test from passing without checking anything, for instance if renamed headers no
    // longer matched the column list.
    EXPECT_GT(named, 100);
}

TEST_F(Wardrobe, ThePhotoStudiosResultLayerEndsTheStudioAndReportsItsMissionFromTheBookToo) {
    for (bool fromBook : {false, true}) {
        SCOPED_TRACE(fromBook);
        play::clearOverlay();  // what the town map of the round before put up
        gameData()->setMainLevel(GameDataService::PHS);
        gameData()->setEnterFromHandBook(fromBook);
        book()->setHandBookNodeUnlockAtNo(book()->getDataByTitle("Photo Shot").no, false);
        // The recorded calls pile up over both rounds, so each round compares against its own
        // starting count.
        const size_t reported = driver->analytics().callsOf("onCompleted").size();
        engine::Node* layer = scenelayout::loadAtWindowSize(PhotoDisplayUILayer::kLayout);
        auto* result = dynamic_cast<PhotoDisplayUILayer*>(layer);
        ASSERT_NE(result, nullptr);
        // The layer is put into the running scene before it is shown, so that the driver's frames
        // reach it and its buttons can wake.
        open(scenelayout::sceneWith(layer));
        result->showDisplayLayer();
        driver->advance(2.0);
        ASSERT_TRUE(driver->tap("Button_next"));
        driver->step(2);
        if (fromBook) {
            EXPECT_NE(top<HandBookScene>(), nullptr);
            // From the book the main level stays at PHS, whereas the normal round moves it on to
            // HOM.
            EXPECT_EQ(gameData()->getCurrentMainLevel(), GameDataService::PHS);
        } else {
            EXPECT_NE(top<MapScene>(), nullptr);
            EXPECT_EQ(gameData()->getCurrentMainLevel(), GameDataService::HOM);
        }
        // The first round unlocks the entry; the second has locked it again above and must leave
        // it locked. The mission is reported once in either round.
        EXPECT_EQ(unlocked("Photo Shot"), !fromBook);
        EXPECT_EQ(driver->analytics().callsOf("onCompleted").size(), reported + 1);
    }
}
