// The drawing pad's menus on their own: what they show for the values handed in, what a tab, a cell, the
// slider and the close button report, and the cells and tabs that cannot be tapped again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ColoringFixture.h"
#include "RestPlace/DrawMenus.h"
#include "RestPlace/ResourcesLoader.h"
#include "engine/render/SpriteFrameCache.h"

using coloringtest::ColoringTest;
using engine::Vec2;

namespace {

// Keeps one log for all callbacks of a menu, so a test can check their order as well as their
// number, such as "changed" before "close".
struct Menus : ColoringTest {
    std::vector<std::string> heard;
    // The sheets are looked up on the search paths the base setup installs, so it has to run
    // first. A sheet that fails to load is a fatal failure, which keeps the test body from
    // running.
    void SetUp() override {
        ColoringTest::SetUp();
        auto* cache = engine::SpriteFrameCache::getInstance();
        for (const char* sheet : {"DrawResources/ui/draw.plist", DrawMenuSheet, VemiraDraw::ResourcesLoader::kStampSheet})
            ASSERT_TRUE(cache->addSpriteFramesWithFile(sheet)) << sheet;
    }
    // Hooks the close callback before the menu enters the scene. ASSERT macros need a void
    // function, so a null menu is recorded with EXPECT and handed back; callers then stop with
    // their own ASSERT.
    template <class Menu>
    Menu* add(Menu* menu) {
        EXPECT_NE(menu, nullptr);
        if (!menu) return nullptr;
        menu->setCloseSelector([this](engine::Ref*) { heard.push_back("close"); });
        scene->addChild(menu);
        return menu;
    }
    // Taps the middle of the node with down and up at one point. The ASSERT leaves only this
    // helper, so the calling test goes on after a null node.
    void tapNode(engine::Node* node) {
        ASSERT_NE(node, nullptr);
        const engine::Size s = node->getContentSize();
        const Vec2 p = node->convertToWorldSpace(Vec2(s.width / 2, s.height / 2));
        down(p);
        up(p);
    }
};

}  // namespace

TEST_F(Menus, TheSliderMapsToEachPensWidthAndBack) {
    struct Row {
        int pen;
        float slider, scale;
    } rows[] = {{0, 0, 0.5f}, {0, 1, 2.5f}, {3, 0, 0.5f}, {4, 1, 2.5f}, {1, 0, 0.25f}, {1, 1, 1.25f}, {2, 0, 0.25f}, {2, 1, 1.25f}};
    // Both directions are checked at the slider's ends. Pens 0, 3 and 4 span 0.5 to 2.5, while
    // pens 1 and 2 span half of that, 0.25 to 1.25.
    for (const Row& r : rows) {
        EXPECT_FLOAT_EQ(DrawPensMenu::scaleFromSlider(r.pen, r.slider), r.scale) << r.pen;
        EXPECT_FLOAT_EQ(DrawPensMenu::sliderFromScale(r.pen, r.scale), r.slider) << r.pen;
    }
    // The pad's defaults put the slider at a quarter for every pen.
    const VemiraDraw::DrawScene::PensData d;
    // On a straight line between those ends a quarter means 0.5 + 0.25 * 2 = 1.0 for pens 0, 3 and
    // 4, and 0.25 + 0.25 * 1 = 0.5 for pens 1 and 2.
    for (auto [pen, scale] : {std::pair{0, d.normalPenScale}, {1, d.lightPenScale}, {2, d.doubleColorPenScale}, {3, d.chalkPenScale}, {4, d.randomColorPenScale}})
        EXPECT_FLOAT_EQ(DrawPensMenu::sliderFromScale(pen, scale), 0.25f) << pen;
}

TEST_F(Menus, PensMenuTabsReportWithoutClosingAColourPicksAndClosesAndTheWidthStaysWithItsPen) {
    auto* menu = add(DrawPensMenu::create());
    ASSERT_NE(menu, nullptr);
    menu->setPenStyleChangedSelector([this](engine::Ref*) { heard.push_back("changed"); });
    VemiraDraw::DrawScene::PensData data;
    data.penType = 1;
    data.lightPenColorIndex = 9;
    // Handing in data selects the tab, marks the cell and moves the slider without calling back;
    // the log is still empty below.
    menu->setDataControl(data);
    tick();
    EXPECT_EQ(menu->getPenTypeSegmentedControl()->getSelectedIndex(), 1);
    EXPECT_FALSE(menu->getPenTypeSegmentedControl()->tab(1)->isEnabled()) << "the selected tab cannot be tapped";
    EXPECT_FALSE(menu->getDrawPensListLayer()->getAllButtons().at(9)->isEnabled()) << "the pen's colour is marked";
    EXPECT_FLOAT_EQ(menu->getPenWidthSlider()->getValue(), 0.25f);
    EXPECT_FLOAT_EQ(menu->getPenWidthIndicator()->getScale(), 1.0f) << "twice the light pen's scale";
    EXPECT_TRUE(heard.empty());

    // Setting the slider from code writes through to the current pen's width: the far end gives
    // the light pen 1.25.
    menu->getPenWidthSlider()->setValue(1.0f);
    EXPECT_FLOAT_EQ(menu->getDataControl().lightPenScale, 1.25f);
    EXPECT_TRUE(heard.empty()) << "a width alone reports nothing";
    tapNode(menu->getPenTypeSegmentedControl()->tab(4));
    EXPECT_EQ(menu->getDataControl().penType, 4);
    EXPECT_EQ(heard, std::vector<std::string>{"changed"}) << "a tab reports and never closes";
    // Changing the tab changes the cells, so the button list is fetched again after each change
    // instead of being kept.
    ASSERT_EQ(menu->getDrawPensListLayer()->getAllButtons().size(), 1u) << "the random pen has one cell";
    // Widths are stored per pen in the menu's data. Coming back from pen 4 has to restore 1.25 and
    // put the slider at 1 again.
    tapNode(menu->getPenTypeSegmentedControl()->tab(1));
    EXPECT_FLOAT_EQ(menu->getDataControl().lightPenScale, 1.25f) << "the first pen keeps its width";
    EXPECT_FLOAT_EQ(menu->getPenWidthSlider()->getValue(), 1.0f);

    // The second tab tap reported too, so the log is emptied before the cells are tried.
    heard.clear();
    tapNode(menu->getDrawPensListLayer()->getAllButtons().at(9));
    EXPECT_TRUE(heard.empty()) << "the marked cell cannot be tapped";
    tapNode(menu->getDrawPensListLayer()->getAllButtons().at(2));
    EXPECT_EQ(menu->getDataControl().lightPenColorIndex, 2);
    EXPECT_EQ(heard, (std::vector<std::string>{"changed", "close"}));
    const auto* r = qp::Singleton<VemiraDraw::ResourcesLoader>::getInstance();
    // The pick also recolours the light pen's sprite on its tab, taken from the same colour table
    // the index points into.
    EXPECT_EQ(menu->getPenTypeSegmentedControl()->getLightPenColorSpr(0)->getColor(), r->getUsedColorAtIndex(2));
}

TEST_F(Menus, StampsMenuMarksTheCurrentStampAndAPickReportsThenCloses) {
    auto* menu = add(DrawStampsMenu::create());
    ASSERT_NE(menu, nullptr);
    menu->setStampChangedSelector([this](engine::Ref*) { heard.push_back("stamp"); });
    menu->setSelectedIndex(5);
    tick();
    const auto& cells = menu->getDrawStampsListLayer()->getAllButtons();
    ASSERT_EQ(cells.size(), 24u);
    EXPECT_FALSE(cells[5]->isEnabled());
    // The sixth cell stands in the second row, second column.
    EXPECT_GT(cells[0]->getPositionY(), cells[5]->getPositionY());
    // Index 5 shares its column with index 1, which makes four cells to a row: 5 = 1 * 4 + 1.
    EXPECT_FLOAT_EQ(cells[1]->getPositionX(), cells[5]->getPositionX());
    tapNode(cells[5]);
    EXPECT_TRUE(heard.empty());
    tapNode(menu->getCloseButton());
    EXPECT_EQ(heard, std::vector<std::string>{"close"});
    EXPECT_EQ(menu->getSelectedIndex(), 5) << "closing keeps the stamp";
    heard.clear();
    tapNode(cells[7]);
    EXPECT_EQ(menu->getSelectedIndex(), 7);
    // The pick has to be heard before the close; a close handler that discards the menu would
    // otherwise run before the new stamp was reported.
    EXPECT_EQ(heard, (std::vector<std::string>{"stamp", "close"}));
}

TEST_F(Menus, BackgroundsMenuShowsThePicturesTabTheAlbumTabDoesNothingAndATabAloneReportsNothing) {
    auto* menu = add(DrawBackgroundsMenu::create());
    ASSERT_NE(menu, nullptr);
    menu->setBgStyleChangedSelector([this](engine::Ref*) { heard.push_back("background"); });
    // In order: background type 1 (pictures), colour index 2 and picture index 5. Both indices are
    // kept, though only the one of the shown type is marked.
    menu->setDataControl({1, 2, 5});
    tick();
    DrawBgTypeSegmentedControl* tabs = menu->getBgTypeSegmentedControl();
    EXPECT_EQ(tabs->getSelectedIndex(), 1);
    auto cells = menu->getDrawBackgroundListLayer()->getAllButtons();
    ASSERT_EQ(cells.size(), 12u);
    EXPECT_FALSE(cells[5]->isEnabled());
    EXPECT_FLOAT_EQ(cells[1]->getPositionX(), cells[5]->getPositionX());

    // The album tab can be tapped but leaves the selected tab and the list on type 1.
    tapNode(tabs->getSysAlbumButton());
    EXPECT_EQ(tabs->getSelectedIndex(), 1);
    EXPECT_EQ(menu->getDrawBackgroundListLayer()->getBgType(), 1);
    tapNode(tabs->getPureColorButton());
    EXPECT_EQ(menu->getDataControl().bgType, 0);
    // The local list is a copy of the 12 picture cells, so it must be read again after the switch
    // to reach the 24 colour cells.
    cells = menu->getDrawBackgroundListLayer()->getAllButtons();
    ASSERT_EQ(cells.size(), 24u);
    EXPECT_FALSE(cells[2]->isEnabled()) << "the stored colour is marked";
    EXPECT_TRUE(heard.empty()) << "tabs report nothing to the pad";
    tapNode(cells[10]);
    EXPECT_EQ(menu->getDataControl().bgColorIndex, 10);
    // Picking a colour changes the colour index alone; picture 5 is still remembered for its own
    // tab.
    EXPECT_EQ(menu->getDataControl().bgImageIndex, 5);
    EXPECT_EQ(heard, (std::vector<std::string>{"background", "close"}));
}
