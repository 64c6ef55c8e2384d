/*
 * Turns drags on a grip into moves of the grip's parent, the vessel, and reports through three
 * handlers. attach registers the touch listener, touchBegan stores the vessel's position,
 * touchMoved shifts it and checks the height, and touchEnded sends it back. The listener's
 * callbacks hold `this`, so the object must outlive its attachment.
 */
#include "GamePlay/LiftToPour.h"

#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListener.h"
#include "engine/core/Node.h"

void LiftToPour::attach(engine::Node* grip, float height, Handlers handlers) {
    // While attached, a second call changes nothing: the first height and handlers stay in force.
    if (!grip || _listener) return;
    _grip = grip;
    _height = height;
    _handlers = std::move(handlers);
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](engine::Touch* t, engine::Event*) { return touchBegan(t->getLocation()); };
    listener->onTouchMoved = [this](engine::Touch* t, engine::Event*) { touchMoved(t->getPreviousLocation(), t->getLocation()); };
    listener->onTouchEnded = [this](engine::Touch*, engine::Event*) { touchEnded(); };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, grip);
    _listener = listener;
}

void LiftToPour::detach() {
    // This clears the grip's listeners by target, including any that were added elsewhere.
    if (_grip && _listener) engine::Director::getInstance()->getEventDispatcher()->removeEventListenersForTarget(_grip);
    _listener = nullptr;
}

bool LiftToPour::touchBegan(const engine::Vec2& world) {
    if (!_grip || !_grip->getParent()) return false;
    const engine::Vec2 local = _grip->convertToNodeSpace(world);
    const engine::Size size = _grip->getContentSize();
    if (!engine::Rect(0, 0, size.width, size.height).containsPoint(local)) return false;
    _start = _grip->getParent()->getPosition();
    if (_handlers.taken) _handlers.taken();
    return true;
}

void LiftToPour::touchMoved(const engine::Vec2& previousWorld, const engine::Vec2& world) {
    engine::Node* vessel = _grip ? _grip->getParent() : nullptr;
    engine::Node* space = vessel ? vessel->getParent() : nullptr;
    if (!space || !_listener) return;
    vessel->setPosition(vessel->getPosition() + (space->convertToNodeSpace(world) - space->convertToNodeSpace(previousWorld)));
    // The height itself isn't enough: with -150, a vessel at -150 stays in the drag and one at
    // -149 pours.
    if (vessel->getPositionY() <= _height) return;
    // Detaching before the handler runs makes touchMoved ignore further moves, so one lift can't
    // pour twice.
    detach();
    if (_handlers.poured) _handlers.poured();
}

void LiftToPour::touchEnded() {
    engine::Node* vessel = _grip ? _grip->getParent() : nullptr;
    if (vessel) vessel->runAction(engine::MoveTo::create(kBackSeconds, _start));
    if (_handlers.letGo) _handlers.letGo();
}
