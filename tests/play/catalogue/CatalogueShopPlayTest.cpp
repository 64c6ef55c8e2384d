// The shop's and the photo studio's activities of the collection book, each reopened from its row and
// played to its end through the steps of its own play test: the makeup room, the dress-up room and the photo
// studio with a kept snapshot. Each ends back in the book with the day and the book as they were.
#include "../BookPlay.h"
#include "../CatalogueEntry.h"
#include "../PhotoStudioPlay.h"
#include "../WardrobePlay.h"

namespace {

class BookWardrobe : public play::FromTheBook<Wardrobe> {};

TEST_F(BookWardrobe, TheMakeupRoomsFiveCategoriesAndTheResultsNextBackToTheBook) {
    play::CatalogueEntry entry(*driver, "book: Makeup, played to its end");
    ASSERT_NE(openFromTheBook("Makeup"), nullptr);
    driver->advance(1.0);
    WardrobeRoomLayer* layer = room();
    ASSERT_NE(dynamic_cast<MakeupScene*>(layer), nullptr);
    tryEveryCategory(layer, [](int) { return 1; });
    leaveThroughTheResult();
    expectBackInTheBookWithNothingChanged("Makeup");
}

TEST_F(BookWardrobe, TheDressUpRoomsFiveCategoriesAndTheResultsNextBackToTheBook) {
    play::CatalogueEntry entry(*driver, "book: Dress up, played to its end");
    ASSERT_NE(openFromTheBook("Dress up"), nullptr);
    driver->advance(1.0);
    WardrobeRoomLayer* layer = room();
    ASSERT_NE(dynamic_cast<DressUpScene*>(layer), nullptr);
    tryEveryCategory(layer, [](int k) { return static_cast<int>(dressUpItems(k).size()) - 1; });
    ASSERT_TRUE(layer->getNextButtonShown());
    leaveThroughTheResult();
    expectBackInTheBookWithNothingChanged("Dress up");
}

class BookPhotoStudio : public play::FromTheBook<photoplay::PhotoStudio> {};

TEST_F(BookPhotoStudio, DressedSetASnapshotKeptAndTheResultsNextBackToTheBook) {
    play::CatalogueEntry entry(*driver, "book: Photo Shot, played to its end");
    ASSERT_NE(openFromTheBook("Photo Shot"), nullptr);
    PhotoScene* studio = modesUp();
    ASSERT_NE(studio, nullptr);
    readyCamera(studio);
    keepASnapshot();
    ASSERT_TRUE(driver->tap("Button_next"));
    driver->step(2);
    expectBackInTheBookWithNothingChanged("Photo Shot");
}

}  // namespace
