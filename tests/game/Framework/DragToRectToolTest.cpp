/*
 * Plays touches on draggable tools and compares the delegate calls, in order, with a journal
 * written as text. A tool is attached to a base node, and it is the base that moves, reports and
 * slides home. The fixture builds one tool with an end rectangle to its right; later tests add
 * tools under a scaled parent or of the kind that returns by itself. Time passes only through tick
 * and advance, so slides can be examined half way and at their end.
 */
#include <gtest/gtest.h>

#include <string>

#include "Framework/DragToRectTool.h"
#include "Framework/GameTool.h"
#include "TouchFixture.h"
#include "engine/core/Node.h"

using engine::Vec2;

namespace {

// Writes each call as a word with the tool's number, so that one string comparison checks kind,
// order and count together. The reset's duration is rounded to two decimals to keep the text
// stable.
struct Recorder : DragToRectToolDelegate {
    // Not owned, and it must be set before the first report, as the calls use it unchecked.
    Journal* journal = nullptr;
    void pickTool(int no) override { journal->add("pick" + std::to_string(no)); }
    void toolMatch(int no) override { journal->add("match" + std::to_string(no)); }
    void toolMove(int no) override { journal->add("move" + std::to_string(no)); }
    void resetTool(int no, float duration) override {
        char text[32];
        std::snprintf(text, sizeof text, "reset%d:%.2f", no, duration);
        journal->add(text);
    }
};

// The base covers 80 to 120 both ways around (100, 100), and the end rectangle spans 185 to 245
// across and 80 to 120 up.
struct DragToRectToolTest : TouchTest {
    void SetUp() override {
        TouchTest::SetUp();
        recorder.journal = &journal;
        base = engine::Node::create();
        base->setContentSize(engine::Size(40, 40));
        base->setAnchorPoint(Vec2(0.5f, 0.5f));
        base->setPosition(Vec2(100, 100));
        scene->addChild(base);
        tool = DragToRectTool::createWithBaseNode(base);
        tool->setDelegate(&recorder);
        tool->setNo(3);
        tool->setEndRect(engine::Rect(185, 80, 60, 40));
        tick();
    }
    Recorder recorder;
    engine::Node* base = nullptr;
    DragToRectTool* tool = nullptr;
};

TEST_F(DragToRectToolTest, DragReportsPickMoveMatchWhileInsideThenResetAndSlidesHome) {
    // Creating the tool already hangs it under the base, at the base's centre and with its size,
    // so no addChild is needed.
    EXPECT_EQ(tool->getParent(), base);
    EXPECT_EQ(tool->getContentSize().width, 40);
    EXPECT_EQ(tool->getPosition(), Vec2(20, 20));

    // From the base's centre to the right in four moves: 130, 160 are outside the end rectangle,
    // 190 and 220 inside.
    drag(Vec2(100, 100), Vec2(220, 100), 4);
    // Inside the rectangle the match is repeated on each move, always after the move report.
    // Letting go adds only the reset, whose 0.30 is the time of the slide home.
    EXPECT_EQ(journal.joined(), "pick3 move3 move3 move3 match3 move3 match3 reset3:0.30");
    EXPECT_TRUE(tool->bDragEnded);

    // Sliding home: not enabled, and a touch on the tool is refused.
    EXPECT_FALSE(tool->getBEnable());
    journal.clear();
    tick();
    // The touch aims at where the base is now, so it is refused because the tool is disabled and
    // not because it missed.
    down(base->getPosition());
    up(base->getPosition());
    EXPECT_EQ(journal.joined(), "");

    advance(0.3f);
    EXPECT_EQ(base->getPosition(), Vec2(100, 100));
    EXPECT_TRUE(tool->getBEnable());
    down(Vec2(100, 100));
    EXPECT_EQ(journal.joined(), "pick3");
    up(Vec2(100, 100));
}

TEST_F(DragToRectToolTest, FingerOffsetIsKeptWhereverTheToolIsTouched) {
    down(Vec2(115, 90));
    move(Vec2(125, 110));
    // The finger went 10 right and 20 up, and so did the base; it does not jump to centre itself
    // under the finger.
    EXPECT_EQ(base->getPosition(), Vec2(110, 120));
    up(Vec2(125, 110));
}

TEST_F(DragToRectToolTest, TouchOutsideTheBaseIsRefusedAndUnheard) {
    // The base ends at x = 120. The touch begins beyond it, so the later path across the end
    // rectangle counts for nothing.
    drag(Vec2(150, 100), Vec2(220, 100), 2);
    EXPECT_EQ(journal.joined(), "");
    EXPECT_EQ(base->getPosition(), Vec2(100, 100));
}

TEST_F(DragToRectToolTest, LockedToolRefusesTouchesUntilReArmed) {
    tool->bLocked = true;
    drag(Vec2(100, 100), Vec2(220, 100), 2);
    EXPECT_EQ(journal.joined(), "");
    EXPECT_EQ(base->getPosition(), Vec2(100, 100));

    tool->bLocked = false;
    // The flag left by a finished drag does not keep the next one from starting.
    tool->bDragEnded = true;
    drag(Vec2(100, 100), Vec2(130, 100), 1);
    EXPECT_EQ(journal.joined(), "pick3 move3 reset3:0.30");
}

TEST_F(DragToRectToolTest, LockedMidDragStopsReportsAndTheSlide) {
    down(Vec2(100, 100));
    move(Vec2(120, 100));
    // From here on the finger's moves are ignored: the base stays at 120, and release brings
    // neither a reset report nor a slide.
    tool->bLocked = true;
    move(Vec2(200, 100));
    up(Vec2(200, 100));
    EXPECT_EQ(journal.joined(), "pick3 move3");
    advance(0.5f);
    EXPECT_EQ(base->getPosition(), Vec2(120, 100));
}

TEST_F(DragToRectToolTest, UnmovableToolStaysButStillReportsMoveAndMatch) {
    tool->setMovable(false);
    tool->setEndRect(engine::Rect(90, 90, 20, 20));  // around the base where it stands
    drag(Vec2(100, 100), Vec2(105, 100), 1);
    // There is no reset word at the end, since a tool that stayed in place has no way home to
    // slide.
    EXPECT_EQ(journal.joined(), "pick3 move3 match3");
    advance(0.5f);
    EXPECT_EQ(base->getPosition(), Vec2(100, 100));
    EXPECT_TRUE(tool->getBEnable());
}

TEST_F(DragToRectToolTest, WithoutAutoMatchNoMatchIsReported) {
    tool->setBAutoMatch(false);
    drag(Vec2(100, 100), Vec2(220, 100), 2);
    EXPECT_EQ(journal.joined(), "pick3 move3 move3 reset3:0.30");
}

TEST_F(DragToRectToolTest, ScaleBackPutsTheToolHomeAndGrowsIt) {
    // Home is still the old position, (100, 100), but the scale to grow back to is the one found
    // at the call, 1.5. The base jumps home at once and starts from 0.01.
    base->setScale(1.5f);
    base->setPosition(Vec2(60, 60));
    tool->scaleBackToOrigin();
    EXPECT_EQ(base->getPosition(), Vec2(100, 100));
    EXPECT_FLOAT_EQ(base->getScaleX(), 0.01f);
    EXPECT_FALSE(tool->getBEnable());
    advance(0.3f);
    tick();
    EXPECT_FLOAT_EQ(base->getScaleX(), 1.5f);
    EXPECT_TRUE(tool->getBEnable());
}

TEST_F(DragToRectToolTest, ToolUnderAScaledParentUsesItsWorldBox) {
    base->setVisible(false);  // the fixture's tool stays out of this one
    auto* tray = engine::Node::create();
    tray->setPosition(Vec2(50, 50));
    tray->setScale(2.0f);
    scene->addChild(tray);
    auto* tweezers = engine::Node::create();
    tweezers->setContentSize(engine::Size(10, 10));
    tweezers->setAnchorPoint(Vec2(0.5f, 0.5f));
    tweezers->setPosition(Vec2(20, 20));
    tray->addChild(tweezers);
    auto* target = engine::Node::create();
    target->setContentSize(engine::Size(20, 20));
    target->setPosition(Vec2(60, 10));
    tray->addChild(target);

    // The box's origin in world points, its size as the node has it.
    const engine::Rect box = DragToRectTool::getWorldBoundingBox(target);
    // Origins pass through the tray: 50 + 2 * 60 = 170 and 50 + 2 * 10 = 70. For the tweezers the
    // anchor counts too: their corner is at 15, giving 50 + 2 * 15 = 80.
    EXPECT_EQ(box.origin, Vec2(170, 70));
    EXPECT_EQ(box.size.width, 20);
    EXPECT_EQ(box.size.height, 20);
    EXPECT_EQ(DragToRectTool::getWorldBoundingBox(tweezers).origin, Vec2(80, 80));

    DragToRectTool* small = DragToRectTool::createWithBaseNode(tweezers);
    small->setDelegate(&recorder);
    small->setNo(7);
    small->setEndRect(box);
    tick();
    // The base's world box is 20 x 20 around (90, 90): a touch at (98, 98) is on it, at (102, 90) not.
    down(Vec2(102, 90));
    up(Vec2(102, 90));
    EXPECT_EQ(journal.joined(), "");
    down(Vec2(98, 98));
    move(Vec2(182, 82));  // 84 world points to the right and 16 down: 42 and 8 in the tray
    EXPECT_EQ(tweezers->getPosition(), Vec2(62, 12));
    up(Vec2(182, 82));
    // The tweezers' centre ends at (174, 74) in the world, inside the box of 170 to 190 by 70 to
    // 90, hence the match.
    EXPECT_EQ(journal.joined(), "pick7 move7 match7 reset7:0.30");
}

TEST_F(DragToRectToolTest, AutoBackToolSlidesHomeUnlessTurnedOff) {
    auto* sponge = engine::Node::create();
    sponge->setContentSize(engine::Size(30, 30));
    sponge->setPosition(Vec2(10, 300));
    scene->addChild(sponge);
    auto* back = qp::AutoBackMovableGameTool::createWithBaseNode(sponge);
    EXPECT_FLOAT_EQ(back->getAutoBackDuration(), 0.3f);
    tick();
    // The sponge has the default corner anchor, so (25, 315) is its middle, and 100 points to the
    // right take it from 10 to 110.
    drag(Vec2(25, 315), Vec2(125, 315), 2);
    EXPECT_EQ(sponge->getPosition(), Vec2(110, 300));
    advance(0.3f);
    EXPECT_EQ(sponge->getPosition(), Vec2(10, 300));

    back->setAutoBack(false);
    drag(Vec2(25, 315), Vec2(125, 315), 2);
    advance(0.5f);
    EXPECT_EQ(sponge->getPosition(), Vec2(110, 300));
}

TEST(GameToolCreate, NoBaseNodeGivesNoTool) {
    EXPECT_EQ(DragToRectTool::createWithBaseNode(nullptr), nullptr);
    EXPECT_EQ(qp::GameTool::createWithBaseNode(nullptr), nullptr);
}

}  // namespace
