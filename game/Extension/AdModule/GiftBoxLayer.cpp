/*
 * Runs a guessing round as a chain in which the end of one animation starts the next step. The end
 * of "show" starts playGiftIn, which starts playRotate, which opens the layer to a tap; the tap
 * leads to playGiftOut and the done or retry button. _touchReady admits one guess per spin, and
 * _giftBoxNumber names the box with the key across retries and new shows. The round's actions
 * carry one common tag, so stopRound can break the chain at any point without touching the
 * layout's timeline. Nodes are looked up once, on the first entry, and missing ones are logged or
 * skipped.
 */
#include "Extension/AdModule/GiftBoxLayer.h"

#include "App/GameApplication.h"
#include "Framework/QPCSLoader.h"
#include "Framework/QPCcsReader.h"
#include "Framework/QPUIHelper.h"
#include "engine/core/Actions.h"
#include "engine/core/Clock.h"
#include "engine/core/Director.h"
#include "engine/core/Event.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/layout/Loader.h"
#include "engine/layout/Timeline.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

QP_CCS_READER(GiftBoxLayer);

using namespace engine;

namespace {

constexpr float kStepSeconds = 0.3f;
constexpr float kStepDegrees = 120.0f;
constexpr int kActionTagRound = 0x6b6579;  // the round's actions on the circle, the boxes and the keys

/// r in [0, 1): a non-negative 31-bit number of the 48-bit generator times 2^-31.
double nextUnit() { return static_cast<double>(Random::lrand48()) * (1.0 / 2147483648.0); }

// Gives null both when no node has the name and when the node is of another class, so callers test
// the result before use.
template <class T>
T* findAs(Node* root, const char* name) {
    return dynamic_cast<T*>(qp::Singleton<qp::QPUIHelper>::getInstance()->seekNodeByName(root, name));
}

// Marks an action as part of the round and passes it on, so it can wrap the argument of runAction.
// An action started without it would outlive stopRound.
Action* tagged(Action* action) {
    if (action) action->setTag(kActionTagRound);
    return action;
}

}  // namespace

// The cast also gives null for a null root, so a failed load and a wrong root class end in the
// same log line.
GiftBoxLayer* GiftBoxLayer::createWithLayout() {
    Node* root = qp::QPCSLoader::createNodeWithVisibleSize(kLayoutFile);
    auto* layer = dynamic_cast<GiftBoxLayer*>(root);
    if (!layer) log("gift box: %s has no gift box at its root", kLayoutFile);
    return layer;
}

GiftBoxLayer::~GiftBoxLayer() = default;

bool GiftBoxLayer::init() {
    if (!Layer::init()) return false;
    _giftBoxNumber = 1;
    _found = false;
    _touchReady = false;
    return true;
}

// Ties the callback names written in the layout to the methods; a name changed on one side must be
// changed on the other.
engine::layout::ClickCallback GiftBoxLayer::onLocateClickCallback(const std::string& name) {
    return qp::locateClickCallback(this, name,
                                   {{"retryCallback", &GiftBoxLayer::onRetryCallback},
                                    {"closeCallback", &GiftBoxLayer::closeCallback},
                                    {"doneCallback", &GiftBoxLayer::doneCallback}});
}

void GiftBoxLayer::onEnter() {
    Layer::onEnter();
    if (!getOnEnterFirstLoad()) return;
    // Cleared before firstEntry, because that may call show(), which would otherwise take the
    // layer as not yet entered and just store the request again.
    setOnEnterFirstLoad(false);
    firstEntry();
}

// Finds the nodes, draws the key's box and hooks up the timeline, then carries out a show() asked
// for earlier. That comes last because show() needs the buttons, the boxes and the timeline.
void GiftBoxLayer::firstEntry() {
    // No banner is shown over the layer: its strip takes no height.
    if (Node* top = qp::Singleton<qp::QPUIHelper>::getInstance()->seekNodeByName(this, "TopPanel"))
        top->setContentSize(Size(top->getContentSize().width, 0));

    _circle = qp::Singleton<qp::QPUIHelper>::getInstance()->seekNodeByName(this, "circle");
    if (!_circle) log("gift box: the layout has no \"circle\"");
    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    auto* listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](Touch* touch, Event* event) { return onTouchBegan(touch, event); };
    for (int tag = 1; tag <= kBoxCount; ++tag) {
        Box& box = _boxes[static_cast<size_t>(tag - 1)];
        // The circle's children are matched by tag, 1 to 3, and stored at index tag - 1; giftBox()
        // relies on the same shift.
        box.node = _circle ? _circle->getChildByTag(tag) : nullptr;
        if (!box.node) {
            log("gift box: the circle has no box at tag %d", tag);
            continue;
        }
        box.box = dynamic_cast<Sprite*>(box.node->getChildByName("box"));
        box.key = dynamic_cast<Sprite*>(box.node->getChildByName("key"));
        box.cover = box.node->getChildByName("cover");
        if (!box.box || !box.key || !box.cover)
            log("gift box: box %d lacks its \"box\" or \"key\" sprite or its \"cover\"", tag);
        // Each sprite gets its own copy of the listener, and onTouchBegan learns from the event's
        // target which box was hit.
        if (box.box) dispatcher->addEventListenerWithSceneGraphPriority(listener->clone(), box.box);
    }

    _closeButton = findAs<ui::Button>(this, "closeButton");
    _doneButton = findAs<ui::Button>(this, "doneButton");
    _retryButton = findAs<ui::Button>(this, "retryButton");
    _title = qp::Singleton<qp::QPUIHelper>::getInstance()->seekNodeByName(this, "title");

    const int64_t now = Clock::nowMicroseconds();
    // Turns microseconds into whole milliseconds: 5250999 gives 5 * 1000 + 250 = 5250. The seed
    // must be set before randGift draws.
    Random::srand48(static_cast<long>((now / 1000000) * 1000 + (now % 1000000) / 1000));
    randGift();

    _timeline = layout::Loader::createTimeline(kLayoutFile);
    if (_timeline) {
        runAction(_timeline.get());
        // These end callbacks carry the flow on: without the one for "close" the layer would stay
        // visible after hide(), and without the one for "show" no key would drop in.
        _timeline->setAnimationEndCallFunc("close", [this] { onCloseEnded(); });
        _timeline->setAnimationEndCallFunc("show", [this] { playGiftIn(); });
        _timeline->setAnimationEndCallFunc("popDone", [] {});
    } else {
        log("gift box: no timeline in %s", kLayoutFile);
    }

    if (_retryButton) qp::Singleton<qp::QPUIHelper>::getInstance()->fixButtonTitleOnNode(_retryButton);
    // The layer stays invisible after entering until show() is called.
    setVisible(false);
    if (std::exchange(_showWhenEntered, false)) show();
}

// ---- showing and hiding ----

void GiftBoxLayer::show() {
    if (getOnEnterFirstLoad()) {
        // Nothing is found yet: the layer shows once it has entered.
        _showWhenEntered = true;
        return;
    }
    // Undoes the pause set by hide(), for the layer and the nodes below it; without this the
    // buttons and boxes would stay dead on a second show.
    Director::getInstance()->getEventDispatcher()->resumeEventListenersForTarget(this, true);
    setVisible(true);
    // A round left half-way by an earlier close does not go on under the new one.
    stopRound();
    _found = false;
    if (_timeline) {
        _timeline->play("show", false);
    } else {
        // With no timeline there is no end of "show" to wait for, so the key drops in at once.
        playGiftIn();
    }
    if (_doneButton) _doneButton->setVisible(false);
    if (_retryButton) _retryButton->setVisible(false);
    if (_closeButton) _closeButton->setVisible(true);
}

// Also withdraws a show() still waiting for the first entry. Listeners are paused at once, so taps
// during the "close" animation do nothing. Without a timeline, which includes a call before the
// first entry, the closing step runs directly.
void GiftBoxLayer::hide() {
    _showWhenEntered = false;
    if (_timeline) _timeline->play("close", false);
    stopRound();
    Director::getInstance()->getEventDispatcher()->pauseEventListenersForTarget(this, true);
    if (!_timeline) onCloseEnded();
}

void GiftBoxLayer::closeCallback(Ref*) { hide(); }
void GiftBoxLayer::doneCallback(Ref*) { hide(); }

void GiftBoxLayer::onCloseEnded() {
    RefPtr<GiftBoxLayer> keep(this);  // the callback may take the layer away
    setVisible(false);
    if (_hideEndCallback) {
        // Calls a copy, so the callback may replace or clear the stored one while it runs.
        auto callback = _hideEndCallback;
        callback();
    } else {
        log("gift box: closed without a hide-end callback");
    }
}

// Breaks the round off wherever it stands. Rotations are set to 0 because a spin cut short would
// leave the circle and boxes at an odd angle. Key position, opacity and covers are left as they
// are; playGiftIn sets them for the box with the key.
void GiftBoxLayer::stopRound() {
    _touchReady = false;
    if (_circle) {
        _circle->stopAllActionsByTag(kActionTagRound);
        _circle->setRotation(0);
    }
    for (Box& box : _boxes) {
        if (box.node) {
            box.node->stopAllActionsByTag(kActionTagRound);
            box.node->setRotation(0);
        }
        if (box.key) box.key->stopAllActionsByTag(kActionTagRound);
    }
}

void GiftBoxLayer::onRetryCallback(Ref*) {
    refresh();
    playGiftIn();
    if (_retryButton) _retryButton->setVisible(false);
}

// ---- content ----

void GiftBoxLayer::setText(const std::string& text) {
    if (auto* label = dynamic_cast<ui::Text*>(_title)) {
        label->setString(text);
    } else if (auto* plain = dynamic_cast<Label*>(_title)) {
        plain->setString(text);
    } else {
        log("gift box: no \"title\" label for the text");
    }
}

void GiftBoxLayer::setGiftTexture(const std::string& file) {
    for (Box& box : _boxes)
        if (box.key) box.key->setTexture(file);
}

void GiftBoxLayer::randGift() { _giftBoxNumber = static_cast<int>(2 * nextUnit() + 1); }

// The value before the cut lies in [8, 10), so 0.4 gives 8 and 0.5 gives 9.
int GiftBoxLayer::randRotate() { return static_cast<int>(2 * nextUnit() + 8); }

// ---- the round ----

GiftBoxLayer::Box* GiftBoxLayer::giftBox() {
    if (_giftBoxNumber < 1 || _giftBoxNumber > kBoxCount) return nullptr;
    Box& box = _boxes[static_cast<size_t>(_giftBoxNumber - 1)];
    if (!box.box || !box.key || !box.cover) return nullptr;
    return &box;
}

void GiftBoxLayer::setBoxPictures(const char* file) {
    for (Box& box : _boxes)
        if (box.box) box.box->setTexture(file);
}

void GiftBoxLayer::refresh() {
    if (Box* box = giftBox()) {
        box->key->setVisible(false);
        box->cover->setVisible(false);
    }
}

// Drops the key in: it waits 0.5 s above the box, sinks from 40 to 20 in 0.3 s, then to 0 while
// fading for another 0.3 s. At 1.1 s all boxes close, and at 1.6 s the spin starts. Position and
// opacity are set first because the moves are relative and an earlier round may have left the key
// faded.
void GiftBoxLayer::playGiftIn() {
    Box* box = giftBox();
    if (!box) {
        log("gift box: box %d cannot take the key", _giftBoxNumber);
        return;
    }
    // A key still on its way out of the box stops where it is.
    _touchReady = false;
    box->key->stopAllActionsByTag(kActionTagRound);
    box->box->setTexture(kBoxOpen);
    box->key->setVisible(true);
    box->key->setOpacity(255);
    box->key->setPosition(Vec2(0, 40 * sizeScale));
    box->cover->setVisible(true);
    Node* cover = box->cover;
    box->key->runAction(tagged(Sequence::create(
        DelayTime::create(0.5f), MoveBy::create(0.3f, Vec2(0, -20 * sizeScale)),
        Spawn::create(MoveBy::create(0.3f, Vec2(0, -20 * sizeScale)), FadeOut::create(0.3f)),
        CallFunc::create([this, cover] {
            setBoxPictures(kBoxClosed);
            cover->setVisible(false);
        }),
        DelayTime::create(0.5f), CallFunc::create([this] { playRotate(); }))));
}

// Turns the circle and, by the same amount the other way, each box, which keeps the boxes upright.
// Eight steps make 960 degrees, two turns and 240 degrees, in 2.4 s, so the boxes change places;
// nine make three full turns in 2.7 s and bring them back. Taps count once the circle's last step
// is done.
void GiftBoxLayer::playRotate() {
    if (!_circle) return;
    const int steps = randRotate();
    _circle->runAction(tagged(Sequence::create(
        Repeat::create(RotateBy::create(kStepSeconds, kStepDegrees), static_cast<unsigned>(steps)),
        CallFunc::create([this] { _touchReady = true; }))));
    for (Box& box : _boxes)
        if (box.node)
            box.node->runAction(
                tagged(Repeat::create(RotateBy::create(kStepSeconds, -kStepDegrees), static_cast<unsigned>(steps))));
}

bool GiftBoxLayer::onTouchBegan(Touch* touch, Event* event) {
    if (!_touchReady || !isVisible() || !touch || !event) return false;
    Node* sprite = event->getCurrentTarget();
    Node* boxNode = sprite ? sprite->getParent() : nullptr;
    if (!boxNode) return false;
    // The bounding box is in the parent's coordinates, so the touch is converted into the parent's
    // space, not the sprite's. A miss returns false and leaves the touch to the other boxes.
    if (!sprite->getBoundingBox().containsPoint(boxNode->convertToNodeSpace(touch->getLocation()))) return false;

    // Closed before anything else happens, so one spin allows one guess.
    _touchReady = false;
    if (boxNode->getTag() == _giftBoxNumber) {
        _found = true;
        if (_delegate) {
            // The method goes on using the layer after this call, so the delegate must not destroy
            // it here.
            _delegate->giftBoxFound();
        } else {
            log("gift box: the key was found with no delegate to tell");
        }
        if (_closeButton) _closeButton->setVisible(false);
    } else {
        if (_retryButton) _retryButton->setVisible(true);
        if (_timeline) _timeline->play("popRetry", false);
    }
    playGiftOut();
    return true;
}

// Shows where the key was, after a right and a wrong guess alike: the other boxes get the opening
// picture and the key rises 40 out of its own in 0.6 s. When it has risen, _found decides whether
// the done button appears.
void GiftBoxLayer::playGiftOut() {
    Box* box = giftBox();
    if (!box) return;
    setBoxPictures(kBoxOpening);
    box->box->setTexture(kBoxOpen);
    box->key->stopAllActionsByTag(kActionTagRound);
    box->key->setVisible(true);
    box->key->setOpacity(0);
    box->key->setPosition(Vec2(0, 0));
    box->cover->setVisible(true);
    box->key->runAction(tagged(Sequence::create(
        Spawn::create(MoveBy::create(0.6f, Vec2(0, 40 * sizeScale)), FadeIn::create(0.3f)),
        CallFunc::create([this] {
            if (!_found) return;
            if (_doneButton) _doneButton->setVisible(true);
            if (_timeline) _timeline->play("popDone", false);
        }))));
}
