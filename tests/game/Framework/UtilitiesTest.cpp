/*
 * Checks helpers that scale and place layers in the window, keep text in the user defaults store,
 * turn touches into node coordinates and print integers. The scaling helpers are given only the
 * content size, so the layout tests call useWindow first and work out their expected numbers from
 * that window. The storage test moves the process-wide writable folder into its own test folder
 * and puts it back at the end. Where a helper has nothing to work on, the expected result is a
 * neutral value together with a log line.
 */
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "Framework/Utilities.h"
#include "SceneSupport.h"
#include "TestSupport.h"
#include "engine/core/Director.h"
#include "engine/core/Event.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Layer.h"
#include "engine/core/UserDefault.h"

using engine::Size;
using engine::Vec2;

using ndtest::useWindow;

TEST(Utilities, ScaleFactorsOfATallWindow) {
    useWindow(320, 568);
    // The window offers ratios of 320/320 = 1 and 568/480 = 1.183. Fit takes the smaller, so all
    // the content stays visible; fill takes the larger, so no part of the window stays bare.
    EXPECT_FLOAT_EQ(qp::Utilities::calculateFitScaleTimes(Size(320, 480)), 1.0f);
    EXPECT_NEAR(qp::Utilities::calculateFillScaleTimes(Size(320, 480)), 568.0f / 480, 1e-5);
    // The ratios here are 0.5 and about 0.592, so fit shrinks by the width.
    EXPECT_FLOAT_EQ(qp::Utilities::calculateFitScaleTimes(Size(640, 960)), 0.5f);
    // A size without area scales by 1, with a log line.
    ndtest::LogCapture log;
    EXPECT_FLOAT_EQ(qp::Utilities::calculateFitScaleTimes(Size(0, 480)), 1.0f);
    EXPECT_TRUE(log.contains("without area"));
}

TEST(Utilities, PlacesALayerInSevenWindowPositions) {
    useWindow(320, 568);
    using Place = void (*)(engine::Layer*, const Size&);
    // The position is where the layer's lower left corner must land, because the helpers are
    // expected to leave the anchor at (0, 0). Middle placement halves the spare room: (568 - 480)
    // / 2 = 44, 368 / 2 = 184 and 120 / 2 = 60.
    struct Case {
        const char* what;
        Place place;
        Size size;
        float scale;
        Vec2 position;
    };
    // 160 x 100 fits at scale 2 (320 x 200: 368 points of room above); 100 x 284 at scale 2 (200 x 568:
    // 120 points of room beside).
    const std::vector<Case> cases = {
        {"middle middle, the design size", qp::Utilities::scaleLayerToMiddleMiddle, Size(320, 480), 1, Vec2(0, 44)},
        {"left bottom", qp::Utilities::scaleLayerToLeftBottom, Size(160, 100), 2, Vec2(0, 0)},
        {"middle middle, wide", qp::Utilities::scaleLayerToMiddleMiddle, Size(160, 100), 2, Vec2(0, 184)},
        {"left top, wide", qp::Utilities::scaleLayerToLeftTop, Size(160, 100), 2, Vec2(0, 368)},
        {"middle top, wide", qp::Utilities::scaleLayerToMiddleTop, Size(160, 100), 2, Vec2(0, 368)},
        {"right top, wide", qp::Utilities::scaleLayerToRightTop, Size(160, 100), 2, Vec2(0, 368)},
        {"middle bottom, tall", qp::Utilities::scaleLayerToMiddleBottom, Size(100, 284), 2, Vec2(60, 0)},
        {"right bottom, tall", qp::Utilities::scaleLayerToRightBottom, Size(100, 284), 2, Vec2(120, 0)},
        {"middle middle, tall", qp::Utilities::scaleLayerToMiddleMiddle, Size(100, 284), 2, Vec2(60, 0)},
        {"right top, tall", qp::Utilities::scaleLayerToRightTop, Size(100, 284), 2, Vec2(120, 0)},
        {"left top, tall", qp::Utilities::scaleLayerToLeftTop, Size(100, 284), 2, Vec2(0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::RefPtr<engine::Layer> layer(engine::Layer::create());
        // A centred anchor is set beforehand so that the last check in the loop proves the helper
        // changes it. With the anchor left in the middle, the same position would stand for a
        // different place on screen.
        layer->setAnchorPoint(Vec2(0.5f, 0.5f));
        c.place(layer.get(), c.size);
        EXPECT_FLOAT_EQ(layer->getScaleX(), c.scale);
        EXPECT_FLOAT_EQ(layer->getScaleY(), c.scale);
        EXPECT_NEAR(layer->getPosition().x, c.position.x, 1e-3);
        EXPECT_NEAR(layer->getPosition().y, c.position.y, 1e-3);
        EXPECT_EQ(layer->getAnchorPoint(), Vec2(0, 0));
    }
    qp::Utilities::scaleLayerToMiddleMiddle(nullptr, Size(320, 480));  // logged, nothing else
}

TEST(Utilities, KeepsTextInTheUserDefaultsStoreFlushedAtOnce) {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::string writable = files->getWritablePath();
    files->setWritablePath(ndtest::testFolder().string());
    // The store is dropped after the folder changes, so that the next access opens it in the test
    // folder.
    engine::UserDefault::destroyInstance();
    qp::Utilities::destroyStorage();  // the mark as a new process has it, whatever ran before
    EXPECT_EQ(qp::Utilities::localStorageGetItem("_PROJ_INIT_ON_START_NUM_"), "");
    qp::Utilities::localStorageSetItem("_PROJ_INIT_ON_START_NUM_", "7");
    EXPECT_EQ(qp::Utilities::localStorageGetItem("_PROJ_INIT_ON_START_NUM_"), "7");
    // A second store opened on the same folder sees the value while the first is still alive, so
    // setting an item has to write it out at once and not wait for the store to close.
    auto reopened = engine::UserDefault::openInFolder(ndtest::testFolder().string());
    EXPECT_EQ(reopened->getStringForKey("_PROJ_INIT_ON_START_NUM_"), "7");

    EXPECT_FALSE(qp::Utilities::isStorageCreated());
    qp::Utilities::createStorage();
    // The repeated call checks that creating twice is harmless and leaves the mark set.
    qp::Utilities::createStorage();
    EXPECT_TRUE(qp::Utilities::isStorageCreated());

    qp::Utilities::destroyStorage();
    EXPECT_FALSE(qp::Utilities::isStorageCreated());
    engine::UserDefault::destroyInstance();  // the store in this test's folder is not lent to the next
    // The checks above are EXPECT and not ASSERT, so a failed comparison still reaches this line
    // and the folder is restored for later tests.
    files->setWritablePath(writable);
}

TEST(Utilities, FindsTheFirstTouchInANode) {
    useWindow(320, 480);
    engine::RefPtr<engine::Node> node(engine::Node::create());
    node->setPosition(Vec2(100, 50));
    // The touch is built from a view point, so the world point is converted first. The node sits
    // at (100, 50) without scale or rotation, which makes (130, 90) come out as (30, 40) inside
    // it.
    engine::RefPtr<engine::Touch> touch(engine::Touch::create(0, engine::EventDispatcher::convertWorldToView(Vec2(130, 90))));
    engine::RefPtr<engine::Touch> other(engine::Touch::create(1, Vec2(0, 0)));
    const Vec2 at = qp::Utilities::getLocationByTouchesInNode(std::vector<engine::Touch*>{touch.get(), other.get()}, node.get());
    EXPECT_NEAR(at.x, 30, 1e-4);
    EXPECT_NEAR(at.y, 40, 1e-4);
    // One touch only: a set of pointers is ordered by address, so with two the first would vary
    // from run to run.
    const Vec2 fromSet = qp::Utilities::getLocationByTouchesInNode(std::set<engine::Touch*>{touch.get()}, node.get());
    EXPECT_NEAR(fromSet.x, 30, 1e-4);

    ndtest::LogCapture log;
    EXPECT_EQ(qp::Utilities::getLocationByTouchesInNode(std::vector<engine::Touch*>{}, node.get()), Vec2());
    EXPECT_TRUE(log.contains("no touch"));
}

TEST(Utilities, WritesIntegersInDecimal) {
    const std::vector<std::pair<int, const char*>> cases = {
        {0, "0"}, {-5, "-5"}, {30, "30"}, {INT_MAX, "2147483647"}, {INT_MIN, "-2147483648"}};
    // INT_MIN is the case to watch: its magnitude, 2147483648, does not fit in an int, so a
    // conversion that negates first would overflow.
    for (const auto& [value, text] : cases) EXPECT_EQ(qp::Utilities::convertIntToString(value), text);
}
