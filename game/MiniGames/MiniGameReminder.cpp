/*
 * Builds the page shown before a game and swaps it for the game when its button is pressed.
 * scene() assembles the background, the page and a separate top layer, then calls
 * initReminderLayer(), which lays out either free play with the best score or target mode with the
 * opener's node. The button leads to closeReminder(), which waits half a second, and then to
 * closeScene(), which reports the mission and replaces the scene. The top layer and the opener's
 * node are held by references of the page's own, because neither starts as its child.
 */
#include "MiniGames/MiniGameReminder.h"

#include <algorithm>
#include <string>

#include "App/GameAnalyticsService.h"
#include "App/GameApplication.h"
#include "MiniGames/MiniGameImageLabelSprite.h"
#include "MiniGames/MiniGameService.h"
#include "MiniGames/MiniGameUtil.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"

namespace {

std::string common(const std::string& file) { return MiniGameUtil::getUICommonPath(file.c_str()); }

engine::Sprite* commonSprite(const std::string& file) { return MiniGameUtil::createCommonSprite(file); }

}  // namespace

MiniGameReminder* MiniGameReminder::create() {
    return engine::createObject<MiniGameReminder>([&](MiniGameReminder& page) { return page.init(); });
}

// Both may be null: the top layer when the base init fails, the node when none was given or when
// it has already been handed to the page.
MiniGameReminder::~MiniGameReminder() {
    if (_topLayer) _topLayer->release();
    if (_node) _node->release();
}

engine::Scene* MiniGameReminder::scene(int id, bool targetMode, engine::Node* node) {
    auto* scene = engine::Scene::create();
    if (MiniGameBgLayer* bg = MiniGameBgLayer::layerWithFile(common("tsbg.jpg").c_str())) scene->addChild(bg, 0);
    MiniGameReminder* page = create();
    MiniGameService* service = MiniGameService::getInstance();
    service->setGlobleGameId(id);
    // Reads the id back, so the page uses what the service holds rather than the argument.
    page->_gameId = service->getGlobleGameId();
    page->_targetMode = targetMode;
    if (node) {
        // Keeps the caller's node alive until initReminderLayer() gives it a parent, and balances
        // the release there or in the destructor.
        node->retain();
        page->_node = node;
    }
    scene->addChild(page, 1);
    // Both layers must be in the scene before the layout runs, since free play converts a point
    // from one to the other through world space.
    scene->addChild(page->_topLayer, 4);
    page->initReminderLayer();
    return scene;
}

bool MiniGameReminder::init() {
    if (!MiniGameBaseLayer::init()) return false;
    _size = kMiniGameSizeDevice;
    _topLayer = engine::Layer::create();
    // The layer is added to the scene and not to this page, so the page needs its own reference
    // for as long as it uses the pointer.
    _topLayer->retain();
    MiniGameUtil::scaleLayerToMiddleTop(_topLayer, _size);
    scheduleUpdate();
    setTouchEnabled(true);
    return true;
}

void MiniGameReminder::update(float) {}

void MiniGameReminder::initReminderLayer() {
    const float w = _size.width, h = _size.height;

    engine::Sprite* bar = MiniGameUtil::createTopBar("bar1.png", w, h);
    bar->setName("titleBar");
    const engine::Size barSize = bar->getContentSize();
    _topLayer->addChild(bar, 5);

    engine::Sprite* nameBar = commonSprite("gamenamebar.png");
    nameBar->setPosition(engine::Vec2(nameBar->getContentSize().width / 2, barSize.height / 2));
    engine::Sprite* name = commonSprite("name" + std::to_string(_gameId) + ".png");
    name->setPosition(engine::Vec2(nameBar->getContentSize().width / 2, nameBar->getContentSize().height / 2));
    nameBar->addChild(name);
    bar->addChild(nameBar);

    _startButton = MiniGameUtil::createCommonButton("start.png", "start1.png", "startButton",
                                                    [this](engine::Ref* sender) { closeReminder(sender); });
    _startButton->setPosition(engine::Vec2(barSize.width - _startButton->getContentSize().width / 2, barSize.height / 2));
    bar->addChild(_startButton);

    engine::Sprite* board = commonSprite("tsbar.png");
    board->setName("board");
    const engine::Size boardSize = board->getContentSize();
    engine::Sprite* remind = commonSprite("remind" + std::to_string(_gameId) + ".png");
    remind->setPosition(engine::Vec2(boardSize.width / 2, boardSize.height / 2));
    remind->setScale(0.9f);
    board->addChild(remind);
    _topLayer->addChild(board, 0);

    // Target mode shows the board at half size with the opener's node and stops there; the
    // best-score strip belongs to free play.
    if (_targetMode) {
        board->setScale(0.5f);
        board->setPosition(engine::Vec2(w / 2, 0.66f * h));
        engine::Node* node = _node ? _node : engine::Node::create();
        // The 100 ranks the node among the page's children; the top layer, at 4 in the scene
        // against the page's 1, is still drawn above it.
        addChild(node, 100);
        if (_node) {
            // The page is now the parent and keeps the node, so the extra reference goes. Clearing
            // the pointer stops the destructor from releasing it again.
            _node->release();
            _node = nullptr;
        }
        return;
    }

    engine::Sprite* strip = commonSprite("ui_fst.png");
    strip->setName("bestScoreStrip");
    const engine::Size stripSize = strip->getContentSize();
    strip->setPosition(engine::Vec2(boardSize.width / 2, 0.025f * boardSize.height));
    board->addChild(strip);

    if (engine::Label* title = engine::Label::createWithSystemFont("HIGH SCORE\xEF\xBC\x9A", "Helvetica-Bold", 25 * sizeScale)) {
        const float tw = title->getContentSize().width;
        // Fits the words to three quarters of the strip: a label 200 wide on a strip of 400 is
        // scaled by 1.5. An empty label would divide by zero.
        if (tw > 0) title->setScale(0.75f * stripSize.width / tw);
        title->setColor(engine::Color3B(123, 21, 74));
        title->setPosition(engine::Vec2(0.55f * stripSize.width, 0.75f * stripSize.height));
        strip->addChild(title);
    }

    const MiniGameBean game = qp::Singleton<MiniGameData>::getInstance()->getMiniGameByID(_gameId);
    MiniGameImageLabelSprite* best = MiniGameUtil::createDigitLabel("whiteNumber_");
    best->setName("bestScore");
    // The key is the one MiniGameResult::showResult() writes; a game without a record shows 0.
    best->setTextWithSpace(std::to_string(MiniGameService::getIntegerForKey(game.getKey(), 0)).c_str(), 0,
                           kMiniGameImageLabelFile, kMiniGameImageLabelCenter);
    for (engine::Sprite* digit : best->getGlyphs()) digit->setColor(engine::Color3B(221, 0, 109));
    best->setPosition(engine::Vec2(0.5f * stripSize.width, 0.25f * stripSize.height));
    strip->addChild(best);

    // The board hangs below the title bar, shrunk when the window is too short for it and the strip.
    const float pageHeight = engine::Director::getInstance()->getWinSize().height;
    board->setAnchorPoint(engine::Vec2(0.5f, 1.0f));
    // The page and the top layer are scaled differently, so the point goes through world space.
    // With a page 960 high and a bar of 80, the board's top edge is at 960 - 120 = 840 in page
    // coordinates.
    const engine::Vec2 top = _topLayer->convertToNodeSpace(convertToWorldSpace(
        engine::Vec2(w / 2, pageHeight - 1.5f * barSize.height)));
    board->setPosition(top);
    // With 960 for the page, 80 each for bar and strip and a board of 1000, the scale is 800 /
    // 1000 = 0.8. A board that fits is never enlarged.
    if (boardSize.height > 0)
        board->setScale(std::min(1.0f, (pageHeight - barSize.height - stripSize.height) / boardSize.height));
}

void MiniGameReminder::closeReminder(engine::Ref*) {
    if (_startButton) _startButton->setEnabled(false);  // one start per page
    MiniGameUtil::playCommonSound("button.wav");
    // The half second lets the button sound be heard before the scene changes.
    scheduleOnce([this](float dt) { closeScene(dt); }, 0.5f, "closeScene");
}

void MiniGameReminder::closeScene(float) {
    MiniGameService* service = MiniGameService::getInstance();
    auto* analytics = qp::Singleton<GameAnalyticsService>::getInstance();
    if (_targetMode) {
        analytics->onMissionBegin(GAMissionTypeMiniGameTarget, service->getTargetModelLevelString());
    } else {
        const MiniGameBean game = qp::Singleton<MiniGameData>::getInstance()->getMiniGameByID(_gameId);
        analytics->onMissionBegin(GAMissionTypeMiniGameFree, game.getTrackName());
    }
    if (engine::Scene* game = service->createGameScene(_gameId)) {
        // Replacing takes this page off the scene stack, so the popScene() in
        // MiniGameResult::Quit() returns to the page's opener.
        engine::Director::getInstance()->replaceScene(game);
    } else {
        engine::log("MiniGameReminder: game %d has no scene; the page stays", _gameId);
        // Undoes the lock from closeReminder(), so the player can try again instead of being
        // stuck.
        if (_startButton) _startButton->setEnabled(true);
    }
}
