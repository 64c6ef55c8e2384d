// The rating prompt in the overlay scene: when it shows, what it stores, and where each vote goes
// through the Java part (feedback e-mail, thanks, store rating page).
#include "AdModuleFixture.h"
#include "Extension/AdModule/RatingBarService.h"
#include "Framework/NotificationScene.h"
#include "engine/core/MessageBox.h"
#include "engine/core/UserDefault.h"
#include "engine/ext/Menu.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextureCache.h"
#include "engine/ui/Button.h"

namespace {

using platform::JavaValue;
using qp::RatingBarLayer;
using qp::RatingBarService;

// Puts the rating prompt up through RatingBarService, presses its stars and buttons through the
// driver, and checks what each press leaves behind: the layer gone or still up, the strings
// stored, the calls recorded on the Java side and the message boxes raised. The tests share one
// path, which is show, let the card grow, pick stars, then vote or choose later. Stored values
// outlive a prompt and decide whether the next one appears, so the order of shows and votes within
// a test matters.
class RatingPrompt : public AdModuleTest {
protected:
    void SetUp() override {
        AdModuleTest::SetUp();
        configure(false, false, true);
        // The name answered here comes back in the thank-you text that the three-star vote is
        // checked against.
        java().answer("", "getAppName", JavaValue{std::string("Nurse Day")});
    }
    static std::string stored(const char* key) { return engine::UserDefault::getInstance()->getStringForKey(key); }
    RatingBarLayer* prompt() { return RatingBarService::getRatingLayer(); }
    /// Shows the prompt at once and lets the card grow in.
    RatingBarLayer* open() {
        // Forced, because an unforced request is refused once the prompt has been shown, and the
        // vote test opens it five times in a row.
        RatingBarService::showRating(true, 0);
        // With no delay, 0.35 s covers the whole growth of the card, so its buttons are at full
        // size before a tap.
        driver->advance(0.35);
        return prompt();
    }
    void tapStar(int stars) { ASSERT_TRUE(driver->tap("ratingStar" + std::to_string(stars))); }
};

TEST_F(RatingPrompt, ShowsOnceWhileTheRatingPageIsOnAndLaterClosesIt) {
    // The third flag switches the rating page. With it off, a request must leave no layer at all.
    configure(false, false, false);
    RatingBarService::showRating(0.0f);
    EXPECT_EQ(prompt(), nullptr);

    configure(false, false, true);
    RatingBarService::showRating(false, 0.5f);
    RatingBarLayer* layer = prompt();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getParent(), NotificationScene::getInstance());
    EXPECT_EQ(layer->getLocalZOrder(), NotificationScene::kCenterOrder);
    EXPECT_EQ(stored(RatingBarService::kIsShowKey), "1");
    EXPECT_EQ(events(), std::vector<std::string>{"RD_ShowReviewDialog"});
    // Indexes start at 0, so 4 means five stars are chosen before the player touches anything.
    EXPECT_EQ(layer->getSelectedIndex(), 4);

    // Not twice at once; not again unforced once shown.
    RatingBarService::showRating(true, 0);
    // Even a forced request keeps the layer already up, and no second show event is sent.
    EXPECT_EQ(prompt(), layer);
    EXPECT_EQ(events().size(), 1u);

    // The card waits for the delay, then bounces in while the layer darkens.
    driver->advance(0.45);
    // 0.45 s is still inside the 0.5 s delay. The next 0.4 s brings the total to 0.85 s, which
    // leaves 0.35 s for the growth.
    EXPECT_EQ(layer->getCard()->getScale(), 0);
    driver->advance(0.4);
    EXPECT_FLOAT_EQ(layer->getCard()->getScale(), 1.0f);
    EXPECT_EQ(layer->getOpacity(), RatingBarLayer::kShownOpacity);

    // Events are read from the recorded Java calls, so clearing them drops the show event and
    // leaves just what the button sends.
    java().clearCalls();
    ASSERT_TRUE(driver->tap("ratingLaterButton"));
    EXPECT_EQ(prompt(), nullptr);
    EXPECT_EQ(events(), std::vector<std::string>{"RD_LaterBtnClickOnReviewDialog"});
    // The layer is gone, so it is the stored shown flag that turns this unforced request down.
    RatingBarService::showRating(false, 0);
    EXPECT_EQ(prompt(), nullptr);
}

TEST_F(RatingPrompt, EachVoteGoesWhereItsStarsSay) {
    struct Row {
        int stars;  // 0: the initial five
        const char* javaCall;
        bool thanks;
        const char* notNow;
        std::vector<std::string> events;
    };
    // One or two stars leave the not-now value unset, so the prompt may return; three or more
    // store "1". Where a vote has an event of its own, that event comes before the vote button's.
    const Row rows[] = {
        {1, "sendRatingEmail", false, "", {"RD_VoteBtnClickOnReviewDialog"}},
        {2, "sendRatingEmail", false, "", {"RD_VoteBtnClickOnReviewDialog"}},
        {3, nullptr, true, "1", {"RD_ThirdStarsRecived", "RD_VoteBtnClickOnReviewDialog"}},
        {4, "gotoRateApp", false, "1", {"RD_HighStarGotoAppStore", "RD_VoteBtnClickOnReviewDialog"}},
        {0, "gotoRateApp", false, "1", {"RD_HighStarGotoAppStore", "RD_VoteBtnClickOnReviewDialog"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE("stars " + std::to_string(row.stars));
        // Reset for each row. Otherwise the "1" left by the three-star row would let the later
        // rows pass without storing theirs.
        engine::UserDefault::getInstance()->setStringForKey(RatingBarService::kNotNowKey, "");
        engine::MessageBoxRecorder::clear();
        RatingBarLayer* layer = open();
        ASSERT_NE(layer, nullptr);
        // A row with 0 stars taps none, so the vote goes out with the five stars chosen at the
        // start.
        if (row.stars > 0) {
            tapStar(row.stars);
            EXPECT_EQ(layer->getSelectedIndex(), row.stars - 1);
            EXPECT_TRUE(layer->getFace()->isVisible());
            // Two stars give index 1, so the second face must show, with stars 0 and 1 filled and
            // 2 to 4 empty.
            EXPECT_EQ(layer->getFace()->getTexture(),
                      engine::TextureCache::getInstance()->addImage(layer->getFaces()[row.stars - 1]));
            for (int i = 0; i < RatingBarLayer::kStarCount; ++i) {
                engine::Node* filled =
                    layer->getStarMenu()->getChildByTag(i)->getChildByTag(RatingBarLayer::kFilledStarTag);
                EXPECT_EQ(filled->isVisible(), i < row.stars) << "star " << i;
            }
        }
        java().clearCalls();
        ASSERT_TRUE(driver->tap("ratingVoteButton"));
        EXPECT_EQ(prompt(), nullptr);
        // Both calls are counted in each row, so a vote that went to the wrong place fails too.
        // The null test comes first because a string cannot be built from the three-star row's
        // null.
        for (const char* call : {"sendRatingEmail", "gotoRateApp"})
            EXPECT_EQ(java().countCalls(call), row.javaCall && std::string(row.javaCall) == call ? 1u : 0u) << call;
        const auto boxes = engine::MessageBoxRecorder::records();
        if (row.thanks) {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].text, "Thanks for you feedback on Nurse Day!");
            EXPECT_EQ(boxes[0].title, "Thank You!");
        } else {
            EXPECT_TRUE(boxes.empty());
        }
        EXPECT_EQ(stored(RatingBarService::kNotNowKey), row.notNow);
        EXPECT_EQ(driver->userDefaults().getStringForKey(RatingBarService::kNotNowKey), row.notNow);
        EXPECT_EQ(events(), row.events);
    }
}

TEST_F(RatingPrompt, ComesBackUntilThePlayerVotesThreeStarsOrMore) {
    EXPECT_TRUE(RatingBarService::isNotNow());
    open();
    tapStar(2);
    ASSERT_TRUE(driver->tap("ratingVoteButton"));
    EXPECT_TRUE(RatingBarService::isNotNow());

    // The form with just a delay goes by isNotNow: it shows again after two stars, though the
    // prompt was up before, and stays away after five.
    RatingBarService::showRating(0.2f);
    ASSERT_NE(prompt(), nullptr);
    // A 0.2 s delay and 0.35 s of growth make 0.55 s, so the stars are ready to tap at 0.6 s.
    driver->advance(0.6);
    tapStar(5);
    ASSERT_TRUE(driver->tap("ratingVoteButton"));
    EXPECT_FALSE(RatingBarService::isNotNow());

    RatingBarService::showRating(0.2f);
    EXPECT_EQ(prompt(), nullptr);

    // A store that says "0" counts as not voted.
    engine::UserDefault::getInstance()->setStringForKey(RatingBarService::kNotNowKey, "0");
    EXPECT_TRUE(RatingBarService::isNotNow());
}

TEST_F(RatingPrompt, TheCardTakesEveryTouchBelowIt) {
    int heard = 0;
    auto* below = engine::ui::Button::create("rating/ui_vote_1.png");
    below->setPosition(engine::Vec2(20, 20));
    below->addClickEventListener([&heard](engine::Ref*) { ++heard; });
    scene()->addChild(below);
    // This first tap proves the button can be reached, so the unchanged count under the prompt
    // means the touch was taken. The last tap shows that closing the prompt gives touches back.
    driver->tap(engine::Vec2(20, 20));
    ASSERT_EQ(heard, 1);

    open();
    driver->tap(engine::Vec2(20, 20));
    EXPECT_EQ(heard, 1);
    ASSERT_TRUE(driver->tap("ratingLaterButton"));
    driver->tap(engine::Vec2(20, 20));
    EXPECT_EQ(heard, 2);
}

}  // namespace
