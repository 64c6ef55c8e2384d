/*
 * Feeds touches and accelerometer readings to four gesture helpers: a swipe classifier, a sprite
 * dragged with a margin around it, a sprite poured by tilting, and one that is shaken. Each
 * reports through callbacks or a delegate, which small recorders turn into counts, angles or
 * journal words. Tilt readings stay in force until the next one, so the frames ticked after a
 * reading decide how often it acts.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Framework/QPPourOutAccelerateSprite.h"
#include "Framework/QPShakeAccelerateSprite.h"
#include "Framework/QPTouchDirectionTool.h"
#include "Framework/QPTouchableSprite.h"
#include "TouchFixture.h"
#include "engine/core/Device.h"
#include "engine/core/Node.h"

using engine::Vec2;

namespace {

struct GestureTest : TouchTest {
    // The density is fixed because swipe lengths are measured in millimetres, and the picture has
    // to exist before a sprite is made from its file name.
    void SetUp() override {
        TouchTest::SetUp();
        engine::Device::setDPI(320);
        makePicture("Images/test/cup.png", 40, 40);
    }
};

// ---- swipe directions ----

TEST_F(GestureTest, SwipeDirectionsByAngle) {
    auto* page = engine::Node::create();
    page->setContentSize(engine::Size(300, 300));
    page->setPosition(Vec2(10, 90));
    scene->addChild(page);
    QPTouchDirectionTool* swipe = QPTouchDirectionTool::createWithBaseNode(page);
    ASSERT_NE(swipe, nullptr);
    int begins = 0;
    std::vector<int> heard;
    swipe->setTouchBeginCallback([&] { ++begins; });
    swipe->setTouchEndCallback([&](QPTouchDirectionTool::TouchDirection d, QPTouchDirectionTool* tool) {
        EXPECT_EQ(tool, swipe);
        heard.push_back(d);
    });
    tick();

    // At 320 dpi and a view scale of 1, 2.5 mm is 31.5 points; these swipes are 100 points long,
    // but the first is 1 mm.
    struct Case {
        float degrees;
        float length;
        int direction;  // -1: nothing heard
    };
    // Right is 2, up 4, left 1 and down 8, with the sectors meeting at the diagonals, which give
    // 0. So 30 degrees is still right and 60 is up. The first row is 320 / 25.4 = 12.6 points
    // long, too short to be heard.
    const Case cases[] = {
        {30, 12.6f, -1}, {0, 100, 2},     {30, 100, 2},    {60, 100, 4},   {90, 100, 4},   {120, 100, 4},
        {150, 100, 1},   {180, 100, 1},   {-30, 100, 2},   {-60, 100, 8},  {-120, 100, 8}, {-150, 100, 1},
        {45, 100, 0},    {-135, 100, 0},
    };
    const Vec2 centre(160, 240);
    for (const Case& c : cases) {
        heard.clear();
        const float a = c.degrees * 3.14159265f / 180.0f;
        Vec2 end = centre + Vec2(std::cos(a), std::sin(a)) * c.length;
        // Sine and cosine of 45 degrees may differ in their last bits, which would tip the swipe
        // into a neighbouring sector; equal whole numbers hit the diagonal exactly.
        if (c.degrees == 45) end = centre + Vec2(70, 70);
        if (c.degrees == -135) end = centre + Vec2(-70, -70);
        drag(centre, end, 3);
        if (c.direction < 0) EXPECT_TRUE(heard.empty()) << c.degrees;
        else EXPECT_EQ(heard, std::vector<int>{c.direction}) << c.degrees;
    }
    // The short swipe counts here as well: the begin callback comes with the touch, before any
    // length is known.
    EXPECT_EQ(begins, static_cast<int>(std::size(cases)));

    // A swipe that starts off the base is not the tool's.
    heard.clear();
    // The page starts at (10, 90), so this touch lies left of and below it.
    drag(Vec2(5, 20), Vec2(105, 20), 2);
    EXPECT_TRUE(heard.empty());
}

// ---- touchable sprite ----

struct TouchRecorder : QPTouchableSpriteDelegate {
    Journal* journal = nullptr;
    void spriteTouchBegan(QPTouchableSprite*) override { journal->add("began"); }
    void spriteTouchMoved(QPTouchableSprite*) override { journal->add("moved"); }
    void spriteTouchEnded(QPTouchableSprite*) override { journal->add("ended"); }
};

TEST_F(GestureTest, TouchableSpriteIsTouchedAroundItsEdgesAndDragged) {
    auto* holder = engine::Node::create();
    holder->setPosition(Vec2(100, 100));
    scene->addChild(holder);
    QPTouchableSprite* cup = QPTouchableSprite::spriteWithFileName("Images/test/cup.png");
    ASSERT_NE(cup, nullptr);
    TouchRecorder recorder;
    recorder.journal = &journal;
    cup->setDelegate(&recorder);
    cup->setPosition(Vec2(50, 50));  // its box: (130, 130) to (170, 170) in the world
    holder->addChild(cup);
    tick();
    // The rectangle is in the sprite's own space: 0 to 40 widened by 30 on each side, thus -30 to
    // 70.
    EXPECT_EQ(cup->getRect().origin, Vec2(-30, -30));
    EXPECT_EQ(cup->getRect().size.width, 100);

    down(Vec2(101, 101));  // 29 points outside its corner
    move(Vec2(111, 96));
    up(Vec2(111, 96));
    EXPECT_EQ(journal.joined(), "began moved ended");
    EXPECT_EQ(cup->getPosition(), Vec2(60, 45));

    journal.clear();
    down(Vec2(99, 150));  // 31 points left of its edge (now at 140)
    up(Vec2(99, 150));
    EXPECT_EQ(journal.joined(), "");

    holder->setVisible(false);
    // This is the middle of the cup, 100 + 60 and 100 + 45, so only the hidden parent can be the
    // cause of the refusal.
    down(Vec2(160, 145));
    up(Vec2(160, 145));
    EXPECT_EQ(journal.joined(), "");
    holder->setVisible(true);

    cup->setMovable(false);
    down(Vec2(160, 145));
    move(Vec2(200, 145));
    up(Vec2(200, 145));
    EXPECT_EQ(journal.joined(), "began");  // not movable: no move and no end report
    EXPECT_EQ(cup->getPosition(), Vec2(60, 45));
    cancel(Vec2(200, 145));
}

// ---- pour-out ----

struct PourRecorder : QPPourOutAccelerateSpriteDelegate {
    std::vector<float> angles;
    int finished = 0;
    float finishedAt = -1;
    void pourOutAngleChanged(float angle) override { angles.push_back(angle); }
    void pourOutFinished(QPPourOutAccelerateSprite* sprite) override {
        ++finished;
        // The rotation is read during the call, so it shows the angle at which the pour was
        // declared finished; -1 means no finish was heard.
        finishedAt = sprite->getRotation();
    }
};

TEST_F(GestureTest, PourOutTiltedFullyFinishesWhenStepping4To2) {
    QPPourOutAccelerateSprite* cup = QPPourOutAccelerateSprite::spriteWithFileName("Images/test/cup.png");
    ASSERT_NE(cup, nullptr);
    PourRecorder recorder;
    cup->setDelegate(&recorder);
    cup->setPourOutAngleRange(90, 0, 90);
    cup->setPosition(Vec2(160, 240));
    scene->addChild(cup);
    EXPECT_TRUE(engine::Device::isAccelerometerEnabled());
    EXPECT_TRUE(cup->getAccelerometerStatu());

    tilt(0.1, 0, -1);  // a positive x is not heard
    EXPECT_FLOAT_EQ(cup->getTargetAngle(), 0);
    // A reading is multiplied by 300 to get degrees and then held within the range, so the target
    // is 0.
    tilt(-1.0, 0, 0);  // -300 degrees, clamped to the range
    EXPECT_FLOAT_EQ(cup->getTargetAngle(), 0);
    // The sprite turns 2 degrees a frame, so 44 frames take it from 90 to 2 and 60 are more than
    // enough.
    tick(60);
    ASSERT_EQ(recorder.finished, 1);
    EXPECT_FLOAT_EQ(recorder.finishedAt, 2);
    ASSERT_FALSE(recorder.angles.empty());
    EXPECT_FLOAT_EQ(recorder.angles.front(), 88);
    // The step from 4 to 2 is reported as the finish instead of as an angle, so 4 is the last
    // angle heard.
    EXPECT_FLOAT_EQ(recorder.angles.back(), 4);
    // Finishing switches off the sprite's own listening and the device's sensor, so one pour
    // reports once.
    EXPECT_FALSE(cup->getAccelerometerStatu());
    EXPECT_FALSE(engine::Device::isAccelerometerEnabled());
}

TEST_F(GestureTest, PourOutFollowsTheTiltUpToItsMaximum) {
    QPPourOutAccelerateSprite* cup = QPPourOutAccelerateSprite::spriteWithFileName("Images/test/cup.png");
    PourRecorder recorder;
    cup->setDelegate(&recorder);
    cup->setPourOutAngleRange(0, 0, 30);
    scene->addChild(cup);
    tick();
    // A tilt that differs from the target by no more than the threshold is ignored.
    tilt(-0.05, 0, 0);
    EXPECT_FLOAT_EQ(cup->getTargetAngle(), 0);
    tilt(-0.5, 0, 0);  // -150 degrees: below the range, the target stays at its minimum
    EXPECT_FLOAT_EQ(cup->getTargetAngle(), 0);
    cup->setRotation(10);
    // Three steps go 10, 8, 6, 4 and stop just short of the finish; a fourth would reach 2.
    tick(3);
    EXPECT_EQ(recorder.finished, 0);
    EXPECT_FLOAT_EQ(cup->getRotation(), 4);
}

TEST_F(GestureTest, PourOutTapPoursAtOnce) {
    QPPourOutAccelerateSprite* cup = QPPourOutAccelerateSprite::spriteWithFileName("Images/test/cup.png");
    PourRecorder recorder;
    cup->setDelegate(&recorder);
    cup->setPourOutAngleRange(50, 0, 90);
    cup->setPosition(Vec2(160, 240));
    scene->addChild(cup);
    tick();
    down(Vec2(165, 245));
    up(Vec2(165, 245));
    tick();
    EXPECT_EQ(cup->getSpritePourOutMode(), kPourOutModeTouch);
    advance(0.5f);  // 50 degrees at 100 a second
    tick();
    EXPECT_EQ(recorder.finished, 1);
    EXPECT_FLOAT_EQ(cup->getRotation(), 0);
}

// ---- shake ----

struct ShakeRecorder : QPShakeAccelerateSpriteDelegate {
    int heard = 0;
    void shakeDetected(QPShakeAccelerateSprite*) override { ++heard; }
};

TEST_F(GestureTest, ShakeIsHeardEveryFrameItLastsAndATapJiggles) {
    // The hint loads its arrows by these names, so the files must be there before it starts.
    makePicture(QPShakeAccelerateSprite::kTipLeft, 10, 10);
    makePicture(QPShakeAccelerateSprite::kTipRight, 10, 10);
    QPShakeAccelerateSprite* box = QPShakeAccelerateSprite::spriteWithFileName("Images/test/cup.png");
    ASSERT_NE(box, nullptr);
    ShakeRecorder recorder;
    box->setDelegate(&recorder);
    box->setPosition(Vec2(160, 240));
    scene->addChild(box);
    tick();

    EXPECT_TRUE(engine::Device::isAccelerometerEnabled());
    EXPECT_TRUE(box->getAccelerometerStatu());
    EXPECT_TRUE(dispatcher()->hasEventListener(engine::EventListener::Type::ACCELERATION));
    tilt(0.2, 0.3, -1.0);
    tick(3);
    EXPECT_EQ(recorder.heard, 0);
    // Only the y reading changes, from 0.3 to 1.6, and that alone makes it a shake. It is then
    // reported once in each of the three frames.
    tilt(0.2, 1.6, -1.0);
    tick(3);
    EXPECT_EQ(recorder.heard, 3);

    // The hint: two arrows bob down by the counter.
    box->startAccelerateTipAction();
    tick(2);
    // The box and its two arrows are the three children.
    EXPECT_EQ(scene->getChildrenCount(), 3u);
    EXPECT_EQ(recorder.heard, 5);  // the reading still stands

    // Touch starts off; once on, a tap jiggles the box and turns the tilt off.
    box->setTouchEnabled(true);
    down(Vec2(165, 245));
    up(Vec2(165, 245));
    // The tap itself adds one report to the five. The strong reading still stands, but with the
    // tilt off the next three frames add none.
    EXPECT_EQ(recorder.heard, 6);
    EXPECT_FALSE(box->getAccelerometerStatu());
    tick(3);
    EXPECT_EQ(recorder.heard, 6);
    EXPECT_GT(box->getPositionY(), 240);
    advance(1.6f);
    tick();
    // The jiggle is over after its 1.6 s and must leave the box exactly where it began.
    EXPECT_FLOAT_EQ(box->getPositionY(), 240);
}

}  // namespace
