/*
 * Runs the morning routine as a chain in which one finished step unlocks the next. The drag tools
 * report to the scene as their delegate: pickTool() zooms the room or opens the juice maker,
 * resetTool() undoes the pick, and toolMatch() plays the step and then calls unlockNextTool(). The
 * torch and the cup leave for pushed puzzle scenes, so their results are read from two static
 * flags in returnEntry() when the scene is entered again. firstEntry() must run first, and
 * initTools() must wait until the girl stands still, since the targets are measured on her. A
 * repeating tick shows a finger guide whenever the idle countdown runs out.
 */
#include "Home/WakeUpScene.h"

#include "App/DressUpDataService.h"
#include "App/GameAnalyticsService.h"
#include "App/GameApplication.h"
#include "App/GameDataService.h"
#include "App/GirlCharactor.h"
#include "Extension/HandBookScene.h"
#include "Extension/HandBookService.h"
#include "Extension/RewardLayouts.h"
#include "Framework/QPCcsReader.h"
#include "GamePlay/JuiceMakerGameScene.h"
#include "GamePlay/PuzzleGames.h"
#include "Map/MapScene.h"
#include "UICommon/CommonUILayer.h"
#include "UICommon/DisplayUILayer.h"
#include "UICommon/GameGuideLayer.h"
#include "UICommon/SceneLayout.h"
#include "UICommon/TransitionFadeWithWhite.h"
#include "WorkPlace/ClinicWorkScene.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListener.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/layout/Timeline.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"

QP_CCS_READER(WakeUpScene);

using engine::Rect;
using engine::Vec2;

// Both flags belong to the class, so they outlive a single scene. firstEntry() has to clear them,
// or a second run would start with the puzzles already counted as solved.
bool WakeUpScene::m_bJuiceComplete = false;
bool WakeUpScene::m_bKeyComplete = false;

namespace {

constexpr const char* kTouchSound = "sound/touch.mp3";
constexpr const char* kReleaseSound = "sound/sub_button.mp3";
constexpr const char* kUnlockEffect = "Particles/ulockEffect.plist";
constexpr const char* kBurstEffect = "Particles/StarsMagic.plist";
constexpr const char* kWardrobe = "WorkBegin";
/// The zoom of a picked brush, comb or cup, and the zoom their targets are measured at.
constexpr float kPickZoom = 1.5f;
constexpr float kTargetZoom = 2.0f;

GameDataService* gameData() { return qp::Singleton<GameDataService>::getInstance(); }
void play(const char* sound) { engine::AudioEngine::getInstance()->playEffect(sound); }

/// A particle effect at `point` of `parent`, gone when it has finished.
void effectAt(engine::Node* parent, const char* file, const Vec2& point) {
    // The point is in the parent's own coordinates, so callers with a world point must convert it
    // first, as playParticle() does. A missing parent or effect file only costs the picture; the
    // step that asked for it goes on.
    if (!parent) return;
    engine::ParticleSystem* effect = engine::ParticleSystem::create(file);
    if (!effect) {
        engine::log("WakeUpScene: no effect %s", file);
        return;
    }
    effect->setPosition(point);
    effect->setAutoRemoveOnFinish(true);
    parent->addChild(effect, 10);
}

/// The comb's strokes through the hair: down-left and back, twice, then down-right and back, twice.
engine::FiniteTimeAction* combStrokes() {
    // Each stroke and its return cancel out, for example (-60, -100) then (60, 100), so the comb
    // ends where it began. Four pairs of 0.4 s and 0.5 s take 3.6 s in all, and that is how long
    // the new hair style waits in toolMatch().
    const float s = sizeScale;
    return engine::Sequence::create(
        {engine::MoveBy::create(0.4f, Vec2(-60 * s, -100 * s)), engine::MoveBy::create(0.5f, Vec2(60 * s, 100 * s)),
         engine::MoveBy::create(0.4f, Vec2(-60 * s, -100 * s)), engine::MoveBy::create(0.5f, Vec2(60 * s, 100 * s)),
         engine::MoveBy::create(0.4f, Vec2(50 * s, -100 * s)), engine::MoveBy::create(0.5f, Vec2(-50 * s, 100 * s)),
         engine::MoveBy::create(0.4f, Vec2(50 * s, -100 * s)), engine::MoveBy::create(0.5f, Vec2(-50 * s, 100 * s))});
}

}  // namespace

engine::Scene* WakeUpScene::scene() { return scenelayout::sceneOfLayout<WakeUpScene>(kLayout, "WakeUpScene"); }

bool WakeUpScene::init() { return LXIAPScene::init(); }

void WakeUpScene::onExit() { LXIAPScene::onExit(); }

// ---- the layout's nodes -----------------------------------------------------------------------------

engine::Node* WakeUpScene::seek(const std::string& name) {
    engine::Node* node = rewards::seek(this, name);
    if (!node) engine::log("WakeUpScene: no \"%s\"", name.c_str());
    return node;
}

DragToRectTool* WakeUpScene::getTool(const std::string& name) const {
    // Gives null before initTools() has run and for a tool whose node is absent from the layout,
    // so callers test the result.
    auto it = _tools.find(name);
    return it == _tools.end() ? nullptr : it->second;
}

engine::Node* WakeUpScene::toolNode(const std::string& name) const {
    // Falls back to a search of the layout when there is no tool object, so positions can be asked
    // for either way. Unlike seek(), a failed search is not logged here.
    DragToRectTool* tool = getTool(name);
    return tool ? tool->getBaseNode() : rewards::seek(const_cast<WakeUpScene*>(this), name);
}

Vec2 WakeUpScene::toolWorld(const std::string& name) const {
    engine::Node* node = toolNode(name);
    if (!node) return Vec2::ZERO;
    return node->getParent() ? node->getParent()->convertToWorldSpace(node->getPosition()) : node->getPosition();
}

Vec2 WakeUpScene::girlPoint(float x, float y) const {
    // The conversion goes through the girl's and the room's present transforms. The same (x, y)
    // therefore gives another world point while she slides in or while the room is zoomed.
    return _girl ? _girl->convertToWorldSpace(Vec2(x, y)) : Vec2(x, y);
}

Rect WakeUpScene::targetOf(int no) {
    const float s = sizeScale;
    // The brush's, comb's and cup's targets are measured on the room zoomed to twice its scale.
    auto zoomed = [this](float x, float y) {
        // The scale is changed only for the length of the conversion, so no frame is drawn with
        // it. It is put back to the resting scale, not to the one found, so a call during a
        // running zoom would make the room jump. initTools() calls this while the room is at rest.
        if (!_panel) return girlPoint(x, y);
        _panel->setScale(kTargetZoom * _panelScale);
        const Vec2 p = girlPoint(x, y);
        _panel->setScale(_panelScale);
        return p;
    };
    switch (no) {
        case Brush: {
            // Brush and cup measure from the same point of the girl but use different boxes. With
            // s = 1 and p = (400, 300), the brush gets x 375 to 425 and y 305 to 355, while the
            // cup gets the same x and y 262.5 to 312.5.
            const Vec2 p = zoomed(0, 62.5f * s);
            return Rect(p.x - 25 * s, p.y + 5 * s, 50 * s, 50 * s);
        }
        case Torch: {
            // The key lies in the room, not on the girl, so its own position is the centre of the
            // target. With no key in the layout the target is an empty rectangle.
            engine::Node* key = seek("key");
            if (!key) return Rect();
            const engine::Size size = key->getContentSize();
            const Vec2 at = key->getParent() ? key->getParent()->convertToWorldSpace(key->getPosition()) : key->getPosition();
            return Rect(at.x - size.width / 2, at.y - size.height / 2, size.width, size.height);
        }
        case Comb: {
            const Vec2 p = zoomed(0, 125 * s);
            return Rect(p.x - 50 * s, p.y - 37.5f * s, 100 * s, 50 * s);
        }
        case Cloth: {
            // The cloth is measured at the resting scale because pickTool() does not zoom the room
            // for it. A change to either place has to be matched in the other.
            const Vec2 p = girlPoint(0, 12.5f * s);
            return Rect(p.x - 30 * s, p.y - 50 * s, 60 * s, 120 * s);
        }
        case Cup: {
            const Vec2 p = zoomed(0, 62.5f * s);
            return Rect(p.x - 25 * s, p.y - 37.5f * s, 50 * s, 50 * s);
        }
        default: return Rect();
    }
}

void WakeUpScene::zoomPanel(float factor, float seconds, float delay) {
    if (!_panel) return;
    // The factor is relative to the layout's own scale, so 1 means back to rest. With a panel
    // scale of 0.8, a factor of 1.5 zooms to 1.2. As the goal is absolute, asking twice for the
    // same factor does not add up.
    engine::FiniteTimeAction* zoom = engine::ScaleTo::create(seconds, factor * _panelScale);
    _panel->runAction(delay > 0 ? engine::Sequence::create(engine::DelayTime::create(delay), zoom)
                                : static_cast<engine::Action*>(zoom));
}

// Only switches the countdown on; the time itself is refilled by showGuideUpdate() during the
// ticks in which it is off. Calling this while it already runs does not start the second again.
void WakeUpScene::countdownOn() { _idleOn = true; }

void WakeUpScene::wearWorkBegin(const std::string& category) {
    if (!_girl) return;
    const auto outfit = qp::Singleton<DressUpDataService>::getInstance()->getUserDressUpItems(kWardrobe);
    auto it = outfit.find(category);
    // A category that the saved outfit lacks leaves the girl in what she is wearing, and the step
    // still goes on.
    if (it != outfit.end())
        _girl->changeDressUpItem(it->second);
    else
        engine::log("WakeUpScene: the \"%s\" outfit has no %s", kWardrobe, category.c_str());
}

void WakeUpScene::afterGirl(const std::string& key, std::function<void()> step) {
    // The wait is read at the moment of the call, so the animation must be started before this is
    // called. Without a girl the wait is 0 and the step still runs, which keeps the chain of tools
    // from stopping. Each use passes a key of its own.
    const float wait = _girl ? _girl->getEndTime() : 0.0f;
    scheduleOnce([step](float) { step(); }, wait, key);
}

// ---- entry ------------------------------------------------------------------------------------------

void WakeUpScene::onEnter() {
    LXIAPScene::onEnter();
    engine::AudioEngine::getInstance()->setMusicVolume(0.3f);
    // A scene is entered again when a puzzle pushed over it is popped. Only the first entry may
    // build the room and reset the run; later ones pick up the result of the puzzle.
    if (getOnEnterFirstLoad()) {
        setOnEnterFirstLoad(false);
        firstEntry();
    } else {
        returnEntry();
    }
}

void WakeUpScene::firstEntry() {
    if (engine::Node* bg = seek("ui_bg_home_1"))
        qp::Singleton<qp::QPUIHelper>::getInstance()->fixNodeWithContentMode(bg, this, qp::QPUIHelper::ContentModeFill);
    if (auto* bar = dynamic_cast<CommonUILayer*>(seek("CommonUILayer"))) {
        if (engine::ui::Button* back = bar->getBackButton())
            back->addClickEventListener([this](engine::Ref* sender) { backCallback(sender); });
        // The player cannot skip ahead with the bar: the routine is finished by the drink, which
        // calls nextCallback() itself.
        if (engine::ui::Button* next = bar->getNextButton()) next->setVisible(false);
    }
    if (auto* result = dynamic_cast<DisplayUILayer*>(seek("DisplayUILayer"))) {
        if (engine::ui::Button* b = result->getNextButton())
            b->addClickEventListener([this](engine::Ref*) {
                play(kTouchSound);
                leave();
            });
        if (engine::ui::Button* b = result->getRestartButton())
            b->addClickEventListener([](engine::Ref*) {
                play(kTouchSound);
                // A restart builds a whole new scene, so its own firstEntry() resets the flags,
                // the counter and the tools.
                engine::Director::getInstance()->replaceScene(WakeUpScene::scene());
            });
        if (engine::ui::Button* b = result->getShareButton())
            b->addClickEventListener([this](engine::Ref* sender) { shareCallback(sender); });
    }
    _timeline = rewards::playTimeline(this, kLayout, "BottomButtonIn", false);

    _panel = seek("BgPanel");
    // Taken before any zoom, as every later zoom is a multiple of this value.
    _panelScale = _panel ? _panel->getScale() : 1.0f;
    _girl = GirlCharactor::createHomeCharactor(0.5f);
    if (_girl && _panel) {
        _panel->addChild(_girl, 0, kGirlTag);
        auto* listener = engine::EventListenerTouchOneByOne::create();
        // The listener claims each touch but does not swallow it, so the tools under the finger
        // still receive it. The logged point is in the girl's own space, the same space that
        // girlPoint() takes.
        listener->setSwallowTouches(false);
        GirlCharactor* girl = _girl;
        listener->onTouchBegan = [girl](engine::Touch* touch, engine::Event*) {
            const Vec2 at = girl->convertToNodeSpace(touch->getLocation());
            engine::log("x:%.2f , y:%.2f", at.x, at.y);
            return true;
        };
        engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, _girl);
    } else {
        // Cleared even if she was created but has no room to stand in, so that every later test of
        // the pointer skips her.
        _girl = nullptr;
        engine::log("WakeUpScene: no girl in \"BgPanel\"");
    }

    // A new run: neither puzzle solved, nor juice made.
    m_bKeyComplete = false;
    _keyPending = true;
    m_bJuiceComplete = false;
    // The countdown is armed already but does not move until initTools() schedules the tick, so
    // the slide-in does not use up the first second.
    _idleOn = true;
    _idleTimer = kIdleSeconds;
    _unlocked = 0;

    // The tools are set up only after the slide, because their targets and guides are measured
    // from where she stands. Set up earlier, they would point at her starting place.
    if (_girl && _panel) {
        const Vec2 arrive(_panel->getContentSize().width / 2, _girl->getPositionY());
        _girl->runAction(engine::Sequence::create(engine::EaseBackOut::create(engine::MoveTo::create(0.5f, arrive)),
                                                  engine::CallFunc::create([this] { initTools(); })));
    } else {
        initTools();
    }
}

void WakeUpScene::returnEntry() {
    DragToRectTool* torch = getTool("torch");
    if (!m_bKeyComplete) {
        // The key puzzle was left unsolved (or another scene came and went first): the torch can go again.
        if (torch) {
            // toolMatch() locked the torch when it reached the key and ignores a locked tool.
            // Without this release the puzzle could not be opened a second time.
            torch->bLocked = false;
            torch->bDragEnded = true;
        }
        countdownOn();
        scheduleOnce(engine::scheduleSelector(&WakeUpScene::delayTorchBack), 0.1f);
    } else if (_keyPending) {
        // The key's success is played once. Later returns, such as the one from the juice maker,
        // find this false and skip the branch, which would otherwise unlock a further tool.
        _keyPending = false;
        if (_girl) _girl->playDressUpAnimation("HomeKey");
        if (engine::Node* key = seek("key")) key->setVisible(false);
        scheduleOnce(engine::scheduleSelector(&WakeUpScene::delayTorchBack), 0.1f);
        // The comb is unlocked here and not in toolMatch(), since only now is it known that the
        // puzzle was solved. The count goes from 2 to 3.
        afterGirl("key", [this] {
            countdownOn();
            unlockNextTool();
            playParticle(targetOf(Cloth).origin);
        });
    }
    if (m_bJuiceComplete) {
        // initTools() made the cup immovable so that a tap could only open the juice maker. With
        // the juice made it can be dragged, and pickTool() then zooms instead of opening the
        // maker.
        if (auto* cup = dynamic_cast<engine::Sprite*>(toolNode("cup"))) cup->setTexture(kFullCup);
        if (DragToRectTool* cup = getTool("cup")) cup->setMovable(true);
        countdownOn();
    }
}

// ---- the tools --------------------------------------------------------------------------------------

void WakeUpScene::initTools() {
    // A second call would wrap the same nodes in new tools and schedule the tick again, so it
    // stops here once tools exist.
    if (!_tools.empty()) return;
    auto* guides = dynamic_cast<GameGuideLayer*>(seek("GameGuideLayer"));
    // The order of this list does not matter: names and numbers both come from the enum, and the
    // unlocking follows kToolOrder.
    for (int no : {Brush, Torch, Comb, Cup, Cloth}) {
        const std::string name = kToolOrder[no - 1];
        engine::Node* node = seek(name);
        DragToRectTool* tool = node ? DragToRectTool::createWithBaseNode(node) : nullptr;
        if (!tool) continue;
        tool->setEndRect(targetOf(no));
        tool->setDelegate(this);
        tool->setNo(no);
        // Every tool starts disabled and grey; unlockNextTool() undoes both for one tool at a
        // time.
        tool->setEnabled(false);
        node->setColor(engine::Color3B(128, 128, 128));
        if (no == Cup) tool->setMovable(false);
        _tools[name] = tool;
    }
    if (guides) {
        const Vec2 mouth = girlPoint(0, 62.5f * sizeScale), hair = girlPoint(0, 125 * sizeScale);
        const Vec2 body = girlPoint(0, 12.5f * sizeScale);
        engine::Node* key = seek("key");
        const Vec2 keyAt = key && key->getParent() ? key->getParent()->convertToWorldSpace(key->getPosition()) : Vec2::ZERO;
        const std::pair<const char*, Vec2> ends[] = {{"brush", mouth}, {"torch", keyAt}, {"comb", hair}, {"cup", mouth}, {"cloth", body}};
        for (const auto& [name, end] : ends) {
            // Each tool registers a drag guide under its name and a tap guide under the name plus
            // "Click", for example "cup" and "cupClick". showMoveGuide() later relies on the end
            // points stored here, so this must come before the first idle tick.
            guides->showMoveGuide(toolWorld(name), end, name);
            guides->showClickGuide(toolWorld(name), std::string(name) + "Click");
        }
        // Registering also shows the guides, so they are all hidden until the countdown asks for
        // one.
        guides->hideAll();
    }
    schedule(engine::scheduleSelector(&WakeUpScene::showGuideUpdate), kIdleTick);
    // Takes the count from 0 to 1 and so enables the brush.
    unlockNextTool();
}

void WakeUpScene::unlockNextTool() {
    // The count is also the number of the tool in use, starting at 1, so the name sits at count
    // minus 1: a count of 3 gives "comb". Past the last tool there is nothing to unlock.
    ++_unlocked;
    if (_unlocked > kTools) return;
    const std::string name = kToolOrder[_unlocked - 1];
    DragToRectTool* tool = getTool(name);
    engine::Node* node = toolNode(name);
    if (!tool || !node) return;
    // The two factors multiply to 1 (1.25 × 0.8), so the pulse leaves the tool at the scale it
    // had.
    node->runAction(engine::Sequence::create(engine::ScaleBy::create(0.3f, 1.25f), engine::ScaleBy::create(0.3f, 0.8f)));
    const engine::Size size = node->getContentSize();
    effectAt(node, kUnlockEffect, Vec2(size.width / 2, size.height / 2));
    node->setColor(engine::Color3B::WHITE);
    tool->setEnabled(true);
}

void WakeUpScene::showGuideUpdate(float dt) {
    if (!_idleOn) {
        // Refilling while the countdown is off gives the next step a full second again, whatever
        // was left of the last one.
        _idleTimer = kIdleSeconds;
        return;
    }
    _idleTimer -= dt;
    if (_idleTimer < 0) {
        // Switched off before the guide is shown, so it appears once and not on every tick. The
        // next countdownOn() arms it again.
        _idleOn = false;
        showMoveGuide();
    }
}

void WakeUpScene::showMoveGuide() {
    hideGuide();
    auto* guides = dynamic_cast<GameGuideLayer*>(rewards::seek(this, "GameGuideLayer"));
    if (!guides || _unlocked < 1 || _unlocked > kTools) return;
    // Until the juice is made the cup cannot be dragged, so the hint is a tap. In every other case
    // the drag guide of the current tool is shown.
    if (_unlocked == kTools && !m_bJuiceComplete) {
        guides->showClickGuide(toolWorld("cup"), "cupClick");
        return;
    }
    const std::string name = kToolOrder[_unlocked - 1];
    guides->showMoveGuide(toolWorld(name), toolWorld(name), name);  // registered: shown at its own points
}

void WakeUpScene::hideGuide() {
    if (auto* guides = dynamic_cast<GameGuideLayer*>(rewards::seek(this, "GameGuideLayer"))) guides->hideAll();
}

void WakeUpScene::showClickGuide() {
    hideGuide();
    auto* guides = dynamic_cast<GameGuideLayer*>(rewards::seek(this, "GameGuideLayer"));
    if (!guides) return;
    for (const char* name : {"brush", "torch", "comb", "cloth", "cup"}) {
        DragToRectTool* tool = getTool(name);
        // Used tools stay locked, so the first unlocked one in this order is the next to use. The
        // torch counts again after an unsolved key puzzle, as returnEntry() releases it.
        if (tool && !tool->bLocked) {
            guides->showClickGuide(toolWorld(name), std::string(name) + "Click");
            return;
        }
    }
}

void WakeUpScene::playParticle(const Vec2& point) {
    // The burst hangs on the scene, not on the room, so the zoom does not move or scale it.
    effectAt(this, kBurstEffect, convertToNodeSpace(point));
    play("sound/good.mp3");
}

void WakeUpScene::delayTorchBack(float) {
    if (DragToRectTool* torch = getTool("torch")) torch->backToOrigin();
    if (engine::Node* torch = toolNode("torch"))
        if (engine::Node* light = torch->getChildByName("light")) light->setVisible(false);
}

void WakeUpScene::pickTool(int no) {
    // While a tool is held no hint may appear. The countdown is armed again by resetTool() or at
    // the end of the step.
    _idleOn = false;
    hideGuide();
    switch (no) {
        case Brush:
        case Comb:
            // Brush, comb and a full cup bring the room closer. The torch and the cloth leave it
            // at rest, in line with how targetOf() measures them.
            zoomPanel(kPickZoom, 0.3f);
            play(kTouchSound);
            break;
        case Torch:
            if (engine::Node* torch = toolNode("torch"))
                if (engine::Node* light = torch->getChildByName("light")) light->setVisible(true);
            play("sound/flashlightSwitch.mp3");
            break;
        case Cloth: play(kTouchSound); break;
        case Cup:
            if (!m_bJuiceComplete) {
                qp::Singleton<TransitionFadeWithWhite>::getInstance()->pushOrPopScene(JuiceMakerGameScene::scene());
            } else {
                zoomPanel(kPickZoom, 0.3f);
                play(kTouchSound);
            }
            break;
        default: break;
    }
}

void WakeUpScene::resetTool(int no, float duration) {
    countdownOn();
    switch (no) {
        case Brush:
        case Comb:
        case Cloth:
        case Cup:
            // The room shrinks over the duration handed in by the tool. For the cloth this changes
            // nothing, as the room was not zoomed.
            zoomPanel(1.0f, duration);
            play(kReleaseSound);
            break;
        case Torch:
            if (engine::Node* torch = toolNode("torch"))
                if (engine::Node* light = torch->getChildByName("light")) light->setVisible(false);
            break;
        default: break;
    }
}

void WakeUpScene::toolMatch(int no) {
    DragToRectTool* tool = no >= 1 && no <= kTools ? getTool(kToolOrder[no - 1]) : nullptr;
    // The lock lets a step run once. A second match during the animation would otherwise unlock
    // two tools for one step.
    if (!tool || tool->bLocked) return;
    tool->bLocked = true;
    engine::Node* node = tool->getBaseNode();
    const Rect target = tool->getEndRect();
    switch (no) {
        case Brush:
            // The tool's picture is hidden while the girl's animation plays, and must be visible
            // again before it travels back to the shelf.
            node->setVisible(false);
            if (_girl) _girl->playDressUpAnimation("HomeBrush");
            play("sound/brushTeeth.mp3");
            afterGirl("brush", [this, tool, node, target] {
                // The zoom back waits 1 s and so outlasts the star burst's start, while the torch
                // is unlocked at once.
                zoomPanel(1.0f, 0.3f, 1.0f);
                node->setVisible(true);
                tool->scaleBackToOrigin();
                playParticle(target.origin);
                countdownOn();
                unlockNextTool();
            });
            break;
        case Torch: {
            // The stop is one key width right of the key's centre and one key height below it. A
            // target at (100, 200) of size 40 by 20 has its centre at (120, 210) and gives (160,
            // 190).
            const Vec2 to(target.origin.x + 1.5f * target.size.width, target.origin.y - 0.5f * target.size.height);
            engine::Node* parent = node->getParent();
            node->runAction(engine::Sequence::create(
                engine::MoveTo::create(0.5f, parent ? parent->convertToNodeSpace(to) : to), engine::CallFunc::create([] {
                    // Nothing is unlocked here. The outcome is read in returnEntry() when the
                    // puzzle is popped.
                    qp::Singleton<TransitionFadeWithWhite>::getInstance()->pushOrPopScene(KeyPuzzleGameScene::scene());
                })));
            break;
        }
        case Comb: {
            const float s = sizeScale;
            // The target is 100 by 50 units, so this start lies 25 units right of and 25 above its
            // centre. The strokes are relative moves and depend on this start.
            const Vec2 at(target.origin.x + 75 * s, target.origin.y + 50 * s);
            node->setPosition(node->getParent() ? node->getParent()->convertToNodeSpace(at) : at);
            play("sound/comb.mp3");
            node->runAction(engine::Sequence::create(combStrokes(), engine::CallFunc::create([this, tool, node, target] {
                // The hair is changed only when the strokes have ended. The next tool and the zoom
                // back follow 1 s later, leaving the new style in close view.
                wearWorkBegin("DressUpTypeHair");
                if (_girl) _girl->playDressUpAnimation("HomeHair");
                node->setVisible(true);
                tool->scaleBackToOrigin();
                playParticle(target.origin);
                runAction(engine::Sequence::create(engine::DelayTime::create(1.0f), engine::CallFunc::create([this] {
                    countdownOn();
                    unlockNextTool();
                    zoomPanel(1.0f, 0.3f);
                })));
            })));
            break;
        }
        case Cloth:
            // The shirt is now on the girl, so unlike the other tools it is not shown again or
            // sent back to the shelf.
            node->setVisible(false);
            if (_girl) {
                _girl->playDressUpAnimation("DressUpTypeShirt");
                wearWorkBegin("DressUpTypeShirt");
            }
            afterGirl("cloth", [this, target] {
                playParticle(target.origin);
                unlockNextTool();
                countdownOn();
            });
            break;
        case Cup:
            node->setVisible(false);
            if (_girl) _girl->playDressUpAnimation("HomeDrink");
            afterGirl("drink", [this, tool, node] {
                zoomPanel(1.0f, 0.3f);
                if (auto* cup = dynamic_cast<engine::Sprite*>(node)) cup->setTexture(kEmptyCup);
                node->setVisible(true);
                tool->scaleBackToOrigin();
                // The cup is the last tool, so the step ends in the finish instead of unlocking
                // another one.
                nextCallback(nullptr);
            });
            break;
        default: break;
    }
}

// ---- the finish and leaving -------------------------------------------------------------------------

void WakeUpScene::nextCallback(engine::Ref*) {
    // The finish raises the day's level and reports the mission, so it must take effect only once
    // per scene.
    if (_finished) return;
    _finished = true;
    _idleOn = false;
    hideGuide();
    if (auto* result = dynamic_cast<DisplayUILayer*>(seek("DisplayUILayer"))) {
        result->setVisible(true);  // the layout keeps it hidden until the routine is done
        result->showDisplayLayer();
    }
    // With the bar goes its back button, which would report the same mission as failed after it
    // was completed.
    if (engine::Node* bar = seek("CommonUILayer")) bar->setVisible(false);
    if (engine::Node* shelf = seek("tools_gjl_1")) shelf->runAction(engine::MoveBy::create(0.5f, Vec2(0, -100 * sizeScale)));
    GameDataService* data = gameData();
    qp::Singleton<GameAnalyticsService>::getInstance()->onMissionCompleted(GAMissionTypeMainGame, data->getCurrentMainGameID());
    HandBookService* book = qp::Singleton<HandBookService>::getInstance();
    // The entry is found by its title, so this text has to match the book's data.
    book->setHandBookNodeUnlockAtNo(book->getDataByTitle("Wake Up").no, true);
    data->setMainLevelUp(GameDataService::HND);
}

void WakeUpScene::leave() {
    // The player goes back to where the routine was opened from: the book or the map.
    engine::Director::getInstance()->replaceScene(gameData()->isEnterFromHandBook() ? HandBookScene::scene()
                                                                                    : MapScene::scene());
}

void WakeUpScene::backCallback(engine::Ref*) {
    play(kTouchSound);
    // Only services are used after the scene change has been asked for, none of this scene's own
    // members. Code added below should keep to that.
    leave();
    qp::Singleton<GameAnalyticsService>::getInstance()->onMissionFailed(GAMissionTypeMainGame,
                                                                        gameData()->getCurrentMainGameID(), "quit");
}

void WakeUpScene::shareCallback(engine::Ref* sender) { ClinicWorkScene::sharePanel(this, sender); }
