/*
 * Tests the colouring board: its layers, how pen and colour reach the card, how a touch becomes a
 * fill or a stamp, and how a screenshot is written and handed on. The Board fixture shows the
 * first card of the first book and turns region numbers into world points to tap. Effects are read
 * back as texture pixels and compared with an earlier snapshot. The last test stands alone and
 * checks the scissor rectangle of a clip node.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "ColoringFixture.h"
#include "RestPlace/ColorinBoard.h"
#include "RestPlace/ResourcesLoader.h"
#include "engine/core/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/render/SpriteFrameCache.h"
#include "platform/java/RecordingJavaBridge.h"

using coloringtest::ColoringTest;
using engine::Color3B;
using engine::RefPtr;
using engine::Vec2;

namespace {

std::vector<uint8_t> pixelsOf(engine::RenderTexture* t) {
    RefPtr<engine::Image> image(t->newImage());
    // RefPtr has taken its own reference, so the one that newImage handed over is dropped here;
    // otherwise the image would leak.
    image->release();
    return image->toRGBA8888();
}

struct Board : ColoringTest {
    ColorinBoard* board = nullptr;
    const VemiraDraw::Card* card = nullptr;
    void SetUp() override {
        ColoringTest::SetUp();
        board = ColorinBoard::create(320, 400);
        // Puts the board 40 points up, so world and board heights differ: the world point (100,
        // 50) is (100, 10) on the board.
        board->setPosition(Vec2(0, 40));
        scene->addChild(board);
        card = &qp::Singleton<VemiraDraw::ResourcesLoader>::getInstance()->getBooks()[0].cards[0];
        board->setCard(card);
    }
    /// The world point over the middle of the first map cell of a region.
    Vec2 worldPointOfRegion(int region) {
        ColorinFillCards* cards = board->getFillCards();
        for (int i = 0; i < cards->getGrayDataLength(); ++i)
            if (cards->getGrayData()[size_t(i)] == region) {
                const float h = cards->getFrameSprite()->getContentSize().height;
                // A map cell covers 2 by 2 picture points, and map rows count from the top while
                // points count from the bottom. Cell (3, 5) gives x = 7 and y = h - 11, the middle
                // of the cell.
                const Vec2 p(float(2 * (i % cards->getImageWidth()) + 1), h - float(2 * (i / cards->getImageWidth()) + 1));
                return cards->getFrameSprite()->convertToWorldSpace(p);
            }
        // A fatal assertion needs a void function, so the failure is recorded and a default point
        // is returned.
        ADD_FAILURE() << "no region " << region;
        return Vec2();
    }
    void tap(Vec2 world) {
        down(world);
        up(world);
    }
    // Sparkles are told by their z order of 100; the base, the card and the stamp canvas use 0, 1
    // and 2.
    size_t sparkles() const {
        size_t n = 0;
        for (engine::Node* child : board->getChildren()) n += child->getLocalZOrder() == 100;
        return n;
    }
};

}  // namespace

TEST_F(Board, ABoardStacksAWhiteBaseTheCardAndAStampCanvasThatIgnoresItsOwnTouches) {
    EXPECT_EQ(board->getBgLayerColor()->getLocalZOrder(), 0);
    EXPECT_EQ(board->getBgLayerColor()->getColor(), Color3B::WHITE);
    EXPECT_EQ(board->getFillCards()->getLocalZOrder(), 1);
    EXPECT_EQ(board->getCanvas()->getLocalZOrder(), 2);
    EXPECT_EQ(board->getCanvas()->getPosition(), Vec2(160, 200));
    EXPECT_FALSE(board->getCanvas()->drawingEnabled);
    EXPECT_FALSE(board->getScreenShotTexture()->isVisible());
    EXPECT_EQ(board->getDrawType(), ColorinBoardDrawTypeFill);
    EXPECT_EQ(board->getCard(), card);
}

TEST_F(Board, ColourAndPenReachTheCardOnlyWhenTheyChange) {
    ColorinFillCards* cards = board->getFillCards();
    engine::Sprite* brush = cards->getBrushSprite();
    board->setFillPenType(ColorinFillPenTypeCrayon);
    EXPECT_EQ(cards->getBrushSprite(), brush) << "the crayon is the starting pen";
    board->setFillPenType(ColorinFillPenTypeBrush);
    EXPECT_EQ(cards->getColorinFillPenType(), ColorinFillPenTypeBrush);
    board->setColor(Color3B(10, 20, 30));
    EXPECT_EQ(cards->getFillColor(), Color3B(10, 20, 30));
    // Changes the card behind the board's back while the board still remembers (10, 20, 30). Had
    // the board passed the repeated colour on, (1, 2, 3) would be overwritten.
    cards->setFillColor(Color3B(1, 2, 3));
    board->setColor(Color3B(10, 20, 30));
    EXPECT_EQ(cards->getFillColor(), Color3B(1, 2, 3)) << "the same colour again leaves the card alone";
}

TEST_F(Board, FillModeColoursTheRegionAndStampModePutsOneStampUnderTheFinger) {
    ASSERT_TRUE(engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(VemiraDraw::ResourcesLoader::kStampSheet));
    board->setFillPenType(ColorinFillPenTypeBrush);
    board->setColor(Color3B(200, 0, 0));
    const std::vector<uint8_t> start = pixelsOf(board->getFillCards()->getCardRenderTexture());
    tap(worldPointOfRegion(2));
    const std::vector<uint8_t> filled = pixelsOf(board->getFillCards()->getCardRenderTexture());
    EXPECT_NE(filled, start);
    EXPECT_EQ(sparkles(), 1u);
    // In fill mode the stamp canvas must stay fully transparent, with four zero bytes for each of
    // its 320 * 400 pixels.
    EXPECT_TRUE(pixelsOf(board->getCanvas()->getRenderTexture()) == std::vector<uint8_t>(320 * 400 * 4, 0));

    auto* stamp = VemiraDraw::Stamp::create();
    stamp->setFileName("stamp_3.png");
    board->setBrush(stamp);
    board->setStampName("stamp_3.png");
    EXPECT_EQ(board->getStampName(), "stamp_3.png");
    board->setDrawType(ColorinBoardDrawTypeStamp);
    tap(Vec2(100, 50));  // 10 points above the board's bottom edge
    EXPECT_EQ(pixelsOf(board->getFillCards()->getCardRenderTexture()), filled) << "a stamp tap fills nothing";
    EXPECT_EQ(sparkles(), 2u);
    const std::vector<uint8_t> stamps = pixelsOf(board->getCanvas()->getRenderTexture());
    // Image rows count from the top, so 10 above the bottom edge is row 399 - 10 = 389; the + 3
    // picks the alpha byte.
    auto alphaAt = [&](int x, int yUp) { return stamps[(size_t(399 - yUp) * 320 + size_t(x)) * 4 + 3]; };
    EXPECT_GT(alphaAt(100, 10), 0) << "the stamp is under the finger";
    int painted = 0;
    for (size_t i = 3; i < stamps.size(); i += 4) painted += stamps[i] != 0;
    // The lower bound rules out a few stray pixels, and the upper one, 64 * 64 = 4096, a trail of
    // stamps.
    EXPECT_GT(painted, 100);
    EXPECT_LT(painted, 64 * 64) << "one stamp";

    // One call clears both targets: the canvas returns to all zero and the card to its pixels from
    // before the fill.
    board->clearBoard();
    EXPECT_TRUE(pixelsOf(board->getCanvas()->getRenderTexture()) == std::vector<uint8_t>(320 * 400 * 4, 0));
    EXPECT_EQ(pixelsOf(board->getFillCards()->getCardRenderTexture()), start);
}

TEST_F(Board, AScreenshotIsWrittenTwoFramesLaterAndOnlyThenHandedOn) {
    // Declared before restore and so destroyed after it: by the time this bridge goes away, the
    // earlier one is current again.
    platform::RecordingJavaBridge java;
    // the writable folder and the Java part of this test, put back however it ends
    struct Restore {
        // Read at the moment restore is built, so restore must be declared before setWritablePath
        // below, or the test's folder would be saved as the path to put back.
        std::string writable = engine::FileUtils::getInstance()->getWritablePath();
        platform::JavaBridge* bridge = nullptr;
        ~Restore() {
            engine::FileUtils::getInstance()->setWritablePath(writable);
            platform::JavaBridge::setCurrent(bridge);
        }
    } restore;
    engine::FileUtils::getInstance()->setWritablePath(folder.string());
    restore.bridge = platform::JavaBridge::setCurrent(&java);
    const std::filesystem::path file = folder / "temp.jpg";
    board->vistScreenShot(ColorinBoard::ScreenShotToShare);
    EXPECT_FALSE(board->getFillCards()->isVisible());
    board->vistScreenShot(ColorinBoard::ScreenShotToAlbum);  // waits for the first: ignored
    // The request hides the card at once, but the first tick writes nothing. The second writes the
    // file, shows the card and canvas again and calls shareImage.
    tick();
    EXPECT_FALSE(std::filesystem::exists(file));
    tick();
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_TRUE(board->getFillCards()->isVisible());
    EXPECT_TRUE(board->getCanvas()->isVisible());
    EXPECT_EQ(java.countCalls("shareImage"), 1u);
    EXPECT_EQ(java.countCalls("saveToAlbumWithFile"), 0u);
    RefPtr<engine::Image> jpeg = engine::Image::create();
    ASSERT_TRUE(jpeg->initWithImageFile(file.string()));
    EXPECT_EQ(jpeg->getWidth(), 320);
    EXPECT_FALSE(jpeg->hasAlpha());
    tick(3);
    EXPECT_EQ(java.countCalls("shareImage"), 1u);
    // A new request is accepted once the first is done. The total of 1 also shows that the ignored
    // album request was dropped, not kept for later.
    board->vistScreenShot(ColorinBoard::ScreenShotToAlbum);
    tick(2);
    EXPECT_EQ(java.countCalls("saveToAlbumWithFile"), 1u);
}

TEST(ClipNode, ClipsToItsRegionScaledAsTheNodeIs) {
    RefPtr<ClipNode> clip(ClipNode::create());
    clip->setClippingRegion(engine::Rect(10, 20, 100, 50));
    EXPECT_EQ(clip->getPosition(), Vec2(10, 20));
    EXPECT_EQ(clip->getContentSize(), engine::Size(100, 50));
    // The scale multiplies origin and size alike in the scissor rectangle, while the region is
    // still reported in its unscaled units.
    clip->setClippingScale(2);
    EXPECT_EQ(clip->getScissorRect(), engine::Rect(20, 40, 200, 100));
    EXPECT_EQ(clip->getClippingRegion(), engine::Rect(10, 20, 100, 50));
}
