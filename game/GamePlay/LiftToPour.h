#pragma once
// A vessel the player lifts by its grip to pour (the medicine bottle, the juicer's jug): touches that start
// on the grip move the grip's parent with the finger; lifted above a height (in its own parent's space) it
// pours once and takes no more touches; let go lower, it slides back to where the drag began in 0.3 s.
#include <functional>

#include "engine/core/Math.h"

namespace engine {
class EventListenerTouchOneByOne;
class Node;
}  // namespace engine

class LiftToPour {
public:
    static constexpr float kBackSeconds = 0.3f;

    struct Handlers {
        std::function<void()> taken;   ///< a touch began on the grip
        std::function<void()> poured;  ///< lifted above the height: the grip no longer takes touches
        std::function<void()> letGo;   ///< released below the height (the vessel slides back)
    };

    /// Makes `grip` take touches (swallowing, by scene-graph priority); nothing when it already does.
    void attach(engine::Node* grip, float height, Handlers handlers);
    /// The grip takes no more touches.
    void detach();
    bool isAttached() const { return _listener != nullptr; }
    engine::EventListenerTouchOneByOne* getListener() const { return _listener; }

    bool touchBegan(const engine::Vec2& world);
    void touchMoved(const engine::Vec2& previousWorld, const engine::Vec2& world);
    void touchEnded();

private:
    engine::Node* _grip = nullptr;  // in the layout
    float _height = 0;
    Handlers _handlers;
    engine::Vec2 _start;
    engine::EventListenerTouchOneByOne* _listener = nullptr;  // owned by the dispatcher
};
