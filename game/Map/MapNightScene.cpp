/*
 * Runs the night as a one-way chain of two entry hooks. On the first entry the background is
 * scaled to cover the layer; once the transition into the scene has ended, it pans, and the end of
 * the pan replaces the scene with a faded-in town map.
 */
#include "Map/MapNightScene.h"

#include <algorithm>

#include "Extension/RewardLayouts.h"
#include "Framework/QPCSLoader.h"
#include "Framework/QPCcsReader.h"
#include "Map/MapScene.h"
#include "UICommon/SceneLayout.h"
#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transition.h"

QP_CCS_READER(MapNightScene);

engine::Scene* MapNightScene::scene() { return scenelayout::sceneOfLayout<MapNightScene>(kLayout, "MapNightScene"); }

bool MapNightScene::init() { return LXIAPScene::init(); }

float MapNightScene::coverScale(const engine::Size& layer, const engine::Size& picture) {
    if (picture.width <= 0 || picture.height <= 0) return 1.0f;
    // The larger ratio wins: a 1000 x 600 layer and a 500 x 700 picture give max(2, 840 / 700 =
    // 1.2) = 2.
    return std::max(layer.width / picture.width, layer.height * kHeightScreens / picture.height);
}

void MapNightScene::onEnter() {
    LXIAPScene::onEnter();
    if (!getOnEnterFirstLoad()) return;
    setOnEnterFirstLoad(false);
    if (engine::Node* bg = rewards::seek(this, "bg"))
        bg->setScale(coverScale(getContentSize(), bg->getContentSize()));
    else
        engine::log("MapNightScene: no \"bg\"");
}

void MapNightScene::onEnterTransitionDidFinish() {
    LXIAPScene::onEnterTransitionDidFinish();
    engine::Node* bg = rewards::seek(this, "bg");
    // The map scene is built when this action runs, not when it is created. With no picture the
    // action runs on the scene itself, so the night still ends.
    auto* toMap = engine::CallFunc::create([] {
        engine::Director::getInstance()->replaceScene(engine::TransitionFade::create(kFadeSeconds, MapScene::scene()));
    });
    if (!bg) {
        runAction(toMap);
        return;
    }
    const float width = engine::Director::getInstance()->getWinSize().width;
    bg->runAction(engine::Sequence::create(
        engine::MoveTo::create(kPanSeconds, engine::Vec2(width * 0.5f, bg->getContentSize().height)), toMap));
}
