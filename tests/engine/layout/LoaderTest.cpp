// Loading layouts: custom classes by their readers, nested files, named callbacks, the layout pass, the
// after-load walk, both formats, and bad files.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "LayoutFixtures.h"
#include "engine/layout/LayoutInfo.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"
#include "engine/ui/LayoutComponent.h"

using namespace engine;
using namespace engine::layout;
using namespace layouttest;

namespace {

// Depth-first and parent-first: a node is tested before its children, so when two nodes share a
// name the one met first wins. A null root or a name that is nowhere gives null, and the recursion
// stops at the first hit.
Node* find(Node* root, const std::string& name) {
    if (!root) return nullptr;
    if (root->getName() == name) return root;
    for (Node* c : root->getChildren())
        if (Node* f = find(c, name)) return f;
    return nullptr;
}

// Everything a loaded node carries, one line per node, depth first.
void describeNode(Node* n, std::ostream& out) {
    // A node can be without layout info; its line then ends after the z order. As trees are
    // compared as text, a node that has info in one tree and none in the other shows up as a
    // difference.
    const NodeLayoutInfo* info = getLayoutInfo(n);
    // The typeid is taken from the object, not the pointer, so a node built as its base class
    // differs even when all its properties match. Opacity and colour parts are cast to int because
    // an eight-bit value would be streamed as a character.
    out << typeid(*n).name() << " '" << n->getName() << "' tag " << n->getTag()
        << " at " << n->getPosition().x << "," << n->getPosition().y << " size " << n->getContentSize().width << "x"
        << n->getContentSize().height << " anchor " << n->getAnchorPoint().x << "," << n->getAnchorPoint().y << " scale "
        << n->getScaleX() << "," << n->getScaleY() << " rot " << n->getRotation() << " skew " << n->getSkewX() << ","
        << n->getSkewY() << " vis " << n->isVisible() << " op " << int(n->getOpacity()) << " col "
        << int(n->getColor().r) << "," << int(n->getColor().g) << "," << int(n->getColor().b) << " z "
        << n->getLocalZOrder();
    if (info)
        out << " action " << info->actionTag << " class '" << info->className << "' cb '" << info->callbackName << "'/"
            << int(info->callbackType) << " file '" << info->file << "'";
}

std::string describe(Node* n) { return describeTree(n, describeNode); }

}  // namespace

TEST_F(LayoutTest, NestedCustomLayerLoadsWithReadersHooksAndCallbacks) {
    // The readers are singletons whose counts run on from test to test, so the counts are taken
    // before the load and only the increase is checked.
    int outerMade = TestReader<OuterLayer>::getInstance()->made;
    int innerMade = TestReader<InnerLayer>::getInstance()->made;
    int buttonsMade = TestReader<TestButton>::getInstance()->made;
    Node* root = Loader::createNode("Outer.csb");
    ASSERT_NE(root, nullptr);

    // each custom node made by its reader
    EXPECT_NE(dynamic_cast<OuterLayer*>(root), nullptr);
    Node* inner = find(root, "innerFile");
    ASSERT_NE(inner, nullptr);
    EXPECT_NE(dynamic_cast<InnerLayer*>(inner), nullptr);
    EXPECT_EQ(TestReader<OuterLayer>::getInstance()->made, outerMade + 1);
    EXPECT_EQ(TestReader<InnerLayer>::getInstance()->made, innerMade + 1);
    // Four buttons in one load: nextButton, dragButton and unknownButton from the outer file and
    // innerButton from the nested one, which goes through the same reader.
    EXPECT_EQ(TestReader<TestButton>::getInstance()->made, buttonsMade + 4);

    // the nested root takes the including node's name, position and action tag over its own
    EXPECT_EQ(inner->getPosition(), Vec2(10, 20));
    EXPECT_EQ(inner->getContentSize(), Size(100, 50));
    const NodeLayoutInfo* info = getLayoutInfo(inner);
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(info->fileRoot);
    EXPECT_EQ(info->file, "Inner.json");
    EXPECT_EQ(info->actionTag, kTagInner);
    // The nested root keeps two tags: actionTag is the one the including node gave it,
    // fileActionTag the one from its own file. Neither overwrites the other.
    EXPECT_EQ(info->fileActionTag, 44);
    EXPECT_EQ(info->className, "InnerLayer");

    // after-load hooks through the walk: children first, the root last
    visitPostOrder(root, [](Node* n) {
        // The cast picks out the nodes that have a hook and passes over the rest. The exact list
        // expected next also shows that createNode ran no hook itself, since a name would then
        // appear twice.
        if (auto* hooked = dynamic_cast<AfterLoad*>(n)) hooked->initWithCSFile();
    });
    EXPECT_EQ(journal(), (std::vector<std::string>{"hook innerButton", "hook innerFile", "hook nextButton",
                                                   "hook dragButton", "hook unknownButton", "hook outerRoot"}));
    // The journal is shared by hooks and callbacks, so it is emptied here to let the clicks below
    // be compared on their own.
    journal().clear();

    // callbacks go to the nearest enclosing custom class: the outer button to the outer layer even
    // though the inner layer (loaded before it) knows the same name; the inner button to the inner layer
    auto* next = dynamic_cast<TestButton*>(find(root, "nextButton"));
    auto* innerButton = dynamic_cast<TestButton*>(find(root, "innerButton"));
    auto* drag = dynamic_cast<TestButton*>(find(root, "dragButton"));
    auto* unknown = dynamic_cast<TestButton*>(find(root, "unknownButton"));
    // Asserted rather than expected, because all four pointers are dereferenced below.
    ASSERT_TRUE(next && innerButton && drag && unknown);
    // The provider is a different base class from Node, so its address inside the object can
    // differ from the node's. The cast finds the matching base, which makes the two pointers
    // comparable.
    EXPECT_EQ(next->callback.provider, dynamic_cast<CallbackProvider*>(root));
    next->click();
    innerButton->click();
    ASSERT_TRUE(drag->callback.touch);
    // The touch handler is called directly with type 2, which comes back as the last character of
    // "OuterLayer.drag2".
    drag->callback.touch(drag, 2);
    EXPECT_EQ(journal(), (std::vector<std::string>{"OuterLayer.next", "InnerLayer.next", "OuterLayer.drag2"}));
    EXPECT_EQ(unknown->callback.type, CallbackType::None);  // an unknown name gets no handler
    EXPECT_FALSE(unknown->callback.click);
}

TEST_F(LayoutTest, JsonAndBinaryBuildIdenticalTrees) {
    std::string fromCsb = describe(Loader::createNode("Outer.csb"));
    std::string fromJson = describe(Loader::createNode("Outer.json"));
    // Two empty descriptions would compare equal and prove nothing, so that case is ruled out
    // before the comparisons that all lean on this text.
    ASSERT_FALSE(fromCsb.empty());
    EXPECT_EQ(fromCsb, fromJson);
    // the same text with the other JSON extension
    std::ifstream in(folder + "Outer.json");
    std::stringstream text;
    text << in.rdbuf();
    ASSERT_TRUE(FileUtils::getInstance()->writeStringToFile(text.str(), folder + "Outer.ExportJson"));
    EXPECT_EQ(describe(Loader::createNode("Outer.ExportJson")), fromCsb);
    // and as an editor on another system saves it, after a byte-order mark
    ASSERT_TRUE(FileUtils::getInstance()->writeStringToFile("\xEF\xBB\xBF" + text.str(), folder + "Bom.json"));
    // EF BB BF is the UTF-8 byte-order mark. It stands before the opening brace, so the reader has
    // to step over it to find valid JSON.
    EXPECT_EQ(describe(Loader::createNode("Bom.json")), fromCsb);
    // and the binary written back as JSON builds the same tree again
    std::vector<uint8_t> bytes = FileUtils::getInstance()->getDataFromFile(folder + "Outer.csb");
    std::string json;
    ASSERT_TRUE(binaryToJson(bytes.data(), bytes.size(), json));
    // Bytes in memory have no file extension to tell their format, so the caller names it.
    EXPECT_EQ(describe(Loader::createNodeFromData(reinterpret_cast<const uint8_t*>(json.data()), json.size(), Format::Json)),
              fromCsb);
    // binary bytes that do not start on a word boundary (a layout inside a larger buffer) read the same
    std::vector<uint8_t> shifted(bytes.size() + 1);
    // The copy starts at index 1, so the layout begins one byte past the start of the buffer's
    // storage and its words fall on odd addresses. The byte in front is padding and is not passed
    // on.
    std::copy(bytes.begin(), bytes.end(), shifted.begin() + 1);
    EXPECT_EQ(describe(Loader::createNodeFromData(shifted.data() + 1, bytes.size(), Format::Binary)), fromCsb);
    // The timeline has its own entry point into the same bytes, so the unaligned case is tried
    // there as well.
    RefPtr<Timeline> timeline(Loader::createTimelineFromData(shifted.data() + 1, bytes.size(), Format::Binary));
    EXPECT_TRUE(timeline);
}

TEST_F(LayoutTest, NodePropertiesKindsAndSizing) {
    // Paired values on node "a" differ (scale 2 and 3, skew 5 and 6, position 3 and 4), so a
    // reader that swaps x and y, or mixes up two fields, fails one of the checks below.
    LayoutSpec spec(NodeSpec("root", "LayerColor").size(200, 100).color(10, 20, 30).opacity(200)
                        .add(NodeSpec("a").position(3, 4).anchor(0.5f, 1).scale(2, 3).rotation(45).skew(5, 6)
                                 .visible(false).opacity(7).color(1, 2, 3).z(-4).tag(77))
                        .add(NodeSpec("label", "Label").options("TextOptions", R"({"text": "Hi", "font_size": 16})"))
                        .add(NodeSpec("sprite", "Sprite").options("SpriteOptions", R"({"picture": {"file": "missing.png"}, "flip_x": true})"))
                        .add(NodeSpec("pct").percentSize(0.5f, 0.25f).percentPosition(1, 0.5f)));
    // The capture has to exist before the load, because the line about the missing picture is
    // logged while the tree is being built.
    ndtest::LogCapture logs;
    RefPtr<Node> root(spec.load());
    ASSERT_TRUE(root);
    EXPECT_NE(dynamic_cast<LayerColor*>(root.get()), nullptr);
    EXPECT_EQ(root->getColor(), Color3B(10, 20, 30));
    EXPECT_EQ(root->getOpacity(), 200);
    Node* a = root->getChildByName("a");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->getPosition(), Vec2(3, 4));
    EXPECT_EQ(a->getAnchorPoint(), Vec2(0.5f, 1));
    // Exact comparison of floats works here because the values used, small whole numbers and 0.5,
    // have exact binary forms.
    EXPECT_EQ(a->getScaleX(), 2);
    EXPECT_EQ(a->getScaleY(), 3);
    EXPECT_EQ(a->getRotation(), 45);
    EXPECT_EQ(a->getSkewX(), 5);
    EXPECT_EQ(a->getSkewY(), 6);
    EXPECT_FALSE(a->isVisible());
    EXPECT_EQ(a->getOpacity(), 7);
    EXPECT_EQ(a->getColor(), Color3B(1, 2, 3));
    EXPECT_EQ(a->getLocalZOrder(), -4);
    EXPECT_EQ(root->getChildByTag(77), a);
    auto* label = dynamic_cast<Label*>(root->getChildByName("label"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "Hi");
    // The width depends on the font, so the test asks only that the text was measured at all.
    EXPECT_GT(label->getContentSize().width, 0);
    auto* sprite = dynamic_cast<Sprite*>(root->getChildByName("sprite"));
    ASSERT_NE(sprite, nullptr);  // a missing picture leaves an empty sprite and a log line
    EXPECT_TRUE(sprite->isFlippedX());
    EXPECT_TRUE(logs.contains("missing.png"));

    // percent placement waits for the layout pass, which sizing the root runs
    Node* pct = root->getChildByName("pct");
    EXPECT_EQ(pct->getContentSize(), Size(0, 0));
    ui::Helper::doLayout(root.get());
    // The root is 200x100: the size is 0.5 * 200 = 100 by 0.25 * 100 = 25, the position 1 * 200 =
    // 200 and 0.5 * 100 = 50.
    EXPECT_EQ(pct->getContentSize(), Size(100, 25));
    EXPECT_EQ(pct->getPosition(), Vec2(200, 50));
    ASSERT_TRUE(spec.writeFile(folder + "Sized.csb"));
    // The size given here replaces the file's 200x100 before the percentages are worked out: 0.5 *
    // 400 = 200 by 0.25 * 40 = 10, at 400,20. No separate doLayout call is needed.
    Node* sized = Loader::createNode("Sized.csb", Size(400, 40));
    ASSERT_NE(sized, nullptr);
    EXPECT_EQ(sized->getContentSize(), Size(400, 40));
    EXPECT_EQ(sized->getChildByName("pct")->getContentSize(), Size(200, 10));
    EXPECT_EQ(sized->getChildByName("pct")->getPosition(), Vec2(400, 20));
}

TEST_F(LayoutTest, BadFilesGiveNoNodeAndALogLine) {
    std::vector<uint8_t> good = FileUtils::getInstance()->getDataFromFile(folder + "Outer.csb");
    // Makes sure that byte 4 exists for the change below and that half of the file is still a
    // sizeable piece.
    ASSERT_GT(good.size(), 64u);
    // The first half keeps the start of the file with its identifier intact, so this file gets
    // past the identifier check and fails in verification instead.
    std::vector<uint8_t> truncated(good.begin(), good.begin() + good.size() / 2);
    std::vector<uint8_t> flipped = good;
    // A FlatBuffers file holds its identifier in bytes 4 to 7, after the root offset. XOR with
    // 0xff inverts every bit, so the byte is certain to change.
    flipped[4] ^= 0xff;  // the identifier
    FileUtils::getInstance()->writeDataToFile(truncated, folder + "Truncated.csb");
    FileUtils::getInstance()->writeDataToFile(flipped, folder + "Flipped.csb");
    // This text is well-formed JSON with a field the schema lacks, while the next one breaks off
    // in mid-value. The two must give different messages.
    FileUtils::getInstance()->writeStringToFile(R"({"root": {"name": "x", "no_such_field": 1}})", folder + "Unknown.json");
    FileUtils::getInstance()->writeStringToFile(R"({"root": {"name": )", folder + "Cut.json");
    // The contents are good in this file and the next, so the name alone is at fault: the
    // extension is matched by case, and only the last one counts.
    FileUtils::getInstance()->writeDataToFile(good, folder + "Outer.CSB");
    FileUtils::getInstance()->writeDataToFile(good, folder + "Outer.csb.bak");
    LayoutSpec unknownClass(NodeSpec("r").add(NodeSpec("c").className("NoSuchClass")));
    unknownClass.writeFile(folder + "UnknownClass.csb");
    // The file names itself as its child. The loader has to notice the cycle, as following it
    // would recurse without end.
    LayoutSpec selfNested(NodeSpec("r").add(NodeSpec("c").file("Self.csb")));
    selfNested.writeFile(folder + "Self.csb");
    // A nested file that cannot be found fails the whole load; the caller does not get a tree with
    // a gap in it.
    LayoutSpec missingNested(NodeSpec("r").add(NodeSpec("c").file("Nowhere.csb")));
    missingNested.writeFile(folder + "MissingNested.csb");
    FileUtils::getInstance()->writeStringToFile(R"({"version": "1"})", folder + "NoRoot.json");

    struct Case { const char* file; const char* says; };
    for (Case c : {Case{"Truncated.csb", "verification"}, Case{"Flipped.csb", "identifier"},
                   Case{"Unknown.json", "no_such_field"}, Case{"Cut.json", "not a valid JSON layout"},
                   Case{"Outer.CSB", "extension"}, Case{"Outer.csb.bak", "extension"}, Case{"Nothing.csb", "cannot find"},
                   Case{"UnknownClass.csb", "NoSuchClassReader"}, Case{"Self.csb", "includes itself"},
                   Case{"MissingNested.csb", "Nowhere.csb"}, Case{"NoRoot.json", "no root"}, Case{"noextension", "extension"}}) {
        // Each case has its own capture, so a message logged for an earlier file cannot satisfy
        // the check for this one.
        ndtest::LogCapture logs;
        EXPECT_EQ(Loader::createNode(c.file), nullptr) << c.file;
        EXPECT_TRUE(logs.contains(c.says)) << c.file;
    }
    // Timelines are refused on the same grounds as nodes: one file with damaged contents, one with
    // an extension that names no format.
    EXPECT_EQ(Loader::createTimeline("Truncated.csb"), nullptr);
    EXPECT_EQ(Loader::createTimeline("Outer.txt"), nullptr);
    // the JSON parser still works after a failed file
    EXPECT_NE(Loader::createNode("Outer.json"), nullptr);
}

namespace {
// Makes an OuterLayer for the class name "StaticLayer". The type of the loaded node therefore
// shows that this reader was used.
struct StaticLayerReader : NodeReader {
    static StaticLayerReader* getInstance() {
        // Built on the first call, so it is ready even when that call comes during static
        // initialisation, whatever the order of the other static objects.
        static StaticLayerReader r;
        return &r;
    }
    Node* createNodeWithFlatBuffers(const fb::NodeTree* tree) override {
        Node* n = OuterLayer::create();
        applyCommonProperties(n, tree);
        return n;
    }
};
}  // namespace
// The accessor is passed as a function, not called here.
ENGINE_LAYOUT_REGISTER_READER(StaticLayerReader, StaticLayerReader::getInstance);

TEST_F(LayoutTest, ReadersRegisteredAtLoadTimeAndLookedUpByClassNamePlusReader) {
    auto& registry = ReaderRegistry::instance();
    EXPECT_TRUE(registry.hasReader("StaticLayerReader"));  // registered by the static initialiser above
    // The lookup adds "Reader" to the class name it is given, so this call searches for
    // "StaticLayerReaderReader" and finds nothing. The class name that works is "StaticLayer",
    // used below.
    EXPECT_EQ(registry.readerForClass("StaticLayerReader"), nullptr);
    LayoutSpec spec(NodeSpec("r").className("StaticLayer"));
    Node* node = spec.load();
    ASSERT_NE(node, nullptr);
    EXPECT_NE(dynamic_cast<OuterLayer*>(node), nullptr);
    // The same spec is loaded again after this, so the missing reader is the only thing that
    // differs between the load that works and the one that fails.
    registry.unregisterReader("StaticLayerReader");
    ndtest::LogCapture logs;
    EXPECT_EQ(spec.load(), nullptr);
    EXPECT_TRUE(logs.contains("StaticLayer"));
    // registered again as the static initialiser left it, for whatever runs next
    registry.registerReader("StaticLayerReader", [] { return static_cast<NodeReader*>(StaticLayerReader::getInstance()); });
}

TEST(LayoutJson, TheParserServesFileAfterFileAlsoAfterFailedOnes) {
    // Node trees nested 25 deep; the bad one breaks at its deepest node.
    auto nested = [](int depth, const std::string& deepest) {
        // Each level opens an object and its children array, and the second loop closes them. With
        // depth 2 the result is n0 holding n1 holding the deepest node, all wrapped in "root".
        std::string json;
        for (int i = 0; i < depth; ++i) json += R"({"name": "n)" + std::to_string(i) + R"(", "children": [)";
        json += deepest;
        for (int i = 0; i < depth; ++i) json += "]}";
        return R"({"root": )" + json + "}";
    };
    const std::string good = nested(25, R"({"name": "leaf"})");
    const std::string bad = nested(25, R"({"name": "leaf", "no_such_field": 1})");
    std::vector<uint8_t> out;
    std::string error;
    // Every pass fails with 25 levels still open. A parser that carried its nesting depth over
    // from one failure to the next would be 7500 levels deep after 300 passes and would refuse the
    // good tree.
    for (int i = 0; i < 300; ++i) {
        error.clear();
        ASSERT_FALSE(compileJson(bad, out, &error));
        ASSERT_NE(error.find("no_such_field"), std::string::npos) << error;  // its own error, nothing stale
        ASSERT_FALSE(compileJson(R"({"root": {"name": )", out, &error));
    }
    // The vector has been through all the failed calls, so this also shows that a success leaves a
    // complete buffer in it, which verifyBinary then confirms.
    EXPECT_TRUE(compileJson(good, out, &error)) << error;
    EXPECT_TRUE(verifyBinary(out.data(), out.size()));
}

// JSON text as editors write it: escapes, surrogate pairs, numbers with exponents; what JSON does not
// allow is an error, never a silent wrong value.
TEST(LayoutJson, ReadsJsonAsItsStandardWritesIt) {
    struct Case { const char* what; std::string json; bool ok; const char* name; };
    // The inputs are raw strings, so the parser itself receives the backslashes; the expected
    // names are ordinary literals holding UTF-8 bytes. The pair d83d, de00 gives 0x10000 + (0x3d
    // << 10) + 0x200 = 0x1F600, which is f0 9f 98 80 in UTF-8.
    const Case cases[] = {
        {"escapes", R"({"root": {"name": "a\"b\\c\/d\u00e9\n"}})", true, "a\"b\\c/d\xc3\xa9\n"},
        {"a surrogate pair", R"({"root": {"name": "\ud83d\ude00"}})", true, "\xf0\x9f\x98\x80"},
        {"a lone surrogate", R"({"root": {"name": "\ud83d"}})", false, ""},
        {"a field given twice", R"({"root": {"name": "a", "name": "b"}})", false, ""},
        {"a bad escape", R"({"root": {"name": "\q"}})", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> out;
        std::string error;
        const bool ok = compileJson(c.json, out, &error);
        EXPECT_EQ(ok, c.ok) << error;
        // A case that failed has no buffer to read back, and a result other than the expected one
        // has already been reported above. Rejected cases leave here, so their empty name is not
        // compared.
        if (!ok || !c.ok) continue;
        std::string back;
        ASSERT_TRUE(binaryToJson(out.data(), out.size(), back));
        RefPtr<Node> node(Loader::createNodeFromData(out.data(), out.size(), Format::Binary));
        ASSERT_TRUE(node);
        EXPECT_EQ(node->getName(), c.name);
    }
}
