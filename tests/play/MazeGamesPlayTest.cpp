// The two physics mazes played through the driver (the ball dragged along the corridor to the goal, into
// a wall, let go), the shape cache's bodies, and the developer menu that opens the small games.
#include <fstream>
#include <string>
#include <vector>

#include "App/GameApplication.h"
#include "GamePlay/MazeGames.h"
#include "GamePlay/PuzzleGames.h"
#include "GamePlay/TestMenu.h"
#include "MazePaths.h"
#include "MiniGamePlay.h"
#include "engine/physics/PhysicsNode.h"
#include "engine/render/Label.h"

namespace {

using engine::Vec2;

using mazepaths::dragAlong;
using mazepaths::kBowelPath;
using mazepaths::kNosePath;

// Both mazes take their bodies from the one shape cache, which outlives a scene. Destroying it
// after each test makes the next test load its shapes afresh.
class MazeGames : public MiniGamePlay {
protected:
    void TearDown() override { PEShapeCache::destroyInstance(); }
};

// Both mazes run in one test over the same opener, so sound and report counts add up across the
// loop. That is why the win sound and the calls are compared with maze + 1: 1 after the bowel, 2
// after the nose.
TEST_F(MazeGames, TheBallDraggedAlongTheCorridorReachesTheGoalAndWins) {
    for (int maze = 0; maze < 2; ++maze) {
        SCOPED_TRACE(maze == 0 ? "bowel" : "nose");
        // The conditional operator needs one type for both arms, hence the casts to the shared
        // base.
        BaseMazeGame* game = maze == 0 ? static_cast<BaseMazeGame*>(open<BowelMazeGameScene>())
                                       : static_cast<BaseMazeGame*>(open<NoseMazeGameScene>());
        ASSERT_NE(game, nullptr);
        // Kept from before the win, because the game's scene is popped later. It is only compared
        // as an address at the end of the loop, so it may outlive the scene.
        engine::Scene* gameScene = game->getScene();
        // dragAlong leaves the finger down at the end of the path, so the win is checked while the
        // ball is still held. The release follows only after the win sound.
        dragAlong(*driver, maze == 0 ? kBowelPath : kNosePath);
        EXPECT_EQ(played("sound/spring.mp3"), 0) << "the corridor never meets a wall";
        EXPECT_TRUE(game->hasWon());
        EXPECT_EQ(played("sound/level_completed.mp3"), maze + 1);
        driver->touchUp(maze == 0 ? kBowelPath.back() : kNosePath.back());
        // 1 s after the win the pop starts, then the opener hears it, once.
        waitUntil([&] { return opener->calls() > maze; }, 2.0);
        // The extra second gives a second report time to arrive, so the exact count below also
        // proves that there was just one.
        driver->advance(1.0);
        EXPECT_EQ(opener->calls(), maze + 1);
        EXPECT_NE(driver->scene(), gameScene);
    }
    // The opener's log keeps the order of events: each report comes while its scene is still
    // covered by the game, and only then is it entered again.
    EXPECT_EQ(opener->heard(), "bowelMazeComplete(covered) enter noseMazeComplete(covered) enter");
}

TEST_F(MazeGames, AWallSendsTheBallBackWithAShakeLettingGoWithout) {
    auto* game = open<BowelMazeGameScene>();
    ASSERT_NE(game, nullptr);
    engine::Node* ball = node("moveNode");
    engine::Node* walls = node("bgMaze");
    // Both positions are copied before anything moves, so later checks compare with the untouched
    // layout.
    const Vec2 start = ball->getPosition(), rest = walls->getPosition();

    // Let go in the corridor: back to the start, no shake.
    dragAlong(*driver, {{50, 137}, {120, 137}});
    driver->touchUp({120, 137});
    driver->step();
    // A shake would be an action running on the walls node, so a count of zero one frame after the
    // release shows that none was started.
    EXPECT_EQ(walls->getNumberOfRunningActions(), 0u);
    // The ball's way home takes half a second, and 0.6 s leaves a margin before its exact position
    // is compared.
    driver->advance(0.6);
    EXPECT_EQ(ball->getPosition(), start);
    EXPECT_EQ(played("sound/sub_button.mp3"), 1);
    EXPECT_EQ(played("sound/spring.mp3"), 0);

    // Up into the divider: the spring, the walls shake, the ball goes home and touches nothing meanwhile.
    dragAlong(*driver, {{50, 137}, {50, 175}});
    EXPECT_EQ(played("sound/spring.mp3"), 1);
    EXPECT_TRUE(game->isReturning());
    // A body whose category is 0 matches no other body's mask, since anything ANDed with 0 is 0.
    // The ball can therefore cross walls on its way home without a new contact.
    EXPECT_EQ(engine::getPhysicsBody(ball)->getCategoryBitmask(), 0u);
    // Three frames in, the shake is still running, so the walls must be off their resting place.
    driver->step(3);
    EXPECT_NE(walls->getPosition(), rest);
    driver->touchUp({50, 175});
    // The count stays at the 1 from the earlier release: letting go of a ball that is already
    // returning must not start a second return.
    EXPECT_EQ(played("sound/sub_button.mp3"), 1) << "the wall already sent it back";
    // Within the half second the ball cannot be grabbed.
    driver->advance(0.3);
    // The shake ends before the ball's return does, and it must leave the walls exactly where they
    // stood, or the maze would drift with each hit.
    EXPECT_EQ(walls->getPosition(), rest);
    driver->touchDown(at("moveNode"));
    driver->step();
    // The two earlier drags made one touch sound each. This third touch falls within the return
    // and is refused, so the count does not reach 3.
    EXPECT_EQ(played("sound/touch.mp3"), 2);
    driver->touchUp(at("moveNode"));
    driver->advance(0.3);
    EXPECT_FALSE(game->isReturning());
    // The full mask is back once the ball is home. Without it the ball would meet no walls on the
    // next try.
    EXPECT_EQ(engine::getPhysicsBody(ball)->getCategoryBitmask(), 0xFFFFFFFFu);
    EXPECT_EQ(ball->getPosition(), start);
    EXPECT_EQ(played("sound/spring.mp3"), 1);
    EXPECT_FALSE(game->hasWon());
    EXPECT_EQ(opener->calls(), 0);
}

TEST_F(MazeGames, OnlyTheBowelGrabsATouchJustOutsideTheBall) {
    for (int maze = 0; maze < 2; ++maze) {
        SCOPED_TRACE(maze == 0 ? "bowel" : "nose");
        BaseMazeGame* game = maze == 0 ? static_cast<BaseMazeGame*>(open<BowelMazeGameScene>())
                                       : static_cast<BaseMazeGame*>(open<NoseMazeGameScene>());
        ASSERT_NE(game, nullptr);
        engine::Node* ball = node("moveNode");
        const Vec2 start = ball->getPosition();
        // Sounds are counted over the whole test, so the check below uses the difference from this
        // value, not the total.
        const int touches = played("sound/touch.mp3");
        // 5% of its width right of its edge.
        const Vec2 beside = start + Vec2(ball->getContentSize().width * 0.55f, 0);
        driver->touchDown(beside);
        driver->advance(0.3);
        EXPECT_EQ(played("sound/touch.mp3") - touches, maze == 0 ? 1 : 0);
        // A grabbed ball is lifted, so a higher y is the second sign of a grab. Comparing with
        // maze == 0 demands the lift in the bowel and forbids it in the nose.
        EXPECT_EQ(ball->getPositionY() > start.y, maze == 0);
        driver->touchUp(beside);
        driver->advance(0.6);
        EXPECT_TRUE(game->leaveGame());
        // The white fade must be over before the loop opens the next maze, because a game is not
        // pushed while a fade runs.
        driver->advance(1.0);
    }
    EXPECT_EQ(opener->calls(), 0);
}

TEST_F(MazeGames, BackLeavesWithoutAReportAndBackToMenuOpensTheMenu) {
    auto* game = open<NoseMazeGameScene>();
    ASSERT_NE(game, nullptr);
    EXPECT_TRUE(game->leaveGame());
    driver->advance(1.0);
    EXPECT_EQ(opener->calls(), 0);
    // With the opener on top the right side is the running scene itself and the check holds.
    // Otherwise a running scene is compared with null and the check fails.
    EXPECT_EQ(driver->scene(), top<MiniGameOpener>() ? driver->scene() : nullptr);

    auto* ear = open<EarPuzzleGameScene>();
    ASSERT_NE(ear, nullptr);
    // The callback is looked up by its name and called with a null sender, so the test needs no
    // tap on the button.
    ear->onLocateClickCallback("backToMenu")(nullptr);
    driver->advance(0.1);
    EXPECT_NE(top<TestMenu>(), nullptr);
    EXPECT_EQ(opener->calls(), 0);
}

// ---- the shape cache ----

class ShapeCache : public ::testing::Test {
protected:
    void SetUp() override {
        savedScale = sizeScale;
        // The scale is a global that enters the polygon points, so it is fixed at 1 for the
        // hand-worked numbers and restored in TearDown for other tests.
        sizeScale = 1.0f;
        PEShapeCache::destroyInstance();
        file = (ndtest::testFolder() / "two-fixtures.plist").string();
    }
    void TearDown() override {
        PEShapeCache::destroyInstance();
        std::filesystem::remove(file);
        sizeScale = savedScale;
    }
    // The stream is a temporary that closes at the end of the statement, so the whole file is on
    // disk before a test loads it. A second call overwrites the first.
    void write(const std::string& bodies) {
        std::ofstream(file) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                               "<key>metadata</key><dict><key>format</key><integer>1</integer></dict>"
                               "<key>bodies</key><dict>"
                            << bodies << "</dict></dict></plist>\n";
    }
    static std::string circle(float mass, float radius, const char* centre) {
        return "<dict><key>fixture_type</key><string>CIRCLE</string><key>mass</key><real>" + std::to_string(mass) +
               "</real><key>circle</key><dict><key>radius</key><real>" + std::to_string(radius) +
               "</real><key>position</key><string>" + centre + "</string></dict></dict>";
    }
    // The doubled array is a list of polygons holding a single one, whose points are written in
    // the order given.
    static std::string polygon(float mass, const std::vector<std::string>& points) {
        std::string s = "<dict><key>fixture_type</key><string>POLYGON</string><key>mass</key><real>" + std::to_string(mass) +
                        "</real><key>polygons</key><array><array>";
        for (const auto& p : points) s += "<string>" + p + "</string>";
        return s + "</array></array></dict>";
    }
    // Several fixtures are passed as one string of dicts set end to end. Their order in the file
    // is the order of the loaded fixtures.
    static std::string body(const std::string& name, const std::string& fixtures) {
        return "<key>" + name + "</key><dict><key>anchorpoint</key><string>{0, 0}</string><key>fixtures</key><array>" +
               fixtures + "</array></dict>";
    }

    float savedScale = 1.0f;
    std::string file;
};

TEST_F(ShapeCache, ABodysMassAndMomentAreTheSumsOverItsFixtures) {
    // Worked by hand: a circle of mass 3, radius 2 at (1, 0): 3 * (2^2 + 1^2) = 15; the file's square 0..2
    // becomes the unit square (0.5 * sizeScale), of mass 6: 6 * (1/6 + |(0.5, 0.5)|^2) = 4.
    const std::string square = polygon(6, {"{0, 0}", "{2, 0}", "{2, 2}", "{0, 2}"});
    struct Case {
        const char* name;
        std::string fixtures;
        float mass, moment;
    } cases[] = {
        {"circle", circle(3, 2, "{1, 0}"), 3, 15},
        {"square", square, 6, 4},
        {"both", circle(3, 2, "{1, 0}") + square, 9, 19},
    };
    std::string bodies;
    for (const Case& c : cases) bodies += body(c.name, c.fixtures);
    write(bodies);
    PEShapeCache* cache = PEShapeCache::getInstance();
    ASSERT_TRUE(cache->addBodysWithFile(file));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::RefPtr<engine::PhysicsBody> made(cache->getPhysicsBodyByName(c.name));
        ASSERT_TRUE(made);
        EXPECT_NEAR(made->getMass(), c.mass, 1e-4);
        EXPECT_NEAR(made->getMoment(), c.moment, 1e-3);
    }
    // The square is of side 1, the circle's radius stays 2 (circles are not scaled).
    const auto* both = cache->getBodyDef("both");
    ASSERT_NE(both, nullptr);
    EXPECT_FLOAT_EQ(both->fixtures[0].radius, 2.0f);
    // Point 2 is {2, 2} in the file, and times 0.5 it becomes (1, 1). The side of 1 then gives the
    // area of 1 below.
    EXPECT_EQ(both->fixtures[1].polygons[0].points[2], Vec2(1, 1));
    EXPECT_FLOAT_EQ(both->fixtures[1].area, 1.0f);

    // A second load replaces, a removal forgets, a missing file or body is refused.
    ASSERT_TRUE(cache->addBodysWithFile(file));
    // Bodies are held by name, so loading the same three names again leaves 3 and not 6.
    EXPECT_EQ(cache->size(), 3u);
    EXPECT_FALSE(cache->addBodysWithFile(file + ".missing"));
    // A failed load must not disturb the bodies that are already there.
    EXPECT_EQ(cache->size(), 3u);
    EXPECT_TRUE(cache->removeBodysWithFile(file));
    EXPECT_EQ(cache->size(), 0u);
    EXPECT_EQ(cache->getPhysicsBodyByName("both"), nullptr);
}

TEST(MazeShake, ItShakesWithinItsStrengthsAndPutsTheTargetBack) {
    engine::RefPtr<engine::Node> target(engine::Node::create());
    target->setPosition(Vec2(10, 20));
    engine::RefPtr<Shake> shake(Shake::create(0.2f, 3, 5));
    // The action is driven by hand without a scene. The values passed to update are fractions of
    // its duration, so 0.5 is its middle, not half a second.
    shake->startWithTarget(target.get());
    for (float t : {0.1f, 0.5f, 0.9f}) {
        shake->update(t);
        EXPECT_LE(std::abs(target->getPositionX() - 10), 3.0f);
        EXPECT_LE(std::abs(target->getPositionY() - 20), 5.0f);
    }
    shake->stop();
    EXPECT_EQ(target->getPosition(), Vec2(10, 20));
    engine::RefPtr<Shake> back(shake->reverse());
    EXPECT_FLOAT_EQ(back->getStrengthX(), -3);
    EXPECT_FLOAT_EQ(back->getStrengthY(), -5);
}

// ---- the developer menu ----

class DeveloperMenu : public ScenePlay {
protected:
    void SetUp() override { launch([] { return TestMenu::scene(); }); }
    /// Taps row `row` of the menu where its cell shows.
    void tapRow(int row) {
        auto* table = dynamic_cast<engine::ext::TableView*>(top<TestMenu>()->getChildByTag(TestMenu::kTableTag));
        engine::ext::TableViewCell* cell = table->cellAtIndex(row);
        // A fatal assertion in a helper leaves only the helper, so a missing cell fails the test
        // but the caller still goes on.
        ASSERT_NE(cell, nullptr);
        driver->tap(cell->convertToWorldSpace(Vec2(160, 40)));
        driver->advance(0.5);
    }
};

TEST_F(DeveloperMenu, ItListsFiveGamesInOrderAndEachComesBackToIt) {
    auto* menu = top<TestMenu>();
    ASSERT_NE(menu, nullptr);
    auto* table = dynamic_cast<engine::ext::TableView*>(menu->getChildByTag(TestMenu::kTableTag));
    ASSERT_NE(table, nullptr);
    const char* labels[] = {"BowelMazeEnter", "NoseMazeEnter", "KeyPuzzleEnter", "EarPuzzleEnter", "MakeJuiceEnter"};
    for (int i = 0; i < TestMenu::kRows; ++i) {
        engine::ext::TableViewCell* cell = table->cellAtIndex(i);
        ASSERT_NE(cell, nullptr) << i;
        auto* label = dynamic_cast<engine::Label*>(cell->getChildByTag(TestMenu::kLabelTag));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getString(), labels[i]);
    }
    // Rows run from 0 to 4, so 5 is the first one past the end and -1 the last one before the
    // start. Both must give null.
    EXPECT_EQ(TestMenu::rowLabel(5), nullptr);
    EXPECT_EQ(TestMenu::sceneForRow(-1), nullptr);

    // Each game opens in place of the menu and, left, comes back to a new menu instead of popping.
    for (int row = 0; row < TestMenu::kRows; ++row) {
        SCOPED_TRACE(labels[row]);
        tapRow(row);
        auto* game = top<MiniGameLayer>();
        ASSERT_NE(game, nullptr);
        // The menu is replaced, not covered, so there is no scene below the game to pop to.
        EXPECT_EQ(top<TestMenu>(), nullptr);
        EXPECT_TRUE(game->leaveGame());
        driver->advance(0.5);
        EXPECT_NE(top<TestMenu>(), nullptr);
    }
}

TEST_F(DeveloperMenu, GamesWonFromTheMenuComeBackToItWithNobodyToTell) {
    // The two mazes along their corridors, the ear and key puzzles piece by piece.
    for (int row = 0; row < 4; ++row) {
        SCOPED_TRACE(TestMenu::rowLabel(row));
        tapRow(row);
        auto* game = top<MiniGameLayer>();
        ASSERT_NE(game, nullptr);
        if (row < 2) {
            EXPECT_EQ(static_cast<BaseMazeGame*>(game)->getPhyWorld() != nullptr, true);
            const auto& path = row == 0 ? kBowelPath : kNosePath;
            dragAlong(*driver, path);
            driver->touchUp(path.back());
        } else {
            const bool keys = row == 2;
            driver->advance(0.6);  // the pieces come in
            for (int i = 1; i <= (keys ? 6 : 4); ++i) {
                const std::string n = std::to_string(i);
                // The names pair up by number: piece key1 goes to key1_0 in the key puzzle, and
                // button1 to endNode1 in the ear puzzle.
                engine::Node* from = driver->findIncludingHidden((keys ? "key" : "button") + n);
                engine::Node* to = driver->findIncludingHidden(keys ? "key" + n + "_0" : "endNode" + n);
                ASSERT_TRUE(from && to) << i;
                driver->drag(driver->centreOf(from), driver->centreOf(to), 0.3);
                // The dropped piece gets half a second to settle before the next one is picked up.
                driver->advance(0.5);
            }
            EXPECT_EQ(static_cast<PuzzleGameLayer*>(game)->getPiecesLeft(), 0);
        }
        if (row < 2) {
            EXPECT_TRUE(game->hasWon());
        }
        driver->advance(2.5);
        EXPECT_NE(top<TestMenu>(), nullptr);
    }
    EXPECT_TRUE(driver->logContains("won with no delegate to tell"));
}

}  // namespace
