#pragma once
// The classes and files the layout tests share: a layout-backed layer class as the game writes them
// (a reader per class, an after-load hook, callbacks by name), a button-like node that takes a click
// callback, a fixture with a custom layer nested in another, and trees written out as text.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "SceneSupport.h"
#include "TestSupport.h"
#include "engine/core/Director.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Layer.h"
#include "engine/core/Scene.h"
#include "engine/layout/CallbackProvider.h"
#include "engine/layout/LayoutBuilder.h"
#include "engine/layout/Loader.h"
#include "engine/layout/NodeReader.h"
#include "engine/layout/Timeline.h"

namespace layouttest {

using ndtest::kFrame;
using ndtest::tick;

/// A tree as text, one line per node, depth first, two spaces of indent per level: `line` writes a
/// node's own part of its line. An empty text for no tree.
inline std::string describeTree(engine::Node* root, const std::function<void(engine::Node*, std::ostream&)>& line) {
    std::ostringstream out;
    std::function<void(engine::Node*, int)> walk = [&](engine::Node* n, int depth) {
        out << std::string(depth * 2, ' ');
        line(n, out);
        out << "\n";
        for (engine::Node* c : n->getChildren()) walk(c, depth + 1);
    };
    if (root) walk(root, 0);
    return out.str();
}

/// What happened, in order, across the nodes of one test.
inline std::vector<std::string>& journal() {
    static std::vector<std::string> lines;
    return lines;
}

/// The game's after-load hook mixin, as its framework declares it.
class AfterLoad {
public:
    virtual ~AfterLoad() = default;
    virtual void initWithCSFile() = 0;
};

/// A layout-backed layer: answers the callback names it knows with a handler that writes its name.
template <int Which>
class TestLayer : public engine::Layer, public engine::layout::CallbackProvider, public AfterLoad {
public:
    ENGINE_CREATE_FUNC(TestLayer)
    static const char* className() { return Which == 0 ? "OuterLayer" : "InnerLayer"; }
    engine::layout::ClickCallback onLocateClickCallback(const std::string& name) override {
        if (name == "nextCallback") return [](engine::Ref*) { journal().push_back(std::string(className()) + ".next"); };
        return {};
    }
    engine::layout::TouchCallback onLocateTouchCallback(const std::string& name) override {
        if (name == "dragCallback")
            return [](engine::Ref*, int type) { journal().push_back(std::string(className()) + ".drag" + std::to_string(type)); };
        return {};
    }
    void initWithCSFile() override { journal().push_back(std::string("hook ") + getName()); }
};
using OuterLayer = TestLayer<0>;
using InnerLayer = TestLayer<1>;

/// A button-like node: keeps the callback the loader binds.
class TestButton : public engine::Node, public engine::layout::CallbackReceiver, public AfterLoad {
public:
    ENGINE_CREATE_FUNC(TestButton)
    void bindLayoutCallback(const engine::layout::LayoutCallback& cb) override { callback = cb; }
    void click() {
        if (callback.click) callback.click(this);
    }
    void initWithCSFile() override { journal().push_back(std::string("hook ") + getName()); }
    engine::layout::LayoutCallback callback;
};

/// Readers as the game writes them: one instance each, counting the nodes they make.
template <class T>
class TestReader : public engine::layout::NodeReader {
public:
    static TestReader* getInstance() {
        static TestReader reader;
        return &reader;
    }
    engine::Node* createNodeWithFlatBuffers(const engine::layout::fb::NodeTree* tree) override {
        ++made;
        T* node = T::create();
        applyCommonProperties(node, tree);
        return node;
    }
    int made = 0;
};

/// Action tags of the fixture.
enum : int { kTagStar = 3, kTagInner = 5, kTagInnerHeart = 3, kTagNext = 9 };

/// Inner.json: an InnerLayer with a button ("innerButton", nextCallback) and a heart whose action tag
/// repeats one of the outer file's.
inline engine::layout::LayoutSpec innerSpec() {
    using namespace engine::layout;
    LayoutSpec spec(NodeSpec("innerRoot", "Layer").className("InnerLayer").size(100, 50).actionTag(44)
                        .add(NodeSpec("innerButton").className("TestButton").callback("nextCallback").position(5, 5))
                        .add(NodeSpec("heart", "Node").actionTag(kTagInnerHeart).position(1, 1)));
    spec.timeline.frameCount(10).animation("beat", 0, 9).scale(kTagInnerHeart, 0, 1, 1).scale(kTagInnerHeart, 9, 2, 2);
    return spec;
}

/// Outer: an OuterLayer holding a panel with the nested Inner.json, then its own buttons and a star;
/// timeline "pop" (frames 10..20) moves the star, "loop" (0..4), an event "sparkle" at frame 15.
inline engine::layout::LayoutSpec outerSpec() {
    using namespace engine::layout;
    LayoutSpec spec(
        NodeSpec("outerRoot", "Layer").className("OuterLayer").size(480, 320)
            .add(NodeSpec("panel").tag(12).z(2).percentSize(0.5f, 0.5f).percentPosition(0.25f, 0.25f)
                     .add(NodeSpec("innerFile").file("Inner.json").actionTag(kTagInner).position(10, 20)))
            .add(NodeSpec("nextButton").className("TestButton").callback("nextCallback").actionTag(kTagNext))
            .add(NodeSpec("dragButton").className("TestButton").callback("dragCallback", CallbackType::Touch))
            .add(NodeSpec("unknownButton").className("TestButton").callback("noSuchCallback"))
            .add(NodeSpec("star", "Node").actionTag(kTagStar).position(0, 0).opacity(128).z(-1)));
    spec.timeline.frameCount(30)
        .animation("pop", 10, 20)
        .animation("loop", 0, 4)
        .position(kTagStar, 10, 0, 0)
        .position(kTagStar, 20, 100, 50)
        .visible(kTagStar, 0, true)
        .event(kTagStar, 15, "sparkle")
        .event(kTagStar, 2, "tick");
    return spec;
}

/// Registers the fixture's readers, writes Inner.json, Outer.csb and Outer.json into the test's folder
/// and puts the folder on the search paths.
class LayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        using namespace engine::layout;
        journal().clear();
        auto& registry = ReaderRegistry::instance();
        registry.registerReader("OuterLayerReader", [] { return TestReader<OuterLayer>::getInstance(); });
        registry.registerReader("InnerLayerReader", [] { return TestReader<InnerLayer>::getInstance(); });
        registry.registerReader("TestButtonReader", [] { return TestReader<TestButton>::getInstance(); });
        folder = ndtest::testFolder().string() + "/";
        engine::FileUtils::getInstance()->addSearchPath(folder, true);
        ASSERT_TRUE(innerSpec().writeFile(folder + "Inner.json"));
        ASSERT_TRUE(outerSpec().writeFile(folder + "Outer.csb"));
        ASSERT_TRUE(outerSpec().writeFile(folder + "Outer.json"));
    }
    /// A running scene holding `node`.
    engine::Scene* stage(engine::Node* node) {
        engine::Scene* scene = engine::Scene::create();
        scene->addChild(node);
        engine::Director::getInstance()->replaceScene(scene);
        tick();
        return scene;
    }
    std::string folder;
};

}  // namespace layouttest
