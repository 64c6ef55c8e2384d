/*
 * Checks the drawing game's resource tables: colours, pens, stamps, backgrounds and colouring
 * books. The tests ask one shared loader for its lists and compare sizes, a few sample entries and
 * the links between lists, such as a pen's colour matching the colour table at the same position.
 * Random picks are checked by address, so they depend on the loader handing out references into
 * its own rainbow list.
 */
#include <gtest/gtest.h>

#include "ColoringFixture.h"
#include "RestPlace/ResourcesLoader.h"
#include "engine/core/Random.h"

using engine::Color3B;
using VemiraDraw::ResourcesLoader;

namespace {
// Hands out the one shared instance, so whatever state the loader holds carries over from test to
// test.
ResourcesLoader* loader() { return qp::Singleton<ResourcesLoader>::getInstance(); }
}  // namespace

TEST(ResourcesLoader, ColourTablesAndTheirLists) {
    ResourcesLoader* r = loader();
    // ASSERT rather than EXPECT stops the test here on a wrong size, before the fixed indexes
    // below could read past the end.
    ASSERT_EQ(r->getUsedColors().size(), 24u);
    EXPECT_EQ(r->getUsedColors()[8], Color3B(78, 0, 255));
    // Indexes outside 0 to 23 are accepted and still yield a colour: -3 gives black and 30 gives a
    // yellow.
    EXPECT_EQ(r->getUsedColorAtIndex(-3), Color3B(0, 0, 0));
    EXPECT_EQ(r->getUsedColorAtIndex(30), Color3B(228, 255, 0));
    ASSERT_EQ(r->getDoubleColors().size(), 24u);
    EXPECT_EQ(r->getDoubleColors()[12], std::make_pair(Color3B(3, 33, 100), Color3B(0, 198, 255)));
    EXPECT_EQ(r->getRainbowColors().size(), 21u);
    EXPECT_EQ(r->getPureColorBackgroundColors(), r->getUsedColors());
    for (size_t i = 0; i < 24; ++i) {
        EXPECT_EQ(r->getNormalPenFiles()[i].color, r->getUsedColors()[i]);
        EXPECT_EQ(r->getLightPenFiles()[i].color, r->getUsedColors()[i]);
        EXPECT_EQ(r->getChalkPenFiles()[i].color, r->getUsedColors()[i]);
        EXPECT_EQ(r->getDoubleColorPenFiles()[i].outsideColor, r->getDoubleColors()[i].first);
        EXPECT_EQ(r->getDoubleColorPenFiles()[i].insideColor, r->getDoubleColors()[i].second);
    }
    ASSERT_EQ(r->getStampFiles().size(), 24u);
    EXPECT_EQ(r->getStampFiles().front().fileName, "stamp_1.png");
    EXPECT_EQ(r->getStampFiles().back().fileName, "stamp_24.png");
    EXPECT_EQ(r->getPureColorBackgroundFile().imageFile, "DrawResources/background/ui_bgsyp_0.png");
    ASSERT_EQ(r->getImageBackgroundFiles().size(), 12u);
    EXPECT_EQ(r->getImageBackgroundFiles()[11].imageFile, "Images/wallpapers/choice/ui_bgsyp_12.jpg");
    EXPECT_EQ(r->getImageBackgroundFiles()[0].thumbnailFile, "Images/wallpapers/sl/ui_bgsl_1.png");
}

TEST(ResourcesLoader, TwoRandomColoursInARowAreNeverTheSame) {
    const auto& rainbow = loader()->getRainbowColors();
    // A fixed seed makes the engine's generator repeat the same sequence, so a failure can be
    // reproduced.
    engine::Random::srand48(12345);
    const Color3B* previous = &loader()->randomColor();
    for (int i = 0; i < 500; ++i) {
        const Color3B* next = &loader()->randomColor();
        // Compares addresses, not colour values: the rule is that no position of the list is
        // picked twice running. The two checks after it confirm that the reference points into the
        // list.
        EXPECT_NE(next, previous);
        EXPECT_GE(next, rainbow.data());
        EXPECT_LT(next, rainbow.data() + rainbow.size());
        previous = next;
    }
}

TEST(ResourcesLoader, BooksAndTheirCards) {
    const auto& books = loader()->getBooks();
    ASSERT_EQ(books.size(), 8u);
    // Display order differs from id order: book 8 comes first, then 1 to 7.
    const int ids[] = {8, 1, 2, 3, 4, 5, 6, 7};
    for (size_t p = 0; p < books.size(); ++p) {
        EXPECT_EQ(books[p].id, ids[p]);
        EXPECT_EQ(books[p].coverFile, "coloring/book/book_" + std::to_string(ids[p]) + ".png");
        ASSERT_EQ(books[p].cards.size(), 8u);
        for (int i = 0; i < 8; ++i) {
            EXPECT_EQ(books[p].cards[size_t(i)].bookId, books[p].id);
            EXPECT_EQ(books[p].cards[size_t(i)].index, i);
        }
    }
    // Card indexes count from 0 but file numbers from 1, so cards[2] of book 8 uses 3.png.
    const VemiraDraw::Card& dino = books[0].cards[2];
    EXPECT_EQ(books[0].name, "Dinosaurs");
    EXPECT_EQ(dino.type, 1);
    EXPECT_EQ(dino.thumbnailFile, "coloring/card/8/3.png");
    EXPECT_EQ(dino.framesFile, "ColoringRes/dinosaur/3/frames.plist");
    // the mask and gray names end as written, found through the search paths or not
    EXPECT_NE(dino.maskFile.rfind("ColoringRes/dinosaur/3/x.png"), std::string::npos);
    const VemiraDraw::Card& car = books[1].cards[0];
    EXPECT_EQ(car.type, 0);
    EXPECT_EQ(car.framesFile, "ColoringRes/cars/frames/car1-1.plist");
    EXPECT_NE(car.maskFile.rfind("ColoringRes/cars/mask/car_1_1.plist"), std::string::npos);
    EXPECT_NE(car.grayFile.rfind("ColoringRes/cars/gray/c1-1-bottom.png"), std::string::npos);
    EXPECT_EQ(books[2].cards.front().framesFile, "ColoringRes/girls/frames/girl2-4.plist");
    EXPECT_EQ(books[2].cards.back().framesFile, "ColoringRes/girls/frames/girl1-2.plist");
    EXPECT_EQ(books[4].cards[7].grayFile, "ColoringRes/cat/8/g.png");
}
