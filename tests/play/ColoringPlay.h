#pragma once
// The coloring book played through the driver: the shelf's book and card, a fill and a stamp on the board,
// the save to the display scene and its next; what the board and the saved picture hold.
#include <memory>
#include <string>

#include "App/GameDataService.h"
#include "Extension/HandBookService.h"
#include "RestPlace/Brush.h"
#include "RestPlace/ColorinBooksScene.h"
#include "RestPlace/ColorinFillScene.h"
#include "RestPlace/ColoringDisplayScene.h"
#include "RestPlace/ResourcesLoader.h"
#include "ScenePlay.h"
#include "engine/core/Director.h"
#include "engine/core/Value.h"
#include "engine/ext/Menu.h"
#include "engine/render/Image.h"
#include "engine/render/Label.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"

namespace coloringplay {

inline GameDataService* gameData() { return qp::Singleton<GameDataService>::getInstance(); }
inline HandBookService* book() { return qp::Singleton<HandBookService>::getInstance(); }
inline const VemiraDraw::Book& bookAt(int place) { return qp::Singleton<VemiraDraw::ResourcesLoader>::getInstance()->getBooks()[size_t(place)]; }

inline engine::RefPtr<engine::Image> adopt(engine::Image* image) {
    engine::RefPtr<engine::Image> held(image);
    if (image) image->release();
    return held;
}

/// The board's node as the save draws it, from the board's own parts.
inline engine::RefPtr<engine::Image> renderBoard(ColorinFillScene* scene) {
    engine::Node* node = scene->getChildByTag(ColorinFillScene::kBoardNodeTag);
    const engine::Vec2 at = node->getPosition();
    node->setPosition(engine::Vec2::ZERO);
    const engine::Size size = scene->getBoard()->getContentSize();
    engine::RefPtr<engine::RenderTexture> rt(engine::RenderTexture::create(int(size.width), int(size.height)));
    rt->beginWithClear(0, 0, 0, 0);
    rt->visitNode(node);
    rt->end();
    node->setPosition(at);
    return adopt(rt->newImage());
}

inline bool samePixels(const engine::Image* a, const engine::Image* b) {
    return a && b && a->getWidth() == b->getWidth() && a->getHeight() == b->getHeight() && a->getDataLen() == b->getDataLen() &&
           std::equal(a->getData(), a->getData() + a->getDataLen(), b->getData());
}

/// The picture sprite of the display scene (the one whose texture came from the writable folder).
inline engine::Sprite* shownPicture(ColoringDisplayScene* display) {
    for (engine::Node* child : display->getChildren())
        if (auto* sprite = dynamic_cast<engine::Sprite*>(child))
            if (sprite->getTexture() && sprite->getTexture()->getPath() == ColoringDisplayScene::picturePath()) return sprite;
    return nullptr;
}

class Coloring : public ScenePlay {
protected:
    void SetUp() override {
        gameData()->setEnterFromHandBook(false);
        launch([] { return engine::Scene::create(); });
    }
    void TearDown() override {
        gameData()->setEnterFromHandBook(false);
        if (driver) {
            engine::Director::getInstance()->popToRootScene();
            driver->step(2);
        }
    }
    int sceneCount() const { return static_cast<int>(engine::Director::getInstance()->getSceneCount()); }
    /// The board's centre in world points.
    engine::Vec2 boardCentre(ColorinFillScene* scene) const {
        ColorinBoard* board = scene->getBoard();
        return board->convertToWorldSpace(engine::Vec2(board->getContentSize().width / 2, board->getContentSize().height / 2));
    }
    /// The shelf's first book opened; its cards are shown once the zoom has ended.
    void openTheFirstBook() {
        ASSERT_TRUE(driver->tap("book1"));
        driver->advance(1.0);
    }
    /// The open book's second card: its coloring scene takes the shelf's place.
    ColorinFillScene* pickTheSecondCard() {
        EXPECT_TRUE(driver->tap("card2"));
        driver->advance(1.0);
        return top<ColorinFillScene>();
    }
    /// A fill at the board's middle.
    void fillTheMiddle(ColorinFillScene* scene) { driver->tap(boardCentre(scene)); }
    /// The stamp tool, and a stamp beside the middle; then the taps' sparkles die away (their systems stay
    /// on the board, empty). Their particles fly at random and the board is drawn with them, so a picture
    /// of the board taken while one still flies depends on what was drawn at random before (another
    /// test's draws, when run in one process).
    void stampBesideTheMiddle(ColorinFillScene* scene) {
        ASSERT_TRUE(driver->tap("stampButton"));
        ASSERT_EQ(scene->getBoard()->getDrawType(), ColorinBoardDrawTypeStamp);
        driver->tap(boardCentre(scene) + engine::Vec2(60, 30));
        driver->advance(0.5);
        for (int frame = 0; frame < 600 && sparkling(scene->getBoard()); ++frame) driver->step(1);
        ASSERT_FALSE(sparkling(scene->getBoard())) << "the sparkles die away within ten seconds";
    }
    static bool sparkling(engine::Node* board) {
        for (engine::Node* child : board->getChildren())
            if (auto* sparkle = dynamic_cast<engine::ParticleSystem*>(child))
                if (sparkle->isActive() || sparkle->getParticleCount() > 0) return true;
        return false;
    }
    /// The display's next, once its buttons have woken.
    void leaveTheDisplay() {
        driver->advance(2.0);
        ASSERT_TRUE(driver->tap("Button_next"));
        driver->step(2);
    }
    /// Taps the save button and lets the picture be written and the display take over.
    ColoringDisplayScene* save() {
        EXPECT_TRUE(driver->tap("saveButton"));
        driver->step(4);
        return top<ColoringDisplayScene>();
    }
    engine::RefPtr<engine::Image> writtenPicture() const {
        auto image = adopt(engine::Image::create());
        image->retain();
        const std::string bytes = driver->readWrittenFile(ColoringDisplayScene::kPictureFile);
        if (bytes.empty() || !image->initWithImageData(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size())) return nullptr;
        return image;
    }
    /// A coloring scene for a card of the book at `place`, running over an empty root.
    ColorinFillScene* colour(int place, int card) {
        engine::Director::getInstance()->pushScene(ColorinFillScene::scene(bookAt(place).cards[size_t(card)]));
        driver->step(2);
        return top<ColorinFillScene>();
    }
};

}  // namespace coloringplay
