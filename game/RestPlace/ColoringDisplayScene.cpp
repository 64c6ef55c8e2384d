/*
 * Shows the finished picture, read from a file in the writable folder, over a background, with
 * buttons to go on, share or start again. The first entry builds the content and connects the
 * buttons, and the result layer is brought up once the transition has ended. Going on pops this
 * scene, while starting again replaces it with a new coloring scene.
 */
#include "RestPlace/ColoringDisplayScene.h"

#include "App/BXAD.h"
#include "App/GameDataService.h"
#include "Extension/HandBookService.h"
#include "Framework/QPCcsReader.h"
#include "Framework/QPUIHelper.h"
#include "RestPlace/ColorinBooksScene.h"
#include "UICommon/DisplayUILayer.h"
#include "UICommon/SceneLayout.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Director.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextureCache.h"
#include "engine/ui/Button.h"

QP_CCS_READER(ColoringDisplayScene);

using namespace engine;

namespace {
constexpr const char* kTouchSound = "sound/touch.mp3";
constexpr const char* kBookTitle = "Coloring Book";
void touchSound() { AudioEngine::getInstance()->playEffect(kTouchSound); }
// Searches the tree by name on each call. The result is null when the node is absent or of another
// type, so both callers test it.
DisplayUILayer* resultLayer(Node* root) {
    return dynamic_cast<DisplayUILayer*>(qp::Singleton<qp::QPUIHelper>::getInstance()->seekNodeByName(root, "DisplayUILayer"));
}
}  // namespace

Scene* ColoringDisplayScene::scene() { return scenelayout::sceneOfLayout<ColoringDisplayScene>(kLayout, "ColoringDisplayScene"); }

std::string ColoringDisplayScene::picturePath() { return FileUtils::getInstance()->getWritablePath() + kPictureFile; }

void ColoringDisplayScene::onEnter() {
    LXIAPScene::onEnter();
    BXAD::showAD(false, true, 0);
    // onEnter() can run again when the scene comes back to the front; the flag keeps the pictures
    // and listeners from being added twice. The call to BXAD above it runs on every entry.
    if (!getOnEnterFirstLoad()) return;
    setOnEnterFirstLoad(false);
    const Size win = Director::getInstance()->getWinSize();
    if (Sprite* background = Sprite::create("coloring/ui/draw_dbmb.png")) {
        background->setPosition(Vec2(win.width / 2, win.height / 2));
        // Fitted to the scene's width, with the height in proportion: a picture 640 wide in a
        // scene 960 wide gets scale 1.5.
        if (background->getContentSize().width > 0) background->setScale(getContentSize().width / background->getContentSize().width);
        addChild(background, -1);
    }
    // The picture was just written again under the same name: a texture kept from an earlier picture
    // must not stand in for it.
    const std::string path = picturePath();
    TextureCache* textures = TextureCache::getInstance();
    textures->removeTextureForKey(path);
    if (Texture2D* texture = textures->addImage(path)) {
        Sprite* picture = Sprite::createWithTexture(texture);
        picture->setPosition(Vec2(getContentSize().width / 2, getContentSize().height / 2));
        // Same z as the background, so the order of adding puts the picture on top.
        addChild(picture, -1);
    } else {
        engine::log("coloring display: no picture at %s", path.c_str());
    }
    if (DisplayUILayer* result = resultLayer(this)) {
        if (ui::Button* next = result->getNextButton()) next->addClickEventListener([this](Ref* s) { playNextCallBack(s); });
        if (ui::Button* share = result->getShareButton()) share->addClickEventListener([this](Ref* s) { sharePicture(s); });
        if (ui::Button* restart = result->getRestartButton()) restart->addClickEventListener([this](Ref* s) { restartCallback(s); });
    }
}

void ColoringDisplayScene::onEnterTransitionDidFinish() {
    LXIAPScene::onEnterTransitionDidFinish();
    if (DisplayUILayer* result = resultLayer(this)) result->showDisplayLayer();
}

void ColoringDisplayScene::playNextCallBack(Ref*) {
    touchSound();
    GameDataService* data = qp::Singleton<GameDataService>::getInstance();
    // Progress and the handbook entry are updated only when the player did not come from the
    // handbook. The entry's number is looked up by its title, so kBookTitle has to match the
    // handbook's data.
    if (!data->isEnterFromHandBook()) {
        data->setSubLevelUp(GameDataService::PRK, 1);
        HandBookService* book = qp::Singleton<HandBookService>::getInstance();
        book->setHandBookNodeUnlockAtNo(book->getDataByTitle(kBookTitle).no, true);
    }
    Director::getInstance()->popScene();
}

void ColoringDisplayScene::sharePicture(Ref* sender) {
    touchSound();
    // Shares the saved file, not a capture of the screen, so background and buttons are not in it.
    qp::Singleton<qp::QPUIHelper>::getInstance()->shareImage(picturePath(), dynamic_cast<Node*>(sender));
}

void ColoringDisplayScene::restartCallback(Ref*) {
    touchSound();
    // Replacing keeps the scene below on the stack, so a later pop still returns there. No
    // progress is recorded on this path.
    Director::getInstance()->replaceScene(ColorinBooksScene::scene());
}
