/*
 * Builds the small games' scenes, pushes them through the white fade and takes them down again. A
 * game's layout becomes a layer in a scene, and that layer sets itself up on its first entry. On
 * the way out _exit moves from Playing to Leaving, with Won between them after a win; markWon and
 * leaveGame need Playing, while popGame also accepts Won. A pop that cannot be made leaves _exit
 * unchanged. The remaining functions convert node positions, draw recipes and look up layout
 * nodes.
 */
#include "GamePlay/MiniGameProtocol.h"

#include <algorithm>

#include "App/BXAD.h"
#include "App/JSBCommonFunctions.h"
#include "Framework/QPUIHelper.h"
#include "UICommon/SceneLayout.h"
#include "UICommon/TransitionFadeWithWhite.h"
#include "UICommon/CommonUILayer.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Actions.h"
#include "engine/core/Clock.h"
#include "engine/core/Director.h"
#include "engine/core/Random.h"
#include "engine/layout/Timeline.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Button.h"

namespace minigame {

std::string layoutPath(const std::string& className) { return std::string(kLayoutFolder) + className + ".csb"; }

engine::Scene* buildGameScene(const std::string& className, bool tagged, engine::Scene* scene) {
    if (!scene) scene = engine::Scene::create();
    engine::Node* layer = scenelayout::loadAtWindowSize(layoutPath(className));
    // The scene comes back without this layer, and pushGameScene refuses a scene that has no
    // children.
    if (!layer) {
        engine::log("mini-game %s: no layout; the scene stays empty", className.c_str());
        return scene;
    }
    // gameLayer finds the layer by this tag, so openMiniGame cannot open a scene built untagged.
    if (tagged)
        scene->addChild(layer, 0, kGameLayerTag);
    else
        scene->addChild(layer, 0);
    return scene;
}

engine::Vec2 worldPosition(engine::Node* node) {
    if (!node) return engine::Vec2::ZERO;
    engine::Node* parent = node->getParent();
    // A node's position is given in its parent's space, so the parent does the conversion; without
    // a parent the position is returned as it is.
    return parent ? parent->convertToWorldSpace(node->getPosition()) : node->getPosition();
}

engine::Rect worldBoundingBox(engine::Node* node) {
    if (!node) return engine::Rect();
    const engine::Size size = node->getContentSize();
    // All four corners are needed because a turn can make any of them the outermost. A 10 by 10
    // node turned by 45 degrees gives a box about 14.14 wide and high.
    const engine::Vec2 corners[4] = {node->convertToWorldSpace(engine::Vec2(0, 0)),
                                     node->convertToWorldSpace(engine::Vec2(size.width, 0)),
                                     node->convertToWorldSpace(engine::Vec2(0, size.height)),
                                     node->convertToWorldSpace(engine::Vec2(size.width, size.height))};
    float left = corners[0].x, right = left, bottom = corners[0].y, top = bottom;
    for (const engine::Vec2& c : corners) {
        left = std::min(left, c.x);
        right = std::max(right, c.x);
        bottom = std::min(bottom, c.y);
        top = std::max(top, c.y);
    }
    return engine::Rect(left, bottom, right - left, top - bottom);
}

// `kinds` must be at least 3: with fewer, the redraw loops can never find enough different values
// and do not end.
void drawRecipe(int kinds, int (&recipe)[3]) {
    const int64_t now = engine::Clock::nowMicroseconds();
    // Seconds and the remaining milliseconds are joined into one count: 5,250,000 microseconds
    // give 5 * 1000 + 250 = 5250. Two calls in the same millisecond with the same `kinds`
    // therefore draw the same recipe.
    engine::Random::srand(static_cast<unsigned>((now / 1000000) * 1000 + (now % 1000000) / 1000));
    // The cast cuts off the fraction: with 5 kinds, a random 0.5 gives 3.5 and so kind 3.
    auto draw = [kinds] { return static_cast<int>(engine::Random::random0To1() * kinds + 1); };
    recipe[0] = draw();
    do recipe[1] = draw();
    while (recipe[1] == recipe[0]);
    do recipe[2] = draw();
    while (recipe[2] == recipe[0] || recipe[2] == recipe[1]);
}

// The factor applies to the current scale, so two finished calls with 1.5 give 2.25 times the
// first size. Names not found are skipped.
void scaleNodes(MiniGameLayer* layer, std::initializer_list<const char*> names, float by) {
    for (const char* name : names)
        if (engine::Node* node = layer->seek(name)) node->runAction(engine::ScaleBy::create(0.5f, by));
}

engine::Node* gameLayer(engine::Scene* scene) { return scene ? scene->getChildByTag(kGameLayerTag) : nullptr; }

bool pushGameScene(engine::Scene* scene) {
    if (!scene || scene->getChildrenCount() == 0) {
        engine::log("mini-game: nothing to push");
        return false;
    }
    // The same call pushes when given a scene and pops when given null, as popGame uses it.
    if (!qp::Singleton<TransitionFadeWithWhite>::getInstance()->pushOrPopScene(scene)) {
        engine::log("mini-game: not opened, a fade runs");
        return false;
    }
    return true;
}

}  // namespace minigame

void MiniGameLayer::onEnter() {
    LXIAPScene::onEnter();
    BXAD::showAD(false, true, 0);
    JSBCommonFunctions::getInstance()->setMopubBanner(false);
    // A layer is entered again when a scene above it pops, so the set-up below is kept to the
    // first entry. The calls above run each time.
    if (!getOnEnterFirstLoad()) return;
    setOnEnterFirstLoad(false);
    onFirstEnter();
}

bool MiniGameLayer::isOnPushedScene() const {
    engine::Director* director = engine::Director::getInstance();
    engine::Scene* scene = getScene();
    // A scene count above 1 means there is a scene underneath to pop back to.
    return scene && director->getRunningScene() == scene && director->getSceneCount() > 1;
}

bool MiniGameLayer::markWon() {
    // Only a game still in play can be won, so a goal reached after the back button changes
    // nothing.
    if (_exit != Exit::Playing) {
        engine::log("mini-game: a win after the game was %s; ignored", _won ? "won" : "left");
        return false;
    }
    _exit = Exit::Won;
    // Kept apart from _exit, which popGame moves on to Leaving. reportCompletion may run after
    // that and still has to know about the win.
    _won = true;
    return true;
}

bool MiniGameLayer::leaveGame() {
    // A won game is refused too, so a tap on back during the wait cannot overtake the timed pop,
    // which calls popGame directly.
    if (_exit != Exit::Playing) {
        engine::log("mini-game: back while the game is %s; ignored", _won ? "won" : "on its way out");
        return false;
    }
    return popGame();
}

bool MiniGameLayer::popGame() {
    if (_exit == Exit::Leaving) {
        engine::log("mini-game: a second pop asked for; ignored");
        return false;
    }
    if (!isOnPushedScene()) {
        engine::Director* director = engine::Director::getInstance();
        if (_returnScene && getScene() && director->getRunningScene() == getScene()) {
            // When the function returns no scene, control falls through to the log line and the
            // game stays where it is.
            if (engine::Scene* back = _returnScene()) {
                _exit = Exit::Leaving;
                director->replaceScene(back);
                return true;
            }
        }
        engine::log("mini-game: its scene was not pushed over another; no pop");
        return false;
    }
    TransitionFadeWithWhite* fade = qp::Singleton<TransitionFadeWithWhite>::getInstance();
    if (fade->isFading()) {
        // Another fade is still on the screen: ask again when it is over.
        _exit = Exit::Leaving;
        // _exit is already Leaving here, so further requests are refused while this waits. The
        // true returned below means the pop is accepted, not made: in the pop-then-report order
        // the completion call comes before the retry.
        schedule(
            [this, fade](float) {
                if (fade->isFading()) return;
                unschedule("retryPop");
                // The stack may have changed during the other fade, so the check is made again.
                // The timer is already stopped, which leaves a single attempt.
                if (isOnPushedScene()) fade->pushOrPopScene(nullptr);
            },
            0.1f, "retryPop");
        return true;
    }
    // A refusal returns before _exit changes, so the game can ask for its pop again later.
    if (!fade->pushOrPopScene(nullptr)) return false;
    _exit = Exit::Leaving;
    return true;
}

engine::Node* MiniGameLayer::seek(const std::string& name) {
    return qp::QPUIHelper::getInstance()->seekNodeByName(this, name);
}

void MiniGameLayer::coverWithBackground(const std::string& name) {
    if (engine::Node* bg = seek(name))
        qp::QPUIHelper::getInstance()->fixNodeWithContentMode(bg, getContentSize(), qp::QPUIHelper::ContentModeFill);
}

CommonUILayer* MiniGameLayer::bindCommonBar() {
    // The cast also gives null when the named node is of another type, so that case is treated
    // like a missing bar.
    auto* bar = dynamic_cast<CommonUILayer*>(seek("CommonUILayer"));
    if (!bar) {
        engine::log("mini-game: the layout has no common bar");
        return nullptr;
    }
    if (engine::ui::Button* next = bar->getNextButton()) next->setVisible(false);
    if (engine::ui::Button* back = bar->getBackButton()) {
        // The sound plays on every tap, even when leaveGame refuses because the game is won or
        // leaving.
        back->addClickEventListener([this](engine::Ref*) {
            engine::AudioEngine::getInstance()->playEffect("sound/touch.mp3");
            leaveGame();
        });
    }
    return bar;
}

engine::ParticleSystem* MiniGameLayer::sparkleAt(engine::Node* node) {
    if (!node) return nullptr;
    engine::ParticleSystem* stars = engine::ParticleSystem::create(minigame::kStarsFile);
    if (!stars) return nullptr;
    stars->setAutoRemoveOnFinish(true);
    const engine::Size size = node->getContentSize();
    // The stars are a child of the node, so the centre is measured in its own space: a 200 by 100
    // node puts them at (100, 50).
    stars->setPosition(engine::Vec2(size.width / 2, size.height / 2));
    node->addChild(stars);
    return stars;
}

void MiniGameNode::onEnter() {
    engine::Node::onEnter();
    if (!getOnEnterFirstLoad()) return;
    setOnEnterFirstLoad(false);
    // Loaded once and then reused by play(). Without a timeline, onFirstEnter still runs.
    _timeline = scenelayout::timeline(layoutFile());
    if (_timeline) runAction(_timeline);
    onFirstEnter();
}

void MiniGameNode::play(const char* animation) {
    // Before the first entry there is no timeline yet, so a call then does nothing.
    if (_timeline) _timeline->play(animation, false);
}
