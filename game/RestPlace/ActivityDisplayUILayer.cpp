/*
 * Carries the player on from a finished rest-place activity. The shared base turns button names
 * into handlers, and those handlers call hooks that the three concrete layers fill in. Next either
 * returns to the collection book or unlocks the activity's entry and calls advance, and in both
 * cases ends with afterNext. Progress is written to the GameDataService singleton, so nothing is
 * stored in the layers here.
 */
#include "RestPlace/ActivityDisplayUILayer.h"

#include "App/GameAnalyticsService.h"
#include "App/GameDataService.h"
#include "App/MakeupDataService.h"
#include "Extension/HandBookScene.h"
#include "Extension/HandBookService.h"
#include "Framework/QPCcsReader.h"
#include "Map/MapScene.h"
#include "RestPlace/DressUpScene.h"
#include "RestPlace/MakeupScene.h"
#include "RestPlace/PhotoScene.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Director.h"

QP_CCS_READER(DressupDisplayUILayer);
QP_CCS_READER(MakeupDisplayUILayer);
QP_CCS_READER(PhotoDisplayUILayer);

namespace {

constexpr const char* kTouchSound = "sound/touch.mp3";

GameDataService* gameData() { return qp::Singleton<GameDataService>::getInstance(); }
void replaceWith(engine::Scene* scene) {
    // A null scene leaves the current one running, so a caller may pass on a failed creation
    // unchecked.
    if (scene) engine::Director::getInstance()->replaceScene(scene);
}

}  // namespace

engine::layout::ClickCallback ActivityDisplayUILayer::onLocateClickCallback(const std::string& name) {
    if (name == "nextCallback") return [this](engine::Ref* sender) { nextCallback(sender); };
    if (name == "restartCallback") return [this](engine::Ref* sender) { restartCallback(sender); };
    // Just these two names reach DisplayUILayer. A name not listed in this method gets an empty
    // callback, so another button handled by the base needs its name added here.
    if (name == "moreCallback" || name == "tkvomoCallback") return DisplayUILayer::onLocateClickCallback(name);
    return {};
}

void ActivityDisplayUILayer::nextCallback(engine::Ref*) {
    engine::AudioEngine::getInstance()->playEffect(kTouchSound);
    if (gameData()->isEnterFromHandBook()) {
        replaceWith(HandBookScene::scene());
    } else {
        HandBookService* book = qp::Singleton<HandBookService>::getInstance();
        // The entry's number is looked up by title, so the string a subclass returns from
        // bookTitle() has to match the book's own title.
        book->setHandBookNodeUnlockAtNo(book->getDataByTitle(bookTitle()).no, true);
        advance();
    }
    afterNext();
}

void ActivityDisplayUILayer::restartCallback(engine::Ref*) {
    engine::AudioEngine::getInstance()->playEffect(kTouchSound);
    replaceWith(restartScene());
}

engine::Scene* DressupDisplayUILayer::restartScene() const { return DressUpScene::scene(); }

void DressupDisplayUILayer::advance() {
    GameDataService* data = gameData();
    // The levels are written before MapScene::scene() is called, so a map that reads them while it
    // is built already sees the new progress.
    data->setSubLevelUp(GameDataService::SHP, 1);
    data->setNewMiniGame(GameDataService::SHP, false);
    data->setMainLevelUp(GameDataService::SHP);
    replaceWith(MapScene::scene());
}

engine::Scene* MakeupDisplayUILayer::restartScene() const { return MakeupScene::scene(); }

void MakeupDisplayUILayer::advance() {
    GameDataService* data = gameData();
    data->setSubLevelUp(GameDataService::SHP, 0);
    data->setNewMiniGame(GameDataService::SHP, true);
    // With no registered creator the progress above is still written, but no scene change follows.
    // The main level is left alone here.
    if (sceneFactory next = qp::Singleton<MakeupDataService>::getInstance()->getNextSceneCreator()) replaceWith(next());
}

engine::Scene* PhotoDisplayUILayer::restartScene() const { return PhotoScene::scene(); }

void PhotoDisplayUILayer::advance() {
    replaceWith(MapScene::scene());
    gameData()->setMainLevelUp(GameDataService::PHS);
}

void PhotoDisplayUILayer::afterNext() {
    qp::Singleton<GameAnalyticsService>::getInstance()->onMissionCompleted(GAMissionTypeMainGame,
                                                                           gameData()->getCurrentMainGameID());
}
