#pragma once
// How a layout-backed class answers the named callbacks of its layout ("nextCallback", "backCallback",
// "closeCallback", ...). Its bases come in this order:
//
//     class CommonUILayer : public engine::layout::CallbackProvider,  // the widget-callback protocol
//                           public qp::QPCcsFileInit,                // after-load hook, first-entry flags
//                           public engine::Layer {                   // the engine node base
//     public:
//         ENGINE_CREATE_FUNC(CommonUILayer)
//         engine::layout::ClickCallback onLocateClickCallback(const std::string& name) override {
//             return qp::locateClickCallback(this, name, {{"backCallback", &CommonUILayer::backCallback},
//                                                         {"nextCallback", &CommonUILayer::nextCallback}});
//         }
//         void backCallback(engine::Ref* sender);
//         void nextCallback(engine::Ref* sender);
//     };
//
// While a layout is loaded, the engine's loader asks the nearest enclosing custom-class node (the class
// of the node's own file, never the node itself) for each name it meets; a name the class does not know
// gets the empty handler, and nothing is bound. The handlers hold the class's node by a plain pointer:
// they live on nodes of its own tree.
#include <functional>
#include <initializer_list>
#include <string>

#include "engine/layout/CallbackProvider.h"
#include "engine/ui/Widget.h"

namespace engine {
class Ref;
}

namespace qp {

template <class T>
struct QPClickCallbackEntry {
    const char* name;
    void (T::*handler)(engine::Ref* sender);
};

template <class T>
struct QPTouchCallbackEntry {
    const char* name;
    void (T::*handler)(engine::Ref* sender, engine::ui::TouchEventType type);
};

template <class T>
struct QPEventCallbackEntry {
    const char* name;
    void (T::*handler)(engine::Ref* sender, int eventType);
};

/// The handler of `name` from the table, bound to `self`; empty when the table has no such name.
template <class T>
engine::layout::ClickCallback locateClickCallback(T* self, const std::string& name,
                                                  std::initializer_list<QPClickCallbackEntry<T>> table) {
    for (const auto& entry : table)
        if (name == entry.name) {
            auto handler = entry.handler;
            return [self, handler](engine::Ref* sender) { (self->*handler)(sender); };
        }
    return {};
}

/// As locateClickCallback for touch callbacks: the loader's touch type (0 began, 1 moved, 2 ended,
/// 3 cancelled) reaches the handler as the widget's TouchEventType.
template <class T>
engine::layout::TouchCallback locateTouchCallback(T* self, const std::string& name,
                                                  std::initializer_list<QPTouchCallbackEntry<T>> table) {
    for (const auto& entry : table)
        if (name == entry.name) {
            auto handler = entry.handler;
            return [self, handler](engine::Ref* sender, int type) {
                (self->*handler)(sender, static_cast<engine::ui::TouchEventType>(type));
            };
        }
    return {};
}

template <class T>
engine::layout::EventCallback locateEventCallback(T* self, const std::string& name,
                                                  std::initializer_list<QPEventCallbackEntry<T>> table) {
    for (const auto& entry : table)
        if (name == entry.name) {
            auto handler = entry.handler;
            return [self, handler](engine::Ref* sender, int eventType) { (self->*handler)(sender, eventType); };
        }
    return {};
}

}  // namespace qp
