/*
 * Writes small layout files to a test folder and loads them through QPCSLoader, which picks the
 * JSON or binary format by the file's extension. The loader makes nodes of the classes named in
 * the file through their registered readers, binds named callbacks to enclosing nodes, sizes the
 * root if asked and then runs the after-load hooks, children first. The test classes write each
 * hook and callback into one shared journal, so a single comparison checks both what ran and in
 * which order. Clear the journal before each load that is to be compared.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <string>
#include <vector>

#include "Framework/QPCSLoader.h"
#include "Framework/QPCcsCallbacks.h"
#include "Framework/QPCcsFileInit.h"
#include "Framework/QPCcsReader.h"
#include "Framework/QPUIHelper.h"
#include "TestSupport.h"
#include "engine/core/Director.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Layer.h"
#include "engine/layout/LayoutBuilder.h"
#include "engine/layout/LayoutInfo.h"

namespace {

// Shared by all the test classes below; since it is compared as a whole, an entry left from an
// earlier load would fail the next check.
std::vector<std::string> g_journal;

qp::QPUIHelper* ui() { return qp::Singleton<qp::QPUIHelper>::getInstance(); }

// A layout-backed scene as the game writes them: callback protocol, after-load mixin, engine node base.
class GameScene : public engine::layout::CallbackProvider, public qp::QPCcsFileInit, public engine::Layer {
public:
    ENGINE_CREATE_FUNC(GameScene)
    engine::layout::ClickCallback onLocateClickCallback(const std::string& name) override {
        // Each name is looked up in this table. A name that is not in it gives no callback, and
        // the search then goes on to the next enclosing provider.
        return qp::locateClickCallback(this, name, {{"nextCallback", &GameScene::nextCallback},
                                                    {"backCallback", &GameScene::backCallback}});
    }
    engine::layout::TouchCallback onLocateTouchCallback(const std::string& name) override {
        return qp::locateTouchCallback(this, name, {{"dragCallback", &GameScene::dragCallback}});
    }
    void initWithCSFile() override {
        // The hook sees its children and the size the loader gave it.
        engine::Node* panel = ui()->seekNodeByName(this, "panel");
        const engine::Size& own = getContentSize();
        // A panel that is not found and one that has no size yet both read as 0x0; the 200x150
        // case is the one that proves the panel was found.
        const engine::Size& inner = panel ? panel->getContentSize() : engine::Size::ZERO;
        g_journal.push_back("scene " + std::to_string(int(own.width)) + "x" + std::to_string(int(own.height)) +
                            " panel " + std::to_string(int(inner.width)) + "x" + std::to_string(int(inner.height)));
    }
    void nextCallback(engine::Ref*) { g_journal.push_back("scene.next"); }
    void backCallback(engine::Ref*) { g_journal.push_back("scene.back"); }
    void dragCallback(engine::Ref*, engine::ui::TouchEventType type) {
        // The touch type goes in as its number, so a touch of type 2 reads "scene.drag2".
        g_journal.push_back("scene.drag" + std::to_string(static_cast<int>(type)));
    }
};

class GamePanel : public engine::layout::CallbackProvider, public qp::QPCcsFileInit, public engine::Node {
public:
    ENGINE_CREATE_FUNC(GamePanel)
    engine::layout::ClickCallback onLocateClickCallback(const std::string& name) override {
        return qp::locateClickCallback(this, name, {{"closeCallback", &GamePanel::closeCallback}});
    }
    // Several nodes share this class, so the node's name tells the entries apart. The name must
    // therefore be set before the hook runs.
    void initWithCSFile() override { g_journal.push_back("hook " + getName()); }
    void closeCallback(engine::Ref*) { g_journal.push_back(getName() + ".close"); }
};

// Takes the callback the loader binds, as a layout button does.
class GameButton : public engine::Node, public engine::layout::CallbackReceiver {
public:
    ENGINE_CREATE_FUNC(GameButton)
    void bindLayoutCallback(const engine::layout::LayoutCallback& cb) override { callback = cb; }
    void click() {
        // A button whose callback name nobody answers keeps an empty callback, and a click on it
        // does nothing.
        if (callback.click) callback.click(this);
    }
    engine::layout::LayoutCallback callback;
};

// Each line defines a reader class, named after the class with "Reader" added, and registers it;
// className in a layout file finds the node class through it. A class without such a line could
// not be made by its name.
QP_CCS_READER(GameScene);
QP_CCS_READER(GamePanel);
QP_CCS_READER(GameButton);

//   scene (GameScene, 100x100)
//   ├── panel (plain node, half the scene's size)
//   │   ├── card (GamePanel)
//   │   │   ├── badge (GamePanel)
//   │   │   └── close (GameButton, closeCallback: answered by card)
//   │   ├── next (GameButton, nextCallback: answered by the scene)
//   │   ├── unknown (GameButton, a name nobody answers)
//   │   └── drag (GameButton, touch callback dragCallback: answered by the scene)
//   └── side (GamePanel, at 7,9)
engine::layout::LayoutSpec sceneSpec() {
    using engine::layout::NodeSpec;
    // panel has only a share of its parent's size and no size of its own, so it stays 0x0 until a
    // layout pass works it out. That makes it a probe for whether the layout ran before the hooks.
    return engine::layout::LayoutSpec(
        NodeSpec("scene", "Layer").className("GameScene").size(100, 100)
            .add(NodeSpec("panel").percentSize(0.5f, 0.5f)
                     .add(NodeSpec("card").className("GamePanel")
                              .add(NodeSpec("badge").className("GamePanel"))
                              .add(NodeSpec("close").className("GameButton").callback("closeCallback")))
                     .add(NodeSpec("next").className("GameButton").callback("nextCallback"))
                     .add(NodeSpec("unknown").className("GameButton").callback("noSuchCallback"))
                     .add(NodeSpec("drag").className("GameButton").callback("dragCallback", engine::layout::CallbackType::Touch)))
            .add(NodeSpec("side").className("GamePanel").position(7, 9).size(20, 10)));
}

class QPCSLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_journal.clear();
        // The closing slash is needed because paths are made by plain joining of folder and name.
        folder = ndtest::testFolder().string() + "/";
    }
    // Writes the layout as `name` in the test's folder: JSON for a name ending in "json" or "ExportJson"
    // whatever the case, the binary otherwise.
    std::string write(const std::string& name, const engine::layout::LayoutSpec& spec) {
        // The last four characters in lower case decide, so "Home.JSON" and "Home.exportjson" hold
        // valid JSON. When the loader refuses them, the reason is the name and not the content.
        std::string tail = name.size() >= 4 ? name.substr(name.size() - 4) : name;
        // The cast to unsigned char is needed because tolower is undefined for negative values
        // other than EOF, and char may be signed.
        for (char& c : tail) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        const bool json = tail == "json";
        // Binary mode keeps the bytes as they are; text mode would change line ends on some
        // platforms.
        std::ofstream out(folder + name, std::ios::binary);
        if (json) {
            out << spec.toJson();
        } else {
            const std::vector<uint8_t> bytes = spec.toBinary();
            out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        }
        // The stream closes as the function returns, so the file is complete before the caller
        // loads it.
        return folder + name;
    }
    std::string folder;
};

}  // namespace

TEST_F(QPCSLoaderTest, ChoosesTheFormatByTheExactExtension) {
    struct Case {
        const char* file;
        bool loads;
    };
    const std::vector<Case> cases = {
        {"Home.csb", true},        {"Home.json", true},      {"Home.ExportJson", true},
        {"Home.CSB", false},       {"Home.JSON", false},     {"Home.exportjson", false},
        {"Home.csb.bak", false},   {"Home", false},          {"Home.", false},
        {"v1.csb/Home", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        g_journal.clear();
        // "v1.csb/Home" is not written, as its folder does not exist. Its silent refusal shows
        // that a dot in a folder name is no extension: had the loader tried to open the missing
        // file, it would have logged a line.
        const std::string path = std::string(c.file) == "v1.csb/Home" ? folder + c.file : write(c.file, sceneSpec());
        // A new capture for each case, so log lines of one case cannot count against the next.
        ndtest::LogCapture log;
        engine::Node* root = qp::QPCSLoader::createNode(path);
        if (c.loads) {
            ASSERT_NE(root, nullptr);
            EXPECT_NE(dynamic_cast<GameScene*>(root), nullptr);
            EXPECT_EQ(root->getName(), "scene");
            EXPECT_FALSE(g_journal.empty());  // the hooks ran
        } else {
            EXPECT_EQ(root, nullptr);
            EXPECT_TRUE(g_journal.empty());
            EXPECT_TRUE(log.lines().empty()) << "an unknown extension gives no node silently";
        }
    }
}

TEST_F(QPCSLoaderTest, ReadersMakeTheGameClassesAndHooksRunChildrenFirst) {
    // The same tree in both formats must give the same nodes, the same hook order and the same
    // callbacks.
    for (const char* file : {"Scene.csb", "Scene.json"}) {
        SCOPED_TRACE(file);
        g_journal.clear();
        engine::Node* root = qp::QPCSLoader::createNode(write(file, sceneSpec()));
        ASSERT_NE(root, nullptr);
        // badge comes before its parent card, and the scene comes last. Without a requested size
        // the panel is still 0x0.
        EXPECT_EQ(g_journal, (std::vector<std::string>{"hook badge", "hook card", "hook side", "scene 100x100 panel 0x0"}));

        // The readers applied the file's common properties to the nodes they made.
        auto* side = dynamic_cast<GamePanel*>(ui()->seekNodeByName(root, "side"));
        ASSERT_NE(side, nullptr);
        EXPECT_EQ(side->getPosition(), engine::Vec2(7, 9));
        EXPECT_EQ(side->getContentSize(), engine::Size(20, 10));
        const engine::layout::NodeLayoutInfo* info = engine::layout::getLayoutInfo(side);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->className, "GamePanel");

        // Named callbacks go to the nearest enclosing layout-backed class that answers through the protocol.
        g_journal.clear();
        // next sits in panel, a plain node that cannot answer, so the search goes on up to the
        // scene. close is answered by its parent card. unknown finds nobody and adds no entry,
        // which is why four calls leave three lines.
        for (const char* name : {"next", "close", "unknown"}) {
            auto* button = dynamic_cast<GameButton*>(ui()->seekNodeByName(root, name));
            ASSERT_NE(button, nullptr) << name;
            button->click();
        }
        auto* drag = dynamic_cast<GameButton*>(ui()->seekNodeByName(root, "drag"));
        ASSERT_NE(drag, nullptr);
        ASSERT_TRUE(drag->callback.touch);
        drag->callback.touch(drag, 2);
        EXPECT_EQ(g_journal, (std::vector<std::string>{"scene.next", "card.close", "scene.drag2"}));
        EXPECT_EQ(dynamic_cast<GameButton*>(ui()->seekNodeByName(root, "unknown"))->callback.type,
                  engine::layout::CallbackType::None);
    }
}

TEST_F(QPCSLoaderTest, SizesTheRootAndLaysOutTheTreeBeforeTheHooks) {
    const std::string path = write("Scene.csb", sceneSpec());

    // The panel takes half of the new root size, 200x150, and the scene's hook already sees it, so
    // sizing and layout come before the hooks.
    engine::Node* root = qp::QPCSLoader::createNode(path, engine::Size(400, 300));
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getContentSize(), engine::Size(400, 300));
    // The root's hook runs last, so the last entry is the scene's.
    EXPECT_EQ(g_journal.back(), "scene 400x300 panel 200x150");

    // The zero size leaves the file's own sizes.
    g_journal.clear();
    root = qp::QPCSLoader::createNode(path, engine::Size::ZERO);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(g_journal.back(), "scene 100x100 panel 0x0");

    // The visible size, by the same choice of extension.
    engine::Director* director = engine::Director::getInstance();
    director->setDesignResolutionSize(320, 480, engine::ResolutionPolicy::EXACT_FIT);
    // The expected size is read back from the director instead of being taken as 320 x 480.
    const engine::Size visible = director->getVisibleSize();
    g_journal.clear();
    root = qp::QPCSLoader::createNodeWithVisibleSize(path);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getContentSize(), visible);
    // The halves are cut to whole numbers by the same int cast as in the hook, so both texts agree
    // for odd sizes too.
    EXPECT_EQ(g_journal.back(), "scene " + std::to_string(int(visible.width)) + "x" + std::to_string(int(visible.height)) +
                                    " panel " + std::to_string(int(visible.width / 2)) + "x" +
                                    std::to_string(int(visible.height / 2)));

    g_journal.clear();
    ndtest::LogCapture log;
    // Written as valid binary, yet refused without a log line, because the extension is matched by
    // case here as well.
    EXPECT_EQ(qp::QPCSLoader::createNodeWithVisibleSize(write("Scene.CSB", sceneSpec())), nullptr);
    EXPECT_TRUE(log.lines().empty());
    EXPECT_TRUE(g_journal.empty());
}

TEST_F(QPCSLoaderTest, AFileThatDoesNotLoadGivesNoNodeWithALogLine) {
    // The unnamed stream closes at the end of the statement, so the cut-off JSON is on disk before
    // the load.
    std::ofstream(folder + "Broken.json") << "{ \"root\": ";
    ndtest::LogCapture log;
    EXPECT_EQ(qp::QPCSLoader::createNode(folder + "Broken.json"), nullptr);
    // With a size given, the loader has to notice the missing root before it sets the size on it.
    EXPECT_EQ(qp::QPCSLoader::createNode(folder + "Missing.csb", engine::Size(10, 10)), nullptr);
    EXPECT_EQ(qp::QPCSLoader::createNodeWithVisibleSize(folder + "Missing.csb"), nullptr);
    // Three failed loads, so at least one line for each on average; a load may log more than one.
    EXPECT_GE(log.lines().size(), 3u);
    EXPECT_TRUE(g_journal.empty());
}

TEST(QPCcsReader, OneReaderPerClassUntilPurged) {
    auto& registry = engine::layout::ReaderRegistry::instance();
    EXPECT_TRUE(registry.hasReader("GameSceneReader"));
    EXPECT_TRUE(registry.hasReader("GamePanelReader"));
    // After the purge below this pointer must not be used any more.
    GamePanelReader* reader = GamePanelReader::getInstance();
    EXPECT_EQ(GamePanelReader::getInstance(), reader);
    EXPECT_EQ(registry.readerForClass("GamePanel"), reader);

    // Purged, the reader is made anew when the loader next asks for it.
    GamePanelReader::purge();
    // The new reader may get the address of the old one, so the two are not compared. What counts
    // is that the registry asks getInstance again and does not keep the purged pointer.
    GamePanelReader* again = GamePanelReader::getInstance();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(registry.readerForClass("GamePanel"), again);
}
