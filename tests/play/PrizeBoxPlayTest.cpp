// The prize-box page played through the driver: with one, two and three boxes the prize box opens fully,
// shows the prize of the held request and stores its flag; another box shows "sorry"; Done waits until
// two seconds after the banner began to fade in, then closes the page (and the scene under it after a win).
#include <set>
#include <vector>
#include <string>

#include "ArcadePlay.h"
#include "MiniGames/MiniGameBoxScene.h"
#include "engine/core/Random.h"
#include "engine/ext/Menu.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"

namespace {

constexpr const char* kPrizePicture = "MiniGames/UICommon/game8.png";
constexpr const char* kPrizeKey = "PrizeBoxTestPrize";

class PrizeBox : public ArcadePlay {
protected:
    MiniGameBoxScene* page() const { return top<MiniGameBoxScene>(); }

    /// The arcade holds a request naming the prize, as a place's would.
    void holdRequest() {
        MiniGamePropInfo* request = MiniGamePropInfo::create();
        request->setPicName(kPrizePicture);
        request->setKeyName(kPrizeKey);
        MiniGameService::getInstance()->setPropInfo(request);
    }
    /// The page pushed over a scene of its own ("under"), itself over the opener.
    void openPage(int boxes) {
        under = engine::Scene::create();
        engine::Director::getInstance()->pushScene(under);
        engine::Director::getInstance()->pushScene(MiniGameBoxScene::scene(boxes));
        driver->step(20);
        ASSERT_NE(page(), nullptr);
    }
    /// Taps box `tag` and plays the page to where Done takes touches: 30 frames to come to the middle, 30
    /// to open, 120 of the banner; a Done tapped in between does nothing.
    void chooseAndWait(int tag) {
        const uint64_t tappedAt = driver->frames();
        ASSERT_TRUE(driver->tap("box" + std::to_string(tag - 9)));
        EXPECT_EQ(page()->getPhase(), MiniGameBoxScene::kOpening);
        EXPECT_EQ(driver->findIncludingHidden("box1"), nullptr) << "the other boxes went";
        std::vector<uint64_t> changedAt;
        int phase = page()->getPhase();
        bool doneTried = false;
        for (int i = 0; i < 400 && page()->getPhase() != MiniGameBoxScene::kDoneEnabled; ++i) {
            if (page()->getPhase() == MiniGameBoxScene::kBanner && !doneTried) {
                doneTried = true;
                ASSERT_TRUE(driver->tap("doneButton"));  // visible, fading in, but not yet taking touches
                ASSERT_NE(page(), nullptr) << "Done does nothing yet";
            } else {
                driver->step();
            }
            if (page()->getPhase() != phase) {
                phase = page()->getPhase();
                changedAt.push_back(driver->frames());
            }
        }
        ASSERT_EQ(changedAt.size(), 3u);
        EXPECT_EQ(changedAt[0] - tappedAt, 1u + 30u) << "the frame the finger was down, then 30 coming to the middle";
        EXPECT_EQ(changedAt[1] - changedAt[0], 30u) << "opening";
        EXPECT_EQ(changedAt[2] - changedAt[1], 120u) << "the banner before Done";
        EXPECT_EQ(fileOf(page()->getOpenedBox()), page()->isWon() ? "xz5.png" : "xz3.png") << "how far it opened";
    }
    bool prizeStored() const { return driver->userDefaults().getBoolForKey(kPrizeKey, false); }

    engine::Scene* under = nullptr;
};

}  // namespace

TEST_F(PrizeBox, ThePrizeBoxOpensFullyShowsThePrizeStoresItsFlagAndDoneClosesTwoScenes) {
    struct Case { int boxes; float x[3]; };
    const Case cases[] = {{1, {0.5f}}, {2, {0.3f, 0.7f}}, {3, {0.25f, 0.5f, 0.75f}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.boxes);
        driver->userDefaults().setBoolForKey(kPrizeKey, false);
        holdRequest();
        engine::Random::seedArc4random(static_cast<uint64_t>(c.boxes));
        openPage(c.boxes);
        MiniGameBoxScene* p = page();
        ASSERT_EQ(p->getBoxItems().size(), static_cast<size_t>(c.boxes));
        const float w = p->getPanel()->getContentSize().width;
        for (int i = 0; i < c.boxes; ++i) {
            EXPECT_EQ(p->getBoxItems()[i]->getTag(), 10 + i);
            EXPECT_FLOAT_EQ(p->getBoxItems()[i]->getPositionX(), c.x[i] * w);
        }
        EXPECT_FALSE(driver->find("doneButton")) << "Done is hidden while a box is chosen";
        chooseAndWait(p->getWinningTag());
        EXPECT_TRUE(p->isWon());
        EXPECT_EQ(fileOf(driver->find("banner")), "congrat.png");
        EXPECT_EQ(fileOf(driver->find("prize")), "game8.png");
        EXPECT_TRUE(prizeStored());
        ASSERT_TRUE(driver->tap("doneButton"));
        driver->step(2);
        EXPECT_EQ(running(), opener) << "the page and the scene under it closed";
        MiniGameService::getInstance()->setPropInfo(nullptr);
    }
}

TEST_F(PrizeBox, AnyOtherBoxShowsSorryStoresNothingAndDoneClosesThePageOnly) {
    for (int boxes : {2, 3}) {
        SCOPED_TRACE(boxes);
        holdRequest();
        openPage(boxes);
        const int other = page()->getWinningTag() == 10 ? 11 : 10;
        chooseAndWait(other);
        EXPECT_FALSE(page()->isWon());
        EXPECT_EQ(fileOf(driver->find("banner")), "sorry.png");
        EXPECT_EQ(driver->findIncludingHidden("prize"), nullptr);
        EXPECT_FALSE(prizeStored());
        MiniGameBoxScene* p = page();
        p->DoneProcess(nullptr);
        p->DoneProcess(nullptr);  // a second Done on the leaving page pops nothing more
        driver->step(2);
        EXPECT_EQ(running(), under);
        engine::Director::getInstance()->popScene();
        driver->step(2);
        MiniGameService::getInstance()->setPropInfo(nullptr);
    }
}

TEST_F(PrizeBox, AWinWithoutARequestShowsNoPrizeAndStoresNothing) {
    openPage(1);
    chooseAndWait(10);
    EXPECT_TRUE(page()->isWon()) << "one box always wins";
    EXPECT_EQ(fileOf(driver->find("banner")), "congrat.png");
    EXPECT_EQ(driver->findIncludingHidden("prize"), nullptr);
    EXPECT_FALSE(prizeStored());
    ASSERT_TRUE(driver->tap("doneButton"));
    driver->step(2);
    EXPECT_EQ(running(), opener);
}

TEST_F(PrizeBox, ThePrizeIsAmongTheFirstThreeBoxesAndNoBoxesMeansOne) {
    struct Case { int boxes; std::set<int> tags; };
    const Case cases[] = {{1, {10}}, {2, {10, 11}}, {3, {10, 11, 12}}, {4, {10, 11, 12}}, {6, {10, 11, 12}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.boxes);
        std::set<int> seen;
        for (int i = 0; i < 200; ++i) seen.insert(MiniGameBoxScene::drawWinningTag(c.boxes));
        EXPECT_EQ(seen, c.tags);
    }
    openPage(0);
    EXPECT_EQ(page()->getBoxCount(), 1);
    EXPECT_EQ(page()->getBoxItems().size(), 1u);
    engine::Director::getInstance()->popToRootScene();
    driver->step(2);
}
