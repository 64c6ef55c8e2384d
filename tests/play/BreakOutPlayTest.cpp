// Break-out played through the driver: a ball breaks a brick and scores, the paddle bounces a ball that
// comes down on its top and loses one that meets it lower, a dropped extra ball is caught and joins, a
// caught rocket rides the paddle and, launched with a tap, breaks every brick in its way; losing the
// last ball ends the game in free play and in target mode, and reaching the target ends it too.
#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "ArcadePlay.h"
#include "MiniGames/BreakOut/MiniGameBreakOutScene.h"
#include "MiniGames/MiniGameResult.h"
#include "engine/core/Random.h"

namespace {

class BreakOut : public ArcadePlay {
protected:
    MiniGameBreakOutScene* game() const { return top<MiniGameBreakOutScene>(); }

    /// The pre-game page's start: the game replaces the page and runs at once (no count-down).
    void startFromPreGamePage() {
        ASSERT_TRUE(driver->tap("startButton"));
        driver->advance(0.6);
        ASSERT_NE(game(), nullptr) << "the game replaced the pre-game page";
        EXPECT_EQ(game()->getState(), 0) << "no start layer: it runs";
    }
    void startFreePlay(uint64_t seed) {
        openMainPage();
        openPreGamePage(MiniGameBreakOutScene::kGameId);
        engine::Random::seedArc4random(seed);
        startFromPreGamePage();
    }

    Ball* ball(size_t i) const { return game()->getBalls().at(i).get(); }
    std::vector<engine::Node*> bricks() const {
        std::vector<engine::Node*> out;
        for (engine::Node* child : game()->getChildren())
            if (child->getName() == "brick") out.push_back(child);
        return out;
    }
    engine::Node* lowestBrick() const {
        auto all = bricks();
        return *std::min_element(all.begin(), all.end(),
                                 [](engine::Node* a, engine::Node* b) { return a->getPositionY() < b->getPositionY(); });
    }
    /// Every ball stops where it is put, out of everything's way.
    void parkBalls() {
        for (const auto& b : game()->getBalls()) {
            b->setSpeed(0, 0);
            b->setPosition(engine::Vec2(game()->getLeftX() + 10, 120));
        }
    }
    /// The first ball flies straight up into the brick from just below it.
    void shootAt(engine::Node* brick) {
        const float gap = game()->getBrickSize().height / 2 + game()->getBallSize().height / 2 + 2;
        ball(0)->setPosition(brick->getPosition() - engine::Vec2(0, gap));
        ball(0)->setSpeed(0, 3);
    }
    /// A seed of the random seam whose first draw in [0, 99] lies in [low, high].
    static uint64_t seedDrawing(int low, int high) {
        for (uint64_t s = 1;; ++s) {
            engine::Random::seedArc4random(s);
            const int r = static_cast<int>(engine::Random::arc4random() % 100);
            if (r >= low && r <= high) return s;
        }
    }
    /// Breaks the lowest brick with the first ball, the item draw seeded to land in [low, high].
    void breakLowestBrickDrawing(int low, int high) {
        engine::Node* brick = lowestBrick();
        ASSERT_LT(brick->getPositionY(), game()->getItemLine());
        const int before = game()->getBricksLeft();
        shootAt(brick);
        engine::Random::seedArc4random(seedDrawing(low, high));
        for (int i = 0; i < 10 && game()->getBricksLeft() == before; ++i) driver->step();
        ASSERT_EQ(game()->getBricksLeft(), before - 1);
    }
    /// The paddle dragged so that its centre comes under x.
    void movePaddleTo(float x) {
        const engine::Vec2 from = game()->convertToWorldSpace(game()->getPlate()->getPosition());
        driver->drag(from, engine::Vec2(from.x + (x - game()->getPlate()->getPositionX()), from.y), 0.1);
    }
    /// Drags the paddle under the falling item and waits until it is caught.
    void catchItem(PropElement* item) {
        movePaddleTo(item->getPositionX());
        for (int i = 0; i < 600 && item->isFalling(); ++i) driver->step();
        ASSERT_FALSE(item->isFalling()) << "caught";
        EXPECT_FALSE(item->isVisible());
    }
    /// The ball falls past the paddle, which stands at the other side of the field.
    void loseBall(Ball* b) {
        movePaddleTo(game()->getLeftX());
        b->setPosition(engine::Vec2(game()->getRightX() - 10, 80));
        b->setSpeed(0, -4);
        for (int i = 0; i < 60 && !b->isLost(); ++i) driver->step();
        ASSERT_TRUE(b->isLost());
        EXPECT_FALSE(b->isVisible());
    }
    /// The game-over panel's OK, then the result page.
    void toResultPage() {
        driver->advance(2.5);
        ASSERT_TRUE(driver->tap("okButton"));
        driver->advance(1.0);
    }
};

}  // namespace

TEST_F(BreakOut, TheFieldStandsOnTheFirstFrameWithOneBallAPaddleAndASeededWall) {
    std::vector<int> firstWall;
    for (int run = 0; run < 2; ++run) {
        startFreePlay(42);
        MiniGameBreakOutScene* g = game();
        EXPECT_EQ(g->getBallsMade(), 1);
        EXPECT_EQ(g->getBallsAlive(), 1);
        EXPECT_EQ(g->getBricksLeft(), static_cast<int>(bricks().size()));
        const int expected[] = {114, 114, 109};
        EXPECT_EQ(g->getBricksLeft() + g->getScore(), expected[g->getLayout()]);
        std::set<int> colours(g->getColorIds(), g->getColorIds() + 5);
        EXPECT_EQ(colours, (std::set<int>{1, 2, 3, 4, 5})) << "five colours in a drawn order";
        EXPECT_FLOAT_EQ(g->getRightX() - g->getLeftX(), 12 * g->getBrickSize().width);
        EXPECT_FLOAT_EQ(g->getItemLine(), g->getTopY() - 6 * g->getBrickSize().height);
        const float speed = std::hypot(ball(0)->getSpeedX(), ball(0)->getSpeedY());
        EXPECT_NEAR(speed, 4.0f, 1e-4);
        const float degrees = ball(0)->getAngle() * 180 / 3.14159265f;
        EXPECT_TRUE((degrees >= 24.9f && degrees <= 75.1f) || (degrees >= 114.9f && degrees <= 165.1f)) << degrees;
        EXPECT_EQ(ball(0)->getTag(), 10);
        std::vector<int> wall{g->getLayout()};
        wall.insert(wall.end(), g->getColorIds(), g->getColorIds() + 5);
        if (run == 0) firstWall = wall;
        else EXPECT_EQ(wall, firstWall) << "the same seed builds the same wall";
        engine::Director::getInstance()->popToRootScene();
        driver->step(2);
    }
}

TEST_F(BreakOut, ABallBreaksABrickScoringOneAndThePaddleBouncesItOrLosesIt) {
    startFreePlay(3);
    MiniGameBreakOutScene* g = game();
    const int before = g->getBricksLeft();
    engine::Node* brick = lowestBrick();
    shootAt(brick);
    engine::Random::seedArc4random(seedDrawing(0, 60));  // nothing drops
    driver->step(4);
    EXPECT_EQ(g->getBricksLeft(), before - 1);
    EXPECT_EQ(g->getScore(), 1);
    EXPECT_LT(ball(0)->getSpeedY(), 0) << "a hit from below turns the ball down";
    driver->step();
    EXPECT_EQ(labelText("scoreLabel"), "1");

    // Down onto the paddle's top: bounced up.
    Plate* paddle = g->getPlate();
    const float top = paddle->getPositionY() + g->getPlateSize().height / 2;
    ball(0)->setPosition(engine::Vec2(paddle->getPositionX(), top + g->getBallSize().height / 2 + 1));
    ball(0)->setSpeed(0.5f, -2);
    driver->step(3);
    EXPECT_FALSE(ball(0)->isLost());
    EXPECT_GT(ball(0)->getSpeedY(), 0);
    // A ball that meets the paddle with its centre at its top edge or lower is lost.
    ball(0)->setPosition(engine::Vec2(paddle->getPositionX() - g->getPlateSize().width / 2 - 2, top));
    ball(0)->setSpeed(2, 0);
    driver->step(3);
    EXPECT_TRUE(ball(0)->isLost());
    EXPECT_EQ(g->getBallsAlive(), 0);
    EXPECT_NE(g->getState(), 0) << "no ball left: the game is over";
}

TEST_F(BreakOut, ThePaddleFollowsTheFingerAndNeverLeavesTheField) {
    startFreePlay(5);
    parkBalls();
    MiniGameBreakOutScene* g = game();
    const float half = g->getPlateSize().width / 2;
    const float x0 = g->getPlate()->getPositionX();
    movePaddleTo(x0 + 30);
    EXPECT_NEAR(g->getPlate()->getPositionX(), x0 + 30, 0.01);
    movePaddleTo(-500);
    EXPECT_FLOAT_EQ(g->getPlate()->getPositionX(), g->getLeftX() + half);
    movePaddleTo(900);
    EXPECT_FLOAT_EQ(g->getPlate()->getPositionX(), g->getRightX() - half);
}

TEST_F(BreakOut, ADroppedExtraBallIsCaughtAndJoins) {
    startFreePlay(7);
    MiniGameBreakOutScene* g = game();
    breakLowestBrickDrawing(76, 99);  // the extra ball is preferred
    PropElement* item = g->getExtraBallItem();
    ASSERT_TRUE(item->isFalling());
    EXPECT_TRUE(item->isVisible());
    EXPECT_EQ(g->getExtraBallItemsLeft(), 2);
    EXPECT_FALSE(g->getRocketItem()->isFalling());
    parkBalls();
    catchItem(item);
    ASSERT_EQ(g->getBallsMade(), 2);
    EXPECT_EQ(g->getBallsAlive(), 2);
    EXPECT_EQ(ball(1)->getTag(), 11);
    EXPECT_TRUE(ball(1)->isVisible());
    EXPECT_NEAR(ball(1)->getPositionX(), g->getPlate()->getPositionX(), 0.01);
    EXPECT_GT(ball(1)->getSpeedY(), 0) << "launched upward";

    loseBall(ball(0));
    EXPECT_EQ(g->getState(), 0) << "one ball is still in play";
    loseBall(ball(1));
    driver->step(2);
    EXPECT_EQ(g->getState(), 2) << "the last ball lost: the game-over panel";
}

TEST_F(BreakOut, ACaughtRocketRidesThePaddleAndATapSendsItThroughEveryBrickInItsWay) {
    startFreePlay(9);
    MiniGameBreakOutScene* g = game();
    breakLowestBrickDrawing(61, 75);  // the rocket is preferred
    ASSERT_TRUE(g->getRocketItem()->isFalling());
    EXPECT_EQ(g->getRocketItemsLeft(), 2);
    parkBalls();
    catchItem(g->getRocketItem());
    PropElement* rocket = g->getRocket();
    ASSERT_NE(rocket, nullptr);
    EXPECT_TRUE(g->hasRocket());
    EXPECT_EQ(rocket->getTag(), 100);
    EXPECT_EQ(rocket->getRocketState(), PropElement::kRiding);

    // Under a column of bricks, then launched by a tap in the upper part of the screen.
    const float column = g->getLeftX() + 5.5f * g->getBrickSize().width;
    movePaddleTo(column);
    driver->step();
    EXPECT_NEAR(rocket->getPositionX(), g->getPlate()->getPositionX(), 0.01) << "it rides along";
    EXPECT_EQ(rocket->getRocketState(), PropElement::kRiding) << "a touch low on the screen does not launch it";
    const engine::Rect path = rocket->getBoundingBox();
    std::vector<engine::RefPtr<engine::Node>> inTheWay, aside;  // kept to look at after they go
    for (engine::Node* brick : bricks()) {
        const engine::Rect box = brick->getBoundingBox();
        const bool hit = box.getMaxX() >= path.getMinX() && box.getMinX() <= path.getMaxX();
        (hit ? inTheWay : aside).emplace_back(brick);
    }
    ASSERT_FALSE(inTheWay.empty());
    const int scoreBefore = g->getScore();
    driver->tap(engine::Vec2(column, kMiniGameSizeDevice.height * 0.5f));
    driver->step();
    EXPECT_EQ(rocket->getRocketState(), PropElement::kFlying);
    for (int i = 0; i < 600 && g->hasRocket(); ++i) driver->step();
    EXPECT_FALSE(g->hasRocket()) << "gone above the field";
    EXPECT_EQ(g->getRocket(), nullptr);
    for (const auto& brick : inTheWay) EXPECT_EQ(brick->getParent(), nullptr) << "broken by the rocket";
    for (const auto& brick : aside) EXPECT_EQ(brick->getParent(), g) << "left standing";
    EXPECT_EQ(g->getScore(), scoreBefore + static_cast<int>(inTheWay.size()));
    EXPECT_EQ(g->getState(), 0);
}

TEST_F(BreakOut, LosingTheLastBallEndsAFreeGameAndTheResultPays) {
    driver->userDefaults().setIntegerForKey("PROJECT_GAME_DIAMOND", 20);
    startFreePlay(11);
    MiniGameBreakOutScene* g = game();
    engine::Random::seedArc4random(seedDrawing(0, 60));
    shootAt(lowestBrick());
    driver->step(4);
    ASSERT_EQ(g->getScore(), 1);
    loseBall(ball(0));
    driver->step(2);
    EXPECT_EQ(g->getState(), 2);
    toResultPage();
    const int payout = MiniGameResult::payoutFor(g->getGameBean(), 1);
    EXPECT_EQ(labelText("payoutLabel"), std::to_string(payout));
    const std::string bestKey = g->getGameBean().getKey();  // the game goes with the quit
    ASSERT_TRUE(driver->tap("quitButton"));
    driver->step(2);
    EXPECT_EQ(wallet(), 20 + payout);
    EXPECT_EQ(driver->userDefaults().getIntegerForKey(bestKey, 0), 1) << "the best score";
}

TEST_F(BreakOut, InTargetModeTheGameEndsWhenTheTargetIsReachedOrTheLastBallIsLost) {
    struct Case { int target; bool breakTwo; bool reached; const char* button; };
    for (const Case& c : {Case{2, true, true, "doneButton"}, Case{50, false, false, "quitButton"}}) {
        SCOPED_TRACE(c.target);
        std::vector<bool> heard;
        openTargetGame(MiniGameBreakOutScene::kGameId, c.target, heard);
        engine::Random::seedArc4random(13);
        startFromPreGamePage();
        MiniGameBreakOutScene* g = game();
        if (c.breakTwo) {
            for (int n = 0; n < 2; ++n) {
                EXPECT_EQ(g->getState(), 0);
                engine::Random::seedArc4random(seedDrawing(0, 60));
                shootAt(lowestBrick());
                driver->step(4);
            }
            EXPECT_EQ(g->getScore(), 2);
            driver->step(2);
            EXPECT_EQ(g->getState(), 2) << "the target reached ends it with balls and bricks left";
            EXPECT_EQ(g->getBallsAlive(), 1);
        } else {
            loseBall(ball(0));
            driver->step(2);
            EXPECT_EQ(g->getState(), 2);
        }
        driver->advance(2.5);
        answerTargetResult(c.button, heard, c.reached);
    }
}

TEST(BreakOutRules, TheWallsHoldTheirBricksAndLayoutTwoEndsInAnEmptyRow) {
    struct Layout { int rows, bricks; };
    const Layout layouts[] = {{13, 114}, {15, 114}, {16, 109}};
    for (int l = 0; l < 3; ++l) {
        SCOPED_TRACE(l);
        EXPECT_EQ(MiniGameBreakOutScene::rowsOfLayout(l), layouts[l].rows);
        int n = 0;
        for (int row = 0; row < layouts[l].rows; ++row)
            for (int column = 0; column < 12; ++column) {
                const int k = MiniGameBreakOutScene::colourClassOf(l, row, column);
                EXPECT_EQ(MiniGameBreakOutScene::isExistBrick(l, row, column), k > 0);
                EXPECT_LE(k, 5);
                n += k > 0;
            }
        EXPECT_EQ(n, layouts[l].bricks);
    }
    for (int column = 0; column < 12; ++column) EXPECT_FALSE(MiniGameBreakOutScene::isExistBrick(2, 15, column));
    EXPECT_EQ(MiniGameBreakOutScene::colourClassOf(0, 0, 0), 1);
    EXPECT_EQ(MiniGameBreakOutScene::colourClassOf(1, 2, 4), 5);
    EXPECT_EQ(MiniGameBreakOutScene::colourClassOf(2, 7, 1), 4);
    EXPECT_FALSE(MiniGameBreakOutScene::isExistBrick(0, 13, 0)) << "past the last row";
    EXPECT_FALSE(MiniGameBreakOutScene::isExistBrick(3, 0, 0)) << "no fourth layout";
}

TEST(BreakOutRules, WhichItemDrops) {
    constexpr int none = 0, ball = PropElement::kExtraBall, rocket = PropElement::kRocketItem;
    struct Case { int r; bool ballCan, rocketCan; int drops; };
    const Case cases[] = {
        {0, true, true, none},     {60, true, true, none},    // below 61 nothing
        {61, true, true, rocket},  {75, true, true, rocket},  // the rocket preferred
        {76, true, true, ball},    {99, true, true, ball},    // the extra ball preferred
        {70, true, false, ball},   {90, false, true, rocket}, // the other when the preferred cannot
        {70, false, false, none},  {90, false, false, none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.r);
        EXPECT_EQ(MiniGameBreakOutScene::chooseProp(c.r, c.ballCan, c.rocketCan), c.drops);
    }
}
