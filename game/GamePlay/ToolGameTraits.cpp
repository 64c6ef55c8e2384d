/*
 * Gives the tool games their shared entry, idle guide, eye movement and small picture and sound
 * helpers. A game calls enterToolGame() first, then scheduleGuideUpdate(), whose tick feeds the
 * hint countdown; when that runs out, the virtual showMoveGuide() is called. The eyes need
 * findEyes() before moveEyes() or resetEyes() has an effect.
 */
#include "GamePlay/ToolGameTraits.h"

#include <cmath>

#include "App/GameApplication.h"
#include "UICommon/DisplayUILayer.h"
#include "UICommon/GameGuideLayer.h"
#include "UICommon/SceneLayout.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Animation.h"
#include "engine/layout/Timeline.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/TextureCache.h"

void ToolGameLayer::enterToolGame(const std::string& className, const std::string& entryAnimation,
                                  std::function<void()> entered) {
    coverWithBackground("bg");
    _timeline = scenelayout::timeline(minigame::layoutPath(className));
    if (_timeline) {
        runAction(_timeline);
        // Registered before play() so that the end of the entry animation cannot be missed.
        if (entered) _timeline->setAnimationEndCallFunc(entryAnimation, entered);
        _timeline->play(entryAnimation, false);
    }
    bindCommonBar();
    // Without a timeline there is no end to wait for; `entered` then runs last, once the bar is
    // bound.
    if (!_timeline && entered) entered();
}

void ToolGameLayer::setBackground(const std::string& picture) {
    if (auto* bg = dynamic_cast<engine::Sprite*>(seek("bg"))) bg->setTexture(picture);
    coverWithBackground("bg");
}

void ToolGameLayer::findEyes(const std::string& name) {
    _eyes = seek(name);
    // Home is wherever the node stands at this moment, so the call belongs before the first
    // moveEyes().
    if (_eyes) _eyesHome = _eyes->getPosition();
}

void ToolGameLayer::scheduleGuideUpdate() {
    schedule([this](float dt) { showGuideUpdate(dt); }, kTick, "showGuideUpdate");
}

GameGuideLayer* ToolGameLayer::getGuides() { return dynamic_cast<GameGuideLayer*>(seek("GameGuideLayer")); }

void ToolGameLayer::showGuideUpdate(float dt) {
    if (_hint.tick(dt)) showMoveGuide();
}

void ToolGameLayer::showMoveGuide() { hideGuide(); }

void ToolGameLayer::hideGuide() {
    if (GameGuideLayer* guides = getGuides()) guides->hideAll();
}

void ToolGameLayer::backCallback(engine::Ref*) { leaveGame(); }

void ToolGameLayer::nextCallback(engine::Ref*) {
    if (auto* result = dynamic_cast<DisplayUILayer*>(seek("DisplayUILayer"))) result->showDisplayLayer();
    if (engine::Node* bar = seek("CommonUILayer")) bar->setVisible(false);
}

void ToolGameLayer::playParticle(engine::Node* node) { sparkleAt(node); }

void ToolGameLayer::moveEyes(const engine::Vec2& worldPoint) {
    if (!_eyes || !_eyes->getParent()) return;
    const engine::Vec2 point = _eyes->getParent()->convertToNodeSpace(worldPoint);
    const engine::Vec2 away = point - _eyesHome;
    const float length = std::sqrt(away.x * away.x + away.y * away.y);
    // A point exactly on home has no direction, and the division below would be by zero.
    if (length <= 0) {
        _eyes->setPosition(_eyesHome);
        return;
    }
    // The eyes shift by the same distance however far the tool is: for a point (30, 40) from home
    // the length is 50, reach is 0.2 at sizeScale 1, and the shift is (6, 8).
    const float reach = kEyeReach * sizeScale / length;
    _eyes->setPosition(_eyesHome + engine::Vec2(away.x * reach, away.y * reach));
}

void ToolGameLayer::resetEyes() {
    if (_eyes) _eyes->setPosition(_eyesHome);
}

engine::Animation* ToolGameLayer::pictureAnimation(const std::vector<std::string>& files, float seconds, bool restore) {
    engine::Animation* animation = engine::Animation::create();
    animation->setDelayPerUnit(seconds);
    animation->setRestoreOriginalFrame(restore);
    for (const std::string& file : files) {
        engine::Texture2D* texture = engine::TextureCache::getInstance()->addImage(file);
        // An unreadable picture is left out and shortens the animation by one frame; with no frame
        // left the result is null, which callers must check.
        if (!texture) continue;
        animation->addFrame(
            engine::SpriteFrame::createWithTexture(texture, engine::Rect(engine::Vec2(0, 0), texture->getContentSize())));
    }
    return animation->getFrames().empty() ? nullptr : animation;
}

unsigned ToolGameLayer::playEffect(const std::string& file, bool loop) {
    return engine::AudioEngine::getInstance()->playEffect(file, loop, 1.0f, 0.0f, 1.0f);
}
