// The clinic's activities of the collection book, each reopened from its row and played to its end through
// the steps of its own play test: the dressing room, the four eye cases from their check-ins to their eye
// tests' next, the pharmacy. Each ends back in the book with the day and the book as they were.
#include "../BookPlay.h"
#include "../CatalogueEntry.h"
#include "../clinic/CaseRoadPlay.h"
#include "../clinic/DrugStorePlay.h"
#include "../clinic/NurseDressupPlay.h"
#include "../clinic/OldManEyesPlay.h"
#include "../clinic/OldWomanEyesPlay.h"

namespace {

class BookDressingRoom : public play::FromTheBook<NurseDressup> {};

TEST_F(BookDressingRoom, DressedAndNextBackToTheBook) {
    play::CatalogueEntry entry(*driver, "book: Dressing Room, played to its end");
    ASSERT_NE(openFromTheBook("Dressing Room"), nullptr);
    ASSERT_NE(walkIn(), nullptr);
    dress(NurseDressupScene::kFirstShirt + 1, NurseDressupScene::kFirstHat + 2);
    ASSERT_TRUE(driver->tap("Button_next"));
    driver->step(2);
    expectBackInTheBookWithNothingChanged("Dressing Room");
}

class BookEyeCase : public play::FromTheBook<CaseRoadPlay> {
protected:
    void SetUp() override { start(); }
};

TEST_F(BookEyeCase, TheWomansCaseToHerEyeTestsNextBackToTheBook) {
    play::CatalogueEntry entry(*driver, "book: Against Wind, played to its end");
    ASSERT_NE(openFromTheBook("Against Wind"), nullptr);
    playWomanCaseFromTheCheckIn();
    expectBackInTheBookWithNothingChanged("Against Wind");
}

TEST_F(BookEyeCase, TheMansCaseToHisEyeTestsNextBackToTheBook) {
    play::CatalogueEntry entry(*driver, "book: Deep Night Job, played to its end");
    ASSERT_NE(openFromTheBook("Deep Night Job"), nullptr);
    playManCaseFromTheCheckIn();
    expectBackInTheBookWithNothingChanged("Deep Night Job");
}

class BookOldWomansCase : public play::FromTheBook<OldWomanEyesPlay> {
protected:
    void SetUp() override { start(); }
};

TEST_F(BookOldWomansCase, ToHerEyeTestsNextBackToTheBook) {
    play::CatalogueEntry entry(*driver, "book: Injured Honeybee, played to its end");
    ASSERT_NE(openFromTheBook("Injured Honeybee"), nullptr);
    playTheCaseFromTheCheckIn();
    expectBackInTheBookWithNothingChanged("Injured Honeybee");
}

class BookOldMansCase : public play::FromTheBook<OldManEyesPlay> {
protected:
    void SetUp() override { start(); }
};

TEST_F(BookOldMansCase, ToHisEyeTestsNextBackToTheBook) {
    play::CatalogueEntry entry(*driver, "book: Fall Down, played to its end");
    ASSERT_NE(openFromTheBook("Fall Down"), nullptr);
    playTheCaseFromTheCheckIn();
    expectBackInTheBookWithNothingChanged("Fall Down");
}

class BookPharmacy : public play::FromTheBook<DrugStore> {};

TEST_F(BookPharmacy, EightGoodsDeliveredAndNextBackToTheBook) {
    play::CatalogueEntry entry(*driver, "book: Pharmacy, played to its end");
    ASSERT_NE(openFromTheBook("Pharmacy"), nullptr);
    ASSERT_NE(openUp(), nullptr);
    deliverAll();
    ASSERT_TRUE(driver->tap("Button_next"));
    driver->step(2);
    expectBackInTheBookWithNothingChanged("Pharmacy");
}

}  // namespace
