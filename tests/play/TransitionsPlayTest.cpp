// The white fade (push and pop behind white, touches swallowed meanwhile) and the curtain (the swap on
// the closing animation's completion, the end of the transition after the opening one).
#include "Framework/QPSkeletonAnimation.h"
#include "ScenePlay.h"
#include "UICommon/TransitionFadeWithWhite.h"
#include "UICommon/TrasitionCurtainEffectInL.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Layer.h"

namespace {

// A full-window layer that counts the touches it gets and the end of its entering transitions.
class Touchy : public engine::Layer {
public:
    ENGINE_CREATE_FUNC(Touchy)
    bool init() override {
        if (!engine::Layer::init()) return false;
        setTouchMode(TouchMode::ONE_BY_ONE);
        setTouchEnabled(true);
        return true;
    }
    bool onTouchBegan(engine::Touch*, engine::Event*) override {
        ++touches;
        return true;
    }
    void onEnterTransitionDidFinish() override {
        engine::Layer::onEnterTransitionDidFinish();
        ++transitionsFinished;
    }
    static engine::Scene* scene(Touchy** made) {
        *made = create();
        engine::Scene* s = engine::Scene::create();
        s->addChild(*made);
        return s;
    }
    int touches = 0;
    int transitionsFinished = 0;
};

class Transitions : public ScenePlay {
protected:
    void SetUp() override { launch([this] { return Touchy::scene(&first); }); }
    static TransitionFadeWithWhite* fade() { return qp::Singleton<TransitionFadeWithWhite>::getInstance(); }
    bool runs(Touchy* layer) const { return layer && driver->scene() == layer->getParent(); }
    void touch() { driver->tap(engine::Vec2(160, 200)); }
    Touchy* first = nullptr;
};

TEST_F(Transitions, TheWhiteFadeSwallowsTouchesFor0_6sAndPushesAt0_3s) {
    Touchy* game = nullptr;
    ASSERT_TRUE(fade()->pushOrPopScene(Touchy::scene(&game)));
    EXPECT_EQ(driver->audio().getPlayedEffects().back(), "sound/full_game_in.mp3");
    driver->advance(0.05);
    touch();  // each tap takes two frames
    driver->advance(0.15);
    EXPECT_TRUE(runs(first));
    driver->advance(0.11);
    EXPECT_TRUE(runs(game));
    EXPECT_GT(fade()->getWhiteLayer()->getOpacity(), 200);  // still nearly white
    touch();
    driver->advance(0.2);
    EXPECT_EQ(first->touches + game->touches, 0);
    EXPECT_TRUE(fade()->isFading());
    driver->advance(0.1);
    EXPECT_FALSE(fade()->isFading());
    EXPECT_EQ(fade()->getWhiteLayer()->getOpacity(), 0);
    touch();
    EXPECT_EQ(game->touches, 1);
    EXPECT_EQ(first->touches, 0);

    // And back: a pop behind white.
    ASSERT_TRUE(fade()->pushOrPopScene(nullptr));
    EXPECT_EQ(driver->audio().getPlayedEffects().back(), "sound/full_game_out.mp3");
    driver->advance(0.65);
    EXPECT_TRUE(runs(first));
    touch();
    EXPECT_EQ(first->touches, 1);
}

TEST_F(Transitions, TwoWhiteFadePopsWithin0_3sPopTheGameOnly) {
    Touchy* game = nullptr;
    ASSERT_TRUE(fade()->pushOrPopScene(Touchy::scene(&game)));
    driver->advance(0.7);
    ASSERT_TRUE(runs(game));
    ASSERT_EQ(engine::Director::getInstance()->getSceneCount(), 2u);

    // A game that reports its end twice.
    EXPECT_TRUE(fade()->pushOrPopScene(nullptr));
    driver->advance(0.1);
    EXPECT_FALSE(fade()->pushOrPopScene(nullptr));
    EXPECT_TRUE(driver->logContains("white fade: a pop asked for while a fade runs; ignored"));
    driver->advance(1.0);
    EXPECT_TRUE(runs(first));
    EXPECT_EQ(engine::Director::getInstance()->getSceneCount(), 1u);
    // After the fade the next request is taken again.
    EXPECT_TRUE(fade()->pushOrPopScene(Touchy::scene(&game)));
    driver->advance(1.0);  // and ends before the test does
}

TEST_F(Transitions, TheCurtainSwapsWhenItHasClosedWhateverDurationItIsGiven) {
    for (float asked : {1.0f, 10.0f}) {
        Touchy* next = nullptr;
        auto* curtain = TrasitionCurtainEffectInL::create(asked, Touchy::scene(&next));
        ASSERT_NE(curtain, nullptr);
        EXPECT_FLOAT_EQ(curtain->getDuration(), 2.2f);
        ASSERT_NE(curtain->getCurtain(), nullptr);
        engine::Node* old = driver->scene();
        engine::Director::getInstance()->replaceScene(curtain);
        driver->step();
        ASSERT_EQ(driver->scene(), curtain);
        EXPECT_EQ(driver->audio().getPlayedEffects().back(), "sound/full_game_in.mp3");
        const float closing = curtain->getCurtain()->getCurrent(1)->getAnimationEnd();
        driver->advance(closing - 0.05);
        EXPECT_TRUE(old->isVisible()) << asked;
        EXPECT_FALSE(next->getParent()->isVisible()) << asked;
        driver->advance(0.1);
        EXPECT_FALSE(old->isVisible()) << asked;
        EXPECT_TRUE(next->getParent()->isVisible()) << asked;
        // The opening half 0.2 s later; the new scene's transition ends when it has opened.
        driver->advance(0.2);
        ASSERT_NE(curtain->getCurtain()->getCurrent(2), nullptr);
        EXPECT_EQ(driver->audio().getPlayedEffects().back(), "sound/full_game_out.mp3");
        const float opening = curtain->getCurtain()->getCurrent(2)->getAnimationEnd();
        driver->advance(opening - 0.1);
        EXPECT_EQ(next->transitionsFinished, 0) << asked;
        EXPECT_EQ(driver->scene(), curtain);
        driver->advance(0.15);
        EXPECT_EQ(next->transitionsFinished, 1) << asked;
        EXPECT_TRUE(runs(next));
    }
}

TEST_F(Transitions, TheCurtainSwapIsNoTimer) {
    // A slower curtain swaps later: the swap follows the animation, not a clock.
    Touchy* next = nullptr;
    auto* curtain = TrasitionCurtainEffectInL::create(1.0f, Touchy::scene(&next));
    ASSERT_NE(curtain, nullptr);
    curtain->getCurtain()->setTimeScale(0.25f);
    engine::Director::getInstance()->replaceScene(curtain);
    driver->step();
    driver->advance(2.5);
    EXPECT_FALSE(next->getParent()->isVisible());
    driver->advance(1.0);
    EXPECT_TRUE(next->getParent()->isVisible());
    EXPECT_EQ(next->transitionsFinished, 0);
}

}  // namespace
