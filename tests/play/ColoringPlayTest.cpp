// The coloring book through the driver: from the park's coloring room to the shelf, a book's cards, a
// card coloured and stamped, saved as "screen.png" and shown by the display scene; the display's next
// from the park and from the collection book; a second picture after the first; the save-to-gallery
// panel writing "temp.jpg" for the Java part; the shelf's and the pop-up's pages.
#include <memory>
#include <string>

#include "ColoringPlay.h"
#include "Framework/KMPopLayer.h"
#include "Map/ParkScene.h"
#include "RestPlace/DrawSaveMenu.h"
#include "platform/java/RecordingJavaBridge.h"

namespace {

using namespace coloringplay;

TEST_F(Coloring, FromTheParkRoomThroughShelfBookAndCardToTheSavedPictureAndNextRaisesTheParkOnce) {
    gameData()->setMainLevel(GameDataService::PRK);
    gameData()->setCurrentPlace(GameDataService::PRK);
    gameData()->setSubLevel(GameDataService::PRK, 1);
    gameData()->setSubLevelUnlock(GameDataService::PRK, true);
    gameData()->setNewMiniGame(GameDataService::PRK, false);
    const int entry = book()->getDataByTitle("Coloring Book").no;
    // The entry is locked up front, so finding it unlocked in the last check can only come from
    // what this run did.
    book()->setHandBookNodeUnlockAtNo(entry, false);
    engine::Director::getInstance()->replaceScene(ParkScene::scene());
    driver->step(2);
    ASSERT_TRUE(driver->tap("roomcolorinButton"));
    driver->advance(1.0);
    ASSERT_TRUE(driver->tap("roomColorinIntoButton"));
    driver->advance(1.0);
    ASSERT_TRUE(driver->tap("Button_play"));
    driver->advance(1.0);
    auto* shelf = top<ColorinBooksScene>();
    ASSERT_NE(shelf, nullptr);
    // Park plus shelf makes two scenes. The count stays at two when the coloring scene replaces
    // the shelf, which is why a single pop from the display lands back in the park.
    EXPECT_EQ(sceneCount(), 2) << "the shelf is pushed over the park";
    EXPECT_EQ(shelf->getPageLabel()->getString(), "1");
    EXPECT_FALSE(shelf->getLeftItem()->isEnabled());

    openTheFirstBook();
    ColorinCardsScene* cards = shelf->getCardsScene();
    ASSERT_NE(cards, nullptr);
    // Ids are not shelf positions: the first book on the shelf has id 8, and the card picked from
    // it has to carry the same id.
    EXPECT_EQ(cards->getBook().id, 8);
    EXPECT_EQ(cards->getPreviewMenu(), nullptr) << "the preview goes when the zoom ends";
    EXPECT_TRUE(cards->getScrollView()->isVisible());
    // The coloring scene replaces the shelf here, so shelf and cards belong to a scene that has
    // left the stack and must not be used below this line.
    auto* scene = pickTheSecondCard();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->getCard().bookId, 8);
    // Card indexes count from zero, so the second card has index 1.
    EXPECT_EQ(scene->getCard().index, 1);
    EXPECT_EQ(sceneCount(), 2) << "the coloring scene took the shelf's place";

    // A fill, then a stamp.
    auto blank = renderBoard(scene);
    // The board is rendered before the fill, after it and after the stamp, and each picture is
    // compared with the one before. A fill or a stamp that left no mark fails at its own step
    // instead of slipping through to the file comparison.
    fillTheMiddle(scene);
    auto filled = renderBoard(scene);
    EXPECT_FALSE(samePixels(blank.get(), filled.get())) << "the tap coloured the card";
    stampBesideTheMiddle(scene);
    // This render is the reference for the file, so it has to be taken while the coloring scene is
    // still up; save() ends on the display scene.
    auto expected = renderBoard(scene);
    EXPECT_FALSE(samePixels(filled.get(), expected.get())) << "the stamp is on the picture";

    ColoringDisplayScene* display = save();
    ASSERT_NE(display, nullptr);
    auto written = writtenPicture();
    ASSERT_NE(written, nullptr);
    EXPECT_EQ(written->getWidth(), 310);
    EXPECT_TRUE(samePixels(written.get(), expected.get())) << "screen.png is the board as coloured";
    engine::Sprite* shown = shownPicture(display);
    ASSERT_NE(shown, nullptr);
    // Reading the pixels back from the sprite's texture closes the chain: board equals file, and
    // file equals what the player sees.
    EXPECT_TRUE(samePixels(adopt(shown->getTexture()->newImage(false)).get(), written.get()));

    leaveTheDisplay();  // once the result's buttons have waited their 1.5 s
    EXPECT_EQ(top<ColoringDisplayScene>(), nullptr) << "next pops back to the park (which announces its next room)";
    // The park started in room 1, so next has to move it to exactly 2. A next that was handled
    // twice would show up here as a higher number.
    EXPECT_EQ(gameData()->getCurrentSubLevel(GameDataService::PRK), 2);
    EXPECT_TRUE(book()->getDataByTitle("Coloring Book").no == entry && book()->isHandBookNodeUnlockAtNo(entry));
}

TEST_F(Coloring, ASecondPictureSavedAfterTheFirstIsTheOneShown) {
    ColorinFillScene* first = colour(0, 0);
    ASSERT_NE(first, nullptr);
    driver->tap(boardCentre(first));
    ColoringDisplayScene* display = save();
    ASSERT_NE(display, nullptr);
    // Both saves write the same file, so the first picture must be read into memory before the
    // second save overwrites it.
    auto firstPicture = writtenPicture();
    // Something still shows the first picture (the cache keeps a texture as long as it is used).
    ASSERT_NE(shownPicture(display), nullptr);
    // The RefPtr holds a reference of its own, so the first texture outlives the display scene
    // that showed it. Without it the old texture could vanish with that scene, and the check at
    // the end would pass even if a lookup by file name returned stale pixels.
    engine::RefPtr<engine::Texture2D> stillShown(shownPicture(display)->getTexture());

    // A card from another book and another colour make the second picture differ from the first in
    // both outline and fill.
    engine::Director::getInstance()->replaceScene(ColorinFillScene::scene(bookAt(1).cards[3]));
    driver->step(2);
    ColorinFillScene* second = top<ColorinFillScene>();
    ASSERT_NE(second, nullptr);
    second->colorSelectBoardCallback(engine::Integer::create(18));
    driver->tap(boardCentre(second));
    display = save();
    ASSERT_NE(display, nullptr);
    auto secondPicture = writtenPicture();
    // This is an assertion because two equal pictures would make the final comparison meaningless:
    // the cached first picture would then match as well.
    ASSERT_FALSE(samePixels(firstPicture.get(), secondPicture.get()));
    engine::Sprite* shown = shownPicture(display);
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(samePixels(adopt(shown->getTexture()->newImage(false)).get(), secondPicture.get())) << "not the cached first picture";
}

TEST_F(Coloring, OpenedFromTheCollectionBookNextPopsAndChangesNothing) {
    gameData()->setSubLevel(GameDataService::PRK, 1);
    const int entry = book()->getDataByTitle("Coloring Book").no;
    book()->setHandBookNodeUnlockAtNo(entry, false);
    // This flag is what sets the run apart from the one started in the park: with it, next must
    // neither advance the room nor unlock the book's entry.
    gameData()->setEnterFromHandBook(true);
    ColorinFillScene* scene = colour(0, 2);
    ASSERT_NE(scene, nullptr);
    ASSERT_NE(save(), nullptr);
    // Two seconds outlast the 1.5 s that the result's buttons wait before they can be tapped.
    driver->advance(2.0);
    ASSERT_TRUE(driver->tap("Button_next"));
    driver->step(2);
    EXPECT_EQ(sceneCount(), 1) << "popped";
    EXPECT_EQ(top<ColoringDisplayScene>(), nullptr);
    EXPECT_EQ(gameData()->getCurrentSubLevel(GameDataService::PRK), 1);
    EXPECT_FALSE(book()->isHandBookNodeUnlockAtNo(entry));
}

TEST_F(Coloring, TheSavePanelsAlbumWritesARealJpegForTheGallery) {
    ColorinFillScene* scene = colour(0, 0);
    ASSERT_NE(scene, nullptr);
    driver->tap(boardCentre(scene));
    // Clearing the record after the card is set up means the count below covers just the calls
    // made through the save panel.
    driver->java().clearCalls();
    scene->menuSaveCallback(nullptr);
    driver->advance(1.0);
    ASSERT_TRUE(driver->tap("albumButton"));
    driver->step(4);
    const auto calls = driver->java().callsTo("saveToAlbumWithFile");
    ASSERT_EQ(calls.size(), 1u);
    const std::string bytes = driver->readWrittenFile("temp.jpg");
    ASSERT_GT(bytes.size(), 3u);
    // The cast matters where char is signed: the byte 0xFF would otherwise read as -1 and never
    // equal 255.
    EXPECT_EQ(uint8_t(bytes[0]), 0xFF);
    EXPECT_EQ(uint8_t(bytes[1]), 0xD8) << "a JPEG";
    auto jpeg = adopt(engine::Image::create());
    // create() returns an autoreleased image, so this retain adds the reference that the adopting
    // holder later gives up.
    jpeg->retain();
    // Decoding the whole file goes further than the two leading bytes, which a broken or cut-off
    // picture could also have.
    ASSERT_TRUE(jpeg->initWithImageData(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    // The picture has one pixel for each unit of the board's content size; the size is a float,
    // hence the cast before comparing.
    EXPECT_EQ(jpeg->getWidth(), int(scene->getBoard()->getContentSize().width));
    EXPECT_EQ(jpeg->getHeight(), int(scene->getBoard()->getContentSize().height));
    EXPECT_EQ(top<ColoringDisplayScene>(), nullptr) << "the album keeps the player on the card";
}

TEST_F(Coloring, TheShelfAndThePopUpTurnTheirPages) {
    engine::Director::getInstance()->pushScene(ColorinBooksScene::scene());
    driver->step(2);
    auto* shelf = top<ColorinBooksScene>();
    ASSERT_NE(shelf, nullptr);
    shelf->rightBtnCallback(nullptr);
    // Half a second lets the page turn finish before the label and the arrows are read.
    driver->advance(0.5);
    EXPECT_EQ(shelf->getPageLabel()->getString(), "2");
    // The shelf has two pages, so on page 2 the right arrow is off and the left one on, the
    // reverse of page 1.
    EXPECT_FALSE(shelf->getRightItem()->isEnabled());
    EXPECT_TRUE(shelf->getLeftItem()->isEnabled());
    shelf->leftBtnCallback(nullptr);
    driver->advance(0.5);
    EXPECT_EQ(shelf->getPageLabel()->getString(), "1");

    openTheFirstBook();
    ColorinCardsScene* cards = shelf->getCardsScene();
    ASSERT_NE(cards, nullptr);
    cards->rightBtnCallback(nullptr);
    driver->advance(0.5);
    EXPECT_EQ(cards->getPageLabel()->getString(), "2");
    EXPECT_FALSE(cards->getRightItem()->isEnabled());
    ASSERT_TRUE(driver->tap("closeCards"));
    driver->advance(0.5);
    EXPECT_EQ(shelf->getCardsScene(), nullptr) << "the pop-up told the shelf it closed";

    ASSERT_TRUE(driver->tap("closeShelf"));
    // The two waits lie on either side of the shelf's 0.6 s delay: after 0.3 s it must still be
    // there, and after 0.3 + 0.5 = 0.8 s it must be gone.
    driver->advance(0.3);
    EXPECT_NE(top<ColorinBooksScene>(), nullptr) << "the shelf waits 0.6 s";
    driver->advance(0.5);
    EXPECT_EQ(top<ColorinBooksScene>(), nullptr);
}

TEST_F(Coloring, TheStampHighlightedInTheBarIsTheOneTheStampButtonBringsBack) {
    ColorinFillScene* scene = colour(0, 0);
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->getBoard()->getDrawType(), ColorinBoardDrawTypeFill);
    scene->menuStampCallback(nullptr);
    // The callback takes a zero-based index while the files count from one, so index 17 selects
    // stamp_18.png.
    scene->stampBigBoardCallback(engine::Integer::create(17));
    auto* stamp = dynamic_cast<VemiraDraw::Stamp*>(scene->getBoard()->getBrush());
    ASSERT_NE(stamp, nullptr);
    EXPECT_EQ(stamp->getFileName(), "stamp_18.png");

    // The pen brings the colour boards and fill mode back; the stamp button stamp 17 again.
    ASSERT_TRUE(driver->tap("penButton"));
    driver->advance(1.0);
    EXPECT_EQ(scene->getBoard()->getDrawType(), ColorinBoardDrawTypeFill);
    ASSERT_NE(scene->getCurrentPopLayer(), nullptr) << "the pen pop-up drops down";
    scene->menuStampCallback(nullptr);
    // The brush is fetched again because the pen changed the drawing mode in between; the pointer
    // from before the pen may no longer be the board's brush.
    stamp = dynamic_cast<VemiraDraw::Stamp*>(scene->getBoard()->getBrush());
    ASSERT_NE(stamp, nullptr);
    EXPECT_EQ(stamp->getFileName(), "stamp_18.png");
    EXPECT_EQ(scene->getBoard()->getDrawType(), ColorinBoardDrawTypeStamp);
}

TEST_F(Coloring, TheBrushChosenInThePenPopUpTurnsCrayonsIntoCansAndThePopUpIsForgotten) {
    ColorinFillScene* scene = colour(0, 0);
    ASSERT_NE(scene, nullptr);
    scene->menuPenCallback(nullptr);
    driver->advance(1.0);
    auto* popUp = scene->getCurrentPopLayer();
    ASSERT_NE(popUp, nullptr);
    auto* pens = dynamic_cast<ColorinPenPopLayer*>(popUp->getSubNode());
    ASSERT_NE(pens, nullptr);
    EXPECT_FALSE(pens->getCrayonItem()->isEnabled()) << "the current pen is marked";
    pens->getBrushItem()->activate();
    // No frame has run since activate(), so the scene must drop its pointer inside the callback
    // itself and not when the hiding animation ends.
    EXPECT_EQ(scene->getCurrentPopLayer(), nullptr) << "forgotten when it starts to hide";
    driver->advance(1.0);
    EXPECT_EQ(scene->getBoard()->getFillPenType(), ColorinFillPenTypeBrush);
    EXPECT_EQ(scene->getPenButton()->getColorinFillPenType(), ColorinFillPenTypeBrush);
    // The two menus swap places in the bar. In a bar 100 high the cans would stand at 50, its
    // middle, and the crayons at -50, below its lower edge.
    const float h = scene->getColorBar()->getContentSize().height;
    EXPECT_FLOAT_EQ(scene->getColorBar()->getCanMenu()->getPositionY(), h / 2);
    EXPECT_FLOAT_EQ(scene->getColorBar()->getCrayonMenu()->getPositionY(), -h / 2);
    EXPECT_EQ(scene->getBoard()->getDrawType(), ColorinBoardDrawTypeFill);
}

TEST_F(Coloring, TheDisplaySharesThePictureAndRestartGoesBackToTheShelf) {
    ColorinFillScene* scene = colour(0, 0);
    ASSERT_NE(scene, nullptr);
    ColoringDisplayScene* display = save();
    ASSERT_NE(display, nullptr);
    const std::string before = driver->readWrittenFile(ColoringDisplayScene::kPictureFile);
    driver->advance(2.0);
    driver->java().clearCalls();
    ASSERT_TRUE(driver->tap("Button_post"));
    const auto shares = driver->java().callsTo("shareImage");
    ASSERT_EQ(shares.size(), 1u);
    // Sharing must leave the saved picture byte for byte as it was, so the file is compared with
    // the copy read before the tap.
    EXPECT_EQ(driver->readWrittenFile(ColoringDisplayScene::kPictureFile), before);
    EXPECT_NE(top<ColoringDisplayScene>(), nullptr) << "share leaves the scene open";
    ASSERT_TRUE(driver->tap("Button_restart"));
    driver->step(2);
    EXPECT_NE(top<ColorinBooksScene>(), nullptr);
}

TEST_F(Coloring, ASavePanelButtonWithoutItsSelectorDoesNothing) {
    DrawSaveMenu* panel = DrawSaveMenu::create();
    struct Listener : engine::Ref {
        int closed = 0;
        void close(engine::Ref*) { ++closed; }
    };
    engine::RefPtr<Listener> listener(new Listener());
    // new starts the count at one and the RefPtr adds another; this release drops the first,
    // leaving the RefPtr as the sole owner.
    listener->release();
    panel->setListener(listener.get());
    // No selector has been set yet, so these two presses have nothing to call and must simply
    // return. The close selector is set after them, so the final count of 1 shows that the panel
    // can reach its listener.
    panel->albumButtonPressedCallback(nullptr);
    panel->mailBtnPressedCallback(nullptr);
    panel->setCloseSelector(drawMenuSelector(&Listener::close));
    panel->closeButtonPressedCallback(nullptr);
    EXPECT_EQ(listener->closed, 1);
}

}  // namespace
