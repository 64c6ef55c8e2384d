// The park's activities of the collection book, each reopened from its row (pushed over the book) and played
// to its end through the steps of its own play test: the hover-board race ridden until the run ends, a
// coloring card filled, stamped and saved, a doodle drawn, stamped, given a background and saved. Each pops
// back to the book with the day and the book as they were.
#include "../BookPlay.h"
#include "../CatalogueEntry.h"
#include "../ColoringPlay.h"
#include "../DrawPadPlay.h"
#include "../ParkourPlay.h"

namespace {

class BookRace : public play::FromTheBook<Race> {
protected:
    void SetUp() override { launchForARace(); }
};

TEST_F(BookRace, RiddenUntilTheRunEndsAndTheResultsCloseBackToTheBook) {
    play::CatalogueEntry entry(*driver, "book: Hover-board Racing, played to its end");
    ASSERT_NE(openFromTheBook("Hover-board Racing"), nullptr);
    rideUntilTheRunEnds();
    driver->advance(0.5);
    ASSERT_TRUE(driver->tap("closeButton"));
    driver->advance(0.6);
    expectBackInTheBookWithNothingChanged("Hover-board Racing");
}

class BookColoring : public play::FromTheBook<coloringplay::Coloring> {};

TEST_F(BookColoring, ACardFilledStampedSavedAndTheDisplaysNextBackToTheBook) {
    play::CatalogueEntry entry(*driver, "book: Coloring Book, played to its end");
    ASSERT_NE(openFromTheBook("Coloring Book"), nullptr);
    driver->advance(0.5);
    ASSERT_NE(top<ColorinBooksScene>(), nullptr) << "the shelf";
    openTheFirstBook();
    ColorinFillScene* scene = pickTheSecondCard();
    ASSERT_NE(scene, nullptr);
    fillTheMiddle(scene);
    stampBesideTheMiddle(scene);
    ASSERT_NE(save(), nullptr);
    leaveTheDisplay();
    expectBackInTheBookWithNothingChanged("Coloring Book");
}

class BookDrawPad : public play::FromTheBook<DrawPad> {};

TEST_F(BookDrawPad, AStrokeAStampABackgroundSavedAndTheDisplaysNextBackToTheBook) {
    play::CatalogueEntry entry(*driver, "book: Doodle, played to its end");
    ASSERT_NE(openFromTheBook("Doodle"), nullptr);
    driver->advance(0.5);
    DrawScene* pad = top<DrawScene>();
    ASSERT_NE(pad, nullptr);
    drawAStroke();
    stampFromTheMenu(pad, 5);
    chooseABackground(pad, 4);
    saveToTheDisplay(pad);
    ASSERT_NE(top<DoodleDisplayScene>(), nullptr);
    driver->advance(2.0);
    ASSERT_TRUE(driver->tap("Button_next"));
    driver->advance(1.0);
    expectBackInTheBookWithNothingChanged("Doodle");
}

}  // namespace
