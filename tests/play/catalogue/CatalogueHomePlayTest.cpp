// The home's activities of the collection book, each reopened from its row and played to its end through
// the steps of its own play test: the wake-up routine and the spa. Each ends back in the book with the day
// and the book as they were.
#include "../BookPlay.h"
#include "../CatalogueEntry.h"
#include "../EveningPlay.h"
#include "../WakeUpPlay.h"
#include "engine/core/Scene.h"

namespace {

class BookWakeUp : public play::FromTheBook<WakeUp> {};

TEST_F(BookWakeUp, TheFiveToolsBothPuzzlesAndTheResultsNextBackToTheBook) {
    // A day already past the morning: the routine's finish raises the day only from its start.
    launch([] {
        storeMorning(2, GameDataService::SHP, false);
        return engine::Scene::create();
    });
    play::CatalogueEntry entry(*driver, "book: Wake Up, played to its end");
    ASSERT_NE(openFromTheBook("Wake Up"), nullptr);
    playTheRoutineToItsEnd();
    expectBackInTheBookWithNothingChanged("Wake Up");
}

class BookSpa : public play::FromTheBook<Evening> {};

TEST_F(BookSpa, TheEightBathToolsAndTheResultsNextBackToTheBook) {
    openEvening(0, [] { return engine::Scene::create(); });
    play::CatalogueEntry entry(*driver, "book: Spa, played to its end");
    ASSERT_NE(openFromTheBook("Spa"), nullptr);
    ASSERT_NE(spa(), nullptr);
    driver->advance(2.5);  // the opening
    bathe();
    driver->advance(1.6);
    ASSERT_TRUE(driver->tap("Button_next"));
    driver->step(2);
    expectBackInTheBookWithNothingChanged("Spa");
}

}  // namespace
