/*
 * Puts the saved drawing behind the result layer of the layout and turns that layer's three
 * buttons into scene changes or a share. The first onEnter does all the set-up: it loads the
 * picture, finds the layer by name and attaches the click handlers. The layer is opened later, in
 * onEnterTransitionDidFinish. Leaving works on the director's scene stack, where the place that
 * opened the activity is expected directly below this scene.
 */
#include "RestPlace/DoodleDisplayScene.h"

#include "App/GameDataService.h"
#include "Extension/HandBookService.h"
#include "Framework/QPCSLoader.h"
#include "Framework/QPCcsReader.h"
#include "Framework/QPUIHelper.h"
#include "Map/MapScene.h"
#include "RestPlace/DrawScene.h"
#include "UICommon/DisplayUILayer.h"
#include "UICommon/SceneLayout.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Director.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextureCache.h"
#include "engine/ui/Button.h"

QP_CCS_READER(DoodleDisplayScene);

namespace {
constexpr const char* kTouchSound = "sound/touch.mp3";
void touchSound() { engine::AudioEngine::getInstance()->playEffect(kTouchSound); }
}  // namespace

engine::Scene* DoodleDisplayScene::scene() {
    engine::Node* layer = qp::QPCSLoader::createNode(kLayout, engine::Director::getInstance()->getWinSize());
    // The cast tells the helper whether the layout's root really is this class. A null layer also
    // gives false here.
    return scenelayout::namedSceneWith(layer, dynamic_cast<DoodleDisplayScene*>(layer) != nullptr, kLayout, "DoodleDisplayScene", 0, -1);
}

std::string DoodleDisplayScene::picturePath() {
    return engine::FileUtils::getInstance()->getWritablePath() + VemiraDraw::DrawScene::kPictureFile;
}

void DoodleDisplayScene::onEnter() {
    LXIAPScene::onEnter();
    // onEnter runs again when the scene comes back to the top of the stack. Without this guard a
    // second picture and a second set of handlers would be added.
    if (!getOnEnterFirstLoad()) return;
    setOnEnterFirstLoad(false);
    if (engine::Texture2D* texture = engine::TextureCache::getInstance()->addImage(picturePath())) {
        if (engine::Sprite* picture = engine::Sprite::createWithTexture(texture)) {
            // Centred in the scene and added at z -1, so that it is drawn behind the layout's own
            // children. A missing file leaves the result layer working without a picture.
            picture->setPosition(engine::Vec2(getContentSize().width / 2, getContentSize().height / 2));
            addChild(picture, -1);
        }
    } else {
        engine::log("doodle display: no picture at %s", picturePath().c_str());
    }
    auto* result = dynamic_cast<DisplayUILayer*>(qp::Singleton<qp::QPUIHelper>::getInstance()->seekNodeByName(this, "DisplayUILayer"));
    if (!result) {
        engine::log("doodle display: the layout has no DisplayUILayer");
        return;
    }
    if (auto* b = result->getNextButton()) b->addClickEventListener([this](engine::Ref* s) { playNextCallBack(s); });
    if (auto* b = result->getShareButton()) b->addClickEventListener([this](engine::Ref* s) { sharePicture(s); });
    if (auto* b = result->getRestartButton()) b->addClickEventListener([this](engine::Ref* s) { restartCallback(s); });
}

void DoodleDisplayScene::onEnterTransitionDidFinish() {
    engine::Node::onEnterTransitionDidFinish();
    if (auto* result = dynamic_cast<DisplayUILayer*>(qp::Singleton<qp::QPUIHelper>::getInstance()->seekNodeByName(this, "DisplayUILayer")))
        result->showDisplayLayer();
}

void DoodleDisplayScene::playNextCallBack(engine::Ref*) {
    touchSound();
    engine::Director* director = engine::Director::getInstance();
    GameDataService* data = qp::Singleton<GameDataService>::getInstance();
    if (data->isEnterFromHandBook()) {
        // Opened from the collection book: popping uncovers the scene below, and no progress is
        // recorded.
        director->popScene();
        return;
    }
    data->setSubLevelUp(GameDataService::PRK, 2);
    data->setNewMiniGame(GameDataService::PRK, false);
    data->setMainLevelUp(GameDataService::PRK);
    HandBookService* book = qp::Singleton<HandBookService>::getInstance();
    book->setHandBookNodeUnlockAtNo(book->getDataByTitle(kBookTitle).no, true);
    director->popScene();
    // The pop comes first, so replaceScene swaps the place below for the map instead of swapping
    // this scene. If the map can't be made, the pop alone still leads back to that place.
    if (engine::Scene* map = MapScene::scene()) director->replaceScene(map);
}

void DoodleDisplayScene::sharePicture(engine::Ref* sender) {
    touchSound();
    qp::Singleton<qp::QPUIHelper>::getInstance()->shareImage(picturePath(), dynamic_cast<engine::Node*>(sender));
}

void DoodleDisplayScene::restartCallback(engine::Ref*) {
    touchSound();
    // Replacing instead of pushing keeps the stack at the same depth, so a later pop from the new
    // pad's result still finds the place below. If no pad can be made, this scene stays.
    if (engine::Scene* pad = VemiraDraw::DrawScene::scene()) engine::Director::getInstance()->replaceScene(pad);
}
