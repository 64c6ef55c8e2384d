// Find the differences played through the driver: the odd cell tapped where the game dealt it, finds
// growing the grid, a miss costing the grid, the clock running out to the result page that pays, and
// target mode ending on the frame the target is reached.
#include <algorithm>
#include <string>
#include <vector>

#include "ArcadePlay.h"
#include "MiniGames/FindDifferences/MiniGameFindDiffScene.h"
#include "engine/audio/AudioEngine.h"
#include "engine/render/Texture2D.h"

namespace {

constexpr const char* kFindSound = "sound/MiniGames/FindDifferences/touchCorrect.mp3";
constexpr const char* kMissSound = "sound/MiniGames/FindDifferences/touchWrong.mp3";

// The deal is random, so these helpers ask the running scene where the odd cell is, which set was
// dealt and whether a fade is on, and act on the answer. State 0 means the game is being played
// and 1 that it is over; isBusy() covers the time from a tap until the next grid is in place.
class FindDiff : public ArcadePlay {
protected:
    MiniGameFindDiffScene* game() const { return top<MiniGameFindDiffScene>(); }

    void startFreePlay() {
        openMainPage();
        openPreGamePage(MiniGameFindDiffScene::kGameId);
        startGameAndCountDown<MiniGameFindDiffScene>();
        ASSERT_EQ(game()->getState(), 0) << "the count-down let it start";
    }
    // Picture centres are in the game node's own space while the driver taps at world points,
    // hence the conversion. at() throws on an index past the grid.
    engine::Vec2 cellPoint(size_t k) const {
        return game()->convertToWorldSpace(game()->getPictures().at(k)->getPictureCentre());
    }
    void tapOdd() { driver->tap(cellPoint(static_cast<size_t>(game()->getOddIndex()))); }
    // Takes the cell after the odd one and wraps at the end: with 4 cells and the odd one at 3, (3
    // + 1) % 4 gives cell 0. With two or more cells this can't land on the odd one.
    void tapCommon() {
        const size_t n = game()->getPictures().size();
        driver->tap(cellPoint((static_cast<size_t>(game()->getOddIndex()) + 1) % n));
    }
    /// The rest of the fade; the next grid is dealt.
    void waitForNextGrid() {
        // The 60 steps are a limit, so a fade that fails to end shows up in the assertion below
        // and doesn't hang the test.
        for (int i = 0; i < 60 && game()->isBusy(); ++i) driver->step();
        ASSERT_FALSE(game()->isBusy());
    }
    /// Every cell shows the common picture of the dealt set but the odd one, which shows its third.
    void expectGridOfSet(int commonK) {
        // A set is three consecutive files, numbered from 3 * set + 1. For set 2 with commonK 1
        // the common cells show a7.png and the odd one a9.png.
        const int set = game()->getLastPair();
        const auto& cells = game()->getPictures();
        for (size_t k = 0; k < cells.size(); ++k) {
            const bool odd = static_cast<int>(k) == game()->getOddIndex();
            const std::string want = "a" + std::to_string(3 * set + (odd ? 3 : commonK)) + ".png";
            EXPECT_EQ(fileOf(cells[k]->getPicture()), want) << "cell " << k;
            EXPECT_EQ(cells[k]->getName(), odd ? "oddPicture" : "picture");
        }
    }
    /// A target game opened as a place opens it; `heard` gets the answer.
    void openTarget(int target, std::vector<bool>& heard) {
        openTargetGame(MiniGameFindDiffScene::kGameId, target, heard);
        startGameAndCountDown<MiniGameFindDiffScene>();
        ASSERT_EQ(game()->getState(), 0);
    }
};

}  // namespace

// Each row of the table is checked first and then left by tapping its odd cell, so a row's finds
// are those made before the tap and sixteen rows end at 32 points.
TEST_F(FindDiff, FindsGrowTheGridEveryThirdFindAndTheResultPays) {
    startFreePlay();
    MiniGameFindDiffScene* g = game();
    EXPECT_EQ(g->getCellSize(), engine::Size(70, 70));
    EXPECT_EQ(g->getPictures().size(), 4u);
    struct Grid { int finds, rows, columns, commonK; };  // commonK 0: either common picture
    // The size follows finds / 3: 7 finds give step 2, a grid of 3 by 3. From 12 finds on it stays
    // at 4 by 4. The common picture is the second of its set in the two smallest sizes and the
    // first in the next two.
    const Grid grids[] = {{0, 2, 2, 2},  {1, 2, 2, 2},  {2, 2, 2, 2},  {3, 2, 3, 2},  {4, 2, 3, 2},  {5, 2, 3, 2},
                          {6, 3, 3, 1},  {7, 3, 3, 1},  {8, 3, 3, 1},  {9, 3, 4, 1},  {10, 3, 4, 1}, {11, 3, 4, 1},
                          {12, 4, 4, 0}, {13, 4, 4, 0}, {14, 4, 4, 0}, {15, 4, 4, 0}};
    for (const Grid& grid : grids) {
        SCOPED_TRACE(grid.finds);
        ASSERT_EQ(g->getFinds(), grid.finds);
        EXPECT_EQ(g->getRows(), grid.rows);
        EXPECT_EQ(g->getColumns(), grid.columns);
        ASSERT_EQ(g->getPictures().size(), static_cast<size_t>(grid.rows * grid.columns));
        // Cells are numbered down the columns: with 3 rows, column 2 and row 1 make index 2 * 3 +
        // 1 = 7.
        EXPECT_EQ(g->getOddIndex(), g->getOddColumn() * grid.rows + g->getOddRow());
        if (grid.commonK) {
            expectGridOfSet(grid.commonK);
        } else {
            // Rows with commonK 0 are all 4 by 4, so the neighbour of the odd cell is found modulo
            // 16. expectGridOfSet() needs one known common picture and can't be used here.
            const std::string common = fileOf(g->getPictures()[(g->getOddIndex() + 1) % 16]->getPicture());
            const int set = g->getLastPair();
            EXPECT_TRUE(common == "a" + std::to_string(3 * set + 1) + ".png" || common == "a" + std::to_string(3 * set + 2) + ".png")
                << common;
        }
        // Read before the tap, because the next deal replaces it and the last check of the loop
        // compares the two.
        const int set = g->getLastPair();
        tapOdd();
        EXPECT_EQ(g->getScore(), 2 * (grid.finds + 1)) << "two points a find";
        EXPECT_TRUE(g->isBusy());
        EXPECT_TRUE(g->getMarker()->isVisible());
        EXPECT_EQ(fileOf(g->getMarker()), "select2.png");
        waitForNextGrid();
        EXPECT_FALSE(g->getMarker()->isVisible());
        EXPECT_NE(g->getLastPair(), set) << "two grids in a row never share a set";
    }
    EXPECT_EQ(played(kFindSound), 16);
    EXPECT_EQ(played(kMissSound), 0);

    driver->advance(20.0);  // the clock runs out
    ASSERT_EQ(g->getState(), 1);
    driver->advance(0.5);
    ASSERT_TRUE(driver->tap("okButton"));
    driver->advance(2.0);
    // The share comes to 6.4 and is shown as a whole 6.
    EXPECT_EQ(labelText("payoutLabel"), "6");  // 10 / 50 x 32
    ASSERT_TRUE(driver->tap("quitButton"));
    driver->step(2);
    EXPECT_EQ(wallet(), 26);
    // The high score keeps the 32 points of the game, not the coins paid for them.
    EXPECT_EQ(driver->userDefaults().getIntegerForKey("GAME_ONE_HIGHSCORE"), 32);
    EXPECT_NE(top<MiniGameMainPage>(), nullptr) << "back on the main page";
}

TEST_F(FindDiff, AMissCostsTheGridAndTapsWhileItFadesDoNothing) {
    startFreePlay();
    MiniGameFindDiffScene* g = game();
    // One find first, so that the score and the find count are not zero and a miss that reset
    // either of them would be noticed.
    tapOdd();
    waitForNextGrid();
    const int set = g->getLastPair();
    // The copy holds references, which keeps the old cells alive after the game drops them; their
    // parent can still be asked for at the end.
    const std::vector<engine::RefPtr<MiniGameFindDiffScene::Picture>> before = g->getPictures();

    tapCommon();
    EXPECT_EQ(g->getScore(), 2) << "no points for a miss";
    EXPECT_EQ(g->getFinds(), 1);
    EXPECT_EQ(fileOf(g->getMarker()), "select1.png");
    EXPECT_EQ(played(kMissSound), 1);
    ASSERT_TRUE(g->isBusy());

    // The old grid is still in place, so this tap hits a real odd cell. The find sound stays at 1,
    // from the opening find.
    tapOdd();  // the odd cell of the fading grid
    EXPECT_EQ(g->getScore(), 2) << "a tap while the grid fades does nothing";
    EXPECT_EQ(played(kFindSound), 1);
    driver->step(30);
    EXPECT_TRUE(g->isBusy());
    EXPECT_EQ(g->getPictures(), before) << "the grid stays until its fade is over";
    EXPECT_LT(g->getPictures()[0]->getOpacity(), 20) << "faded out";

    waitForNextGrid();
    // The miss left the find count at 1, which still means 2 by 2.
    EXPECT_EQ(g->getPictures().size(), 4u) << "the same size";
    EXPECT_NE(g->getLastPair(), set) << "a new set";
    for (const auto& cell : before) EXPECT_EQ(cell->getParent(), nullptr) << "the old cells are gone";
    driver->advance(0.6);
    EXPECT_EQ(g->getPictures()[0]->getOpacity(), 255) << "the new grid has faded in";
}

TEST_F(FindDiff, TargetModeEndsOnTheFrameTheTargetIsReachedAndAnswersTheOpener) {
    struct Case { bool win; const char* button; };
    // The win takes five finds of two points to reach 10; the loss makes five misses, stays at 0
    // and lets the clock run out.
    for (const Case& c : {Case{true, "doneButton"}, Case{false, "quitButton"}}) {
        SCOPED_TRACE(c.win);
        std::vector<bool> heard;
        openTarget(10, heard);
        MiniGameFindDiffScene* g = game();
        if (c.win) {
            for (int find = 1; find <= 4; ++find) {
                tapOdd();
                waitForNextGrid();
            }
            EXPECT_EQ(g->getState(), 0);
            // No step is made between this tap and the checks, which is what proves that the game
            // ends within the tap itself. The four finds before it gave 8 points, just short of
            // the target.
            tapOdd();
            EXPECT_EQ(g->getScore(), 10);
            EXPECT_EQ(g->getState(), 1) << "over on the frame the score reached the target";
            EXPECT_FALSE(g->isBusy());
            driver->advance(2.5);  // the confetti come first
        } else {
            for (int miss = 0; miss < 5; ++miss) {
                tapCommon();
                waitForNextGrid();
            }
            driver->advance(20.0);
            EXPECT_EQ(g->getScore(), 0);
            EXPECT_EQ(g->getState(), 1) << "over when the clock runs out";
            driver->advance(0.5);
        }
        answerTargetResult(c.button, heard, c.win);
    }
}
