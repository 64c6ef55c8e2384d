// The gift box played through the driver: the key drops into the box drawn from the clock's seed, the
// circle spins, and the player taps the right box (found, done) or a wrong one (retry, same box).
#include <set>

#include "AdModuleFixture.h"
#include "Extension/AdModule/GiftBoxLayer.h"
#include "engine/core/Clock.h"
#include "engine/core/Random.h"
#include "engine/layout/Timeline.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextureCache.h"
#include "engine/ui/Text.h"
#include "engine/ui/Button.h"

namespace {

struct Delegate : GiftBoxLayerDelegate {
    void giftBoxFound() override { ++found; }
    int found = 0;
};

/// The draws of a layer that entered at the driver's fixed clock now: the box, then the spin steps of
/// each round. The generator is left where the layer's entry left it.
struct Draws {
    Draws() {
        const int64_t now = engine::Clock::nowMicroseconds();
        const long seed = static_cast<long>((now / 1000000) * 1000 + (now % 1000000) / 1000);
        engine::Random::srand48(seed);
        box = static_cast<int>(2 * unit() + 1);
        firstSpin = static_cast<int>(2 * unit() + 8);
        secondSpin = static_cast<int>(2 * unit() + 8);
        engine::Random::srand48(seed);
        unit();
    }
    static double unit() { return static_cast<double>(engine::Random::lrand48()) / 2147483648.0; }
    int box = 0, firstSpin = 0, secondSpin = 0;
};

class GiftBox : public AdModuleTest {
protected:
    void SetUp() override {
        AdModuleTest::SetUp();
        layer = GiftBoxLayer::createWithLayout();
        ASSERT_NE(layer, nullptr);
        layer->setDelegate(&delegate);
        layer->setHideEndCallback([this] { ++hideEnds; });
        scene()->addChild(layer);
        driver->step();
        draws = Draws();
    }

    engine::Node* circle() { return layer->getChildByName("content")->getChildByName("circle"); }
    engine::Node* boxNode(int tag) { return circle()->getChildByTag(tag); }
    engine::Node* part(int tag, const char* name) { return boxNode(tag)->getChildByName(name); }
    /// Which of the three box pictures a box shows ("" for none of them).
    std::string picture(int tag) {
        auto* sprite = static_cast<engine::Sprite*>(part(tag, "box"));
        for (const char* file : {GiftBoxLayer::kBoxClosed, GiftBoxLayer::kBoxOpening, GiftBoxLayer::kBoxOpen})
            if (sprite->getTexture() == engine::TextureCache::getInstance()->addImage(file)) return file;
        return "";
    }
    /// Taps the middle of a box as it stands on the screen now.
    void tapBox(int tag) { driver->tap(host::Driver::centreOf(part(tag, "box"))); }
    bool visible(const char* name) {
        engine::Node* node = driver->findIncludingHidden(name);
        return node && node->isVisible();
    }
    /// "show" (0.25 s), the drop (1.6 s) and `steps` spin steps of 0.3 s, and a frame.
    void playToTheEndOfTheSpin(int steps) { driver->advance(0.25 + 1.6 + 0.3 * steps + 0.05); }

    GiftBoxLayer* layer = nullptr;
    Draws draws;
    Delegate delegate;
    int hideEnds = 0;
};

TEST_F(GiftBox, IsBuiltFromItsLayoutAndWaitsInvisibleForShow) {
    EXPECT_FALSE(layer->isVisible());
    EXPECT_EQ(layer->getGiftBoxNumber(), draws.box);
    EXPECT_EQ(driver->findIncludingHidden("TopPanel")->getContentSize().height, 0);
    ASSERT_NE(layer->getTimeline(), nullptr);
    for (const char* animation : {"show", "close", "popDone", "popRetry"})
        EXPECT_TRUE(layer->getTimeline()->isAnimationInfoExists(animation)) << animation;
    EXPECT_EQ(layer->getCloseButton(), driver->findIncludingHidden("closeButton"));

    // The box with the key is box 1 or box 2, never box 3; a round spins 8 or 9 steps.
    std::set<int> boxes, steps;
    for (long seed = 1; seed <= 64; ++seed) {
        engine::Random::srand48(seed);
        layer->randGift();
        boxes.insert(layer->getGiftBoxNumber());
        steps.insert(layer->randRotate());
    }
    EXPECT_EQ(boxes, (std::set<int>{1, 2}));
    EXPECT_EQ(steps, (std::set<int>{8, 9}));

    layer->setText("Find the star!");
    EXPECT_EQ(static_cast<engine::ui::Text*>(driver->findIncludingHidden("title"))->getString(), "Find the star!");
}

TEST_F(GiftBox, TheRightBoxFindsTheKeyAndDoneCloses) {
    const int key = draws.box;
    layer->show();
    EXPECT_TRUE(layer->isVisible());
    EXPECT_FALSE(visible("doneButton"));
    EXPECT_TRUE(visible("closeButton"));

    // The key drops in: its box open, the key above it, then down and fading.
    driver->advance(0.25 + 0.05);
    EXPECT_EQ(picture(key), GiftBoxLayer::kBoxOpen);
    EXPECT_TRUE(part(key, "key")->isVisible());
    EXPECT_TRUE(part(key, "cover")->isVisible());
    tapBox(key);  // taps during the drop are not heard
    EXPECT_EQ(delegate.found, 0);
    driver->advance(1.6);
    for (int tag = 1; tag <= 3; ++tag) EXPECT_EQ(picture(tag), GiftBoxLayer::kBoxClosed) << tag;
    EXPECT_FALSE(part(key, "cover")->isVisible());

    // The spin: the circle turns 120 degrees a step, the boxes back, so they stay upright.
    EXPECT_FALSE(layer->isTouchReady());
    tapBox(key);  // nor during the spin
    EXPECT_EQ(delegate.found, 0);
    driver->advance(0.3 * draws.firstSpin);
    ASSERT_TRUE(layer->isTouchReady());
    EXPECT_NEAR(circle()->getRotation(), 120.0f * draws.firstSpin, 0.01);
    for (int tag = 1; tag <= 3; ++tag) EXPECT_NEAR(boxNode(tag)->getRotation(), -120.0f * draws.firstSpin, 0.01);

    tapBox(key);
    EXPECT_EQ(delegate.found, 1);
    EXPECT_TRUE(layer->isFound());
    EXPECT_FALSE(visible("closeButton"));
    EXPECT_FALSE(layer->isTouchReady());
    tapBox(key);  // a second tap is not heard
    EXPECT_EQ(delegate.found, 1);

    // The key comes out; then the done button pops up.
    EXPECT_EQ(picture(key), GiftBoxLayer::kBoxOpen);
    for (int tag = 1; tag <= 3; ++tag)
        if (tag != key) {
            EXPECT_EQ(picture(tag), GiftBoxLayer::kBoxOpening) << tag;
        }
    driver->advance(0.65);
    EXPECT_TRUE(visible("doneButton"));
    EXPECT_FALSE(visible("retryButton"));
    EXPECT_EQ(layer->getTimeline()->getPlayingAnimation(), "popDone");

    ASSERT_TRUE(driver->tap("doneButton"));
    driver->advance(0.3);
    EXPECT_FALSE(layer->isVisible());
    EXPECT_EQ(hideEnds, 1);
    EXPECT_EQ(circle()->getRotation(), 0);
}

TEST_F(GiftBox, AWrongBoxOffersARetryOfTheSameBox) {
    const int key = draws.box;
    const int wrong = key == 1 ? 3 : 1;
    layer->show();
    playToTheEndOfTheSpin(draws.firstSpin);
    ASSERT_TRUE(layer->isTouchReady());

    tapBox(wrong);
    EXPECT_EQ(delegate.found, 0);
    EXPECT_FALSE(layer->isFound());
    EXPECT_TRUE(visible("retryButton"));
    EXPECT_TRUE(visible("closeButton"));
    EXPECT_EQ(layer->getTimeline()->getPlayingAnimation(), "popRetry");
    EXPECT_EQ(picture(key), GiftBoxLayer::kBoxOpen);  // the key shows where it was
    driver->advance(0.65);
    EXPECT_FALSE(visible("doneButton"));

    // The retry drops the key into the same box and spins again, a new number of steps.
    ASSERT_TRUE(driver->tap("retryButton"));
    EXPECT_FALSE(visible("retryButton"));
    EXPECT_EQ(layer->getGiftBoxNumber(), key);
    driver->advance(1.6 + 0.3 * draws.secondSpin + 0.05);
    ASSERT_TRUE(layer->isTouchReady());
    EXPECT_NEAR(circle()->getRotation(), 120.0f * (draws.firstSpin + draws.secondSpin), 0.01);

    tapBox(key);
    EXPECT_EQ(delegate.found, 1);
    driver->advance(0.65);
    EXPECT_TRUE(visible("doneButton"));
}

TEST_F(GiftBox, ClosingMidSpinStopsTheRoundAndAShowStartsAFreshOne) {
    layer->show();
    driver->advance(0.25 + 1.6 + 0.45);  // one and a half steps into the spin
    ASSERT_NE(circle()->getRotation(), 0);

    ASSERT_TRUE(driver->tap("closeButton"));
    EXPECT_EQ(circle()->getRotation(), 0);
    for (int tag = 1; tag <= 3; ++tag) {
        EXPECT_EQ(boxNode(tag)->getRotation(), 0);
        EXPECT_EQ(boxNode(tag)->getNumberOfRunningActions(), 0u);
    }
    EXPECT_EQ(circle()->getNumberOfRunningActions(), 0u);
    driver->advance(3.0);
    EXPECT_FALSE(layer->isVisible());
    EXPECT_EQ(hideEnds, 1);
    EXPECT_FALSE(layer->isTouchReady());  // the stopped spin never ends

    // Shown again: same box, a whole new round; the drop does not take taps.
    layer->show();
    EXPECT_EQ(layer->getGiftBoxNumber(), draws.box);
    driver->advance(0.5);
    tapBox(draws.box);
    EXPECT_EQ(delegate.found, 0);
    driver->advance(1.6 + 0.3 * 9);
    ASSERT_TRUE(layer->isTouchReady());
    tapBox(draws.box);
    EXPECT_EQ(delegate.found, 1);
}

TEST_F(GiftBox, WithoutDelegateOrHideEndCallbackItLogsInsteadOfFailing) {
    layer->setDelegate(nullptr);
    layer->setHideEndCallback({});
    layer->show();
    playToTheEndOfTheSpin(draws.firstSpin);
    tapBox(draws.box);
    EXPECT_TRUE(layer->isFound());
    EXPECT_TRUE(driver->logContains("gift box: the key was found with no delegate to tell"));
    driver->advance(0.65);
    ASSERT_TRUE(driver->tap("doneButton"));
    driver->advance(0.3);
    EXPECT_FALSE(layer->isVisible());
    EXPECT_TRUE(driver->logContains("gift box: closed without a hide-end callback"));
}

TEST_F(GiftBox, AShowBeforeTheFirstEntryWaitsForIt) {
    GiftBoxLayer* early = GiftBoxLayer::createWithLayout();
    ASSERT_NE(early, nullptr);
    early->show();
    scene()->addChild(early);
    driver->step();
    EXPECT_TRUE(early->isVisible());
    EXPECT_EQ(early->getTimeline()->getPlayingAnimation(), "show");
}

}  // namespace
