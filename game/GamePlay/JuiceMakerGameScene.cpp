/*
 * Runs the fruit, lid, switch and jug steps as a chain in which the end of one animation opens the
 * next step. The layer handles the fruit and lid drags and the hints, while the juicer plays its
 * own timeline and reports through its delegate. The third matching fruit frees the lid; its
 * landing plays "cover", which leads through readyToWork to armSwitch. A press then leads through
 * makeJuice and backAnimation to moveCup, after which the jug can be lifted. Pouring plays
 * "dropJuice" and "finish", and finished ends the game.
 */
#include "GamePlay/JuiceMakerGameScene.h"

#include <cmath>

#include "App/GameApplication.h"
#include "Framework/QPCcsReader.h"
#include "Framework/QPUIHelper.h"
#include "Home/WakeUpScene.h"
#include "UICommon/GameGuideLayer.h"
#include "UICommon/SceneLayout.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListener.h"
#include "engine/layout/Timeline.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Widget.h"

QP_CCS_READER(JuicerNode);
QP_CCS_READER(JuiceMakerGameScene);

namespace {

void playEffect(const char* file) { engine::AudioEngine::getInstance()->playEffect(file); }

// The point is brought into the node's own space, so its scale needs no allowance: a node 100 wide
// shown at 0.45 covers 45 in its parent, yet is still tested against 0 to 100.
bool insideOwnBox(engine::Node* node, const engine::Vec2& world) {
    const engine::Vec2 local = node->convertToNodeSpace(world);
    const engine::Size size = node->getContentSize();
    return engine::Rect(0, 0, size.width, size.height).containsPoint(local);
}

engine::EventListenerTouchOneByOne* swallowingListener() {
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    return listener;
}

engine::EventDispatcher* dispatcher() { return engine::Director::getInstance()->getEventDispatcher(); }

}  // namespace

// ---- the juicer ----

bool JuicerNode::init() {
    if (!engine::Node::init()) return false;
    _bSwitchEnable = false;
    return true;
}

engine::layout::TouchCallback JuicerNode::onLocateTouchCallback(const std::string& name) {
    return qp::locateTouchCallback(this, name, {{"onButtonClick", &JuicerNode::makeJuice}});
}

engine::Node* JuicerNode::getBody() const { return getChildByName("juicer"); }

void JuicerNode::cover() { play("cover"); }
void JuicerNode::moveCup() { play("moveCup"); }

// Ties the ends of the juicer's animations to the delegate. `_delegate` is read when an animation
// ends, not here, so it may be set after this has run.
void JuicerNode::onFirstEnter() {
    if (!_timeline) return;
    _timeline->setAnimationEndCallFunc("cover", [this] {
        if (_delegate) _delegate->readyToWork();
    });
    _timeline->setAnimationEndCallFunc("makeJuice", [this] {
        if (_delegate) _delegate->backAnimation();
    });
    // The grip takes touches only once "moveCup" has ended, so the jug can't be lifted while the
    // cup is still moving. The three handlers are, in order, taken, poured and letGo.
    _timeline->setAnimationEndCallFunc("moveCup", [this] {
        engine::Node* jug = qp::QPUIHelper::getInstance()->seekNodeByName(this, "zorder1");
        _jug.attach(jug, kPourHeight,
                    {[this] {
                         if (_delegate) _delegate->hideGuide();
                     },
                     [this] {
                         play("dropJuice");
                         playEffect("sound/pouringDrink.mp3");
                     },
                     [this] {
                         if (_delegate) _delegate->showGuide("dropJuiceGuide");
                     }});
        if (_delegate) _delegate->dropJuiceGuide();
    });
    _timeline->setAnimationEndCallFunc("dropJuice", [this] { play("finish"); });
    _timeline->setAnimationEndCallFunc("finish", [this] {
        if (_delegate) _delegate->finished();
    });
}

// The event type is ignored, so the first touch event after arming starts the work. The flag is
// cleared before anything else, which keeps later events of the same press from starting it again.
void JuicerNode::makeJuice(engine::Ref*, engine::ui::TouchEventType) {
    if (!_bSwitchEnable) return;
    _bSwitchEnable = false;
    if (_delegate) _delegate->juicerStartWork();
    play("makeJuice");
}

// ---- the game ----

engine::Scene* JuiceMakerGameScene::scene() { return minigame::gameScene<JuiceMakerGameScene>(kName, false); }

// Kinds count from 1: kind 3 gives a name ending in "gz_juice_3.png", while 0 or 7 gives an empty
// path.
std::string JuiceMakerGameScene::recipePicture(int kind) {
    if (kind < 1 || kind > kKinds) return {};
    return "Images/gameplay/game/gz/gz_juice_" + std::to_string(kind) + ".png";
}

engine::layout::ClickCallback JuiceMakerGameScene::onLocateClickCallback(const std::string& name) {
    return qp::locateClickCallback(this, name, {{"backToMenu", &JuiceMakerGameScene::backToMenu}});
}

engine::layout::TouchCallback JuiceMakerGameScene::onLocateTouchCallback(const std::string& name) {
    // "onSelectFruit" is bound and does nothing: the fruits take their touches themselves.
    if (name == "onSelectFruit") return [](engine::Ref*, int) {};
    return {};
}

JuicerNode* JuiceMakerGameScene::getJuicer() { return dynamic_cast<JuicerNode*>(seek("juicer")); }

// Looks below the body if there is one, otherwise below the whole juicer. The result is null
// without a juicer, so callers must allow for that.
engine::Node* JuiceMakerGameScene::inJuicer(const std::string& name) {
    JuicerNode* juicer = getJuicer();
    return juicer ? qp::QPUIHelper::getInstance()->seekNodeByName(juicer->getBody() ? juicer->getBody() : juicer, name)
                  : nullptr;
}

void JuiceMakerGameScene::onFirstEnter() {
    coverWithBackground("bg");
    if (JuicerNode* juicer = getJuicer()) {
        juicer->setDelegate(this);
        // The front parts are drawn over the lid, which waits at 1 until checkFruit raises it for
        // dragging.
        for (const char* name : {"upNode", "zorder1"})
            if (engine::Node* n = qp::QPUIHelper::getInstance()->seekNodeByName(juicer, name)) n->setLocalZOrder(2);
        if (engine::Node* lid = juicer->getChildByName("cover")) lid->setLocalZOrder(1);
    }
    minigame::drawRecipe(kKinds, _recipe);
    // Plates count from 1 and recipe entries from 0, so "plate2" shows `_recipe[1]`.
    for (int d = 1; d <= 3; ++d) {
        engine::Node* plate = seek("plate" + std::to_string(d));
        if (auto* picture = dynamic_cast<engine::Sprite*>(plate ? plate->getChildByName("fruit") : nullptr))
            picture->setTexture(recipePicture(_recipe[d - 1]));
        _inJuicer[d - 1] = false;
    }
    _timeline = scenelayout::timeline(minigame::layoutPath(kName));
    if (_timeline) {
        runAction(_timeline);
        // The end callbacks are set before the first play, since they carry the game from one step
        // to the next.
        _timeline->setAnimationEndCallFunc("enterAnimation", [this] { placeFruits(); });
        _timeline->setAnimationEndCallFunc("readyAnimation", [this] { armSwitch(); });
        _timeline->setAnimationEndCallFunc("backAnimation", [this] {
            if (JuicerNode* juicer = getJuicer()) juicer->moveCup();
        });
        _timeline->setFrameEventCallFunc([this](const engine::layout::FrameEvent& event) { onFrameEvent(event); });
        _timeline->play("enterAnimation", false);
    }
    // The panel stays off until readyToWork turns it on again, when the lid is closed.
    if (auto* panel = dynamic_cast<engine::ui::Widget*>(seek("bottomPanel"))) panel->setTouchEnabled(false);
    _lidStage = 0;
    _count = 0;
    _hintCountdown = kHintDelay;
    _hintSuppressed = false;
    if (engine::Node* guides = seek("GameGuideLayer")) guides->setLocalZOrder(3);
    bindCommonBar();
    // Without a timeline no "enterAnimation" can end, so the fruits are placed at once.
    if (!_timeline) placeFruits();
}

void JuiceMakerGameScene::backToMenu(engine::Ref*) { leaveGame(); }

// Moves the fruits from their holders to the layer and tags each with its kind. checkFruit,
// readyToWork and tickHint identify fruits by that tag.
void JuiceMakerGameScene::placeFruits() {
    for (int i = 1; i <= kKinds; ++i) {
        engine::Node* holder = seek("clickNode" + std::to_string(i));
        engine::Node* fruit = holder ? holder->getChildByName("fruit") : nullptr;
        if (!fruit) {
            engine::log("%s: no fruit %d on the table", kName, i);
            continue;
        }
        // Leaving the holder drops the holder's reference; this one keeps the fruit alive until
        // addChild takes its own.
        engine::RefPtr<engine::Node> keep(fruit);
        // Read while the fruit still hangs in its holder, so that it can be put back at the same
        // spot on the screen under its new parent.
        const engine::Vec2 world = minigame::worldPosition(fruit);
        fruit->removeFromParentAndCleanup(false);
        addChild(fruit, 0, i);
        fruit->setScale(0.45f);
        fruit->setPosition(convertToNodeSpace(world));
        engine::EventListenerTouchOneByOne* listener = swallowingListener();
        listener->onTouchBegan = [this, fruit](engine::Touch* t, engine::Event* e) { return onFruitTouchBegan(fruit, t, e); };
        listener->onTouchMoved = [this, fruit](engine::Touch* t, engine::Event* e) { onFruitTouchMoved(fruit, t, e); };
        listener->onTouchEnded = [this, fruit](engine::Touch* t, engine::Event* e) { onFruitTouchEnded(fruit, t, e); };
        dispatcher()->addEventListenerWithSceneGraphPriority(listener, fruit);
    }
    if (JuicerNode* juicer = getJuicer()) _body = juicer->getBody();
    // The hint starts only now because it looks for the fruits among the layer's children.
    schedule([this](float dt) { tickHint(dt); }, 0.02f, "hint");
}

bool JuiceMakerGameScene::onFruitTouchBegan(engine::Node* fruit, engine::Touch* touch, engine::Event*) {
    // Once the lid stage has begun, the fruits left on the table refuse new drags.
    if (_lidStage || !insideOwnBox(fruit, touch->getLocation())) return false;
    // Where onFruitTouchEnded slides the fruit back to if it misses the opening.
    _fruitStart = fruit->getPosition();
    fruit->setLocalZOrder(1);
    _hintSuppressed = true;
    hideGuide();
    playEffect("sound/touch.mp3");
    return true;
}

void JuiceMakerGameScene::onFruitTouchMoved(engine::Node* fruit, engine::Touch* touch, engine::Event*) {
    if (_lidStage) return;
    engine::Node* parent = fruit->getParent();
    if (!parent) return;
    // Moves by the finger's step, not to the finger, so the fruit keeps its offset from the touch.
    // Both points are converted first: in a parent scaled by 2, a step of 10 on the screen moves
    // the fruit by 5.
    fruit->setPosition(fruit->getPosition() + (parent->convertToNodeSpace(touch->getLocation()) -
                                               parent->convertToNodeSpace(touch->getPreviousLocation())));
    engine::Node* opening = inJuicer("gz_zzj_4_2");
    // The fruit's own position must be inside the opening, not the finger. The test runs on each
    // move, so a fruit goes in without being released.
    if (opening && insideOwnBox(opening, parent->convertToWorldSpace(fruit->getPosition()))) checkFruit(fruit);
}

void JuiceMakerGameScene::onFruitTouchEnded(engine::Node* fruit, engine::Touch*, engine::Event*) {
    if (_lidStage) return;
    // The countdown isn't restarted here: if it has already run out, the next tick shows the guide
    // again.
    _hintSuppressed = false;
    fruit->runAction(engine::Sequence::create(engine::MoveTo::create(0.3f, _fruitStart),
                                              engine::CallFunc::create([fruit] { fruit->setLocalZOrder(0); })));
    playEffect("sound/sub_button.mp3");
}

// Takes the fruit if an unfilled recipe entry asks for its kind; otherwise nothing changes and the
// drag goes on.
void JuiceMakerGameScene::checkFruit(engine::Node* fruit) {
    const int kind = fruit->getTag();
    int entry = -1;
    // Stops at the first match. With a recipe of 4, 2, 5 and entry 0 filled, kind 5 gives entry 2,
    // while a kind 4 finds no entry left.
    for (int e = 0; e < 3 && entry < 0; ++e)
        if (_recipe[e] == kind && !_inJuicer[e]) entry = e;
    if (entry < 0 || !_body) return;
    _inJuicer[entry] = true;
    if (engine::Node* plate = seek("plate" + std::to_string(entry + 1))) plate->setOpacity(50);
    // A correct fruit earns a full new wait before the next hint.
    _hintCountdown = kHintDelay;
    _hintSuppressed = false;
    ++_count;

    engine::RefPtr<engine::Node> keep(fruit);
    const engine::Vec2 world = minigame::worldPosition(fruit);
    // The drag ends here: the fruit now belongs to the juicer and must no longer follow the finger
    // or slide back to the table.
    dispatcher()->removeEventListenersForTarget(fruit);
    fruit->removeFromParentAndCleanup(false);
    _body->addChild(fruit, 3, kind);
    fruit->setScale(1.0f);
    fruit->setPosition(_body->convertToNodeSpace(world));
    _fruits.push_back(fruit);
    const float s = sizeScale;
    // With `sizeScale` 1, `drop` is 273: the fruit first moves to y 423 above the opening's
    // column, then falls to 150 plus 27.3 for each fruit so far. The three therefore rest at about
    // 177, 205 and 232, stacked upwards. `_count` must already include this fruit.
    const float drop = 210 * 1.3f * s;
    engine::Node* falling = fruit;
    fruit->runAction(engine::Spawn::create(
        engine::Sequence::create(engine::MoveTo::create(0.3f, engine::Vec2(0, drop + 150 * s)),
                                 engine::CallFunc::create([falling] { falling->setLocalZOrder(0); }),
                                 engine::MoveTo::create(0.3f, engine::Vec2(0, drop / 10 * _count + 150 * s)),
                                 engine::CallFunc::create([] { playEffect("sound/throwFruit.mp3"); })),
        engine::RotateBy::create(0.3f, 360)));

    // The third fruit opens the lid stage; until then the lid has no listener from here.
    if (_count <= 2) return;
    _lidStage = 1;
    JuicerNode* juicer = getJuicer();
    engine::Node* lid = juicer ? juicer->getChildByName("cover") : nullptr;
    _body->setLocalZOrder(2);
    if (!lid) return;
    lid->setLocalZOrder(2);
    engine::EventListenerTouchOneByOne* listener = swallowingListener();
    listener->onTouchBegan = [this](engine::Touch* t, engine::Event* e) { return onClickCover(t, e); };
    listener->onTouchMoved = [this](engine::Touch* t, engine::Event* e) { onMoveCover(t, e); };
    listener->onTouchEnded = [this](engine::Touch* t, engine::Event* e) { onReleaseCover(t, e); };
    dispatcher()->addEventListenerWithSceneGraphPriority(listener, lid);
    // Where onReleaseCover returns the lid after a drag that ends short of its place.
    _lidStart = lid->getPosition();
}

bool JuiceMakerGameScene::onClickCover(engine::Touch* touch, engine::Event*) {
    JuicerNode* juicer = getJuicer();
    engine::Node* lid = juicer ? juicer->getChildByName("cover") : nullptr;
    if (!lid || !insideOwnBox(lid, touch->getLocation())) return false;
    _hintSuppressed = true;
    hideGuide();
    return true;
}

// Drags the lid by the finger's steps and closes it as soon as it is near enough, without waiting
// for the release.
void JuiceMakerGameScene::onMoveCover(engine::Touch* touch, engine::Event*) {
    JuicerNode* juicer = getJuicer();
    engine::Node* lid = juicer ? juicer->getChildByName("cover") : nullptr;
    engine::Node* place = inJuicer("coverCheckNode");
    if (!lid || !lid->getParent()) return;
    engine::Node* parent = lid->getParent();
    lid->setPosition(lid->getPosition() +
                     (parent->convertToNodeSpace(touch->getLocation()) - parent->convertToNodeSpace(touch->getPreviousLocation())));
    if (!place) return;
    const engine::Vec2 gap = lid->getPosition() - place->getPosition();
    // The distance must be strictly below the reach: with `sizeScale` 1, a gap of (45, 60) is
    // exactly 75 and doesn't close the lid, while (45, 59) is about 74.2 and does.
    if (std::sqrt(gap.x * gap.x + gap.y * gap.y) >= kLidReach * sizeScale) return;
    // Removing the listener first keeps further moves from playing "cover" again.
    dispatcher()->removeEventListenersForTarget(lid);
    lid->setLocalZOrder(0);
    juicer->cover();
    // The lid guide was the last one tickHint gives; the later guides are shown directly by the
    // steps they belong to.
    unschedule("hint");
}

void JuiceMakerGameScene::onReleaseCover(engine::Touch*, engine::Event*) {
    JuicerNode* juicer = getJuicer();
    if (engine::Node* lid = juicer ? juicer->getChildByName("cover") : nullptr)
        lid->runAction(engine::MoveTo::create(0.3f, _lidStart));
    _hintSuppressed = false;
}

void JuiceMakerGameScene::readyToWork() {
    playEffect("sound/closeLid.mp3");
    if (_timeline) _timeline->play("readyAnimation", false);
    if (auto* panel = dynamic_cast<engine::ui::Widget*>(seek("bottomPanel"))) panel->setTouchEnabled(true);
    // Fruits in the juicer are children of its body by now, so this finds only those left on the
    // table.
    for (int tag = 1; tag <= kKinds; ++tag)
        if (engine::Node* fruit = getChildByTag(tag)) fruit->setVisible(false);
    // armSwitch normally waits for the end of "readyAnimation"; with no timeline it has to be
    // called here.
    if (!_timeline) armSwitch();
}

void JuiceMakerGameScene::armSwitch() {
    JuicerNode* juicer = getJuicer();
    if (!juicer) return;
    // Set before the button is looked up, because makeJuice depends on this flag alone. The click
    // listener added below only hides the guide.
    juicer->setBSwitchEnable(true);
    auto* button = dynamic_cast<engine::ui::Button*>(qp::QPUIHelper::getInstance()->seekNodeByName(juicer, "switch"));
    if (!button) return;
    if (auto* guides = dynamic_cast<GameGuideLayer*>(seek("GameGuideLayer")))
        guides->showClickGuide(minigame::worldPosition(button), "clickButtonGuide");
    button->addClickEventListener([this](engine::Ref*) { hideGuide(); });
}

void JuiceMakerGameScene::juicerStartWork() {
    // The whole fruits vanish as the juicer starts; they stay children of its body.
    for (engine::Node* fruit : _fruits) fruit->setVisible(false);
    if (JuicerNode* juicer = getJuicer())
        if (auto* button = dynamic_cast<engine::ui::Button*>(qp::QPUIHelper::getInstance()->seekNodeByName(juicer, "switch")))
            button->setEnabled(false);
    playEffect("sound/Juicer.mp3");
}

// Either way moveCup follows: from the animation's end callback, or directly if there is no such
// animation.
void JuiceMakerGameScene::backAnimation() {
    if (_timeline && _timeline->isAnimationInfoExists("backAnimation"))
        _timeline->play("backAnimation", false);
    else if (JuicerNode* juicer = getJuicer())
        juicer->moveCup();
}

void JuiceMakerGameScene::dropJuiceGuide() {
    hideGuide();
    JuicerNode* juicer = getJuicer();
    if (!juicer) return;
    auto* guides = dynamic_cast<GameGuideLayer*>(seek("GameGuideLayer"));
    engine::Node* grip = qp::QPUIHelper::getInstance()->seekNodeByName(juicer, "zorder1");
    engine::Node* cup = juicer->getChildByName("cup");
    // The guide runs from the grip to a point 75 scaled units above the cup, and is left out if
    // any of the three nodes is absent.
    if (guides && grip && cup)
        guides->showMoveGuide(minigame::worldPosition(grip),
                              minigame::worldPosition(cup) + engine::Vec2(0, 75 * sizeScale), "dropJuiceGuide");
}

void JuiceMakerGameScene::hideGuide() {
    if (auto* guides = dynamic_cast<GameGuideLayer*>(seek("GameGuideLayer"))) guides->hideAll();
}

void JuiceMakerGameScene::showGuide(const std::string& name) {
    if (auto* guides = dynamic_cast<GameGuideLayer*>(seek("GameGuideLayer"))) guides->showClickGuide(engine::Vec2::ZERO, name);
}

void JuiceMakerGameScene::finished() {
    // Only the call that marks the win goes on, so the flag, the sound and the pop aren't
    // repeated.
    if (!markWon()) return;
    WakeUpScene::m_bJuiceComplete = true;
    sparkleAt(getJuicer());
    playEffect("sound/level_completed.mp3");
    if (engine::Node* bar = seek("CommonUILayer")) dispatcher()->removeEventListenersForTarget(bar, false);
    scheduleOnce([this](float dt) { delayPop(dt); }, minigame::kPopDelay, "delayPop");
}

void JuiceMakerGameScene::delayPop(float) { popGame(); }

void JuiceMakerGameScene::onFrameEvent(const engine::layout::FrameEvent& event) {
    // The two factors undo each other: 1.5 times 0.6666667 is 1, so the table and background
    // return to their former size.
    if (event.name == "scaleTable")
        minigame::scaleNodes(this, {"table", "bg"}, 1.5f);
    else if (event.name == "scaleTableBack")
        minigame::scaleNodes(this, {"table", "bg"}, 0.6666667f);
}

// Waits until the countdown has run out, then shows one guide for the current step. From 2 s, with
// ticks of 0.02 s, that takes about 100 ticks.
void JuiceMakerGameScene::tickHint(float dt) {
    if (_hintCountdown > 0) {
        _hintCountdown -= dt;
        return;
    }
    if (_hintSuppressed) return;
    // Set so the guide isn't started anew on each tick; the end of a drag or a correct fruit
    // clears it.
    _hintSuppressed = true;
    hideGuide();
    auto* guides = dynamic_cast<GameGuideLayer*>(seek("GameGuideLayer"));
    if (!guides) return;
    if (_lidStage) {
        JuicerNode* juicer = getJuicer();
        guides->showMoveGuide(minigame::worldPosition(juicer ? juicer->getChildByName("cover") : nullptr),
                              minigame::worldPosition(inJuicer("coverCheckNode")), "coverGuide");
        return;
    }
    // Points to the first unfilled entry. With entry 0 filled, the guide is "selectFruitGuide1",
    // its number counting from 0, unlike the plates.
    int entry = 0;
    while (entry < 3 && _inJuicer[entry]) ++entry;
    if (entry >= 3) return;
    engine::Node* fruit = getChildByTag(_recipe[entry]);
    guides->showMoveGuide(fruit ? convertToWorldSpace(fruit->getPosition()) : engine::Vec2::ZERO,
                          minigame::worldPosition(inJuicer("gz_zzj_4_2")), "selectFruitGuide" + std::to_string(entry));
}
