// The common bar: its gem fly-in after a paid video, its counter, its buttons.
#include <algorithm>
#include <cctype>
#include <set>
#include <string>
#include <vector>

#include "App/GameDiamondService.h"
#include "App/JSBCommonFunctions.h"
#include "Framework/QPCSLoader.h"
#include "MiniGames/MiniGameMainPage.h"
#include "ScenePlay.h"
#include "UICommon/CommonUILayer.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/EventDispatcher.h"
#include "engine/render/Label.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "platform/analytics/AnalyticsRecord.h"

namespace {

// Puts a single bar, loaded from its layout file, into an empty scene. The tests change the wallet
// first and then send the event that follows a paid video, so the bar finds a difference between
// its counter and the wallet.
class CommonBar : public ScenePlay {
protected:
    void SetUp() override {
        // The hooks are shared by all bars in the process, so a copy is kept here and put back in
        // TearDown; otherwise one test's hooks would leak into the next.
        savedHooks = CommonUILayer::hooks();
        CommonUILayer::hooks() = {};  // the bar alone, without what the reward features hang on it
        launch([this] {
            engine::Scene* scene = engine::Scene::create();
            bar = dynamic_cast<CommonUILayer*>(qp::QPCSLoader::createNode(
                CommonUILayer::kLayoutFile, engine::Director::getInstance()->getWinSize()));
            // If the layout fails to load, or its root is no CommonUILayer, the cast gives null
            // and the scene stays empty; the assertion after launch then reports it.
            if (bar) scene->addChild(bar);
            return scene;
        });
        ASSERT_NE(bar, nullptr);
        ASSERT_NE(bar->getTopCenterPanel(), nullptr);
    }
    void TearDown() override { CommonUILayer::hooks() = savedHooks; }  // the library's own, for the next test

    CommonUILayer::Hooks savedHooks;
    static GameDiamondService* wallet() { return GameDiamondService::getInstance(); }
    // Sends the event and nothing more: it pays no diamonds, so a test that expects gems must call
    // addDiamond beforehand.
    static void paidVideo() {
        engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(
            CommonUILayer::kDiamondAnimationEvent);
    }
    std::string counter() const {
        auto* text = dynamic_cast<engine::ui::Text*>(driver->findIncludingHidden("diamondValue"));
        // The fallback text makes a missing counter fail a comparison with a readable message
        // instead of crashing the test.
        return text ? text->getString() : "(none)";
    }
    std::vector<engine::Node*> gems() const {
        std::vector<engine::Node*> out;
        for (engine::Node* child : bar->getTopCenterPanel()->getChildren())
            if (child->getName() == "FlyDiamondNode") out.push_back(child);
        return out;
    }
    engine::Label* rewardLabel() const {
        return dynamic_cast<engine::Label*>(
            bar->getTopCenterPanel()->getChildByName(CommonUILayer::kRewardLabelName));
    }

    /// What a fly-in did, frame by frame, over `seconds` after the event.
    struct FlyIn {
        std::vector<double> gemTimes;     // when each gem appeared, seconds after the event
        std::string label;                // the reward label's text ("" when none showed)
        // Stays -1 when no label appeared, a value that no real time since the event can take.
        double labelTime = -1;
        std::vector<std::string> counts;  // the counter on every frame
    };
    // Sends the event, then steps frame by frame and samples the bar after each step. The set of
    // known nodes gives a gem one entry in gemTimes although it is seen on many frames, and the
    // label is recorded at its first sighting.
    FlyIn watch(double seconds) {
        FlyIn seen;
        std::set<engine::Node*> known;
        const double start = driver->seconds();
        paidVideo();
        while (driver->seconds() - start < seconds) {
            driver->step();
            const double t = driver->seconds() - start;
            for (engine::Node* gem : gems())
                if (known.insert(gem).second) seen.gemTimes.push_back(t);
            if (engine::Label* label = rewardLabel(); label && seen.label.empty()) {
                seen.label = label->getString();
                seen.labelTime = t;
            }
            seen.counts.push_back(counter());
        }
        return seen;
    }

    CommonUILayer* bar = nullptr;
};

// Accepts digits alone, so an empty text, a minus sign or a decimal point such as "12.5" is
// refused.
bool wholeNumber(const std::string& s) {
    if (s.empty()) return false;
    for (char c : s)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

TEST_F(CommonBar, ARewardFliesOneGemMoreThanItsStepsAndCountsUpToTheWallet) {
    struct Row {
        int reward;
        const char* label;
        size_t gems;
        double gap;
    };
    // A reward of 5 takes 5 steps and so 6 gems; a reward of 100 takes 30 steps and so 31 gems at
    // a shorter interval. Either way the gems are spread over 0.6 s: 5 x 0.12 or 30 x 0.02.
    for (const Row& row : {Row{5, "+5", 6, 0.12}, Row{100, "+100", 31, 0.02}}) {
        SCOPED_TRACE(row.reward);
        const int before = wallet()->getDiamondCount();
        // The second row starts from the wallet the first one left, so the counter must have
        // caught up before a new reward is added.
        ASSERT_EQ(counter(), std::to_string(before));
        wallet()->addDiamond(row.reward);

        const FlyIn seen = watch(3.0);
        EXPECT_EQ(seen.label, row.label);
        EXPECT_NEAR(seen.labelTime, 0.3, 0.02);
        ASSERT_EQ(seen.gemTimes.size(), row.gems);
        // The first gem comes one interval after the label, at 0.42 s for the small reward and
        // 0.32 s for the large one.
        EXPECT_NEAR(seen.gemTimes.front(), 0.3 + row.gap, 0.02);
        // A timer fires on the first frame at or past its time and keeps its phase, so at 60 frames a
        // second a gap is the interval rounded to a whole frame either way, and the gaps add up to the
        // intervals.
        for (size_t i = 1; i < seen.gemTimes.size(); ++i) {
            const double gap = seen.gemTimes[i] - seen.gemTimes[i - 1];
            EXPECT_GT(gap, row.gap - 1.0 / 60) << "gem " << i;
            EXPECT_LT(gap, row.gap + 1.0 / 60) << "gem " << i;
        }
        EXPECT_NEAR(seen.gemTimes.back() - seen.gemTimes.front(), row.gap * double(row.gems - 1), 1.0 / 60);

        // The counter holds until 1.5 s after the label, then counts in whole numbers to the wallet.
        int previous = before;
        for (size_t frame = 0; frame < seen.counts.size(); ++frame) {
            const std::string& shown = seen.counts[frame];
            // This must stop the test, because std::stoi would throw on a text without digits,
            // such as the "(none)" of a missing counter.
            ASSERT_TRUE(wholeNumber(shown)) << shown;
            const int value = std::stoi(shown);
            EXPECT_GE(value, previous);
            previous = value;
            // Entry 0 was sampled after the first step, so an entry's time is (frame + 1) / 60.
            // The counter must hold up to entry 106, at about 1.783 s; the small margin keeps
            // rounding from pulling in entry 107, which falls on 1.8 s itself.
            if ((frame + 1) / 60.0 < 0.3 + 1.5 - 1e-6) {
                EXPECT_EQ(value, before) << "frame " << frame;
            }
        }
        EXPECT_EQ(seen.counts.back(), std::to_string(before + row.reward));
        EXPECT_EQ(gems().size(), 0u) << "every gem removes itself";
        EXPECT_EQ(rewardLabel(), nullptr);
    }
}

TEST_F(CommonBar, NothingHappensWhenTheCounterAlreadyShowsTheWalletOrMore) {
    // With 0 the counter equals the wallet, and with -5 it shows five more than the wallet holds;
    // neither leaves anything to count up to.
    for (int change : {0, -5}) {
        SCOPED_TRACE(change);
        const std::string shown = counter();
        wallet()->addDiamond(change);
        const FlyIn seen = watch(3.0);
        EXPECT_TRUE(seen.gemTimes.empty());
        EXPECT_TRUE(seen.label.empty());
        EXPECT_EQ(counter(), shown) << "not even the counter moves";
        EXPECT_EQ(bar->getNumberOfRunningActions(), 1u) << "only the bar's own timeline";
    }
}

TEST_F(CommonBar, ABarUnderAPushedSceneDoesNotAnimate) {
    engine::Director::getInstance()->pushScene(engine::Scene::create());
    driver->step();
    // The reward creates a real difference to animate. Without it the bar would stay still for the
    // reason tested above, and being covered would prove nothing.
    wallet()->addDiamond(5);
    paidVideo();
    driver->advance(1.0);
    EXPECT_TRUE(gems().empty());
    EXPECT_EQ(rewardLabel(), nullptr);
}

TEST_F(CommonBar, TheArcadeButtonPushesTheArcadeAndTheCoinButtonOpensTheAlertHook) {
    int alerts = 0;
    CommonUILayer::hooks().openDiamondAlert = [&](CommonUILayer* from) {
        EXPECT_EQ(from, bar);
        ++alerts;
    };
    ASSERT_TRUE(driver->tap("addButton"));
    EXPECT_EQ(alerts, 1);

    // Set to false first, so that the true read after the tap must come from the button.
    JSBCommonFunctions::getInstance()->setMopubBanner(false);
    ASSERT_TRUE(driver->tap("miniButton"));
    driver->step();
    EXPECT_TRUE(top<MiniGameMainPage>() != nullptr) << "the arcade is pushed over the scene";
    EXPECT_TRUE(JSBCommonFunctions::getInstance()->getMopubBanner());
    bool reported = false;
    for (const auto& call : driver->analytics().callsOf("onEvent"))
        reported |= call.name == "Game_MiniGameMain" && call.values.count("ShowTime") &&
                    call.values.at("ShowTime") == "FromGameScene";
    EXPECT_TRUE(reported);
    const auto effects = driver->audio().getPlayedEffects();
    // One touch sound for each of the two buttons tapped.
    EXPECT_EQ(std::count(effects.begin(), effects.end(), "sound/touch.mp3"), 2);
}

TEST_F(CommonBar, TheShopIsHiddenAndTheDailyBonusIconSitsOnTheCoinButton) {
    EXPECT_FALSE(driver->findIncludingHidden("shopButton")->isVisible());
    EXPECT_EQ(bar->getDailyBonusIcon(), nullptr) << "no icon until the daily bonus is wired";

    // The hook is consulted while a bar is being loaded, so it has to be set before the second bar
    // is created; the first bar, loaded without it, has no icon.
    CommonUILayer::hooks().createDailyBonusIcon = [] {
        engine::Node* icon = engine::Node::create();
        icon->setName("dailyIcon");
        return icon;
    };
    auto* second = dynamic_cast<CommonUILayer*>(qp::QPCSLoader::createNode(CommonUILayer::kLayoutFile));
    ASSERT_NE(second, nullptr);
    engine::Node* icon = second->getDailyBonusIcon();
    ASSERT_NE(icon, nullptr);
    engine::Node* coin = second->getCoinBtn();
    EXPECT_EQ(icon->getParent(), coin->getParent());
    // Under the same parent, a z-order one above the coin button's draws the icon on top of it.
    EXPECT_EQ(icon->getLocalZOrder(), coin->getLocalZOrder() + 1);
    EXPECT_EQ(icon->getPosition(), coin->getPosition() + engine::Vec2(12 * sizeScale, 14 * sizeScale));
}

}  // namespace
