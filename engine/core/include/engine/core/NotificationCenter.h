#pragma once
// Named notifications between parts of the game that do not know each other. An observer is a
// (target, selector, name) triple, or a target with a callback; a post by name reaches every
// observer of that name, in the order they were added, with the post's object.
//
// The centre does not own targets: a target removes its observers before it goes away. While a
// post runs, its object and each target being called are kept alive. Observers may be added and
// removed during a post: a removed observer is not called any more, even later in the same post;
// one added during a post hears the next post, not the current one.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Ref.h"

namespace engine {

/// A member function of a Ref subclass taking the posted object.
using NotificationSelector = void (Ref::*)(Ref*);

/// Turns `&MyLayer::onPaid` into a NotificationSelector.
template <class T>
NotificationSelector notificationSelector(void (T::*method)(Ref*)) {
    static_assert(std::is_base_of_v<Ref, T>, "the target must be a Ref");
    return static_cast<NotificationSelector>(method);
}

class NotificationCenter {
public:
    static NotificationCenter* getInstance();
    static void destroyInstance();

    /// Adds an observer; the same (target, selector, name) twice is added once.
    void addObserver(Ref* target, NotificationSelector selector, const std::string& name);
    template <class T>
    void addObserver(T* target, void (T::*method)(Ref*), const std::string& name) {
        addObserver(target, notificationSelector(method), name);
    }
    /// An observer with a callback; removed like the others, by its target (which may be null only
    /// when it is never removed by target: prefer a real target).
    void addObserver(Ref* target, const std::string& name, std::function<void(Ref*)> callback);

    /// Removes the target's observers of that name; returns how many went.
    size_t removeObserver(Ref* target, const std::string& name);
    /// Removes every observer of the target; returns how many went.
    size_t removeAllObservers(Ref* target);

    /// Calls every observer of `name` with `object` (which may be null).
    void postNotification(const std::string& name, Ref* object = nullptr);

    bool hasObserver(Ref* target, const std::string& name) const;
    size_t getObserverCount() const;

    ~NotificationCenter();

private:
    NotificationCenter() = default;
    struct Observer {
        Ref* target = nullptr;
        NotificationSelector selector = nullptr;
        std::function<void(Ref*)> callback;
        std::string name;
        bool removed = false;
    };
    size_t removeIf(const std::function<bool(const Observer&)>& match);
    std::vector<std::shared_ptr<Observer>> _observers;
};

}  // namespace engine
