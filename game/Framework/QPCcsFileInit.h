#pragma once
// The mixin of every node class that is built from a scene layout file.
//
// qp::QPCSLoader calls initWithCSFile() on each such node once the whole tree is loaded, children
// before their parents (runAfterLoadHooks), so a class can do there the work that needs its children from
// the layout. The two flags serve the first-entry convention of the game's scenes and layers:
//
//     void onEnter() override {
//         Layer::onEnter();
//         if (getOnEnterFirstLoad()) {
//             setOnEnterFirstLoad(false);
//             ... find the nodes by name, bind them, start the first animations ...
//         }
//     }
//
// getOnEnterTransitionDidFinishedFirstLoad() plays the same part for onEnterTransitionDidFinish.
namespace engine {
class Node;
}

namespace qp {

class QPCcsFileInit {
public:
    virtual ~QPCcsFileInit() = default;

    /// The after-load hook; does nothing unless a class overrides it.
    virtual void initWithCSFile() {}

    virtual bool getOnEnterFirstLoad() { return _onEnterFirstLoad; }
    virtual void setOnEnterFirstLoad(bool value) { _onEnterFirstLoad = value; }
    virtual bool getOnEnterTransitionDidFinishedFirstLoad() { return _onEnterTransitionDidFinishedFirstLoad; }
    virtual void setOnEnterTransitionDidFinishedFirstLoad(bool value) {
        _onEnterTransitionDidFinishedFirstLoad = value;
    }

    /// Runs the after-load hooks of a loaded tree, post-order: each child's subtree in child order, then
    /// the node's own hook when it is a QPCcsFileInit. So every child's hook has run before its parent's and
    /// the root's runs last; other nodes are passed through. A null root does nothing. Each node's child list
    /// is copied (and held) before the walk goes into it, so a hook may take its own node out of its parent.
    static void runAfterLoadHooks(engine::Node* root);

private:
    bool _onEnterFirstLoad = true;
    bool _onEnterTransitionDidFinishedFirstLoad = true;
};

}  // namespace qp
