// The collection book: its table and flags, its rows, the instruction card it pushes, and its close.
#include <string>
#include <vector>

#include "App/GameAnalyticsService.h"
#include "App/GameDataService.h"
#include "Extension/HandBookNode.h"
#include "Extension/HandBookScene.h"
#include "Extension/HandBookService.h"
#include "Map/MapScene.h"
#include "ScenePlay.h"
#include "UICommon/CommonInstructionScene.h"
#include "UICommon/StartScene.h"
#include "WorkPlace/CureNoseSmellTestScene.h"
#include "WorkPlace/NRListeninMainScene.h"
#include "engine/audio/AudioEngine.h"
#include "Framework/QPUIHelper.h"
#include "engine/core/UserDefault.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextureCache.h"
#include "engine/ui/Button.h"
#include "platform/analytics/AnalyticsRecord.h"

namespace {

// Plays the collection book from its table and saved flags up to the scenes it opens. The flags
// and the registry of scene factories sit behind the book service, so a test prepares them there
// and then reads them back from the service, the rows or the running scene. Entry numbers start at
// 1 and row indexes at 0, so row 3 shows entry 4. Unlocking a locked entry also marks it new, and
// leaving the book clears the marks. A tap on an unlocked row pushes an instruction card, whose
// play button opens the registered activity after a delay.
HandBookService* book() { return qp::Singleton<HandBookService>::getInstance(); }
GameDataService* gameData() { return qp::Singleton<GameDataService>::getInstance(); }

/// A scene of its own, to tell where the game went.
engine::Scene* namedScene(const std::string& name) {
    engine::Scene* scene = engine::Scene::create();
    scene->setName(name);
    return scene;
}

class HandBook : public ScenePlay {
protected:
    void launchWith(std::function<engine::Scene*()> first) {
        launch(std::move(first));
        // Taken after the launch, so lines logged while starting up cannot satisfy logged().
        logsBefore = driver->logLines().size();
    }
    // Looks for a part of a line, and only among the lines added since the launch.
    bool logged(const std::string& text) const {
        for (size_t i = logsBefore; i < driver->logLines().size(); ++i)
            if (driver->logLines()[i].find(text) != std::string::npos) return true;
        return false;
    }
    size_t logsBefore = 0;
};

TEST_F(HandBook, TheTableListsTheActivitiesInTheRegistrysOrderWithEachCaseAtItsRoomPlusTwo) {
    launchWith([] { return namedScene("first"); });
    // The game starts on a bare scene here, so the registry has to be filled by hand before the
    // table is read.
    StartScene::pushSceneFuns();
    const std::vector<std::string>& titles = book()->getSceneFunTitles();
    ASSERT_EQ(titles.size(), 14u);
    ASSERT_EQ(book()->getHandBookDataCount(), 17) << "the activities, then the nose and ear cases";
    for (int i = 0; i < 17; ++i) {
        const HandBookData row = book()->getDataAtIndex(i);
        EXPECT_EQ(row.no, i + 1);
        // Only the first 14 rows follow the registry; the 3 nose and ear rows after them have no
        // title there to compare with.
        if (i < 14) {
            EXPECT_EQ(row.title, titles[static_cast<size_t>(i)]);
        }
        EXPECT_EQ(book()->getDataByNo(i + 1).title, row.title);
    }
    // Every case that closes by a title finds its row: closing it unlocks an entry the book shows.
    for (int id = 0; id < 4; ++id) {
        // The title is the only link between a case and its row, so a spelling that differs would
        // give number 0 here.
        for (const char* title : {CureNoseSmellTestScene::caseOf(id)->title, NRListeninMainScene::caseOf(id)->title}) {
            SCOPED_TRACE(title);
            EXPECT_GT(book()->getDataByTitle(title).no, 0);
        }
    }
    const std::vector<std::pair<int, const char*>> rooms = {
        {GameDataService::RoomDressing, "Dressing Room"}, {GameDataService::RoomWoman, "Against Wind"},
        {GameDataService::RoomMan, "Deep Night Job"},     {GameDataService::RoomOldWoman, "Injured Honeybee"},
        {GameDataService::RoomOldMan, "Fall Down"},       {GameDataService::RoomPharmacy, "Pharmacy"}};
    // For example, Deep Night Job is entry 4, so RoomMan must be 2; renumbering the rooms or
    // reordering the rows breaks this link.
    for (const auto& [room, title] : rooms) EXPECT_EQ(book()->getDataByNo(room + 2).title, title);

    // Look-ups that find nothing give the default record; titles must match exactly.
    for (const HandBookData& none : {book()->getDataAtIndex(-1), book()->getDataAtIndex(17),
                                     book()->getDataByNo(99), book()->getDataByTitle("deep night job"),
                                     book()->getDataByTitle("Deep Night Job ")}) {
        // Real entries start at 1, so number 0 is how a caller recognises a failed look-up.
        EXPECT_EQ(none.no, 0);
        // The default texts are the word null, not empty strings, so a test for emptiness would
        // not detect them.
        EXPECT_EQ(none.title, "null");
        EXPECT_EQ(none.icon, "null");
        EXPECT_EQ(none.introResources, "null");
        EXPECT_EQ(none.description, "null");
    }
    EXPECT_TRUE(logged("no entry at index 17"));
    EXPECT_EQ(book()->getDataByTitle("Deep Night Job").no, 4);

    // A title never registered gets an empty entry, added to the registry.
    EXPECT_FALSE(book()->hasSceneFun("Not An Activity"));
    // This look-up writes to the registry: the title is unknown before it and known after. Code
    // that must not add an entry has to ask hasSceneFun first.
    const NextSceneData none = book()->getNextSceneDataByTitle("Not An Activity");
    EXPECT_FALSE(none.push);
    EXPECT_FALSE(none.factory);
    EXPECT_TRUE(book()->hasSceneFun("Not An Activity"));
}

TEST_F(HandBook, UnlockNewAndCountStayInStep) {
    launchWith([] { return namedScene("first"); });
    struct Step {
        const char* what;
        std::function<void()> act;
        int no;  // the entry looked at after the step
        bool unlocked, isNew;
        int count;
    };
    // The title is turned into a number only when the step runs. A title that no row carries
    // becomes 0, which the unlock refuses with a log line.
    auto unlock = [](const char* title, bool on) {
        return [title, on] { book()->setHandBookNodeUnlockAtNo(book()->getDataByTitle(title).no, on); };
    };
    // The new mark is set only when a locked entry becomes unlocked, and locking does not remove
    // it. So locking Deep Night Job and unlocking it again leaves the count at 2, while unlocking
    // Spa after the clear leaves it at 0, because Spa was never locked again.
    const std::vector<Step> steps = {
        {"fresh", [] {}, 4, false, false, 0},
        {"unlock a locked entry", unlock("Deep Night Job", true), 4, true, true, 1},
        {"unlock it again", unlock("Deep Night Job", true), 4, true, true, 1},
        {"unlock another", unlock("Spa", true), 14, true, true, 2},
        {"lock the first again", unlock("Deep Night Job", false), 4, false, true, 2},
        {"unlock it once more", unlock("Deep Night Job", true), 4, true, true, 2},
        {"a title no row carries", unlock("Deep night job", true), 0, false, false, 2},
        {"mark a number no row carries", [] { book()->setHandBookNodeAtNoDirty(40, true); }, 40, false, false, 2},
        {"clear every mark", [] { book()->cleanAllHandBookNode(); }, 4, true, false, 0},
        {"clear again", [] { book()->cleanAllHandBookNode(); }, 14, true, false, 0},
        {"unlock an entry already seen", unlock("Spa", true), 14, true, false, 0},
    };
    // The steps share one saved state, so each expectation depends on the steps before it and the
    // rows cannot be reordered.
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        EXPECT_EQ(book()->isHandBookNodeUnlockAtNo(step.no), step.unlocked);
        EXPECT_EQ(book()->isHandBookNodeAtNoDirty(step.no), step.isNew);
        EXPECT_EQ(book()->dirtyHandBookNodeCount(), step.count);
    }
    EXPECT_TRUE(logged("no entry numbered 0 to unlock"));
    EXPECT_TRUE(logged("no entry numbered 40 to mark new"));
    // Every write is flushed: a restart reads the same.
    engine::UserDefault::destroyInstance();
    EXPECT_TRUE(book()->isHandBookNodeUnlockAtNo(14));
    EXPECT_EQ(book()->dirtyHandBookNodeCount(), 0);
}

class BookScene : public HandBook {
protected:
    /// Opens the book with Deep Night Job (row 3) unlocked and new, Injured Honeybee (row 4) unlocked and seen.
    void SetUp() override {
        // Flags and factory are set inside the lambda because they must be in place before the
        // book scene builds its rows.
        launchWith([] {
            book()->setHandBookNodeUnlockAtNo(4, true);
            book()->setHandBookNodeUnlockAtNo(5, true);
            // The unlock above has just marked entry 5 as new, so the mark must be taken off after
            // it, not before.
            book()->setHandBookNodeAtNoDirty(5, false);
            book()->pushSceneFun("Deep Night Job", [] { return namedScene("Deep Night Job scene"); }, false);
            return HandBookScene::scene();
        });
        driver->step();
        // The layer is found by type among the scene's children; if there is none, bookLayer stays
        // null and the assertion below stops the test.
        for (engine::Node* child : driver->scene()->getChildren())
            if ((bookLayer = dynamic_cast<HandBookScene*>(child))) break;
        ASSERT_NE(bookLayer, nullptr);
        ASSERT_NE(bookLayer->getTableView(), nullptr);
    }
    HandBookNode* row(int index) const {
        // Gives null when the table has no cell at that index or the cell is not a book row.
        return dynamic_cast<HandBookNode*>(bookLayer->getTableView()->cellAtIndex(index));
    }
    static engine::Node* child(engine::Node* row, const char* name) {
        // Searches inside one row, since the rows use the same child names.
        return qp::Singleton<qp::QPUIHelper>::getInstance()->seekNodeByName(row, name);
    }
    static engine::ui::Button* button(HandBookNode* row) { return dynamic_cast<engine::ui::Button*>(child(row, "button")); }
    void tapRow(HandBookNode* r) {
        // Taps by place, because a name could not tell one row's button from another's. The
        // button's position is taken as row coordinates and converted to screen coordinates.
        driver->tap(r->convertToWorldSpace(child(r, "button")->getPosition()));
        driver->step();
    }
    HandBookScene* bookLayer = nullptr;
};

TEST_F(BookScene, RowsShowLockedGreyAndInertUnlockedWhiteAndOnlyUnlockedNewOnesWithTheBadge) {
    // Opening the book sets this flag and leaving it for the map clears it again.
    EXPECT_TRUE(gameData()->isEnterFromHandBook());
    EXPECT_EQ(bookLayer->getTableView()->getCellsUsed().size(), 6u) << "six rows fill the list";
    struct Row {
        int index;
        bool enabled, badge;
    };
    // Row 0 was never unlocked, row 3 is entry 4, unlocked and new, and row 4 is entry 5, unlocked
    // and already seen.
    for (const Row& r : {Row{0, false, false}, Row{3, true, true}, Row{4, true, false}}) {
        SCOPED_TRACE(r.index);
        HandBookNode* cell = row(r.index);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->getEnable(), r.enabled);
        EXPECT_EQ(button(cell)->isEnabled(), r.enabled);
        EXPECT_EQ(child(cell, "pic")->getDisplayedColor(), r.enabled ? engine::Color3B::WHITE : engine::Color3B::GRAY);
        EXPECT_EQ(child(cell, "new")->isVisible(), r.badge);
    }
    // The badge pulses.
    engine::Node* badge = child(row(3), "new");
    driver->advance(0.2);
    EXPECT_NEAR(badge->getScale(), 1.2f, 0.05f);

    engine::Node* before = driver->scene();
    tapRow(row(0));
    // Compares scene pointers, so even a fresh copy of the book scene would fail.
    EXPECT_EQ(driver->scene(), before) << "a locked row opens nothing";
}

TEST_F(BookScene, AnUnlockedRowPushesItsCardAndClosingTheBookGoesToTheMap) {
    engine::Node* bookScene = driver->scene();
    tapRow(row(3));
    auto* card = dynamic_cast<CommonInstructionScene*>(driver->scene()->getChildByTag(CommonInstructionScene::kLayerTag));
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->getTitle(), "Deep Night Job");
    EXPECT_TRUE(card->getNextSceneCreator());
    // The push flag given when the factory was registered travels through the row to the card.
    EXPECT_FALSE(card->getBPush());
    auto* picture = dynamic_cast<engine::Sprite*>(card->getCard());
    ASSERT_NE(picture, nullptr);
    // The picture follows the entry number, not the row index: row 3 shows intro_4.
    EXPECT_EQ(picture->getTexture(), engine::TextureCache::getInstance()->addImage("Images/Extension/HandBook/intro_4.png"));

    ASSERT_TRUE(driver->tap("Button_close"));
    driver->step();
    // Closing the card uncovers the same book scene instead of building a new one.
    EXPECT_EQ(driver->scene(), bookScene);

    ASSERT_TRUE(driver->tap("closeButton"));
    driver->advance(0.5);
    EXPECT_EQ(driver->scene(), bookScene) << "the book closes 0.6 s after the tap";
    // 0.5 + 0.2 = 0.7 s, past the 0.6 s delay.
    driver->advance(0.2);
    EXPECT_NE(dynamic_cast<MapScene*>(driver->scene()->getChildByTag(MapScene::kLayerTag)), nullptr);
    EXPECT_FALSE(gameData()->isEnterFromHandBook());
    EXPECT_EQ(book()->dirtyHandBookNodeCount(), 0) << "leaving the book clears the new marks";
    EXPECT_FALSE(book()->isHandBookNodeAtNoDirty(4));
    EXPECT_FALSE(book()->hasSceneFun(HandBookService::kReturnSceneTitle)) << "the close looks without adding";
}

TEST_F(BookScene, ClosingReturnsToTheRegisteredSceneWhenThereIsOne) {
    // Registered while the book is already open, which works because the return scene is looked up
    // at the close.
    book()->pushSceneFun(HandBookService::kReturnSceneTitle, [] { return namedScene("back"); }, false);
    ASSERT_TRUE(driver->tap("closeButton"));
    driver->advance(0.7);
    EXPECT_EQ(driver->scene()->getName(), "back");

    // An entry without a factory falls back to the map.
    book()->pushSceneFun(HandBookService::kReturnSceneTitle, {}, false);
    // Registering the title again replaced the earlier entry, so this second book finds one with
    // an empty factory.
    engine::Director::getInstance()->replaceScene(HandBookScene::scene());
    driver->step();
    ASSERT_TRUE(driver->tap("closeButton"));
    driver->advance(0.7);
    EXPECT_NE(dynamic_cast<MapScene*>(driver->scene()->getChildByTag(MapScene::kLayerTag)), nullptr);
}

// ---- the instruction card ----

class Card : public HandBook {
protected:
    /// The base scene runs; the card is pushed over it and has shown itself.
    void open(sceneFactory factory, bool push) {
        launchWith([] { return namedScene("base"); });
        engine::Sprite* picture = engine::Sprite::create("Images/Extension/HandBook/intro_4.png");
        // A real factory is wrapped so that made counts its runs. An empty one must be passed on
        // empty, since a wrapper around it would look like a factory and hide that case from the
        // card.
        engine::Scene* card = CommonInstructionScene::scene(
            "Deep Night Job", picture,
            factory ? sceneFactory([this, factory] { ++made; return factory(); }) : sceneFactory(), push);
        ASSERT_NE(card, nullptr);
        // Pushed, not replaced, so the base scene stays underneath for the card to return to or
        // hand over.
        engine::Director::getInstance()->pushScene(card);
        driver->advance(1.2);  // the card and its play button have grown in
        cardScene = driver->scene();
    }
    int onBegins() const { return static_cast<int>(driver->analytics().callsOf("onBegin").size()); }
    engine::Node* cardScene = nullptr;
    int made = 0;
};

TEST_F(Card, PlayReportsTheMissionAtOnceAndOpensTheActivityInThePusherPlaceAfter0_6s) {
    open([] { return namedScene("activity"); }, false);
    // The music is at 0.8 while the card is up.
    EXPECT_FLOAT_EQ(engine::AudioEngine::getInstance()->getMusicVolume(), 0.8f);
    auto* card = dynamic_cast<CommonInstructionScene*>(cardScene->getChildByTag(CommonInstructionScene::kLayerTag));
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->getCard()->getParent(), driver->findIncludingHidden("ui_smjmbg_0_1"));

    ASSERT_TRUE(driver->tap("Button_play"));
    const auto begun = driver->analytics().callsOf("onBegin");
    // Checked before any delay has passed: the mission is reported by the tap, not by the scene
    // change.
    ASSERT_EQ(begun.size(), 1u);
    EXPECT_EQ(begun[0].name, std::string(GAMissionTypeMainGame) + gameData()->getCurrentMainGameID());
    driver->tap(driver->centreOf(driver->findIncludingHidden("Button_play")));  // a second play does nothing
    EXPECT_EQ(onBegins(), 1);

    driver->advance(0.5);
    EXPECT_EQ(driver->scene(), cardScene);
    // 0.5 + 0.1 s reaches the 0.6 s delay, so the activity must be running by now.
    driver->advance(0.1);
    ASSERT_EQ(driver->scene()->getName(), "activity");
    EXPECT_EQ(made, 1);
    // Without the push flag the card leaves and the activity replaces the base. A count of 2 would
    // mean that one of them was left underneath.
    EXPECT_EQ(engine::Director::getInstance()->getSceneCount(), 1u) << "the activity took the base's place";
}

TEST_F(Card, APushedActivitySitsOverTheSceneThatPushedTheCard) {
    open([] { return namedScene("activity"); }, true);
    ASSERT_TRUE(driver->tap("Button_play"));
    driver->advance(0.65);
    ASSERT_EQ(driver->scene()->getName(), "activity");
    engine::Director::getInstance()->popScene();
    driver->step();
    // Popping the activity lands on the base, which shows that the card had left the stack before
    // the activity was pushed.
    EXPECT_EQ(driver->scene()->getName(), "base");
}

TEST_F(Card, CloseWithinTheDelayCancelsTheActivity) {
    open([] { return namedScene("activity"); }, false);
    ASSERT_TRUE(driver->tap("Button_play"));
    // Half of the 0.6 s delay, so the opening is still pending when the close comes.
    driver->advance(0.3);
    ASSERT_TRUE(driver->tap("Button_close"));
    driver->advance(1.0);
    EXPECT_EQ(driver->scene()->getName(), "base");
    // The factory never ran, so the activity was cancelled, not built and then thrown away.
    EXPECT_EQ(made, 0);
    EXPECT_EQ(driver->audio().getPlayedEffects().back(), CommonInstructionScene::kCloseSound);
}

TEST_F(Card, ACardWithoutAFactoryOnlyClosesOnPlay) {
    open({}, false);
    ASSERT_TRUE(driver->tap("Button_play"));
    driver->advance(0.7);
    EXPECT_EQ(driver->scene()->getName(), "base");
    // The mission is reported even though there is no activity to open.
    EXPECT_EQ(onBegins(), 1);
}

}  // namespace
