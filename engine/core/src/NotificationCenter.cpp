/*
 * Delivers named events to registered observers, each of them either a target with a member
 * selector or a callback. Observers are held through shared pointers, so a post works from its own
 * list while handlers add, remove or even destroy the center. Removal sets a flag as well as
 * erasing the entry, and the flag is how a running post knows to skip it. Calls are made directly,
 * in the order of registration.
 */
#include "engine/core/NotificationCenter.h"

#include "engine/core/Log.h"

namespace engine {

namespace {
std::unique_ptr<NotificationCenter>& instanceRef() {
    static std::unique_ptr<NotificationCenter> instance;
    return instance;
}
}  // namespace

NotificationCenter* NotificationCenter::getInstance() {
    auto& inst = instanceRef();
    if (!inst) inst.reset(new NotificationCenter());
    return inst.get();
}

void NotificationCenter::destroyInstance() { instanceRef().reset(); }

NotificationCenter::~NotificationCenter() {
    // A handler may call destroyInstance during a post; the flag stops that post from calling the
    // observers still waiting in its list.
    for (auto& o : _observers) o->removed = true;
}

void NotificationCenter::addObserver(Ref* target, NotificationSelector selector, const std::string& name) {
    if (!target || !selector) {
        ENGINE_MISUSE("NotificationCenter::addObserver without a target or a selector");
        return;
    }
    // Registering the same target, selector and name again keeps one entry, so the handler runs
    // once per post.
    for (const auto& o : _observers)
        if (!o->removed && o->target == target && o->selector == selector && o->name == name) return;
    auto o = std::make_shared<Observer>();
    o->target = target;
    o->selector = selector;
    o->name = name;
    _observers.push_back(std::move(o));
}

void NotificationCenter::addObserver(Ref* target, const std::string& name, std::function<void(Ref*)> callback) {
    if (!callback) {
        ENGINE_MISUSE("NotificationCenter::addObserver without a callback");
        return;
    }
    // Callbacks cannot be compared, so a repeated call adds a second entry and the callback runs
    // twice per post.
    auto o = std::make_shared<Observer>();
    o->target = target;
    o->callback = std::move(callback);
    o->name = name;
    _observers.push_back(std::move(o));
}

size_t NotificationCenter::removeIf(const std::function<bool(const Observer&)>& match) {
    size_t count = 0;
    for (auto it = _observers.begin(); it != _observers.end();) {
        if (match(**it)) {
            (*it)->removed = true;  // a post under way holds its own list and skips it
            it = _observers.erase(it);
            ++count;
        } else {
            ++it;
        }
    }
    return count;
}

size_t NotificationCenter::removeObserver(Ref* target, const std::string& name) {
    return removeIf([&](const Observer& o) { return o.target == target && o.name == name; });
}

size_t NotificationCenter::removeAllObservers(Ref* target) {
    return removeIf([&](const Observer& o) { return o.target == target; });
}

void NotificationCenter::postNotification(const std::string& name, Ref* object) {
    // An observer added by a handler is not in this copy and hears later posts only.
    std::vector<std::shared_ptr<Observer>> hearing;
    for (const auto& o : _observers)
        if (o->name == name) hearing.push_back(o);
    if (hearing.empty()) return;
    // Holding the object and, below, the target keeps both alive if a handler drops the last other
    // reference in mid-call.
    RefPtr<Ref> keepObject(object);
    for (const auto& o : hearing) {
        if (o->removed) continue;
        RefPtr<Ref> keepTarget(o->target);
        if (o->callback) {
            auto callback = o->callback;  // the observer may go away while it runs
            callback(object);
        } else {
            (o->target->*(o->selector))(object);
        }
    }
}

bool NotificationCenter::hasObserver(Ref* target, const std::string& name) const {
    for (const auto& o : _observers)
        if (o->target == target && o->name == name) return true;
    return false;
}

size_t NotificationCenter::getObserverCount() const { return _observers.size(); }

}  // namespace engine
