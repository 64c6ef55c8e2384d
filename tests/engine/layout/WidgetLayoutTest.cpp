// Widget kinds in layouts: the engine's widgets with their options, named callbacks reached through
// touches, the UI layout pass of createNode(path, size), both formats, and sheet frames as pictures.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include "ColorPrint.h"
#include "LayoutFixtures.h"
#include "PictureSupport.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Plist.h"
#include "engine/layout/LayoutInfo.h"
#include "engine/render/Image.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LayoutComponent.h"
#include "engine/ui/ListView.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/PageView.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

using namespace engine;
using namespace engine::layout;
using namespace layouttest;

namespace {

Node* find(Node* root, const std::string& name) { return ui::Helper::seekNodeByName(root, name); }
template <class T>
T* findAs(Node* root, const std::string& name) {
    // A dynamic_cast of null is null, so a missing name and a node of another type both come back
    // as null.
    return dynamic_cast<T*>(find(root, name));
}

// Builds the JSON for a picture. Without a plist, file is an image path; with one, it is the name
// of a frame in that sheet: picture("red", "ui.plist") gives {"file": "red", "plist": "ui.plist"}.
// The quotes come from jsonString.
std::string picture(const std::string& file, const std::string& plist = "") {
    std::string out = "{\"file\": " + jsonString(file);
    if (!plist.empty()) out += ", \"plist\": " + jsonString(plist);
    return out + "}";
}

/// A picture of one colour written as a PNG.
void writePicture(const std::string& path, int w, int h, Color4B c) {
    std::vector<uint8_t> px = ndtest::solidPixels(w, h, c);
    Image image;
    // A failed ASSERT returns from the function it stands in, which is why helpers that use it
    // return void.
    ASSERT_TRUE(image.initWithRawData(px.data(), px.size(), w, h, PixelFormat::RGBA8888));
    ASSERT_TRUE(image.saveToFile(path));
}

// Three opaque colours that are far apart. The sheet test compares rendered pixels with the first
// two exactly.
const Color4B kRed(220, 30, 30, 255), kBlue(20, 40, 230, 255), kGreen(30, 200, 60, 255);

/// ui.png (16x16) and ui.plist: frame "red" is the left 8x16 half, "blue" the right half.
void writeSheet(const std::string& folder) {
    std::vector<uint8_t> px(16 * 16 * 4);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            Color4B c = x < 8 ? kRed : kBlue;
            // Rows are stored one after another at four bytes a pixel: x = 8, y = 1 starts at byte
            // (16 + 8) * 4 = 96 and is the first blue pixel of its row.
            uint8_t* p = &px[size_t(y * 16 + x) * 4];
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
        }
    Image image;
    ASSERT_TRUE(image.initWithRawData(px.data(), px.size(), 16, 16, PixelFormat::RGBA8888));
    ASSERT_TRUE(image.saveToFile(folder + "ui.png"));
    // Describes an untrimmed frame: no offset, not rotated, and a source size equal to the frame's
    // own size. A sprite that shows it therefore takes exactly the size of the rectangle.
    auto frame = [](const Rect& r) {
        ValueMap d;
        d["frame"] = plist::formatRect(r);
        d["offset"] = plist::formatPoint(Vec2::ZERO);
        d["sourceSize"] = plist::formatSize(r.size);
        d["rotated"] = false;
        return d;
    };
    ValueMap frames;
    // The two frames meet at x = 8 with no gap or overlap, so a frame cut even one pixel off would
    // take in the other colour.
    frames["red"] = frame(Rect(0, 0, 8, 16));
    frames["blue"] = frame(Rect(8, 0, 8, 16));
    ValueMap meta;
    meta["format"] = 2;
    // Ties the sheet to the image written above, which lies in the same folder.
    meta["textureFileName"] = "ui.png";
    ValueMap sheet;
    sheet["frames"] = frames;
    sheet["metadata"] = meta;
    ASSERT_TRUE(FileUtils::getInstance()->writeValueMapToFile(sheet, folder + "ui.plist"));
}

// Adds pictures, a sheet and simulated touches to the base fixture. Its files are written anew for
// each test, and its teardown empties the engine's shared singletons so that one test's state does
// not reach the next.
class WidgetLayoutTest : public LayoutTest {
protected:
    void SetUp() override {
        ::setenv("ENGINE_MISUSE_NO_ABORT", "1", 1);
        // The folder belongs to the base fixture, so the base set-up runs before anything is
        // written into it.
        LayoutTest::SetUp();
        // The picture is wider than it is high, so a widget that swaps the two when it adapts to
        // its picture is noticed.
        writePicture(folder + "button.png", 40, 20, kGreen);
        writePicture(folder + "box.png", 10, 10, kBlue);
        writeSheet(folder);
    }
    void TearDown() override {
        // The dispatcher outlives the test, and listeners left in it could still receive the next
        // test's touches.
        Director::getInstance()->getEventDispatcher()->removeAllEventListeners();
        // The frame cache is shared too. The sheet test relies on it being empty at the start, as
        // it checks that the layout itself brings the frames in.
        SpriteFrameCache::getInstance()->removeSpriteFrames();
        // Releases the objects the test left in the autorelease pool, so they are gone before the
        // next test starts.
        AutoreleasePool::current().clear();
    }
    // Touches in world points (the frame is 480 points high, y down).
    void down(Vec2 p) { dispatcher()->handleTouchesBegin({{0, p.x, 480 - p.y}}); }
    // World y runs upward and touch y downward, so a point at y = 40 is sent as 480 - 40 = 440.
    // Both helpers use touch id 0, which makes the end belong to the earlier begin.
    void up(Vec2 p) { dispatcher()->handleTouchesEnd({{0, p.x, 480 - p.y}}); }
    // Begin and end at the same point with no move in between, which a button takes as a click.
    void tap(Vec2 p) {
        down(p);
        up(p);
    }
    static EventDispatcher* dispatcher() { return Director::getInstance()->getEventDispatcher(); }
    // Takes the middle of the node's own box and converts it to world space, so the anchor and the
    // offsets of all parents, nested files included, are accounted for. For a 40x20 button the
    // local point is 20,10.
    static Vec2 centre(Node* n) {
        Size s = n->getContentSize();
        return n->convertToWorldSpace(Vec2(s.width / 2, s.height / 2));
    }
};

// A screen as the game writes them: an OuterLayer with buttons and a nested InnerLayer file whose own
// button asks for the same callback name.
LayoutSpec screenSpec() {
    // A template: each use copies it and overrides the name, position and callback. It gives no
    // size, so the buttons take the size of their picture.
    NodeSpec button = NodeSpec("play", "Button").position(60, 40)
                          .options("ButtonOptions", "{\"normal\": " + picture("button.png") + "}");
    // The buttons are 40 wide and stand 100 apart in one row, with the check box and the nested
    // layer well above them, so a tap on one cannot land on another. "mute" asks for a name that
    // its layer does not know.
    LayoutSpec spec(
        NodeSpec("screen", "Layer").className("OuterLayer").size(320, 480)
            .add(NodeSpec(button).callback("nextCallback"))
            .add(NodeSpec(button).field("name", jsonString("drag")).position(160, 40).callback("dragCallback", CallbackType::Touch))
            .add(NodeSpec(button).field("name", jsonString("mute")).position(260, 40).callback("noSuchCallback"))
            .add(NodeSpec("tick", "CheckBox").position(60, 120).callback("nextCallback", CallbackType::Event)
                     .options("CheckBoxOptions", "{\"background\": " + picture("box.png") + ", \"cross\": " +
                                                     picture("box.png") + "}"))
            .add(NodeSpec("inner").file("InnerWidgets.json").position(100, 300)));
    return spec;
}

LayoutSpec innerWidgetsSpec() {
    // The button asks for "nextCallback", just as the outer file's "play" does. Only the class of
    // this root decides which layer answers.
    return LayoutSpec(NodeSpec("innerRoot", "Layer").className("InnerLayer").size(200, 100)
                          .add(NodeSpec("innerPlay", "Button").position(50, 50).callback("nextCallback")
                                   .options("ButtonOptions", "{\"normal\": " + picture("button.png") + "}")));
}

}  // namespace

TEST_F(WidgetLayoutTest, TappedButtonsReachTheNearestEnclosingCustomClass) {
    // The outer layout refers to this file by name, so it has to be on disk before the load. It is
    // JSON inside a binary layout: each file is read by its own extension.
    ASSERT_TRUE(innerWidgetsSpec().writeFile(folder + "InnerWidgets.json"));
    ASSERT_TRUE(screenSpec().writeFile(folder + "Screen.csb"));
    Node* root = Loader::createNode("Screen.csb");
    ASSERT_NE(root, nullptr);
    // The taps below go through the event dispatcher instead of calling the handler directly, so
    // the tree has to be staged first.
    stage(root);

    auto* play = findAs<ui::Button>(root, "play");
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(play->getContentSize(), Size(40, 20));  // the size of its picture
    EXPECT_EQ(play->getCallbackName(), "nextCallback");
    // The spec gave no type for this callback, so this is also the default one. The widget reports
    // it as text, not as the enum.
    EXPECT_EQ(play->getCallbackType(), "Click");

    journal().clear();
    tap(centre(play));
    EXPECT_EQ(journal(), std::vector<std::string>({"OuterLayer.next"}));

    // the inner file's button goes to the inner layer, its own enclosing custom class
    journal().clear();
    tap(centre(find(root, "innerPlay")));
    EXPECT_EQ(journal(), std::vector<std::string>({"InnerLayer.next"}));

    // a touch callback hears began and ended; an unknown name binds nothing (and the tap lands
    // nowhere else)
    journal().clear();
    tap(centre(find(root, "drag")));
    tap(centre(find(root, "mute")));
    // A single tap on "drag" makes two entries, 0 for began and 2 for ended, with no 1 between
    // them because the finger did not move. The tap on "mute" adds none.
    EXPECT_EQ(journal(), std::vector<std::string>({"OuterLayer.drag0", "OuterLayer.drag2"}));
}

TEST_F(WidgetLayoutTest, EventCallbacksGoToTheWidgetsOwnEvents) {
    // The check box's event callback hears selected (0) and unselected (1).
    struct Events : public Layer, public CallbackProvider {
        ENGINE_CREATE_FUNC(Events)
        EventCallback onLocateCallback(const std::string& name) override {
            // An empty callback is the answer for a name this class does not know.
            if (name != "changed") return {};
            return [](Ref*, int type) { journal().push_back("changed " + std::to_string(type)); };
        }
    };
    struct EventsReader : NodeReader {
        Node* createNodeWithFlatBuffers(const fb::NodeTree* tree) override {
            Node* n = Events::create();
            applyCommonProperties(n, tree);
            return n;
        }
    };
    // The registry keeps a function that returns this object's address, and the entry is not
    // removed at the end of the test, so the reader must outlive it. Being static, it can also be
    // used in the lambda without a capture.
    static EventsReader reader;
    ReaderRegistry::instance().registerReader("EventsReader", [] { return &reader; });
    // The class name is "Events" and the reader was registered as "EventsReader": the lookup adds
    // the suffix.
    LayoutSpec spec(NodeSpec("root", "Layer").className("Events").size(320, 480)
                        .add(NodeSpec("tick", "CheckBox").position(100, 100).callback("changed", CallbackType::Event)
                                 .options("CheckBoxOptions", "{\"background\": " + picture("box.png") +
                                                                 ", \"cross\": " + picture("box.png") + "}")));
    Node* root = spec.load();
    ASSERT_NE(root, nullptr);
    stage(root);
    journal().clear();
    // The box starts unselected, as its options do not say otherwise. The first tap selects it and
    // the second clears it, hence 0 and then 1.
    tap(Vec2(100, 100));
    tap(Vec2(100, 100));
    EXPECT_EQ(journal(), std::vector<std::string>({"changed 0", "changed 1"}));
}

TEST_F(WidgetLayoutTest, SizedLoadPlacesWidgetsAtTheirPercentPositions) {
    // Covers three ways of placing a child: by fractions of the parent (panel and corner), by
    // distance from its edges (badge), and by stretching between two margins (bar).
    LayoutSpec spec(
        NodeSpec("root", "Panel").size(100, 100)
            .add(NodeSpec("panel", "Panel").anchor(0, 0).percentSize(0.5f, 0.25f).percentPosition(0.5f, 0.5f)
                     .options("PanelOptions", "{\"background_color\": {\"r\": 255, \"g\": 0, \"b\": 0}}")
                     .add(NodeSpec("corner", "Button").percentPosition(1, 0)
                              .options("ButtonOptions", "{\"normal\": " + picture("button.png") + "}")))
            .add(NodeSpec("badge", "ImageView").anchor(1, 1)
                     .field("placement", "{\"h_edge\": \"Right\", \"right\": 10, \"v_edge\": \"Top\", \"top\": 20}")
                     .options("ImageViewOptions", "{\"picture\": " + picture("box.png") + "}"))
            .add(NodeSpec("bar", "ImageView").anchor(0, 0).size(5, 5)
                     .field("placement", "{\"stretch_width\": true, \"left\": 4, \"right\": 6}")
                     .options("ImageViewOptions", "{\"picture\": " + picture("box.png") + "}")));
    ASSERT_TRUE(spec.writeFile(folder + "Sized.csb"));
    Node* root = Loader::createNode("Sized.csb", Size(800, 600));
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getContentSize(), Size(800, 600));

    Node* panel = find(root, "panel");
    // From a root of 800x600: 0.5 * 800 = 400 by 0.25 * 600 = 150, and the position is half of
    // each side, 400,300.
    EXPECT_EQ(panel->getContentSize(), Size(400, 150));
    EXPECT_EQ(panel->getPosition(), Vec2(400, 300));
    Node* corner = find(root, "corner");
    // The button sits at 1 * 400 = 400 of the panel's width. This works only if the pass sizes a
    // parent before it places that parent's children.
    EXPECT_EQ(corner->getPosition(), Vec2(400, 0));  // against the panel's new size
    EXPECT_EQ(corner->getContentSize(), Size(40, 20));
    Node* badge = find(root, "badge");
    // The anchor 1,1 makes the position the badge's upper right corner, so the margins come
    // straight off the root's size: 800 - 10 = 790 and 600 - 20 = 580.
    EXPECT_EQ(badge->getPosition(), Vec2(790, 580));
    EXPECT_EQ(badge->getContentSize(), Size(10, 10));
    Node* bar = find(root, "bar");
    // The width is what the margins leave, 800 - 4 - 6 = 790, and replaces the 5 from the file.
    // The height is not stretched and stays 5.
    EXPECT_EQ(bar->getContentSize(), Size(790, 5));
    EXPECT_EQ(bar->getPosition().x, 4);

    // an unsized load leaves the file's own placement
    Node* unsized = Loader::createNode("Sized.csb");
    ASSERT_NE(unsized, nullptr);
    EXPECT_EQ(unsized->getContentSize(), Size(100, 100));
    // The file gives the panel only percentages and no plain position, so without a layout pass it
    // stays at zero.
    EXPECT_EQ(find(unsized, "panel")->getPosition(), Vec2::ZERO);
}

// Where a file places a node is kept in one place, the node's layout component: the loader writes it there,
// the layout pass reads only that, and a widget's own view of its fractions agrees with it after each pass.
TEST_F(WidgetLayoutTest, AFilesPlacementLivesInTheLayoutComponentThatThePassFollows) {
    // The panel and its button are placed by fractions, the bar by margins, and "free" by a plain
    // position alone, so the tree holds nodes the pass must move and one it must leave as it is.
    LayoutSpec spec(
        NodeSpec("root", "Panel").size(100, 100)
            .add(NodeSpec("panel", "Panel").anchor(0, 0).percentSize(0.5f, 0.25f).percentPosition(0.5f, 0.5f)
                     .add(NodeSpec("corner", "Button").anchor(1, 0).percentPosition(1, 0)
                              .options("ButtonOptions", "{\"normal\": " + picture("button.png") + "}")))
            .add(NodeSpec("bar", "ImageView").anchor(0, 0).size(5, 5)
                     .field("placement", "{\"stretch_width\": true, \"left\": 4, \"right\": 6}")
                     .options("ImageViewOptions", "{\"picture\": " + picture("box.png") + "}"))
            .add(NodeSpec("free", "Panel").position(7, 9).size(3, 3)));
    ASSERT_TRUE(spec.writeFile(folder + "Placed.csb"));
    Node* root = Loader::createNode("Placed.csb", Size(800, 600));
    ASSERT_NE(root, nullptr);
    auto* panel = findAs<ui::Layout>(root, "panel");
    auto* corner = findAs<ui::Button>(root, "corner");
    Node* bar = find(root, "bar");
    ASSERT_TRUE(panel && corner && bar);

    // what the file said, read back through the UI module; nodes the file does not place have no component
    ui::LayoutComponent* placed = ui::LayoutComponent::find(panel);
    // Asserted because the steps below change the panel's placement through this pointer.
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->getPositionPercent(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(placed->getSizePercent(), Vec2(0.5f, 0.25f));
    // The lookup does not create a component where there is none; if it did, this would not be
    // null.
    EXPECT_EQ(ui::LayoutComponent::find(find(root, "free")), nullptr);
    EXPECT_EQ(ui::LayoutComponent::find(root), nullptr);

    // The parent changes size, and later the placement itself: each pass places from the component's
    // numbers, and the widget's own fractions of its parent come out the same.
    struct Step {
        Size rootSize;
        float percentX;  // the panel's percent x, set through the component before the pass
    };
    // The first two steps change only the root's size, the third only the percentage, and the
    // fourth both. Each therefore shows whether the pass picks up that change by itself.
    for (const Step& step : {Step{Size(400, 200), 0.5f}, Step{Size(1000, 40), 0.5f}, Step{Size(1000, 40), 0.25f},
                             Step{Size(800, 600), 0.75f}}) {
        SCOPED_TRACE(testing::Message() << step.rootSize.width << "x" << step.rootSize.height << " at " << step.percentX);
        // The placement is changed through the component and not through the panel. The pass below
        // then has to carry the new number over to the widget.
        placed->setPositionPercentX(step.percentX);
        root->setContentSize(step.rootSize);
        ui::Helper::doLayout(root);
        // The size fractions stay the same in every step, so a root of 1000x40 always gives
        // 500x10.
        const Size want(step.rootSize.width * 0.5f, step.rootSize.height * 0.25f);
        EXPECT_EQ(panel->getContentSize(), want);
        // In the third step this is 1000 * 0.25 = 250 and 40 * 0.5 = 20. The y fraction is not
        // touched by the steps.
        EXPECT_EQ(panel->getPosition(), Vec2(step.rootSize.width * step.percentX, step.rootSize.height * 0.5f));
        // The widget holds fractions of its own beside the component's. Exact equality is fair
        // here, as 0.25, 0.5 and 0.75 have exact binary forms.
        EXPECT_EQ(panel->getSizePercent(), placed->getSizePercent());
        EXPECT_EQ(panel->getPositionPercent(), placed->getPositionPercent());
        // With the anchor 1,0 the button's lower right corner lies on the panel's, at x = 500 when
        // the root is 1000 wide.
        EXPECT_EQ(corner->getPosition(), Vec2(want.width, 0));  // against the panel's new size
        EXPECT_EQ(corner->getPositionPercent(), ui::LayoutComponent::find(corner)->getPositionPercent());
        // The margins 4 and 6 take 10 off the root's width: 400 leaves 390.
        EXPECT_EQ(bar->getContentSize().width, step.rootSize.width - 10);
        EXPECT_EQ(find(root, "free")->getPosition(), Vec2(7, 9));
    }

    // the loader's sized load is the same pass: an unsized load sized and laid out by hand matches it
    auto placement = [](Node* tree) {
        // Only names, positions and sizes go into this text, as the two trees are compared for
        // where things ended up and nothing else.
        return describeTree(tree, [](Node* n, std::ostream& out) {
            out << n->getName() << " " << n->getPosition().x << "," << n->getPosition().y << " "
                << n->getContentSize().width << "x" << n->getContentSize().height;
        });
    };
    Node* sized = Loader::createNode("Placed.csb", Size(640, 360));
    Node* byHand = Loader::createNode("Placed.csb");
    ASSERT_TRUE(sized && byHand);
    // The size has to be set before the pass, which works out the children from the root's current
    // size.
    byHand->setContentSize(Size(640, 360));
    ui::Helper::doLayout(byHand);
    EXPECT_EQ(placement(byHand), placement(sized));
    // The comparison above would also hold if both trees were wrong in the same way, so one
    // position is checked against its own sum: half of 640 and half of 360.
    EXPECT_EQ(find(sized, "panel")->getPosition(), Vec2(320, 180));
}

namespace {

// Every widget kind with most of its options.
LayoutSpec allWidgetsSpec() {
    // One small picture serves most of the widgets, since the test is about which options arrive
    // and not about how they look.
    const std::string bg = picture("box.png");
    // The button mixes both kinds of picture, sheet frames for normal and disabled and a plain
    // file for pressed. Children under the scroll, list and page views are there because those
    // widgets may keep them somewhere other than in their own child list.
    return LayoutSpec(
        NodeSpec("root", "Panel").size(320, 480).actionTag(1)
            .options("PanelOptions", "{\"background_color\": {\"r\": 10, \"g\": 20, \"b\": 30}, "
                                     "\"background_opacity\": 128, \"clipping\": true, \"touch_enabled\": true, "
                                     "\"layout_type\": \"Vertical\"}")
            .add(NodeSpec("ok", "Button").position(50, 60).actionTag(2).size(120, 44).callback("nextCallback")
                     .options("ButtonOptions",
                              "{\"normal\": " + picture("red", "ui.plist") + ", \"pressed\": " + picture("button.png") +
                                  ", \"disabled\": " + picture("blue", "ui.plist") +
                                  ", \"title\": \"Go\", \"font_size\": 18, \"title_color\": {\"r\": 1, \"g\": 2, "
                                  "\"b\": 3, \"a\": 255}, \"zoom_scale\": 0.2, \"pressed_action\": true, "
                                  "\"scale9\": true, \"cap_insets\": [2, 2, 4, 12]}"))
            .add(NodeSpec("check", "CheckBox").options(
                "CheckBoxOptions", "{\"background\": " + bg + ", \"cross\": " + bg + ", \"selected\": true}"))
            .add(NodeSpec("image", "ImageView").size(30, 40).field("adapt_size", "false")
                     .options("ImageViewOptions", "{\"picture\": " + bg + ", \"touch_enabled\": true}"))
            .add(NodeSpec("text", "Text").options(
                "TextOptions", "{\"text\": \"Hello\", \"font_size\": 24, \"color\": {\"r\": 9, \"g\": 8, \"b\": 7, "
                               "\"a\": 255}, \"h_align\": \"Center\", \"v_align\": \"Bottom\", \"box\": {\"x\": 90, "
                               "\"y\": 30}, \"outline_size\": 2}"))
            .add(NodeSpec("bar", "LoadingBar").options(
                "LoadingBarOptions", "{\"picture\": " + picture("button.png") + ", \"percent\": 40, \"right_to_left\": true}"))
            .add(NodeSpec("slider", "Slider").options(
                "SliderOptions", "{\"bar\": " + picture("button.png") + ", \"ball_normal\": " + bg +
                                     ", \"percent\": 30, \"max_percent\": 60}"))
            .add(NodeSpec("scroll", "ScrollView").size(100, 100)
                     .options("PanelOptions", "{\"direction\": \"Horizontal\", \"inner_size\": {\"x\": 400, \"y\": 100}, "
                                              "\"bounce\": true, \"inertia\": false, \"scroll_bar\": false}")
                     .add(NodeSpec("inside", "ImageView").options("ImageViewOptions", "{\"picture\": " + bg + "}")))
            .add(NodeSpec("list", "ListView").size(100, 200)
                     .options("PanelOptions", "{\"item_margin\": 5, \"gravity\": \"Left\"}")
                     .add(NodeSpec("item0", "ImageView").options("ImageViewOptions", "{\"picture\": " + bg + "}"))
                     .add(NodeSpec("item1", "ImageView").options("ImageViewOptions", "{\"picture\": " + bg + "}")))
            .add(NodeSpec("pages", "PageView").size(100, 100)
                     .add(NodeSpec("page0", "Panel").size(100, 100))
                     .add(NodeSpec("page1", "Panel").size(100, 100))));
}

// Writes origin and size on one line: Rect(2, 2, 4, 12) becomes "2,2,4x12".
std::string rectText(const Rect& r) {
    std::ostringstream out;
    out << r.origin.x << "," << r.origin.y << "," << r.size.width << "x" << r.size.height;
    return out.str();
}

// The widget's own state, one line per node, depth first (protected renderers included by what they show).
void describeNode(Node* n, std::ostream& out) {
    // The action tag here is the one kept for any node. Widgets carry their own copy, printed
    // further down, so a loader that sets only one of the two is seen.
    out << typeid(*n).name() << " '" << n->getName() << "' " << n->getPosition().x << ","
        << n->getPosition().y << " " << n->getContentSize().width << "x" << n->getContentSize().height << " anchor "
        << n->getAnchorPoint().x << "," << n->getAnchorPoint().y << " action " << getActionTag(n);
    // Separate tests and not an else chain, because a node can be of several of these types at
    // once. A button writes the widget part first and then its own.
    if (auto* w = dynamic_cast<ui::Widget*>(n))
        out << " enabled " << w->isEnabled() << " touch " << w->isTouchEnabled() << " adapt "
            << w->isIgnoreContentAdaptWithSize() << " cb " << w->getCallbackName() << "/" << w->getCallbackType()
            << " tag " << w->getActionTag();
    if (auto* b = dynamic_cast<ui::Button*>(n)) {
        // The cast is unchecked: it relies on a button's normal renderer being a Scale9Sprite,
        // whether nine-slicing is on or off.
        auto* normal = static_cast<ui::Scale9Sprite*>(b->getRendererNormal());
        out << " title '" << b->getTitleText() << "' " << b->getTitleFontSize() << " zoom " << b->getZoomScale()
            << " pressedAction " << b->isPressedActionEnabled() << " scale9 " << b->isScale9Enabled() << " normal "
            << rectText(normal->getTextureRect()) << " insets " << rectText(normal->getCapInsets()) << " pressed "
            << b->hasPressedTexture() << " disabled " << b->hasDisabledTexture();
    }
    if (auto* c = dynamic_cast<ui::CheckBox*>(n)) out << " selected " << c->isSelected();
    if (auto* i = dynamic_cast<ui::ImageView*>(n)) out << " file " << i->getTextureFile() << " s9 " << i->isScale9Enabled();
    if (auto* t = dynamic_cast<ui::Text*>(n))
        out << " text '" << t->getString() << "' " << t->getFontSize() << " colour " << t->getTextColor() << " align "
            << int(t->getTextHorizontalAlignment()) << int(t->getTextVerticalAlignment()) << " area "
            << t->getTextAreaSize().width << "x" << t->getTextAreaSize().height << " outline " << t->isOutlineEnabled();
    if (auto* l = dynamic_cast<ui::LoadingBar*>(n)) out << " percent " << l->getPercent() << " dir " << int(l->getDirection());
    if (auto* s = dynamic_cast<ui::Slider*>(n)) out << " percent " << s->getPercent() << "/" << s->getMaxPercent();
    if (auto* p = dynamic_cast<ui::Layout*>(n))
        out << " bg " << int(p->getBackGroundColorType()) << " " << int(p->getBackGroundColor().r) << " op "
            << int(p->getBackGroundColorOpacity()) << " clip " << p->isClippingEnabled() << " type "
            << int(p->getLayoutType());
    if (auto* s = dynamic_cast<ui::ScrollView*>(n))
        out << " dir " << int(s->getDirection()) << " inner " << s->getInnerContainerSize().width << "x"
            << s->getInnerContainerSize().height << " bounce " << s->isBounceEnabled() << " inertia "
            << s->isInertiaScrollEnabled() << " bar " << s->isScrollBarEnabled();
    // The number of items tells whether the children were taken in as list items, which their mere
    // presence in the tree would not show.
    if (auto* l = dynamic_cast<ui::ListView*>(n)) out << " items " << l->getItems().size() << " margin " << l->getItemsMargin();
}

std::string describe(Node* n) { return describeTree(n, describeNode); }

}  // namespace

TEST_F(WidgetLayoutTest, EveryWidgetKindTakesItsOptionsTheSameFromBothFormats) {
    // The spec is built afresh for each file, and the extension decides the format it is written
    // in.
    ASSERT_TRUE(allWidgetsSpec().writeFile(folder + "Widgets.csb"));
    ASSERT_TRUE(allWidgetsSpec().writeFile(folder + "Widgets.json"));
    Node* fromCsb = Loader::createNode("Widgets.csb");
    Node* fromJson = Loader::createNode("Widgets.json");
    ASSERT_NE(fromCsb, nullptr);
    ASSERT_NE(fromJson, nullptr);
    // Once the two texts agree, the checks below need to look at only one of the trees. They are
    // still needed, since an option lost in both formats would leave the texts equal.
    EXPECT_EQ(describe(fromCsb), describe(fromJson));

    auto* root = dynamic_cast<ui::Layout*>(fromCsb);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getBackGroundColorType(), ui::Layout::BackGroundColorType::SOLID);
    EXPECT_EQ(root->getBackGroundColorOpacity(), 128);
    EXPECT_TRUE(root->isClippingEnabled());
    EXPECT_EQ(root->getLayoutType(), ui::Layout::Type::VERTICAL);

    auto* ok = findAs<ui::Button>(fromCsb, "ok");
    ASSERT_NE(ok, nullptr);
    // The frame itself is 8x16, so without nine-slicing to the file's size the button would not
    // measure this.
    EXPECT_EQ(ok->getContentSize(), Size(120, 44));  // nine-sliced to the file's size
    EXPECT_TRUE(ok->isScale9Enabled());
    EXPECT_EQ(ok->getTitleText(), "Go");
    EXPECT_EQ(ok->getTitleColor(), Color3B(1, 2, 3));
    // 0.2 has no exact binary form, so the comparison allows for the last few bits.
    EXPECT_FLOAT_EQ(ok->getZoomScale(), 0.2f);
    EXPECT_TRUE(ok->hasPressedTexture());
    EXPECT_EQ(ok->getActionTag(), 2);
    // The free function reads the tag from the node's layout side, the method above from the
    // widget. Both must hold the file's value.
    EXPECT_EQ(getActionTag(ok), 2);
    // The insets are x, y, width and height inside the 8x16 frame: 2 + 4 leaves 2 on the right and
    // 2 + 12 leaves 2 at the top or bottom, so every border is two pixels wide.
    EXPECT_EQ(static_cast<ui::Scale9Sprite*>(ok->getRendererNormal())->getCapInsets(), Rect(2, 2, 4, 12));

    EXPECT_TRUE(findAs<ui::CheckBox>(fromCsb, "check")->isSelected());
    auto* image = findAs<ui::ImageView>(fromCsb, "image");
    // The picture is only 10x10, so adapting to it would have given that size instead.
    EXPECT_EQ(image->getContentSize(), Size(30, 40));  // adapt_size false keeps the file's size
    EXPECT_TRUE(image->isTouchEnabled());
    auto* text = findAs<ui::Text>(fromCsb, "text");
    EXPECT_EQ(text->getString(), "Hello");
    EXPECT_EQ(text->getFontSize(), 24);
    EXPECT_EQ(text->getTextColor(), Color4B(9, 8, 7, 255));
    EXPECT_EQ(text->getTextHorizontalAlignment(), TextHAlignment::CENTER);
    EXPECT_EQ(text->getTextVerticalAlignment(), TextVAlignment::BOTTOM);
    EXPECT_EQ(text->getTextAreaSize(), Size(90, 30));
    EXPECT_TRUE(text->isOutlineEnabled());
    auto* bar = findAs<ui::LoadingBar>(fromCsb, "bar");
    EXPECT_EQ(bar->getPercent(), 40);
    // The direction names the side the fill starts from, so right_to_left becomes RIGHT.
    EXPECT_EQ(bar->getDirection(), ui::LoadingBar::Direction::RIGHT);
    auto* slider = findAs<ui::Slider>(fromCsb, "slider");
    EXPECT_EQ(slider->getMaxPercent(), 60);
    // The percent counts on the slider's own scale up to 60, so 30 is the middle. It is kept as
    // given and not rescaled to a hundred.
    EXPECT_EQ(slider->getPercent(), 30);
    auto* scroll = findAs<ui::ScrollView>(fromCsb, "scroll");
    EXPECT_EQ(scroll->getDirection(), ui::ScrollView::Direction::HORIZONTAL);
    // The view is 100x100 and the content 400 wide, so there is room to scroll sideways and none
    // up or down.
    EXPECT_EQ(scroll->getInnerContainerSize(), Size(400, 100));
    EXPECT_TRUE(scroll->isBounceEnabled());
    EXPECT_FALSE(scroll->isInertiaScrollEnabled());
    // The child belongs to the inner container and not to the view, because the container is the
    // part that moves when the view scrolls.
    EXPECT_EQ(find(fromCsb, "inside")->getParent(), scroll->getInnerContainer());
    auto* list = findAs<ui::ListView>(fromCsb, "list");
    ASSERT_EQ(list->getItems().size(), 2u);  // widgets in a list view are its items
    // Items are counted from zero and keep the order they have in the file.
    EXPECT_EQ(list->getItem(1)->getName(), "item1");
    EXPECT_EQ(list->getItemsMargin(), 5);
    auto* pages = findAs<ui::PageView>(fromCsb, "pages");
    EXPECT_EQ(pages->getPageCount(), 2);
    // The file gives the page view no options at all, so this is the direction it has by default.
    EXPECT_EQ(pages->getDirection(), ui::ScrollView::Direction::HORIZONTAL);
}

TEST_F(WidgetLayoutTest, SheetFramesAreDrawnBySpritesAndWidgets) {
    // The frames are placed the other way round from the sheet: blue on the left, red on the
    // right. Drawing the whole sheet in place of a frame would put the wrong colour on each side.
    LayoutSpec spec(NodeSpec("root", "Node").size(16, 16)
                        .add(NodeSpec("sprite", "Sprite").anchor(0, 0).position(0, 0)
                                 .options("SpriteOptions", "{\"picture\": " + picture("blue", "ui.plist") + "}"))
                        .add(NodeSpec("image", "ImageView").anchor(0, 0).position(8, 0)
                                 .options("ImageViewOptions", "{\"picture\": " + picture("red", "ui.plist") + "}")));
    ASSERT_TRUE(spec.writeFile(folder + "Frames.csb"));
    // Without this the check after the load would prove little, as the frame could have been
    // cached by something else.
    ASSERT_FALSE(SpriteFrameCache::getInstance()->hasSpriteFrame("blue"));
    Node* root = Loader::createNode("Frames.csb");
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(SpriteFrameCache::getInstance()->isSpriteFramesWithFileLoaded("ui.plist"));  // loaded by the layout
    EXPECT_EQ(find(root, "sprite")->getContentSize(), Size(8, 16));
    EXPECT_EQ(find(root, "image")->getContentSize(), Size(8, 16));

    // The target is as large as the root, so one unit of the layout is one pixel of the texture.
    RefPtr<RenderTexture> rt = RenderTexture::create(16, 16);
    // Cleared to transparent, so a pixel that nothing was drawn on matches neither colour.
    rt->beginWithClear(0, 0, 0, 0);
    rt->visitNode(root);
    rt->end();
    // Samples both outer rows and one in the middle. The columns 3 and 12 lie inside their halves,
    // away from the seam at x = 8.
    for (int y : {0, 8, 15}) {
        EXPECT_EQ(rt->getTexture()->pixelAt(3, y), kBlue) << y;  // the sprite shows the sheet's right half
        EXPECT_EQ(rt->getTexture()->pixelAt(12, y), kRed) << y;  // the image view its left half
    }

    // a frame the sheet lacks, or a sheet that is missing, logs and leaves the picture empty
    ndtest::LogCapture logs;
    // Two different failures: "a" names a sheet that exists but has no such frame, "b" a sheet
    // that does not exist.
    LayoutSpec bad(NodeSpec("root").add(NodeSpec("a", "Sprite").options("SpriteOptions", "{\"picture\": " +
                                                                               picture("green", "ui.plist") + "}"))
                       .add(NodeSpec("b", "Sprite").options("SpriteOptions", "{\"picture\": " +
                                                                   picture("red", "nosuch.plist") + "}")));
    Node* badRoot = bad.load();
    // A missing picture does not fail the load as a missing nested file does: the node is still
    // made and its picture stays empty.
    ASSERT_NE(badRoot, nullptr);
    EXPECT_EQ(find(badRoot, "a")->getContentSize(), Size::ZERO);
    // Each message names the thing that was not found, the frame in one case and the sheet in the
    // other, so the two failures can be told apart in the log.
    EXPECT_TRUE(logs.contains("has no frame \"green\""));
    EXPECT_TRUE(logs.contains("\"nosuch.plist\" not loaded"));
}
