/*
 * Checks the walk that runs after-load hooks over a node tree, and the singleton helper. The walk
 * goes down through every node, passes over those without the hook and calls a node's hook only
 * after those of its children. The test nodes write their names into a shared list, which gives
 * the order to compare.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Framework/QPCcsFileInit.h"
#include "Framework/Singleton.h"
#include "engine/core/Node.h"

namespace {

std::vector<std::string> g_hooks;

// A layout-backed node as the game's classes are: an engine node with the after-load mixin.
class HookNode : public engine::Node, public qp::QPCcsFileInit {
public:
    static HookNode* create(const std::string& name, engine::Node* parent) {
        auto* node = new HookNode();
        node->init();
        node->autorelease();
        node->setName(name);
        if (parent) parent->addChild(node);
        return node;
    }
    void initWithCSFile() override {
        g_hooks.push_back(getName());
        // This changes the parent's child list while the walk is still going over it.
        if (leaveParent) removeFromParent();
    }
    bool leaveParent = false;
};

engine::Node* plain(const std::string& name, engine::Node* parent) {
    engine::Node* node = engine::Node::create();
    node->setName(name);
    parent->addChild(node);
    return node;
}

}  // namespace

TEST(QPCcsFileInit, AfterLoadHooksRunChildrenFirst) {
    //   root (hook)
    //   ├── panel (plain node: passed through)
    //   │   ├── button (hook)
    //   │   └── label (hook)
    //   └── patient (hook)
    //       └── eye (hook)
    g_hooks.clear();
    HookNode* root = HookNode::create("root", nullptr);
    engine::Node* panel = plain("panel", root);
    HookNode::create("button", panel);
    HookNode::create("label", panel);
    HookNode* patient = HookNode::create("patient", root);
    HookNode::create("eye", patient);

    qp::QPCcsFileInit::runAfterLoadHooks(root);
    // panel adds no entry but its children do; eye comes before patient, and root is last.
    EXPECT_EQ(g_hooks, (std::vector<std::string>{"button", "label", "eye", "patient", "root"}));

    g_hooks.clear();
    qp::QPCcsFileInit::runAfterLoadHooks(nullptr);
    EXPECT_TRUE(g_hooks.empty());
}

TEST(QPCcsFileInit, AHookMayTakeItsNodeOutOfTheTree) {
    g_hooks.clear();
    HookNode* root = HookNode::create("root", nullptr);
    HookNode* first = HookNode::create("first", root);
    first->leaveParent = true;
    HookNode::create("second", root);

    qp::QPCcsFileInit::runAfterLoadHooks(root);
    // Once "first" is out, "second" moves to its place in the child list. A walk by index over the
    // live list would then skip it.
    EXPECT_EQ(g_hooks, (std::vector<std::string>{"first", "second", "root"}));
    EXPECT_EQ(root->getChildrenCount(), 1u);
}

TEST(QPCcsFileInit, FirstEntryFlagsStartTrue) {
    HookNode* node = HookNode::create("n", nullptr);
    EXPECT_TRUE(node->getOnEnterFirstLoad());
    EXPECT_TRUE(node->getOnEnterTransitionDidFinishedFirstLoad());
    node->setOnEnterFirstLoad(false);
    // The two flags are independent: clearing one leaves the other set.
    EXPECT_FALSE(node->getOnEnterFirstLoad());
    EXPECT_TRUE(node->getOnEnterTransitionDidFinishedFirstLoad());
}

namespace {
// Counts its constructor calls, so a second instance would show in built.
struct CountedService : qp::Singleton<CountedService> {
    static inline int built = 0;
    CountedService() { ++built; }
    int value = 0;
};
}  // namespace

TEST(Singleton, OneInstanceBuiltOnFirstUse) {
    // The instance lives as long as the process, so a repeated run in the same process finds it
    // already built.
    EXPECT_LE(CountedService::built, 1);  // none before the first use (one when this test is run again)
    CountedService* a = qp::Singleton<CountedService>::getInstance();
    a->value = 7;
    CountedService* b = qp::Singleton<CountedService>::getInstance();
    EXPECT_EQ(a, b);
    EXPECT_EQ(b->value, 7);
    EXPECT_EQ(CountedService::built, 1);
}
