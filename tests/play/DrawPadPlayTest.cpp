// The drawing pad through the driver, from the park's doodle room: the pens, stamps and backgrounds menus
// choose what the next stroke and the background are, save writes the picture the display then shows,
// next raises the day once and share hands the picture to the Java part.
#include <cstring>

#include "DrawPadPlay.h"
#include "Map/MapScene.h"
#include "engine/core/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/TextureCache.h"
#include "platform/java/RecordingJavaBridge.h"

// Walks one pad through five pens in a row, so each row also has to replace the brush left by the
// row before. The menu is opened anew each time, and the brush is read from the canvas only after
// the menu has closed.
TEST_F(DrawPad, EachPensMenuChoiceIsWhatTheNextStrokeUses) {
    DrawScene* pad = openPadFromThePark();
    ASSERT_NE(pad, nullptr);
    const auto* r = qp::Singleton<VemiraDraw::ResourcesLoader>::getInstance();
    struct Row {
        int penType;
        float slider;
        float scale;   // the brush scale the slider gives
        int colour;    // cell picked (random-colour pen: closed with the close button)
    };
    // Each pen turns the slider into a scale of its own range: a full slider gives 1.25 for pen 1
    // but 2.5 for pen 3, and an empty one still gives 0.5 for pen 0. Colour -1 marks the row that
    // picks no cell.
    const Row rows[] = {{0, 0.0f, 0.5f, 7}, {1, 1.0f, 1.25f, 2}, {2, 0.5f, 0.75f, 9}, {3, 1.0f, 2.5f, 11}, {4, 0.25f, 1.0f, -1}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.penType);
        auto* menu = openMenu<DrawPensMenu>(pad, pad->getDrawTopBar()->getPenButton());
        ASSERT_NE(menu, nullptr);
        // The menu may already open on the wanted tab, and then there is nothing to change.
        if (menu->getPenTypeSegmentedControl()->getSelectedIndex() != row.penType)
            tapNode(menu->getPenTypeSegmentedControl()->tab(row.penType));
        EXPECT_EQ(pad->getPensData().penType, row.penType) << "a tab change reaches the pad at once";
        EXPECT_NE(pad->getCurrentPopLayer(), nullptr) << "a tab never closes the menu";
        // Set after the tab, so that the value goes to the pen under test and not to the one
        // chosen before.
        menu->getPenWidthSlider()->setValue(row.slider);
        if (row.colour >= 0)
            tapNode(menu->getDrawPensListLayer()->getAllButtons().at(size_t(row.colour)));
        else
            tapNode(menu->getCloseButton());
        driver->advance(1.0);
        EXPECT_EQ(pad->getCurrentPopLayer(), nullptr);
        VemiraDraw::Brush* brush = pad->getDrawPenCanvas()->getBrush();
        ASSERT_NE(brush, nullptr);
        EXPECT_EQ(brush->getBrushType(), row.penType);
        EXPECT_FLOAT_EQ(brush->getScale(), row.scale);
        EXPECT_TRUE(pad->getDrawTopBar()->getPenButton()->isSelected());
        // With no cell picked the colour is only a filler; the switch below does not compare it
        // for pen 4.
        const engine::Color3B used = row.colour >= 0 ? r->getUsedColorAtIndex(row.colour) : engine::Color3B();
        // The static casts rest on the brush type matching penType, as compared above.
        switch (row.penType) {
            case 0: EXPECT_EQ(static_cast<VemiraDraw::NormalPen*>(brush)->getColor(), used); break;
            case 1: EXPECT_EQ(static_cast<VemiraDraw::LightPen*>(brush)->getMainColor(), used); break;
            case 2: {
                // Here the cell number looks up a pair of colours instead of a single used colour:
                // cell 9 is pair 9, its first colour outside and its second inside.
                const auto& pair = r->getDoubleColors().at(size_t(row.colour));
                EXPECT_EQ(static_cast<VemiraDraw::DoubleColorPen*>(brush)->getInsideColor(), pair.second);
                EXPECT_EQ(static_cast<VemiraDraw::DoubleColorPen*>(brush)->getOutsideColor(), pair.first);
                break;
            }
            case 3: EXPECT_EQ(static_cast<VemiraDraw::ChalkPen*>(brush)->getColor(), used); break;
            default: break;
        }
    }
    // The eraser comes at once, at scale 3 each time.
    tapNode(pad->getDrawTopBar()->getEraserButton());
    ASSERT_NE(pad->getDrawPenCanvas()->getBrush(), nullptr);
    EXPECT_EQ(pad->getDrawPenCanvas()->getBrush()->getBrushType(), VemiraDraw::BrushTypeEraser);
    EXPECT_FLOAT_EQ(pad->getDrawPenCanvas()->getBrush()->getScale(), 3.0f);
    EXPECT_TRUE(pad->getDrawTopBar()->getEraserButton()->isSelected());
}

TEST_F(DrawPad, DrawStampChooseABackgroundSaveAndTheDisplayShowsItRaisesTheDayOnceAndShares) {
    DrawScene* pad = openPadFromThePark();
    ASSERT_NE(pad, nullptr);
    EXPECT_EQ(sceneCount(), 2) << "the pad stands over the park";
    // A fresh pad: the normal pen, used colour 3, scale 1.
    auto* pen = dynamic_cast<VemiraDraw::NormalPen*>(pad->getDrawPenCanvas()->getBrush());
    ASSERT_NE(pen, nullptr);
    EXPECT_EQ(pen->getColor(), qp::Singleton<VemiraDraw::ResourcesLoader>::getInstance()->getUsedColorAtIndex(3));
    drawAStroke();

    // Stamp 0 is the current one at first and its button is disabled, so picking 5 is a real
    // change.
    stampFromTheMenu(pad, 5, [](DrawStampsMenu* stamps) {
        EXPECT_FALSE(stamps->getDrawStampsListLayer()->getAllButtons().at(0)->isEnabled()) << "the current stamp is marked";
    });
    EXPECT_EQ(pad->getStampIndex(), 5);

    // Kept to show that switching tabs leaves the pad's sprite alone until a picture is picked.
    engine::Sprite* before = pad->getBackgroundSprite();
    chooseABackground(pad, 4, [&](DrawBackgroundsMenu* backgrounds) {
        EXPECT_EQ(pad->getBackgroundSprite(), before) << "a tab alone changes nothing on the pad";
        ASSERT_EQ(backgrounds->getDrawBackgroundListLayer()->getAllButtons().size(), 12u);
    });
    EXPECT_EQ(pad->getCurrentPopLayer(), nullptr) << "a picked cell closes the menu";
    EXPECT_EQ(pad->getBackgroundsData().bgType, 1);
    EXPECT_EQ(pad->getBackgroundsData().bgImageIndex, 4);
    ASSERT_NE(pad->getBackgroundSprite(), nullptr);
    const auto* r = qp::Singleton<VemiraDraw::ResourcesLoader>::getInstance();
    // Pointers are compared, so the sprite must hold the very texture the cache returns for that
    // file.
    EXPECT_EQ(pad->getBackgroundSprite()->getTexture(),
              engine::TextureCache::getInstance()->addImage(r->getImageBackgroundFiles().at(4).imageFile));

    // What the pad shows below its bar (background and canvas), as the file must hold it.
    const engine::Size size = pad->getContentSize();
    // Drawn before the save, because afterwards the display has replaced the pad and its nodes can
    // no longer be relied on. The background goes first and the canvas over it.
    engine::RefPtr<engine::RenderTexture> expected(engine::RenderTexture::create(int(size.width), int(size.height)));
    expected->beginWithClear(0, 0, 0, 0);
    expected->visitNode(pad->getBackgroundSprite());
    expected->visitNode(pad->getDrawPenCanvas());
    expected->end();
    engine::RefPtr<engine::Image> want(expected->newImage());
    // newImage gives its caller a reference and the RefPtr takes another, so one is dropped to
    // leave the RefPtr as sole owner. The render texture from create() needs no such release.
    want->release();

    // Read before saving, so a raise at either the save or the next button counts towards the
    // single step expected at the end.
    const int level = gameData()->getCurrentMainLevel();
    saveToTheDisplay(pad);
    auto* display = top<DoodleDisplayScene>();
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(sceneCount(), 2) << "the display took the pad's place";

    const std::string path = DoodleDisplayScene::picturePath();
    engine::RefPtr<engine::Image> saved(new engine::Image());
    saved->release();
    // Read back from disk, so the comparison covers the written file and not a picture still in
    // memory.
    ASSERT_TRUE(saved->initWithImageFile(path));
    ASSERT_EQ(saved->getWidth(), want->getWidth());
    ASSERT_EQ(saved->getHeight(), want->getHeight());
    // Width and height are asserted first because memcmp reads the same number of bytes from both
    // buffers.
    EXPECT_EQ(0, std::memcmp(saved->getData(), want->getData(), want->getDataLen())) << "the file holds what the pad showed";
    {
        // The stroke's middle, drawn with the normal pen in used colour 3.
        const engine::Color3B ink = qp::Singleton<VemiraDraw::ResourcesLoader>::getInstance()->getUsedColorAtIndex(3);
        // The stroke runs from (40, 100) to (260, 300), so its middle is (150, 200). Touch y
        // counts from the bottom and image rows from the top, hence height - 1 - 200; each pixel
        // takes 4 bytes. In a 320 by 480 picture that is row 279, byte (279 * 320 + 150) * 4 =
        // 357720.
        const uint8_t* px = saved->getData() + (size_t(saved->getHeight() - 1 - 200) * size_t(saved->getWidth()) + 150) * 4;
        EXPECT_NEAR(px[0], ink.r, 2);
        EXPECT_NEAR(px[1], ink.g, 2);
        EXPECT_NEAR(px[2], ink.b, 2);
    }
    engine::Texture2D* shown = engine::TextureCache::getInstance()->addImage(path);
    bool showsIt = false;
    for (engine::Node* child : display->getChildren())
        if (auto* sprite = dynamic_cast<engine::Sprite*>(child)) showsIt |= sprite->getTexture() == shown;
    EXPECT_TRUE(showsIt);

    driver->advance(2.0);
    // Counted just before the tap, so the check asks for exactly one new share.
    const size_t shares = driver->java().callsTo("shareImage").size();
    ASSERT_TRUE(driver->tap("Button_post"));
    EXPECT_EQ(driver->java().callsTo("shareImage").size(), shares + 1);

    ASSERT_TRUE(driver->tap("Button_next"));
    driver->advance(1.0);
    EXPECT_EQ(gameData()->getCurrentMainLevel(), level + 1) << "raised once";
    // The park was opened at sub-level 2, so finishing the doodle moves it on by one.
    EXPECT_EQ(gameData()->getCurrentSubLevel(GameDataService::PRK), 3);
    EXPECT_NE(top<MapScene>(), nullptr);
    EXPECT_EQ(sceneCount(), 1) << "the display and the park both left";
    HandBookService* book = qp::Singleton<HandBookService>::getInstance();
    EXPECT_TRUE(book->isHandBookNodeUnlockAtNo(book->getDataByTitle("Doodle").no));
}

// The sub-level was 2 when the pad opened and has to be 2 afterwards: leaving without a save is
// not a finished doodle.
TEST_F(DrawPad, TheBarsBackButtonReturnsToTheParkWithoutSaving) {
    DrawScene* pad = openPadFromThePark();
    ASSERT_NE(pad, nullptr);
    EXPECT_TRUE(pad->getDrawTopBar()->getBackButton()->isEnabled());
    tapNode(pad->getDrawTopBar()->getBackButton());
    driver->advance(1.0);
    EXPECT_NE(top<ParkScene>(), nullptr);
    EXPECT_EQ(gameData()->getCurrentSubLevel(GameDataService::PRK), 2);
}

TEST_F(DrawPad, AnUntouchedPadSavesItsBackgroundAloneAndRestartOpensAFreshPad) {
    DrawScene* pad = openPadFromThePark();
    ASSERT_NE(pad, nullptr);
    // The eraser is picked but never drawn with, so the picture stays plain. It also leaves this
    // pad on a brush other than the normal pen, which lets the later check tell a fresh pad from a
    // reused one.
    tapNode(pad->getDrawTopBar()->getEraserButton());
    tapNode(pad->getDrawTopBar()->getSaveButton());
    driver->advance(1.0);
    ASSERT_NE(top<DoodleDisplayScene>(), nullptr);
    engine::RefPtr<engine::Image> saved(new engine::Image());
    saved->release();
    ASSERT_TRUE(saved->initWithImageFile(DoodleDisplayScene::picturePath()));
    // Background colour 0 is what a pad shows before a choice is made.
    const engine::Color3B plain = qp::Singleton<VemiraDraw::ResourcesLoader>::getInstance()->getPureColorBackgroundColors().at(0);
    // The top row lies under the bar, which is not in the picture: the background shows there.
    for (int x : {2, saved->getWidth() / 2, saved->getWidth() - 3}) {
        // The data starts with the top row, so the offset is x alone: x = 2 reads bytes 8 to 11.
        const uint8_t* px = saved->getData() + size_t(x) * 4;
        EXPECT_EQ(px[0], plain.r) << x;
        EXPECT_EQ(px[1], plain.g) << x;
        EXPECT_EQ(px[2], plain.b) << x;
        EXPECT_EQ(px[3], 255) << x;
    }
    driver->advance(2.0);
    ASSERT_TRUE(driver->tap("Button_restart"));
    driver->advance(1.0);
    DrawScene* fresh = top<DrawScene>();
    ASSERT_NE(fresh, nullptr);
    ASSERT_NE(fresh->getDrawPenCanvas()->getBrush(), nullptr);
    EXPECT_EQ(fresh->getDrawPenCanvas()->getBrush()->getBrushType(), VemiraDraw::BrushTypeNormalPen);
    EXPECT_TRUE(fresh->getDrawTopBar()->getPenButton()->isSelected());

    // The second save is what the second display shows, not the picture cached from the first.
    engine::Texture2D* first = engine::TextureCache::getInstance()->addImage(DoodleDisplayScene::picturePath());
    ASSERT_NE(first, nullptr);
    // Holds the first texture alive. If it were freed, the second could be created at the same
    // address and the pointer comparison below would fail for no real reason.
    const engine::RefPtr<engine::Texture2D> keep(first);
    // Makes the second picture differ from the plain first one.
    driver->drag(engine::Vec2(40, 100), engine::Vec2(260, 300), 0.3);
    tapNode(fresh->getDrawTopBar()->getSaveButton());
    driver->advance(1.0);
    auto* display = top<DoodleDisplayScene>();
    ASSERT_NE(display, nullptr);
    engine::Texture2D* second = engine::TextureCache::getInstance()->addImage(DoodleDisplayScene::picturePath());
    // The path is the same both times, so a different texture means the cached entry was replaced
    // after the second save.
    EXPECT_NE(second, first);
    bool showsSecond = false;
    for (engine::Node* child : display->getChildren())
        if (auto* sprite = dynamic_cast<engine::Sprite*>(child)) showsSecond |= sprite->getTexture() == second;
    EXPECT_TRUE(showsSecond);
}

// The counterpart of the run from the park: the same save and next button, but with the book flag
// set the main level and sub-level must stay as they were and the map must not be opened.
TEST_F(DrawPad, OpenedFromTheCollectionBookNextGoesBackAndChangesNoProgress) {
    gameData()->setMainLevel(GameDataService::PRK);
    gameData()->setSubLevel(GameDataService::PRK, 2);
    gameData()->setEnterFromHandBook(true);
    // Pushed over the scene already running, so one scene is left once next has taken the display
    // away.
    engine::Director::getInstance()->pushScene(DrawScene::scene());
    driver->advance(1.0);
    DrawScene* pad = top<DrawScene>();
    ASSERT_NE(pad, nullptr);
    tapNode(pad->getDrawTopBar()->getSaveButton());
    driver->advance(3.0);
    ASSERT_NE(top<DoodleDisplayScene>(), nullptr);
    ASSERT_TRUE(driver->tap("Button_next"));
    driver->advance(1.0);
    // The flag sits in the game data and outlives the scenes, so it is cleared before the checks,
    // whatever their outcome.
    gameData()->setEnterFromHandBook(false);
    EXPECT_EQ(top<DoodleDisplayScene>(), nullptr);
    EXPECT_EQ(sceneCount(), 1);
    EXPECT_EQ(gameData()->getCurrentMainLevel(), int(GameDataService::PRK));
    // From the park the same button would have made this 3 and raised the main level by one.
    EXPECT_EQ(gameData()->getCurrentSubLevel(GameDataService::PRK), 2);
}
