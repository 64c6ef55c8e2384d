#pragma once
// Named callbacks of a layout: a node in a layout may name a click, touch or event callback. When the
// tree is loaded, the loader asks the nearest enclosing custom-class node that implements
// CallbackProvider (an ancestor made by a reader, typically the root of the node's own file; never the
// node itself) for the handler of that name. An empty answer means no handler: nothing is bound.
//
// The handler goes to the node: UI widgets take it as their click / touch / event listener, and any
// other node class that implements CallbackReceiver gets it through bindLayoutCallback.
#include <functional>
#include <string>

#include "engine/layout/LayoutInfo.h"

namespace engine {
class Ref;
}

namespace engine::layout {

using ClickCallback = std::function<void(Ref* sender)>;
/// touchType: 0 began, 1 moved, 2 ended, 3 cancelled.
using TouchCallback = std::function<void(Ref* sender, int touchType)>;
using EventCallback = std::function<void(Ref* sender, int eventType)>;

class CallbackProvider {
public:
    virtual ~CallbackProvider() = default;
    virtual ClickCallback onLocateClickCallback(const std::string& name) { (void)name; return {}; }
    virtual TouchCallback onLocateTouchCallback(const std::string& name) { (void)name; return {}; }
    virtual EventCallback onLocateCallback(const std::string& name) { (void)name; return {}; }
};

/// A named callback as resolved by the loader: exactly one of the three handlers is set, by `type`.
struct LayoutCallback {
    CallbackType type = CallbackType::None;
    std::string name;
    ClickCallback click;
    TouchCallback touch;
    EventCallback event;
    /// The node that answered.
    CallbackProvider* provider = nullptr;
};

/// Node classes that are not widgets but take a layout's named callback.
class CallbackReceiver {
public:
    virtual ~CallbackReceiver() = default;
    virtual void bindLayoutCallback(const LayoutCallback& callback) = 0;
};

}  // namespace engine::layout
