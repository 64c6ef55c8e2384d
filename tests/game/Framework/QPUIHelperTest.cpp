/*
 * Checks the UI helper: finding nodes by name, scaling a node into a box, sharing a picture
 * through Java and moving button children onto the button's normal picture. Most tests build a
 * small tree and compare it after the call. The sharing tests put a recording Java bridge in place
 * of the current one, so that calls to Java can be read back; a texture is first saved to the
 * writable folder, and the call follows a frame later.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Framework/QPUIHelper.h"
#include "TestSupport.h"
#include "engine/core/Director.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Node.h"
#include "engine/render/RenderTexture.h"
#include "engine/ui/Button.h"
#include "platform/java/RecordingJavaBridge.h"

namespace {

engine::Node* named(const std::string& name, engine::Node* parent = nullptr) {
    engine::Node* node = engine::Node::create();
    node->setName(name);
    if (parent) parent->addChild(node);
    return node;
}

qp::QPUIHelper* ui() { return qp::Singleton<qp::QPUIHelper>::getInstance(); }

}  // namespace

TEST(QPUIHelper, SeekNodeByNameSearchesDepthFirstInChildOrder) {
    //   root
    //   ├── a
    //   │   └── a1
    //   │       └── target   (deep, in the first branch: wins)
    //   ├── target           (nearer the root, in a later branch)
    //   └── b
    //       └── b1
    engine::Node* root = named("root");
    engine::Node* a = named("a", root);
    engine::Node* a1 = named("a1", a);
    engine::Node* deep = named("target", a1);
    engine::Node* shallow = named("target", root);
    engine::Node* b = named("b", root);
    engine::Node* b1 = named("b1", b);

    // Branch a is searched to its end before root's next child is looked at, so the deeper node
    // wins over the nearer one.
    EXPECT_EQ(ui()->seekNodeByName(root, "target"), deep);
    EXPECT_EQ(ui()->seekNodeByName(root, "root"), root);
    EXPECT_EQ(ui()->seekNodeByName(root, "b1"), b1);
    // The search covers only the given node and what is below it, never its siblings or parents.
    EXPECT_EQ(ui()->seekNodeByName(b, "target"), nullptr);
    EXPECT_EQ(ui()->seekNodeByName(root, "Target"), nullptr);  // names are matched exactly
    EXPECT_EQ(ui()->seekNodeByName(nullptr, "root"), nullptr);

    // A parent that matches is found before its own children of the same name.
    deep->setName("a1");
    // a1 and the node below it now share a name; a node is tested before its children, so the
    // upper one is found.
    EXPECT_EQ(ui()->seekNodeByName(root, "a1"), a1);
    (void)shallow;
}

TEST(QPUIHelper, FixNodeWithContentMode) {
    struct Case {
        const char* what;
        engine::Size node;
        engine::Size box;
        int mode;
        float scaleX, scaleY;
    };
    // For a 100 x 50 node in a 50 x 50 box the ratios are 0.5 and 1: mode 0 uses both, mode 1 the
    // smaller and mode 2 the larger. For 20 x 80 in 40 x 40 they are 2 and 0.5. A side of zero
    // gives no usable ratio, so the scale is left alone.
    const std::vector<Case> cases = {
        {"stretch scales each axis apart", {100, 50}, {50, 50}, 0, 0.5f, 1.0f},
        {"fit takes the smaller ratio", {100, 50}, {50, 50}, 1, 0.5f, 0.5f},
        {"fill takes the larger ratio", {100, 50}, {50, 50}, 2, 1.0f, 1.0f},
        {"fit of a tall node", {20, 80}, {40, 40}, 1, 0.5f, 0.5f},
        {"fill of a tall node", {20, 80}, {40, 40}, 2, 2.0f, 2.0f},
        {"another mode leaves the node unchanged", {100, 50}, {50, 50}, 3, 3.0f, 3.0f},
        {"a negative mode leaves the node unchanged", {100, 50}, {50, 50}, -1, 3.0f, 3.0f},
        {"a node without area is left unchanged", {0, 50}, {50, 50}, 1, 3.0f, 3.0f},
        {"a box without area is left unchanged", {100, 50}, {50, 0}, 2, 3.0f, 3.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case runs through both overloads, the one that takes a size and the one that takes
        // a node as the box.
        for (bool boxAsNode : {false, true}) {
            engine::Node* node = engine::Node::create();
            node->setContentSize(c.node);
            // Starting at 3 tells "left unchanged" apart from a scale that was set to 1.
            node->setScale(3.0f);
            const auto mode = static_cast<qp::QPUIHelper::ContentMode>(c.mode);
            if (boxAsNode) {
                engine::Node* box = engine::Node::create();
                box->setContentSize(c.box);
                ui()->fixNodeWithContentMode(node, box, mode);
            } else {
                ui()->fixNodeWithContentMode(node, c.box, mode);
            }
            EXPECT_FLOAT_EQ(node->getScaleX(), c.scaleX);
            EXPECT_FLOAT_EQ(node->getScaleY(), c.scaleY);
        }
    }
}

TEST(QPUIHelper, FixNodeWithContentModeToleratesNullNodes) {
    ndtest::LogCapture log;
    ui()->fixNodeWithContentMode(nullptr, engine::Size(10, 10), qp::QPUIHelper::ContentModeFit);
    engine::Node* node = engine::Node::create();
    node->setContentSize({10, 10});
    // The cast picks the overload that takes a node.
    ui()->fixNodeWithContentMode(node, static_cast<engine::Node*>(nullptr), qp::QPUIHelper::ContentModeFit);
    EXPECT_EQ(log.lines().size(), 2u);
    EXPECT_FLOAT_EQ(node->getScaleX(), 1.0f);
}

TEST(QPUIHelper, ShareImageHandsThePathToTheJavaPart) {
    platform::RecordingJavaBridge java;
    // setCurrent returns the bridge it replaces. It has to be put back before java goes out of
    // scope, or the global pointer would dangle.
    platform::JavaBridge* previous = platform::JavaBridge::setCurrent(&java);
    engine::Node* anchor = engine::Node::create();
    ui()->shareImage("/data/writable/temp.jpg", anchor);
    platform::JavaBridge::setCurrent(previous);

    const auto calls = java.callsTo("shareImage");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].className, "org/nurseday/app/BXJni");
    // The JNI signature of a method that takes one String and returns nothing.
    EXPECT_EQ(calls[0].signature, "(Ljava/lang/String;)V");
    ASSERT_EQ(calls[0].arguments.size(), 1u);
    EXPECT_EQ(std::get<std::string>(calls[0].arguments[0]), "/data/writable/temp.jpg");
}

TEST(QPUIHelper, ShareImageOfATextureSavesItFirst) {
    const std::string folder = ndtest::testFolder().string() + "/";
    engine::FileUtils::getInstance()->setWritablePath(folder);
    platform::RecordingJavaBridge java;
    platform::JavaBridge* previous = platform::JavaBridge::setCurrent(&java);

    engine::RenderTexture* picture = engine::RenderTexture::create(8, 4);
    picture->beginWithClear(1, 0, 0, 1);
    picture->end();
    ui()->shareImage(picture, engine::Node::create());
    // The save finishes on a later frame, so no path may have gone to Java yet.
    EXPECT_EQ(java.countCalls("shareImage"), 0u);  // the save reports on the next tick
    engine::Director::getInstance()->mainLoop(1.0f / 60);

    const auto calls = java.callsTo("shareImage");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(std::get<std::string>(calls[0].arguments[0]), folder + "temp.jpg");
    EXPECT_TRUE(std::filesystem::is_regular_file(folder + "temp.jpg"));

    // A picture that cannot be written is not shared.
    std::ofstream(folder + "plain-file") << "x";
    // The path runs through a regular file, so no folder can be made there and the save has to
    // fail.
    engine::FileUtils::getInstance()->setWritablePath(folder + "plain-file/sub");
    java.clearCalls();
    {
        ndtest::LogCapture log;
        ui()->shareImage(engine::RenderTexture::create(8, 4), nullptr);
        // The cast picks the texture overload; a plain nullptr would not say which one is meant.
        ui()->shareImage(static_cast<engine::RenderTexture*>(nullptr), nullptr);
        // The frame gives a wrong late share the chance to happen before the count below is
        // checked.
        engine::Director::getInstance()->mainLoop(1.0f / 60);
        EXPECT_GE(log.lines().size(), 2u);
    }
    EXPECT_EQ(java.countCalls("shareImage"), 0u);
    platform::JavaBridge::setCurrent(previous);
}

namespace {
engine::ui::Button* button(const std::string& name, engine::Node* parent = nullptr) {
    engine::ui::Button* b = engine::ui::Button::create();
    b->setName(name);
    if (parent) parent->addChild(b);
    return b;
}
std::vector<std::string> names(const std::vector<engine::Node*>& nodes) {
    std::vector<std::string> out;
    for (engine::Node* n : nodes) out.push_back(n->getName());
    return out;
}
}  // namespace

TEST(QPUIHelper, FixButtonTitleMovesTheChildrenOntoTheNormalPicture) {
    engine::ui::Button* play = button("play");
    engine::Node* title = named("title", play);
    title->setPosition(engine::Vec2(12, 4));
    title->setLocalZOrder(3);
    named("icon", play);
    // The normal picture is one of the button's protected children, a list apart from
    // getChildren(), so moving the children must leave that list as it was.
    engine::Node* picture = play->getRendererNormal();
    ASSERT_NE(picture, nullptr);
    const size_t protectedBefore = play->getProtectedChildren().size();

    ui()->fixButtonTitle(play);
    EXPECT_TRUE(play->getChildren().empty());
    EXPECT_EQ(names(picture->getChildren()), (std::vector<std::string>{"title", "icon"}));  // in child order
    EXPECT_EQ(title->getParent(), picture);
    // Position and z order are carried over as they are, not converted to the picture's
    // coordinates.
    EXPECT_EQ(title->getPosition(), engine::Vec2(12, 4));
    EXPECT_EQ(title->getLocalZOrder(), 3);
    EXPECT_EQ(play->getProtectedChildren().size(), protectedBefore);  // the button's own pictures stay

    // Nothing left to move; a null button only logs.
    ui()->fixButtonTitle(play);
    EXPECT_EQ(picture->getChildrenCount(), 2u);
    ndtest::LogCapture log;
    ui()->fixButtonTitle(nullptr);
    EXPECT_EQ(log.lines().size(), 1u);
}

TEST(QPUIHelper, FixButtonTitleOnNodeWalksTheWholeTree) {
    //   root
    //   ├── panel
    //   │   └── ok (button)
    //   │       ├── okTitle
    //   │       └── inner (button: moved with ok's children, not walked)
    //   │           └── innerTitle
    //   └── back (button)
    //       └── backTitle
    engine::Node* root = named("root");
    engine::Node* panel = named("panel", root);
    engine::ui::Button* ok = button("ok", panel);
    named("okTitle", ok);
    engine::ui::Button* inner = button("inner", ok);
    named("innerTitle", inner);
    engine::ui::Button* back = button("back", root);
    named("backTitle", back);

    // When a button is met, its children are moved and the walk does not go into them. inner
    // therefore lands on ok's picture with innerTitle still its own child.
    ui()->fixButtonTitleOnNode(root);
    EXPECT_EQ(names(ok->getRendererNormal()->getChildren()), (std::vector<std::string>{"okTitle", "inner"}));
    EXPECT_EQ(names(back->getRendererNormal()->getChildren()), (std::vector<std::string>{"backTitle"}));
    EXPECT_EQ(names(inner->getChildren()), (std::vector<std::string>{"innerTitle"}));
    EXPECT_TRUE(inner->getRendererNormal()->getChildren().empty());
    // panel is no button, so it keeps its children and the walk only passes through it.
    EXPECT_EQ(names(panel->getChildren()), (std::vector<std::string>{"ok"}));

    // A button as the root is fixed itself.
    engine::ui::Button* alone = button("alone");
    named("aloneTitle", alone);
    ui()->fixButtonTitleOnNode(alone);
    EXPECT_EQ(names(alone->getRendererNormal()->getChildren()), (std::vector<std::string>{"aloneTitle"}));
    // A null root must simply do nothing.
    ui()->fixButtonTitleOnNode(nullptr);
}
