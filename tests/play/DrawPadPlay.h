#pragma once
// The drawing pad played through the driver: opened from the park's doodle room, a stroke, a stamp and a
// background chosen in their menus, saved to the display scene.
#include <functional>
#include <string>

#include "App/GameDataService.h"
#include "Extension/HandBookService.h"
#include "Framework/KMPopLayer.h"
#include "Map/ParkScene.h"
#include "MiniGames/MiniGameData.h"
#include "MiniGames/MiniGameService.h"
#include "RestPlace/DoodleDisplayScene.h"
#include "RestPlace/DrawMenus.h"
#include "RestPlace/DrawPenCanvas.h"
#include "RestPlace/DrawScene.h"
#include "RestPlace/DrawTopBar.h"
#include "RestPlace/ResourcesLoader.h"
#include "PlaceScenePlay.h"
#include "UICommon/CommonInstructionScene.h"
#include "engine/core/Director.h"
#include "engine/render/Sprite.h"

class DrawPad : public PlaceScenePlay {
protected:
    using DrawScene = VemiraDraw::DrawScene;

    /// The park at its doodle room (sub-level 2, open); the room's card played: the pad runs over the park.
    DrawScene* openPadFromThePark() {
        gameData()->setMainLevel(GameDataService::PRK);
        gameData()->setCurrentPlace(GameDataService::PRK);
        gameData()->setSubLevel(GameDataService::PRK, 2);
        gameData()->setSubLevelUnlock(GameDataService::PRK, true);
        gameData()->setNewMiniGame(GameDataService::PRK, false);
        engine::Director* director = engine::Director::getInstance();
        director->popToRootScene();
        director->replaceScene(ParkScene::scene());
        driver->step(2);
        if (!driver->tap("doodleroomButton")) return nullptr;
        driver->advance(1.0);
        if (!driver->tap("doodleRoomIntoButton")) return nullptr;
        driver->step(2);
        if (!top<CommonInstructionScene>()) return nullptr;
        driver->advance(1.0);
        if (!driver->tap("Button_play")) return nullptr;
        driver->advance(1.0);
        return top<DrawScene>();
    }
    /// A tap at the middle of a node.
    void tapNode(engine::Node* node) {
        ASSERT_NE(node, nullptr);
        const engine::Size s = node->getContentSize();
        const engine::Vec2 p = node->convertToWorldSpace(engine::Vec2(s.width / 2, s.height / 2));
        driver->touchDown(p);
        driver->step();
        driver->touchUp(p);
        driver->step();
    }
    template <class Menu>
    Menu* openMenu(DrawScene* pad, engine::ext::ControlButton* button) {
        tapNode(button);
        driver->advance(1.0);
        auto* pop = pad->getCurrentPopLayer();
        return pop ? dynamic_cast<Menu*>(pop->getSubNode()) : nullptr;
    }
    /// A stroke across the pad with the pen it has.
    void drawAStroke() { driver->drag(engine::Vec2(40, 100), engine::Vec2(260, 300), 0.3); }
    /// Stamp `index` picked in the stamps menu (`whileOpen` sees the menu first), then one stamp in the middle
    /// of the canvas.
    void stampFromTheMenu(DrawScene* pad, size_t index, const std::function<void(DrawStampsMenu*)>& whileOpen = [](DrawStampsMenu*) {}) {
        auto* stamps = openMenu<DrawStampsMenu>(pad, pad->getDrawTopBar()->getStampButton());
        ASSERT_NE(stamps, nullptr);
        whileOpen(stamps);
        tapNode(stamps->getDrawStampsListLayer()->getAllButtons().at(index));
        driver->advance(1.0);
        ASSERT_EQ(pad->getDrawPenCanvas()->getBrush()->getBrushType(), VemiraDraw::BrushTypeStamp);
        tapNode(pad->getDrawPenCanvas());
    }
    /// The backgrounds menu's second tab and its picture `index` (`onTheTab` sees the menu once the tab is
    /// shown); the menu closes.
    void chooseABackground(DrawScene* pad, size_t index,
                           const std::function<void(DrawBackgroundsMenu*)>& onTheTab = [](DrawBackgroundsMenu*) {}) {
        auto* backgrounds = openMenu<DrawBackgroundsMenu>(pad, pad->getDrawTopBar()->getBackgroundButton());
        ASSERT_NE(backgrounds, nullptr);
        tapNode(backgrounds->getBgTypeSegmentedControl()->getImageButton());
        onTheTab(backgrounds);
        tapNode(backgrounds->getDrawBackgroundListLayer()->getAllButtons().at(index));
        driver->advance(1.0);
    }
    /// The bar's save: the picture is written and the display takes the pad's place.
    void saveToTheDisplay(DrawScene* pad) {
        tapNode(pad->getDrawTopBar()->getSaveButton());
        driver->advance(1.0);
    }
    int sceneCount() const { return static_cast<int>(engine::Director::getInstance()->getSceneCount()); }
};
