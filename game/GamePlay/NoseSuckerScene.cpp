/*
 * Counts down while the suction tool stays over an item, then lets the item fly into the tool.
 * toolMove() picks the item and sets _suckingTag and _busy; suckUpdate(), on its own timer, counts
 * while the tag is set. At take-off the tag is cleared but _busy stays set until the landing, so
 * no second item starts during a flight. Leaving the item or dropping the tool before that clears
 * both, and the countdown starts afresh.
 */
#include "GamePlay/NoseSuckerScene.h"

#include <algorithm>

#include "Framework/QPCcsReader.h"
#include "engine/core/Actions.h"
#include "engine/core/Animation.h"

QP_CCS_READER(NoseSuckerScene);

engine::Scene* NoseSuckerScene::scene() { return minigame::gameScene<NoseSuckerScene>(kName); }

NoseSuckerScene::~NoseSuckerScene() {
    if (_suction) _suction->release();
}

void NoseSuckerScene::onFirstEnter() {
    setBackground(_peopleType == 0 ? "Images/gameplay/game/xcq/xcq_bg_2.jpg" : "Images/gameplay/game/xcq/xcq_bg_1.jpg");
    enterToolGame(kName, "enter");
    armHint();
    _suckCountdown = kSuckSeconds;
    _suckingTag = 0;
    initScars();
    initTool();
    _suction = pictureAnimation({"Images/gameplay/game/xcq/xcq_xcq_1.png", "Images/gameplay/game/xcq/xcq_xcq_2.png",
                                 "Images/gameplay/game/xcq/xcq_xcq_1.png", "Images/gameplay/game/xcq/xcq_xcq_2.png",
                                 "Images/gameplay/game/xcq/xcq_xcq_1.png"},
                                0.25f, true);
    // Each suction builds a new action from this one animation, so the scene holds a reference
    // until its destructor.
    if (_suction) _suction->retain();
    _busy = false;
    findEyes("eye");
    schedule([this](float dt) { suckUpdate(dt); }, kTick, "suckUpdate");
    scheduleGuideUpdate();
}

void NoseSuckerScene::initScars() {
    engine::Node* panel = seek("bgPanel");
    for (int k = 1; k <= kItems && panel; ++k)
        if (engine::Node* item = panel->getChildByName(numbered("item", k))) _items.push_back(item);
}

void NoseSuckerScene::initTool() {
    engine::Node* base = seek("tool");
    _tool = base ? DragToRectTool::createWithBaseNode(base) : nullptr;
    if (_tool) _tool->setDelegate(this);
}

// Searches by name, so the number in an item's name has to equal its tag. An item that has moved
// into the tool is no longer found.
engine::Node* NoseSuckerScene::itemByTag(int tag) {
    engine::Node* panel = seek("bgPanel");
    return panel ? panel->getChildByName(numbered("item", tag)) : nullptr;
}

void NoseSuckerScene::pickTool(int) {
    disarmHint();
    hideGuide();
}

void NoseSuckerScene::toolMatch(int) {}

void NoseSuckerScene::releaseItem() {
    if (engine::Node* item = itemByTag(_suckingTag)) item->stopAllActions();
    _suckingTag = 0;
    _busy = false;
}

void NoseSuckerScene::toolMove(int) {
    if (!_tool) return;
    engine::Node* base = _tool->getBaseNode();
    const engine::Vec2 point = minigame::worldPosition(base);
    bool over = false;
    for (engine::Node* item : _items) {
        if (!item->isVisible() || !minigame::worldBoundingBox(item).containsPoint(point)) continue;
        if (item->getTag() == _suckingTag) return;  // still on it: the eyes keep looking
        // Going straight from item 1 to item 2, this move skips 2 because 1 still holds _busy, and
        // the code below releases 1; the next move can then take 2.
        if (_busy) continue;
        item->runAction(engine::RepeatForever::create(
            engine::Sequence::create(engine::RotateBy::create(0.1f, -30), engine::RotateBy::create(0.1f, 30))));
        if (_suction) {
            engine::Action* suck = engine::Animate::create(_suction);
            suck->setTag(kSuctionTag);
            base->runAction(suck);
        }
        _suckingTag = item->getTag();
        _busy = true;
        over = true;
        break;
    }
    if (!over && _suckingTag != 0) {
        base->stopActionByTag(kSuctionTag);
        releaseItem();
    }
    moveEyes(point);
}

void NoseSuckerScene::suckUpdate(float dt) {
    if (_suckingTag == 0) {
        _suckCountdown = kSuckSeconds;
        return;
    }
    _suckCountdown -= dt;
    if (_suckCountdown > 0) return;
    const int tag = _suckingTag;
    _suckingTag = 0;
    auto found = std::find_if(_items.begin(), _items.end(), [tag](engine::Node* n) { return n->getTag() == tag; });
    if (found == _items.end() || !_tool) return;
    // This reference keeps the item alive between leaving the panel and joining the tool. Its
    // world position is read before the change of parent and converted after it, so the item
    // doesn't jump.
    engine::RefPtr<engine::Node> item(*found);
    _items.erase(found);
    item->stopAllActions();
    engine::Node* base = _tool->getBaseNode();
    const engine::Vec2 world = minigame::worldPosition(item.get());
    item->removeFromParentAndCleanup(false);
    base->addChild(item.get());
    item->setPosition(base->convertToNodeSpace(world));
    const engine::Size size = base->getContentSize();
    engine::Node* flying = item.get();
    // The goal is the middle of the tool's top edge in the tool's own space, so the flight follows
    // a tool that is still being dragged.
    item->runAction(engine::Sequence::create(
        engine::Spawn::create(engine::MoveTo::create(0.4f, engine::Vec2(size.width / 2, size.height)),
                              engine::ScaleTo::create(0.4f, 0.01f)),
        engine::CallFunc::create([this, flying] {
            flying->setVisible(false);
            _busy = false;
            checkComplete();
        })));
}

void NoseSuckerScene::resetTool(int, float) {
    // During a flight the tag is already 0, so dropping the tool leaves the flight and its
    // callback alone.
    if (_suckingTag == 0) return;
    releaseItem();
    resetEyes();
}

void NoseSuckerScene::checkComplete() {
    if (!_items.empty() || hasWon()) return;
    resetEyes();
    winToolGame(seek("bg"));
}
