/*
 * Tests how a colouring card turns its files into a region map and how taps fill those regions.
 * The gray image has half the picture's width and height, so one map cell gives 2 by 2 picture
 * pixels a region number, with 0 for none. A tap looks up its cell, and the region's picture then
 * limits where pen and colour reach the colour layer. Some tests use cards from the books; others
 * write 4 by 4 cards into the fixture's folder, small enough to work out the map and pixels by
 * hand.
 */
#include <gtest/gtest.h>

#include <set>

#include "ColoringFixture.h"
#include "RestPlace/ColorinFillCards.h"
#include "RestPlace/ResourcesLoader.h"
#include "engine/core/Director.h"
#include "engine/render/Image.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Sprite.h"

using coloringtest::ColoringTest;
using coloringtest::Picture;
using engine::Color3B;
using engine::PixelFormat;
using engine::RefPtr;
using engine::Vec2;

namespace {

// Looks a book up by its id, not by its place in the list, and throws when there is none, since a
// reference cannot stand for a missing book.
const VemiraDraw::Book& bookWithId(int id) {
    for (const auto& book : qp::Singleton<VemiraDraw::ResourcesLoader>::getInstance()->getBooks())
        if (book.id == id) return book;
    throw std::runtime_error("no book");
}

/// The colour layer's pixels, top row first (RGBA, straight alpha).
std::vector<uint8_t> colours(ColorinFillCards* cards) {
    RefPtr<engine::Image> image(cards->getCardRenderTexture()->newImage());
    // Gives back the reference that came with newImage; RefPtr holds its own, so the image lives
    // until the return and is then freed.
    image->release();
    return image->toRGBA8888();
}

/// The picture point at the middle of gray-map cell (gx, gy).
Vec2 cellPoint(ColorinFillCards* cards, int gx, int gy) {
    // The map counts rows from the top and points count from the bottom, hence the flip. With h =
    // 4, cell (0, 0) gives (1, 3) and cell (1, 1) gives (3, 1).
    const float h = cards->getFrameSprite()->getContentSize().height;
    return Vec2(float(2 * gx + 1), h - float(2 * gy + 1));
}

struct Fills : ColoringTest {
    ColorinFillCards* show(const VemiraDraw::Card& card) {
        auto* cards = ColorinFillCards::create(640, 480);
        // The scene holds the layer from here on, so callers may use the returned pointer until
        // they remove the layer from its parent.
        scene->addChild(cards);
        cards->setCard(&card);
        return cards;
    }
    // Whether every picture pixel of the map cells holding `region` has colour c, and every pixel of
    // the cells of other regions is as it was.
    static void expectFilledExactly(ColorinFillCards* cards, int region, Color3B c, const std::vector<uint8_t>& before,
                                    const std::vector<uint8_t>& after, const std::string& what) {
        const int gw = cards->getImageWidth(), gh = cards->getImageHeight(), w = 2 * gw;
        // Mistakes are counted over the whole picture and reported once per region, as one
        // expectation per pixel could flood the log.
        int wrongInside = 0, changedOutside = 0;
        for (int gy = 0; gy < gh; ++gy)
            for (int gx = 0; gx < gw; ++gx) {
                const int value = cards->getGrayData()[size_t(gy) * gw + gx];
                // Cells of no region are left out of both counts, so a fill may reach into the
                // pixels under a line without failing the check.
                if (value == 0) continue;
                for (int k = 0; k < 4; ++k) {
                    // k runs through the four pixels of a cell, k / 2 being the row and k % 2 the
                    // column. Cell (3, 5) with k = 3 is row 11, column 7; at w = 640 that is byte
                    // (11 * 640 + 7) * 4 = 28188.
                    const size_t p = (size_t(2 * gy + k / 2) * w + size_t(2 * gx + k % 2)) * 4;
                    if (value == region)
                        wrongInside += after[p] != c.r || after[p + 1] != c.g || after[p + 2] != c.b || after[p + 3] != 255;
                    else
                        changedOutside += !std::equal(&after[p], &after[p] + 4, &before[p]);
                }
            }
        EXPECT_EQ(wrongInside, 0) << what << " region " << region;
        EXPECT_EQ(changedOutside, 0) << what << " region " << region;
    }
};

}  // namespace

// Every region of every card of a book of each format: one tap fills exactly that region's pixels.
TEST_F(Fills, EachTapFillsExactlyItsRegionOnEveryCardOfBothFormats) {
    for (int bookId : {8, 1}) {
        for (const VemiraDraw::Card& card : bookWithId(bookId).cards) {
            const std::string what = "book " + std::to_string(bookId) + " card " + std::to_string(card.index + 1);
            ColorinFillCards* cards = show(card);
            ASSERT_TRUE(cards->getFrameSprite()) << what;
            const engine::Size picture = cards->getFrameSprite()->getContentSize();
            // The factor of exactly 2 in both directions is what cellPoint and expectFilledExactly
            // build on, so it is checked before they are used.
            EXPECT_EQ(cards->getImageWidth() * 2, int(picture.width)) << what;
            EXPECT_EQ(cards->getImageHeight() * 2, int(picture.height)) << what;
            EXPECT_EQ(cards->getGrayDataLength(), cards->getImageWidth() * cards->getImageHeight());
            // The brush paints evenly, so a filled pixel can be compared with the exact colour.
            // The crayon's grain would break that comparison.
            cards->setColorinFillPenType(ColorinFillPenTypeBrush);
            // a cell of each region
            std::vector<std::pair<int, int>> cellOf(cards->getCardSprites().size() + 1, {-1, -1});
            // Remembers the first cell of each region, scanning from the top row. Regions count
            // from 1, so slot 0 stays unused, and {-1, -1} marks a region not met yet.
            for (int gy = 0; gy < cards->getImageHeight(); ++gy)
                for (int gx = 0; gx < cards->getImageWidth(); ++gx) {
                    const int v = cards->getGrayData()[size_t(gy) * cards->getImageWidth() + gx];
                    // A map value beyond the last region picture would index outside cellOf, so
                    // the test stops here.
                    ASSERT_LT(size_t(v), cellOf.size()) << what;
                    if (v && cellOf[size_t(v)].first < 0) cellOf[size_t(v)] = {gx, gy};
                }
            std::vector<uint8_t> before = colours(cards);
            for (size_t region = 1; region < cellOf.size(); ++region) {
                ASSERT_GE(cellOf[region].first, 0) << what << ": region " << region << " has no spot to tap";
                // Neighbouring regions get different colours, so a fill with the colour of the tap
                // before would be noticed: region 2 gives (58, 186, 26). The casts wrap around, as
                // in region 24, where 40 + 216 = 256 becomes red 0.
                const Color3B c(uint8_t(40 + 9 * region), uint8_t(200 - 7 * region), uint8_t(13 * region));
                cards->setFillColor(c);
                cards->fillWithColorAt(cellPoint(cards, cellOf[region].first, cellOf[region].second));
                std::vector<uint8_t> after = colours(cards);
                expectFilledExactly(cards, int(region), c, before, after, what);
                // Fills add up on the layer, so the next region is compared with the pixels left
                // by this one. Against the first snapshot, earlier fills would count as changes
                // outside.
                before = std::move(after);
            }
            cards->removeFromParent();
        }
    }
}

// A fill is made in one pass straight onto the colour layer, and it leaves the pixels the cut
// picture's passes leave, bit for bit: every region of a card of each format (on the car card the
// ground runs along three edges of the picture and the tyres have their hubs as holes), with the
// crayon and then the brush over the earlier fills, and a small card whose sheet pixels land on the
// picture's pixels as they are.
TEST_F(Fills, OnePassFillsLeaveThePixelsOfTheCutPicturesPasses) {
    // In the drawings # is a painted pixel and . a clear one. The bottom row shifts the border by
    // one pixel, so the pictures do not follow the map's 2 by 2 cells: the lower left cell belongs
    // to region 1, but one of its pixels to picture 2.
    writeSheet("small/frames", 4, 4, {"1.png", "2.png"}, {{"##..", "##..", "##..", "#..."}, {"..##", "..##", "..##", ".###"}});
    Picture(4, 4, PixelFormat::RGBA8888).save(folder / "small/x.png");
    Picture gray(2, 2, PixelFormat::I8);
    // Divided by five, these give regions 1 and 2: the left column of the map is region 1 and the
    // right column region 2.
    gray.bytes = {5, 10, 5, 10};
    gray.save(folder / "small/g.png");
    const VemiraDraw::Card small{4, 0, 1, "", "small/frames.plist", "small/x.png", "small/g.png"};
    for (const VemiraDraw::Card* card : {&bookWithId(8).cards[0], &bookWithId(1).cards[0], &small}) {
        const std::string what = card->framesFile;
        ColorinFillCards* onePass = show(*card);
        ColorinFillCards* passes = show(*card);
        // This card is the reference. It gets the same pen, colour and tap as the other but fills
        // through the cut picture's passes.
        passes->setOnePassFill(false);
        ASSERT_TRUE(onePass->getCardRenderTexture()) << what;
        const engine::Texture2D* a = onePass->getCardRenderTexture()->getTexture();
        const engine::Texture2D* b = passes->getCardRenderTexture()->getTexture();
        const size_t pixels = size_t(a->getPixelsWide()) * size_t(a->getPixelsHigh());
        std::vector<std::pair<int, int>> cellOf(onePass->getCardSprites().size() + 1, {-1, -1});
        for (int gy = 0; gy < onePass->getImageHeight(); ++gy)
            for (int gx = 0; gx < onePass->getImageWidth(); ++gx) {
                const int v = onePass->getGrayData()[size_t(gy) * onePass->getImageWidth() + gx];
                if (v && cellOf[size_t(v)].first < 0) cellOf[size_t(v)] = {gx, gy};
            }
        int filled = 0;
        for (ColorinFillPenType pen : {ColorinFillPenTypeCrayon, ColorinFillPenTypeBrush}) {
            onePass->setColorinFillPenType(pen);
            passes->setColorinFillPenType(pen);
            for (size_t region = 1; region < cellOf.size(); ++region) {
                // Unlike the test before, a region without a cell is passed over here, so the
                // number of fills is counted and checked after the loops.
                if (cellOf[region].first < 0) continue;
                const Color3B c(uint8_t(30 * region), uint8_t(250 - 11 * region), uint8_t(pen == 0 ? 60 : 190));
                onePass->setFillColor(c);
                passes->setFillColor(c);
                const Vec2 at = cellPoint(onePass, cellOf[region].first, cellOf[region].second);
                // Read before the fill: an unchanged triangle count afterwards shows that the fill
                // was not drawn through this renderer.
                const uint64_t drawn = onePass->getCardRenderTexture()->getRenderer()->stats().triangles;
                onePass->fillWithColorAt(at);
                passes->fillWithColorAt(at);
                EXPECT_EQ(onePass->getCardRenderTexture()->getRenderer()->stats().triangles, drawn)
                    << what << " region " << region << ": drawn by the renderer, not in one pass";
                // Compares the whole texture, not just the tapped region, so a stray pixel
                // anywhere on the layer counts as a difference.
                EXPECT_TRUE(std::equal(a->data(), a->data() + pixels, b->data()))
                    << what << " region " << region << " pen " << int(pen);
                ++filled;
            }
        }
        // Guards against loops that compared nothing; the small card alone has 2 regions times 2
        // pens = 4 fills.
        EXPECT_GT(filled, 2) << what;
        onePass->removeFromParent();
        passes->removeFromParent();
    }
}

TEST_F(Fills, ATapOnALineOrOffThePictureFillsNothing) {
    ColorinFillCards* cards = show(bookWithId(1).cards[0]);
    cards->setFillColor(Color3B(255, 0, 0));
    const std::vector<uint8_t> start = colours(cards);
    const engine::Size picture = cards->getFrameSprite()->getContentSize();
    // Beside the picture: left, right (the next row's first cell is one step on), below, above.
    for (Vec2 p : {Vec2(-1, 100), Vec2(picture.width + 0.5f, 100), Vec2(picture.width + 3, 100), Vec2(100, -1),
                   Vec2(100, picture.height + 1), Vec2(std::nanf(""), 10)}) {
        // At width + 0.5 the column equals the map's width, and row * width + column is then the
        // first cell of the next row, so the column needs a check of its own. NaN makes
        // comparisons false, so a test such as x < 0 or x >= width would not stop it.
        cards->fillWithColorAt(p);
        EXPECT_EQ(colours(cards), start) << p.x << "," << p.y;
        // A tap off the picture differs from one on it that hits no region: the latter tints the
        // paper.
        EXPECT_EQ(cards->getCardBackgroundSprite()->getColor(), Color3B::WHITE) << "the paper is not touched";
    }
    // A line: a cell of no region between two regions, a few cells apart on one row.
    int lineX = -1, lineY = -1;
    // Keeps four cells free on either side, so that row[gx - d] and row[gx + d] stay within the
    // row.
    for (int gy = 0; gy < cards->getImageHeight() && lineX < 0; ++gy)
        for (int gx = 4; gx + 4 < cards->getImageWidth() && lineX < 0; ++gx) {
            const uint8_t* row = &cards->getGrayData()[size_t(gy) * cards->getImageWidth()];
            int left = 0, right = 0;
            for (int d = 1; d <= 4; ++d) {
                // Holds on to the nearest non-zero value on each side. Left and right must differ
                // in the end, or the cell could be a mere gap within one region.
                left = left ? left : row[gx - d];
                right = right ? right : row[gx + d];
            }
            if (row[gx] == 0 && left && right && left != right) lineX = gx, lineY = gy;
        }
    ASSERT_GE(lineX, 0);
    cards->fillWithColorAt(cellPoint(cards, lineX, lineY));
    EXPECT_EQ(colours(cards), start);
}

TEST_F(Fills, TheCrayonShowsItsGrainAndTheBrushIsEven) {
    ColorinFillCards* cards = show(bookWithId(8).cards[0]);
    EXPECT_EQ(cards->getColorinFillPenType(), ColorinFillPenTypeCrayon) << "a new card starts with the crayon";
    int gx = -1, gy = -1;
    for (int i = 0; i < cards->getGrayDataLength() && gx < 0; ++i)
        if (cards->getGrayData()[size_t(i)] == 1) gx = i % cards->getImageWidth(), gy = i / cards->getImageWidth();
    ASSERT_GE(gx, 0);
    cards->setFillColor(Color3B(255, 0, 0));
    cards->fillWithColorAt(cellPoint(cards, gx, gy));
    // A set keeps each shade once, so its size tells how many different strengths the crayon left
    // in the region.
    std::set<int> greens;
    std::vector<uint8_t> px = colours(cards);
    const int w = 2 * cards->getImageWidth();
    for (int i = 0; i < cards->getGrayDataLength(); ++i) {
        if (cards->getGrayData()[size_t(i)] != 1) continue;
        const size_t p = (size_t(2 * (i / cards->getImageWidth())) * w + size_t(2 * (i % cards->getImageWidth()))) * 4;
        // red over the white region, as much as the crayon's grain lets through
        EXPECT_EQ(px[p], 255);
        EXPECT_EQ(px[p + 1], px[p + 2]);
        // Red with alpha a over white leaves green and blue at 255 - a, which is why those two are
        // equal. The bound of 106 therefore asks for an alpha of at least 149 in the sampled
        // pixels.
        EXPECT_LE(px[p + 1], 255 - 150 + 1);
        EXPECT_EQ(px[p + 3], 255);
        greens.insert(px[p + 1]);
    }
    EXPECT_GT(greens.size(), 20u) << "the crayon is grainy";

    // Over the crayon, the brush covers the region evenly with the new colour.
    cards->setColorinFillPenType(ColorinFillPenTypeBrush);
    cards->setFillColor(Color3B(0, 0, 255));
    cards->fillWithColorAt(cellPoint(cards, gx, gy));
    px = colours(cards);
    // The tapped cell's top left pixel must be pure blue: any red showing through would mean that
    // the brush blends with the crayon instead of covering it.
    const size_t p = (size_t(2 * gy) * w + size_t(2 * gx)) * 4;
    EXPECT_EQ(std::vector<uint8_t>(&px[p], &px[p] + 4), (std::vector<uint8_t>{0, 0, 255, 255}));
}

TEST_F(Fills, TheLineArtStaysOnTopOfTheFillsAndClearingStartsAfresh) {
    ColorinFillCards* cards = show(bookWithId(8).cards[1]);
    const std::vector<uint8_t> start = colours(cards);
    cards->setColorinFillPenType(ColorinFillPenTypeBrush);
    cards->setFillColor(Color3B(0, 160, 0));
    // Taps at every 997th cell, skipping those of no region, where a tap would tint the paper
    // instead. The remainder gives the column and the quotient the row.
    for (int i = 0; i < cards->getGrayDataLength(); i += 997)
        if (cards->getGrayData()[size_t(i)])
            cards->fillWithColorAt(cellPoint(cards, i % cards->getImageWidth(), i / cards->getImageWidth()));
    EXPECT_NE(colours(cards), start);

    // The whole layer drawn into a texture: the line art over the fills.
    auto* shot = engine::RenderTexture::create(640, 480);
    // What is drawn before end goes into shot. The clear to opaque white gives transparent places
    // a known background.
    shot->beginWithClear(1, 1, 1, 1);
    cards->drawToRenderTexture(shot);
    shot->end();
    RefPtr<engine::Image> lineArt = engine::Image::create();
    ASSERT_TRUE(lineArt->initWithImageFile(engine::FileUtils::getInstance()->fullPathForFilename(cards->getCard()->maskFile)));
    RefPtr<engine::Image> picture(shot->newImage());
    picture->release();
    const std::vector<uint8_t> art = lineArt->toRGBA8888(), drawn = picture->toRGBA8888();
    int linePixels = 0, linesCovered = 0;
    // Reads both pictures at the same offset, so the line art must have the shot's size. Only
    // fully opaque pixels are compared, because a soft edge mixes with the fill beneath it and may
    // differ rightly.
    for (size_t p = 0; p < art.size(); p += 4)
        if (art[p + 3] == 255) {
            ++linePixels;
            linesCovered += drawn[p] != art[p] || drawn[p + 1] != art[p + 1] || drawn[p + 2] != art[p + 2];
        }
    // Without a good number of opaque pixels, a count of 0 covered ones would prove nothing.
    EXPECT_GT(linePixels, 1000);
    EXPECT_EQ(linesCovered, 0);

    // A tap on no region tints the paper; clearing keeps its texture and makes it white again.
    cards->setFillColor(Color3B(250, 240, 0));
    cards->fillWithColorAt(Vec2(4, cards->getFrameSprite()->getContentSize().height - 4));
    EXPECT_EQ(cards->getCardBackgroundSprite()->getColor(), Color3B(250, 240, 0));
    // Clearing undoes what was painted, not what was chosen: the layer and the paper's tint go
    // back, while both pens and the fill colour stay as they were.
    cards->clearCard();
    EXPECT_EQ(colours(cards), start);
    EXPECT_EQ(cards->getCardBackgroundSprite()->getColor(), Color3B::WHITE);
    EXPECT_EQ(cards->getBackgroundPenType(), ColorinFillPenTypeBrush);
    EXPECT_EQ(cards->getColorinFillPenType(), ColorinFillPenTypeBrush);
    EXPECT_EQ(cards->getFillColor(), Color3B(250, 240, 0));
}

TEST_F(Fills, ThePaperTakesTheNewPenOnlyOnATapOutsideTheRegions) {
    ColorinFillCards* cards = show(bookWithId(8).cards[0]);
    // The cache hands out one texture per file, so comparing the paper's texture with addImage
    // tells which brush picture it wears.
    engine::TextureCache* textures = engine::TextureCache::getInstance();
    engine::Sprite* paper = cards->getCardBackgroundSprite();
    ASSERT_TRUE(paper);
    EXPECT_EQ(paper->getTexture(), textures->addImage(ColorinFillCards::kCrayonBrushFile));
    EXPECT_EQ(paper->getLocalZOrder(), 1);
    EXPECT_EQ(cards->getCardRenderTexture()->getLocalZOrder(), 2);
    EXPECT_EQ(cards->getFrameSprite()->getLocalZOrder(), 3);
    EXPECT_EQ(paper->getColor(), Color3B::WHITE);
    const Vec2 sky(4, cards->getFrameSprite()->getContentSize().height - 4);
    // The test rests on this point being in no region; otherwise the taps below would fill a
    // region and leave the paper as it is.
    ASSERT_EQ(cards->regionAt(sky), 0);

    cards->setFillColor(Color3B(100, 150, 255));
    cards->fillWithColorAt(sky);
    EXPECT_EQ(cards->getCardBackgroundSprite(), paper) << "same pen: the paper is only tinted";
    EXPECT_EQ(paper->getColor(), Color3B(100, 150, 255));

    cards->setColorinFillPenType(ColorinFillPenTypeBrush);
    EXPECT_EQ(cards->getCardBackgroundSprite(), paper) << "a new pen alone keeps the paper";
    cards->setFillColor(Color3B(255, 200, 200));
    cards->fillWithColorAt(sky);
    // A tap with a new pen replaces the sprite instead of changing its texture, so the paper has
    // to be fetched again from the card.
    engine::Sprite* newPaper = cards->getCardBackgroundSprite();
    EXPECT_NE(newPaper, paper);
    EXPECT_EQ(newPaper->getTexture(), textures->addImage(ColorinFillCards::kCanBrushFile));
    EXPECT_EQ(newPaper->getColor(), Color3B(255, 200, 200));
    EXPECT_EQ(newPaper->getParent(), cards);
    EXPECT_EQ(paper->getParent(), nullptr);
}

// ---- card files the pack does not show ----

namespace {

// Two regions on a 4 x 4 picture (2 x 2 map): region 1 the left half, region 2 the right half.
const std::vector<std::string> kLeft = {"##..", "##..", "##..", "##.."};
const std::vector<std::string> kRight = {"..##", "..##", "..##", "..##"};

}  // namespace

TEST_F(Fills, TheGrayImageIsReadInItsOwnPixelFormat) {
    writeSheet("num/frames", 4, 4, {"1.png", "2.png"}, {kLeft, kRight});
    Picture(4, 4, PixelFormat::RGBA8888).save(folder / "num/x.png");
    VemiraDraw::Card card{8, 0, 1, "", "num/frames.plist", "num/x.png", "num/g.png"};
    // Map values 7 (region 1) and 12 (region 2) on the top row, 4 (none) and 9 (region 1) below.
    const uint8_t values[4] = {7, 12, 4, 9};
    for (PixelFormat format : {PixelFormat::I8, PixelFormat::AI88, PixelFormat::RGB888, PixelFormat::RGBA8888}) {
        Picture gray(2, 2, format);
        for (int i = 0; i < 4; ++i) {
            uint8_t* p = gray.at(i % 2, i / 2);
            std::fill_n(p, engine::bytesPerPixel(format), uint8_t(250));  // other channels say nothing
            // Only the first byte carries the map value. A reader that took one of the others
            // would get 250 / 5 = 50 instead of the expected region.
            p[0] = values[i];
        }
        gray.save(folder / "num/g.png");
        // Each format is saved under the same name, so a cached texture from the round before
        // could otherwise be read in place of the new file.
        engine::TextureCache::getInstance()->removeAllTextures();
        auto* cards = ColorinFillCards::create(4, 4);
        scene->addChild(cards);
        cards->setCard(&card);
        // Integer division by five: 7 gives 1, 12 gives 2, 4 gives 0 and 9 gives 1, so values
        // below five belong to no region.
        EXPECT_EQ(cards->getGrayData(), (std::vector<uint8_t>{1, 2, 0, 1})) << int(format);
        cards->removeFromParent();
    }
}

TEST_F(Fills, SheetCardsMapGrayValuesByTheirTableAndALaterEntryWins) {
    writeSheet("sheet/frames", 4, 4, {"s_left.png", "s_right.png", "s_center.png", "s_top.png"},
               {kLeft, kRight, {"####", "####", "####", "####"}, {"....", "....", "....", "...."}});
    writeText("sheet/mask.plist", R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>data</key><dict>
  <key>Center</key><string>s_center.png</string>
  <key>top</key><string>s_top.png</string>
  <key>file_name_gray</key><array>
    <dict><key>gray</key><string>90</string><key>name</key><string>s_left.png</string></dict>
    <dict><key>gray</key><string>160</string><key>name</key><string>s_right.png</string></dict>
    <dict><key>gray</key><string>90</string><key>name</key><string>s_right.png</string></dict>
    <dict><key>gray</key><string>200</string><key>name</key><string>s_missing.png</string></dict>
  </array>
</dict></dict></plist>)");
    Picture gray(2, 2, PixelFormat::RGB888);
    const uint8_t values[4] = {90, 160, 200, 17};
    for (int i = 0; i < 4; ++i) std::fill_n(gray.at(i % 2, i / 2), 3, values[i]);
    gray.save(folder / "sheet/g.png");
    VemiraDraw::Card card{1, 0, 0, "", "sheet/frames.plist", "sheet/mask.plist", "sheet/g.png"};
    ndtest::LogCapture log;
    auto* cards = ColorinFillCards::create(4, 4);
    scene->addChild(cards);
    cards->setCard(&card);
    // Regions are the places in the table, counted from 1. Gray 90 stands first and third, so it
    // ends as 3; 160 is second and 200 fourth, and 17 is not listed and becomes 0.
    EXPECT_EQ(cards->getGrayData(), (std::vector<uint8_t>{3, 2, 4, 0}));
    EXPECT_TRUE(log.contains("xian spriteSize.width = 4.00; spriteSize.height = 4.00"));
    // The centre picture is the colour layer's first look.
    EXPECT_EQ(colours(cards), std::vector<uint8_t>(64, 255));

    // Region 4's frame is missing: its tap fills nothing and says so.
    cards->setColorinFillPenType(ColorinFillPenTypeBrush);
    cards->setFillColor(Color3B(0, 0, 0));
    // Emptied so that the message looked for below must come from the tap and not from setCard.
    log.clear();
    // Points count from the bottom, so (1, 1) is the lower left cell, the third map value, which
    // is region 4.
    cards->fillWithColorAt(Vec2(1, 1));
    EXPECT_TRUE(log.contains("region 4 has no picture"));
    EXPECT_EQ(colours(cards), std::vector<uint8_t>(64, 255));
    // Gray 90 is region 3 (the right half's picture).
    cards->fillWithColorAt(Vec2(1, 3));
    // In the top row, px[0] is the red byte of the first pixel and px[12] that of the fourth,
    // which the black fill takes from 255 to 0.
    const std::vector<uint8_t> px = colours(cards);
    EXPECT_EQ(px[0], 255) << "the left half stays";
    EXPECT_EQ(px[3 * 4], 0) << "the right half is filled";
}

TEST_F(Fills, NumberedCardsDivideByFiveAndUseTheirOwnFrames) {
    // Two cards whose frames share names: the second card shows its own regions.
    writeSheet("a/frames", 4, 4, {"1.png"}, {kLeft});
    // Both sheets name their only frame 1.png but paint opposite halves. A lookup by the bare name
    // could give card b the left half that belongs to card a.
    writeSheet("b/frames", 4, 4, {"1.png"}, {kRight});
    for (const char* f : {"a", "b"}) {
        Picture(4, 4, PixelFormat::RGBA8888).save(folder / f / "x.png");
        Picture gray(2, 2, PixelFormat::I8);
        gray.bytes = {5, 9, 4, 10};  // region 1, region 1, none, region 2 (which has no picture)
        gray.save(folder / f / "g.png");
    }
    VemiraDraw::Card a{4, 0, 1, "", "a/frames.plist", "a/x.png", "a/g.png"};
    VemiraDraw::Card b{4, 1, 1, "", "b/frames.plist", "b/x.png", "b/g.png"};
    // The first card stays in the scene while the second is set up, so the two sets of equally
    // named frames are in use together.
    auto* first = ColorinFillCards::create(4, 4);
    scene->addChild(first);
    first->setCard(&a);
    // A region number stays in the map even when the sheet has no frame for it, as with 10 / 5 = 2
    // here; that shows only when it is tapped.
    EXPECT_EQ(first->getGrayData(), (std::vector<uint8_t>{1, 1, 0, 2}));
    auto* second = ColorinFillCards::create(4, 4);
    scene->addChild(second);
    second->setCard(&b);
    // the colour layer starts with the regions in white: the right half for card b
    const std::vector<uint8_t> px = colours(second);
    // In the top row, index 3 is the alpha of the first pixel and index 15 that of the fourth.
    EXPECT_EQ(px[3], 0) << "left pixel clear";
    EXPECT_EQ(px[3 * 4 + 3], 255) << "right pixel white";

    ndtest::LogCapture log;
    second->setColorinFillPenType(ColorinFillPenTypeBrush);
    second->fillWithColorAt(Vec2(3, 1));  // map value 10: region 2, which the sheet does not have
    EXPECT_TRUE(log.contains("region 2 has no picture"));
    // The failed tap must leave the layer byte for byte as it was, including the clear left half.
    EXPECT_EQ(colours(second), px);
}

TEST_F(Fills, MissingCardFilesLeaveAnEmptyCardThatIgnoresTaps) {
    VemiraDraw::Card missing{4, 0, 1, "", "none/frames.plist", "none/x.png", "none/g.png"};
    ndtest::LogCapture log;
    auto* cards = ColorinFillCards::create(100, 100);
    scene->addChild(cards);
    cards->setCard(&missing);
    EXPECT_TRUE(log.contains("none/frames.plist"));
    EXPECT_EQ(cards->getGrayDataLength(), 0);
    // The map has length 0, so there is no cell to look up; the tap and the clearing must both
    // cope with that.
    cards->fillWithColorAt(Vec2(1, 1));
    cards->clearCard();
    // The third field is 1 for the numbered cards above and 0 for the one with a gray table. The 7
    // is neither, so setCard makes no colour layer and no line art, but it still lays the paper.
    VemiraDraw::Card otherType{4, 0, 7, "", "", "", ""};
    cards->setCard(&otherType);
    EXPECT_EQ(cards->getCardRenderTexture(), nullptr);
    EXPECT_EQ(cards->getFrameSprite(), nullptr);
    EXPECT_TRUE(cards->getCardBackgroundSprite()) << "the paper is there all the same";
}
