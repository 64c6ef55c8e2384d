// The friend-games banner in the overlay scene, driven by the Java part's answers: which ad shows, where
// the icon rests, the slide in and out, the tap that opens the promoted game, and the stickee requests.
#include "AdModuleFixture.h"
#include "Extension/AdModule/FriendGameAdService.h"
#include "Framework/NotificationScene.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextureCache.h"
#include "engine/ui/Button.h"

namespace {

using qp::FriendGameAdLayer;
using qp::FriendGameAdService;
using platform::JavaValue;

// Drives the friend-games banner through its service and checks what the player and the Java part
// would see. A test sets the switches, scripts the Java answers, calls showAD, then reads the
// layer, its icon and the recorded Java calls. Switches and answers must be in place before
// showAD, because the ad is chosen during that call. The layer and icon are looked up afresh
// through the service each time, and slides and frames are sampled by advancing the driver's
// clock.
class FriendGameBanner : public AdModuleTest {
protected:
    void SetUp() override {
        AdModuleTest::SetUp();
        // The first switch turns friend games on and the second the stickee ad; tests that must
        // rule one out call configure again.
        configure(true, true, false);
    }
    /// What the Java part answers: the game it offers, whether it has a friend-game ad, a stickee ad.
    void javaOffers(int game, bool friendAd, bool stickee) {
        // One set of answers serves repeated showAD calls, which the position table at the end
        // relies on.
        java().answer("", "getCurrentFriendGamesType", JavaValue{game});
        java().answer("", "isFriendGamesHasAd", JavaValue{friendAd});
        java().answer("", "isStickeeReady", JavaValue{stickee});
    }
    static FriendGameAdService* service() { return qp::Singleton<FriendGameAdService>::getInstance(); }
    // Null until the first showAD(true); a hide before that creates no layer.
    FriendGameAdLayer* banner() { return service()->getAdLayer(); }
    // Null both without a layer and when the layer has no friend-game icon, so check banner()
    // first where the difference matters.
    engine::Sprite* icon() { return banner() ? banner()->getAdIconSprite() : nullptr; }

    /// The stickee requests so far, as (show, position).
    std::vector<std::pair<bool, int>> stickeeRequests() {
        // Keeps the order of the calls. A missing argument or one of another type throws, so a
        // changed signature fails the test instead of being misread.
        std::vector<std::pair<bool, int>> out;
        for (const auto& call : java().callsTo("showMCAdStickee"))
            out.emplace_back(std::get<bool>(call.arguments.at(0)), std::get<int32_t>(call.arguments.at(1)));
        return out;
    }
    bool iconShows(const std::string& file) {
        // Compares texture pointers, which works because the cache hands back the same texture for
        // the same file.
        return icon() && icon()->getTexture() == engine::TextureCache::getInstance()->addImage(file);
    }
};

TEST_F(FriendGameBanner, AFriendGameSlidesInSparklesAnimatesAndOpensOnATap) {
    javaOffers(FriendGameAdService::kGameDentist, true, false);
    service()->showAD(true, FriendGameAdService::kRightTop);

    ASSERT_NE(banner(), nullptr);
    EXPECT_EQ(banner()->getParent(), NotificationScene::getInstance());
    EXPECT_TRUE(banner()->getbShow());
    EXPECT_EQ(banner()->getShowingAdType(), FriendGameAdService::kAdFriendGame);
    EXPECT_EQ(banner()->getFrameCount(), 8);
    ASSERT_NE(icon(), nullptr);
    // Whole pixels, so the divisions below drop the remainder: a width of 100 would give x 320 -
    // 33 = 287 at rest and 320 + 50 = 370 when out.
    const int w = static_cast<int>(icon()->getContentSize().width);
    EXPECT_EQ(banner()->getStartPos(), engine::Vec2(320 - w / 3, 0.8f * 480));
    EXPECT_EQ(banner()->getEndPos(), engine::Vec2(320 + w / 2, 0.8f * 480));
    EXPECT_FALSE(icon()->isVisible());
    // Showing a friend game also sends one stickee hide, and it carries position 0 rather than the
    // 5 of right top.
    EXPECT_EQ(stickeeRequests(), (std::vector<std::pair<bool, int>>{{false, 0}}));
    EXPECT_EQ(events(), std::vector<std::string>{"WillShowAdGame:DentistOffice"});

    // 0.8 s later it shows with the sparkle, then the game's frames run.
    driver->advance(0.75);
    EXPECT_FALSE(icon()->isVisible());
    // 0.75 + 0.1 = 0.85 s, so the two checks enclose the 0.8 s delay with 0.05 s to spare on each
    // side.
    driver->advance(0.1);
    EXPECT_TRUE(icon()->isVisible());
    EXPECT_TRUE(iconShows("fgames/effect1.png"));
    EXPECT_EQ(icon()->getPosition(), banner()->getStartPos());
    driver->advance(0.4);
    // Either frame passes, so the test does not fix the phase of the animation.
    EXPECT_TRUE(iconShows("fgames/dentist_1.png") || iconShows("fgames/dentist_2.png"));

    // Shown again with the same ad: no second slide-in.
    service()->showAD(true, FriendGameAdService::kRightTop);
    // Still the single event of the first show.
    EXPECT_EQ(events().size(), 1u);
    EXPECT_TRUE(icon()->isVisible());

    // A tap opens the promoted game and slides the icon out; a second tap opens nothing more.
    java().clearCalls();
    driver->tap(host::Driver::centreOf(banner()->getButton()));
    EXPECT_FALSE(banner()->getbShow());
    ASSERT_EQ(java().countCalls("openFriendGamesAdType"), 1u);
    EXPECT_EQ(java().callsTo("openFriendGamesAdType")[0].arguments, std::vector<JavaValue>{JavaValue{2}});
    // clearCalls emptied the events too, so the earlier WillShowAdGame is gone.
    EXPECT_EQ(events(), std::vector<std::string>{"ClickAdGame:DentistOffice"});
    // This lands while the icon is still sliding out; the show flag is already false by then.
    driver->tap(host::Driver::centreOf(banner()->getButton()));
    EXPECT_EQ(java().countCalls("openFriendGamesAdType"), 1u);
    driver->advance(0.45);
    EXPECT_FALSE(icon()->isVisible());
    EXPECT_EQ(icon()->getPosition(), banner()->getEndPos());
}

TEST_F(FriendGameBanner, HidingSlidesTheIconOutAndHidingBeforeAnyShowDoesNothing) {
    javaOffers(FriendGameAdService::kGamePetClinic, true, false);
    service()->showAD(false, FriendGameAdService::kLeftBottom);
    EXPECT_EQ(banner(), nullptr);
    EXPECT_EQ(java().countCalls("showMCAdStickee"), 0u);

    service()->showAD(true, FriendGameAdService::kLeftBottom);
    // Long enough for the 0.8 s delay and the sparkle to pass, so the hide meets a resting icon.
    driver->advance(1.5);
    ASSERT_TRUE(icon()->isVisible());
    java().clearCalls();
    service()->showAD(false, FriendGameAdService::kLeftBottom);
    EXPECT_FALSE(banner()->getbShow());
    EXPECT_EQ(stickeeRequests(), (std::vector<std::pair<bool, int>>{{false, 0}}));
    driver->advance(0.45);
    EXPECT_FALSE(icon()->isVisible());
    // The slide out must leave the icon on its first frame, wherever the animation stood.
    EXPECT_TRUE(iconShows("fgames/petclinic_1.png"));

    // Hidden already: another hide asks nothing.
    java().clearCalls();
    service()->showAD(false, FriendGameAdService::kLeftBottom);
    EXPECT_EQ(java().countCalls("showMCAdStickee"), 0u);
}

TEST_F(FriendGameBanner, WithFriendGamesOffAndNoStickeeItStaysHidden) {
    configure(false, false, false);
    javaOffers(FriendGameAdService::kGameBabyCare, true, true);
    service()->showAD(true, FriendGameAdService::kLeftMiddle);
    ASSERT_NE(banner(), nullptr);
    EXPECT_FALSE(banner()->getbShow());
    // The Java part offers both ads here, so it is the switches alone that rule them out.
    EXPECT_EQ(banner()->getShowingAdType(), FriendGameAdService::kAdNone);
    EXPECT_EQ(icon(), nullptr);
    // The switches answer without asking the Java part.
    EXPECT_EQ(java().countCalls("getCurrentFriendGamesType"), 0u);
    EXPECT_EQ(java().countCalls("isStickeeReady"), 0u);
    EXPECT_EQ(java().countCalls("showMCAdStickee"), 0u);
    EXPECT_TRUE(events().empty());

    // The same when the Java part offers a game we have no icon for.
    configure(true, false, false);
    javaOffers(7, true, false);
    // A friend ad is reported, but game 7 has no icon and the stickee switch is off, so no ad is
    // left to show.
    service()->showAD(true, FriendGameAdService::kLeftMiddle);
    EXPECT_FALSE(banner()->getbShow());
    EXPECT_EQ(icon(), nullptr);
    EXPECT_TRUE(events().empty());
}

TEST_F(FriendGameBanner, TheStickeeAdGoesThroughTheJavaPart) {
    javaOffers(FriendGameAdService::kGameNone, false, true);
    service()->showAD(true, FriendGameAdService::kRightMiddle);
    EXPECT_TRUE(banner()->getbShow());
    EXPECT_EQ(banner()->getShowingAdType(), FriendGameAdService::kAdStickee);
    EXPECT_EQ(icon(), nullptr);
    service()->showAD(false, FriendGameAdService::kRightMiddle);
    EXPECT_FALSE(banner()->getbShow());
    // Show and hide both carry the position asked for, 3 being right middle.
    EXPECT_EQ(stickeeRequests(), (std::vector<std::pair<bool, int>>{{true, 3}, {false, 3}}));
}

TEST_F(FriendGameBanner, WithBothAdsTheFriendGameRateDecides) {
    javaOffers(FriendGameAdService::kGameBabyCare, true, true);
    configure(true, true, false, 1.0f);  // r < 1 always
    service()->showAD(true, FriendGameAdService::kLeftTop);
    EXPECT_EQ(banner()->getShowingAdType(), FriendGameAdService::kAdFriendGame);
    EXPECT_EQ(events(), std::vector<std::string>{"WillShowAdGame:BabyCare"});

    // Now the stickee ad wins: the icon slides out and the stickee request goes out.
    configure(true, true, false, 0.0f);
    java().clearCalls();
    // The banner is already up, so this show changes the ad in place; at rate 0 the friend game
    // cannot win the draw.
    service()->showAD(true, FriendGameAdService::kLeftTop);
    EXPECT_EQ(banner()->getShowingAdType(), FriendGameAdService::kAdStickee);
    EXPECT_EQ(stickeeRequests(), (std::vector<std::pair<bool, int>>{{true, 4}}));
    driver->advance(0.45);
    EXPECT_FALSE(icon()->isVisible());
}

TEST_F(FriendGameBanner, TheIconRestsASixthBeyondItsEdge) {
    javaOffers(FriendGameAdService::kGamePetClinic, true, false);
    struct Row {
        int pos;
        bool right;
        float height;
    };
    // Even positions lie left and odd ones right, with each pair higher than the last. 9 and -1
    // are out of range and must fall back to left middle, the same place as position 2.
    const Row rows[] = {{0, false, 0.2f}, {1, true, 0.2f}, {2, false, 0.5f}, {3, true, 0.5f},
                        {4, false, 0.8f}, {5, true, 0.8f}, {9, false, 0.5f}, {-1, false, 0.5f}};
    for (const Row& row : rows) {
        // A show of the ad already up starts no second slide-in, so each row needs a hide first.
        // For the first row there is no layer yet and the hide does nothing.
        service()->showAD(false, FriendGameAdService::kLeftBottom);
        service()->showAD(true, static_cast<FriendGameAdService::ADPosition>(row.pos));
        ASSERT_NE(icon(), nullptr);
        // The centre rests w / 3 inside the edge while half the icon is w / 2, so about w / 6
        // hangs outside: at width 90 the centre is at 30 and the left side at -15. Slid out, the
        // centre is w / 2 beyond the edge and the icon just clears the screen.
        const int w = static_cast<int>(icon()->getContentSize().width);
        const float y = row.height * 480;
        const engine::Vec2 start = row.right ? engine::Vec2(320 - w / 3, y) : engine::Vec2(w / 3, y);
        const engine::Vec2 end = row.right ? engine::Vec2(320 + w / 2, y) : engine::Vec2(-(w / 2), y);
        EXPECT_EQ(banner()->getStartPos(), start) << "position " << row.pos;
        EXPECT_EQ(banner()->getEndPos(), end) << "position " << row.pos;
    }
}

}  // namespace
