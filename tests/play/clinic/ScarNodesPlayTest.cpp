// The scar nodes fed scripted tool and finger paths: needles, red spots with ointment, the cuff.
#include <string>
#include <vector>

#include "ClinicPlay.h"
#include "App/GameDataService.h"
#include "UICommon/SceneLayout.h"
#include "WorkPlace/BloodPressureNode.h"
#include "WorkPlace/NeedleScarNode.h"
#include "WorkPlace/RedPointsScarNode.h"
#include "engine/layout/Timeline.h"

namespace {

/// Hears the scar nodes.
struct Finishes : ScarDelegate {
    // Numbers in the order they arrive. show() gives its node the number 7, so {7} checks both
    // that there was one report and that it carried the node's own number.
    std::vector<int> reports;
    void finish(int no) override { reports.push_back(no); }
};

// Loads a scar node, wires it to a listener and feeds it world points by hand, mostly without the
// touch system, so that a test decides exactly which points the node sees.
class ScarNodes : public ClinicPlay {
protected:
    template <class T>
    T* show(const std::string& path) {
        start();
        T* node = dynamic_cast<T*>(scenelayout::load(path));
        if (node) node->setPosition(engine::Vec2(80, 200));
        showNode(node);
        if (node) {
            // The delegate is a pointer to the fixture's member, set after the node has entered
            // and before any tool point is fed, so no report is missed.
            node->setDelegate(&heard);
            node->setNo(7);
        }
        return node;
    }
    // The box's origin is its lower corner, so half its size is added: a box at (10, 20) sized 40
    // by 60 gives (30, 50).
    static engine::Vec2 centre(engine::Node* n) { return scarnode::worldBox(n).origin + engine::Vec2(scarnode::worldBox(n).size.width / 2, scarnode::worldBox(n).size.height / 2); }
    /// Every point of a straight finger path from a to b, in `steps` steps.
    static std::vector<engine::Vec2> path(engine::Vec2 a, engine::Vec2 b, int steps) {
        std::vector<engine::Vec2> out;
        // Both ends are included, so 6 steps give 7 points. The casts keep the fraction from being
        // integer division, which would give 0 until the last point. steps must be above 0.
        for (int i = 0; i <= steps; ++i) out.push_back(a + (b - a) * (static_cast<float>(i) / static_cast<float>(steps)));
        return out;
    }
    Finishes heard;
};

// fadePointsInRect() takes at most one needle per call and returns whether it took one, so the
// test can count needles by counting true results.
TEST_F(ScarNodes, NeedlesComeOutUnderThePointOneAtATimeAndTheGuideNamesTheLowestLeft) {
    auto* scar = show<NeedleScarNode>("Ccs/WorkPlace/ScarNode/NeedleScarNode.csb");
    ASSERT_NE(scar, nullptr);
    EXPECT_EQ(scar->getTotalCount(), 3);
    // The total is known before this call, but the needles themselves are expected only after it.
    scar->initOnTransitionEnd();
    ASSERT_EQ(scar->getNeedles().size(), 3u);
    EXPECT_EQ(scar->getUnCompleteCount(), 3);
    EXPECT_EQ(scar->getGuideNodeName(), "needle1");

    engine::Node* second = scar->getChildByTag(2);
    int taken = 0;
    // The tip comes down from 60 above the centre in steps of 10, so later points may fall on a
    // needle already out; those must return false.
    for (const engine::Vec2& p : path(centre(second) + engine::Vec2(0, 60), centre(second), 6))
        taken += scar->fadePointsInRect(p) ? 1 : 0;
    EXPECT_EQ(taken, 1) << "a path over one needle takes it once";
    EXPECT_FALSE(second->isVisible());
    EXPECT_EQ(scar->getCurNeedleTagNum(), 2);
    // The tag of the needle taken last is also written to the shared game data.
    EXPECT_EQ(qp::Singleton<GameDataService>::getInstance()->getFeateherID(), 2);
    EXPECT_EQ(scar->getGuideNodeName(), "needle1");

    // Puts the needle taken last back, as when it is dropped outside the tray: visible again and
    // free to be taken.
    scar->cancel();
    EXPECT_TRUE(second->isVisible());
    EXPECT_FALSE(scar->isTaken(2));

    // Two needles on one spot: the point takes the first, then the next one under it.
    scar->getChildByTag(3)->setPosition(scar->getChildByTag(1)->getPosition());
    // Read after the needle was moved, so that the point lies on both.
    const engine::Vec2 onBoth = centre(scar->getChildByTag(1));
    EXPECT_TRUE(scar->fadePointsInRect(onBoth));
    EXPECT_EQ(scar->getCurNeedleTagNum(), 1);
    EXPECT_TRUE(scar->fadePointsInRect(onBoth));
    EXPECT_EQ(scar->getCurNeedleTagNum(), 3);
    EXPECT_FALSE(scar->fadePointsInRect(onBoth));
    EXPECT_EQ(scar->getGuideNodeName(), "needle2");
    EXPECT_TRUE(scar->fadePointsInRect(centre(second)));
    EXPECT_EQ(scar->getGuideNodeName(), "needle4") << "all out: one past the last";
    EXPECT_EQ(scar->getUnCompleteCount(), 3) << "the scene counts the needles down";
    EXPECT_TRUE(heard.reports.empty());
}

// The node goes from ointment to wipe to done, and the same finger path means something different
// in each state.
TEST_F(ScarNodes, RedSpotsTakeOintmentThenAreWipedAndReportEachPhaseOnce) {
    auto* scar = show<RedPointsScarNode>("Ccs/WorkPlace/ScarNode/RedPointsScarNode.csb");
    ASSERT_NE(scar, nullptr);
    scar->initOnTransitionEnd();
    EXPECT_EQ(scar->getState(), RedPointsScarNode::kStateOintment);
    EXPECT_EQ(scar->getGuideNodeName(), "redPoint1");

    // Rubbing a mark before the ointment is on all spots does nothing to the marks.
    engine::Node* mark1 = scar->getChildByTag(4);
    scar->fadePointsInRect(centre(scar->getChildByTag(2)));
    scar->fadePointsInRect(centre(scar->getChildByTag(2)));  // the same spot twice counts once
    // Three spots less one leaves 2. Spot 1 is untouched, so the guide still names it.
    EXPECT_EQ(scar->getRemaining(), 2);
    EXPECT_EQ(scar->getGuideNodeName(), "redPoint1");
    driver->advance(0.6);
    EXPECT_EQ(scar->getChildByTag(5)->getOpacity(), 255) << "the ointment fades in on spot 2";
    EXPECT_EQ(mark1->getOpacity(), 0);

    // The finger goes across the whole row: the two spots left take their ointment.
    const auto across = path(centre(scar->getChildByTag(1)), centre(scar->getChildByTag(3)), 20);
    for (const engine::Vec2& p : across) scar->fadePointsInRect(p);
    // The first phase reports at once, when the last spot is touched, without waiting for the
    // ointment to fade in.
    ASSERT_EQ(heard.reports, std::vector<int>{7});
    EXPECT_EQ(scar->getState(), RedPointsScarNode::kStateWipe);
    EXPECT_EQ(scar->getGuideNodeName(), "greenPoint1");

    for (const engine::Vec2& p : across) scar->fadePointsInRect(p);
    EXPECT_EQ(scar->getGuideNodeName(), "") << "every mark is fading";
    EXPECT_EQ(heard.reports.size(), 1u) << "the wipe is reported when the last mark has faded";
    // Outlasts the marks' fade, which is what triggers the second report and the done state.
    driver->advance(1.1);
    EXPECT_EQ(heard.reports, (std::vector<int>{7, 7}));
    EXPECT_EQ(scar->getState(), RedPointsScarNode::kStateDone);
    EXPECT_EQ(scar->getChildByTag(1)->getOpacity(), 0);
    // Once done, the node must ignore the finger; a further report would count the case twice.
    for (const engine::Vec2& p : across) scar->fadePointsInRect(p);
    driver->advance(1.1);
    EXPECT_EQ(heard.reports.size(), 2u);
}

// The press count drops only if the cuff is idle and the event is a touch down, so waits and taps
// are ordered to break one condition at a time.
TEST_F(ScarNodes, TheCuffCountsThreePressesHeardOnlyWhenIdleAndOnTouchDown) {
    auto* cuff = show<BloodPressureNode>(BloodPressureNode::kLayoutFile);
    ASSERT_NE(cuff, nullptr);
    cuff->initOnTransitionEnd();
    EXPECT_GT(cuff->getHitRect().size.width, 0);
    EXPECT_TRUE(cuff->isBusy()) << "deaf until it has popped up";
    engine::Node* pump = driver->find("Button_16");
    ASSERT_NE(pump, nullptr);
    // Tapped before onHit(), while the cuff is busy, so the count stays at 3.
    driver->tap("Button_16");
    driver->advance(1.0);
    EXPECT_EQ(cuff->getPressesLeft(), 3);

    cuff->onHit();
    EXPECT_TRUE(cuff->isVisible());
    EXPECT_EQ(cuff->getTimeline()->getPlayingAnimation(), "pop");
    driver->advance(0.5);
    EXPECT_FALSE(cuff->isBusy());

    // Held down across the whole animation: one press.
    const engine::Vec2 at = host::Driver::centreOf(pump);
    driver->touchDown(at);
    driver->advance(0.2);
    // A move event is sent by hand during the hold; it must not count as a second press.
    cuff->onPress(pump, engine::ui::TouchEventType::MOVED);
    driver->advance(0.7);
    driver->touchUp(at);
    driver->step();
    EXPECT_EQ(cuff->getPressesLeft(), 2);

    // The first tap counts and the second falls into its animation, so the count goes from 2 to 1,
    // not to 0.
    driver->tap("Button_16");
    driver->tap("Button_16");  // while "press" plays: ignored
    driver->advance(0.8);
    EXPECT_EQ(cuff->getPressesLeft(), 1);
    EXPECT_TRUE(heard.reports.empty());
    // The last press hides the cuff and sends the single report once its animation has run.
    driver->tap("Button_16");
    driver->advance(0.8);
    EXPECT_EQ(cuff->getPressesLeft(), 0);
    EXPECT_FALSE(cuff->isVisible());
    EXPECT_EQ(heard.reports, std::vector<int>{7});
}

}  // namespace
