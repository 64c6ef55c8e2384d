/*
 * Shows the collection book as a scrolling table and opens an instruction card for a chosen entry.
 * The first entry swaps a layout placeholder for a table that uses this scene as both data source
 * and delegate; the table then asks back for the row count, size and cells, all answered from the
 * book service. A click travels from the row to onButtonTouched(), which finds the entry by the
 * title on screen. Closing waits briefly, then replaces the scene. A flag in the game data marks
 * the visit from entry until that close.
 */
#include "Extension/HandBookScene.h"

#include "App/BXAD.h"
#include "App/GameDataService.h"
#include "App/JSBCommonFunctions.h"
#include "Extension/HandBookService.h"
#include "Framework/QPCSLoader.h"
#include "Framework/QPCcsReader.h"
#include "Framework/QPUIHelper.h"
#include "Map/MapScene.h"
#include "UICommon/CommonInstructionScene.h"
#include "UICommon/SceneLayout.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextureCache.h"
#include "engine/ui/Text.h"

QP_CCS_READER(HandBookScene);

namespace {

HandBookService* book() { return qp::Singleton<HandBookService>::getInstance(); }
GameDataService* gameData() { return qp::Singleton<GameDataService>::getInstance(); }
engine::Node* seek(engine::Node* root, const char* name) {
    return qp::Singleton<qp::QPUIHelper>::getInstance()->seekNodeByName(root, name);
}
// Lets a reused row stop its badge's pulse without touching other actions.
constexpr int kBadgePulseTag = 0x4e4557;  // "NEW"

/// The text a row's title label shows ("" when it is no text).
std::string textOf(engine::Node* node) {
    // The title may be either of two unrelated label classes, so both are tried.
    if (auto* text = dynamic_cast<engine::ui::Text*>(node)) return text->getString();
    if (auto* label = dynamic_cast<engine::Label*>(node)) return label->getString();
    return {};
}

}  // namespace

engine::Scene* HandBookScene::scene() {
    engine::Node* layer =
        qp::QPCSLoader::createNode(kLayoutFile, engine::Director::getInstance()->getWinSize());
    if (layer && !dynamic_cast<HandBookScene*>(layer)) engine::log("HandBookScene: %s is not the book", kLayoutFile);
    return scenelayout::sceneWith(layer);
}

bool HandBookScene::init() { return LXIAPScene::init(); }

engine::layout::ClickCallback HandBookScene::onLocateClickCallback(const std::string& name) {
    return qp::locateClickCallback(this, name, {{"onCloseButton", &HandBookScene::onCloseCallback}});
}

void HandBookScene::onEnter() {
    LXIAPScene::onEnter();
    BXAD::showAD(false, true, 0);
    engine::AudioEngine::getInstance()->setMusicVolume(0.8f);
    if (getOnEnterFirstLoad()) {
        setOnEnterFirstLoad(false);
        // The layout parts are fitted and the table built once; coming back from a card keeps the
        // table and its scroll position.
        if (engine::Node* bg = seek(this, "bg"))
            qp::Singleton<qp::QPUIHelper>::getInstance()->fixNodeWithContentMode(bg, this,
                                                                                qp::QPUIHelper::ContentModeFill);
        engine::Node* container = getChildByTag(kContainerTag);
        engine::Node* placeholder = container ? container->getChildByName("ListView") : nullptr;
        if (!placeholder) {
            engine::log("HandBookScene: no list placeholder \"ListView\" in the container at tag %d", kContainerTag);
        } else {
            const engine::Size size = placeholder->getContentSize();
            // The cell size must be set before reloadData(), which asks cellSizeForTable() for it.
            // The rows share the placeholder's height: 600 points over 4 visible rows, for
            // example, would make each 150 high.
            _cellWidth = size.width;
            _cellHeight = size.height / kVisibleRows;
            _table = engine::ext::TableView::create(this, size);
            if (_table) {
                _table->setPosition(placeholder->getPosition());
                // Moves the table left by half its width, turning a centre x into a left edge: a
                // placeholder at x 400 and 600 wide puts the table at x 100. The y stays as it
                // was.
                _table->setPositionX(placeholder->getPositionX() - size.width * 0.5f);
                _table->setDelegate(this);
                _table->setDirection(engine::ext::ScrollView::Direction::VERTICAL);
                _table->setVerticalFillOrder(engine::ext::TableView::VerticalFillOrder::TOP_DOWN);
                container->addChild(_table, 0, kTableTag);
                _table->reloadData();
            }
            // Comes last because the size and position above are read from the placeholder.
            placeholder->removeFromParent();
        }
    }
    // Set on every entry, not just the first, so the mark holds again after a card has been shown
    // over the book.
    gameData()->setEnterFromHandBook(true);
}

void HandBookScene::onExit() {
    LXIAPScene::onExit();
    // Done on leaving rather than row by row, so an entry scrolled away and back during the visit
    // does not lose its badge through this call.
    book()->cleanAllHandBookNode();
}

ssize_t HandBookScene::numberOfCellsInTableView(engine::ext::TableView*) { return book()->getHandBookDataCount(); }

engine::Size HandBookScene::cellSizeForTable(engine::ext::TableView*) { return engine::Size(_cellWidth, _cellHeight); }

// Fills a recycled row, or a newly loaded one, for the given index. A recycled row still carries
// the badge, picture and lock state of its former entry, so both the badge and the lock state are
// set again whichever way the tests below go.
engine::ext::TableViewCell* HandBookScene::tableCellAtIndex(engine::ext::TableView* table, ssize_t idx) {
    auto* cell = dynamic_cast<HandBookNode*>(table->dequeueCell());
    if (!cell) {
        cell = dynamic_cast<HandBookNode*>(qp::QPCSLoader::createNode(HandBookNode::kLayoutFile));
        if (!cell) {
            engine::log("HandBookScene: the row \"%s\" does not load", HandBookNode::kLayoutFile);
            // A plain empty cell stands in, so the table still receives a valid row.
            return engine::ext::TableViewCell::create();
        }
        // Needed for new rows only; a recycled row keeps its delegate.
        cell->setDelegate(this);
    }

    engine::Node* badge = seek(cell, "new");
    if (badge) {
        // Stopping the pulse can leave the badge at any scale up to 1.2, hence the reset to 1.
        badge->stopActionByTag(kBadgePulseTag);
        badge->setScale(1.0f);
        badge->setVisible(false);
    }
    const HandBookData data = book()->getDataAtIndex(static_cast<int>(idx));
    if (auto* pic = dynamic_cast<engine::Sprite*>(seek(cell, "pic"))) {
        if (engine::Texture2D* texture = engine::TextureCache::getInstance()->addImage(data.icon)) {
            pic->setTexture(texture);
            // The rectangle follows the new texture's full size, as the pictures need not share
            // one size.
            pic->setTextureRect(engine::Rect(engine::Vec2(), texture->getContentSize()));
        }
    }
    scenelayout::setNodeText(seek(cell, "description"), data.title);

    if (book()->isHandBookNodeUnlockAtNo(data.no)) {
        // The badge needs both an unlocked and a dirty entry; a locked one never shows it.
        if (badge && book()->isHandBookNodeAtNoDirty(data.no)) {
            badge->setVisible(true);
            // One cycle lasts 1.4 seconds: 0.2 growing, 0.2 shrinking and 1.0 at rest.
            engine::Action* pulse = engine::RepeatForever::create(
                engine::Sequence::create(engine::ScaleTo::create(0.2f, 1.2f), engine::ScaleTo::create(0.2f, 1.0f),
                                         engine::DelayTime::create(1.0f)));
            pulse->setTag(kBadgePulseTag);
            badge->runAction(pulse);
        }
        cell->setEnable(true);
    } else {
        cell->setEnable(false);
    }
    return cell;
}

void HandBookScene::onButtonTouched(HandBookNode* node) {
    // The row stores no index, so the visible title is the key for both lookups. It must stay
    // exactly the text written in tableCellAtIndex(); shortening or decorating the label would
    // break the match.
    const std::string title = textOf(seek(node, "description"));
    const HandBookData data = book()->getDataByTitle(title);
    engine::Sprite* picture = engine::Sprite::create(data.introResources);
    const NextSceneData next = book()->getNextSceneDataByTitle(title);
    if (engine::Scene* card = CommonInstructionScene::scene(title, picture, next.factory, next.push))
        engine::Director::getInstance()->pushScene(card);
}

void HandBookScene::onCloseCallback(engine::Ref*) {
    // The scene change is left to a timer instead of being made inside the click callback.
    scheduleOnce(engine::scheduleSelector(&HandBookScene::delayCloseCallback), kCloseDelay);
}

void HandBookScene::delayCloseCallback(float) {
    gameData()->setEnterFromHandBook(false);
    engine::Scene* back = nullptr;
    const auto& registry = book()->getSceneFuns();
    auto it = registry.find(HandBookService::kReturnSceneTitle);
    // A registered return scene comes first. A missing entry, an empty factory or a factory that
    // yields null all fall through to the map, so the replacement does not depend on the registry
    // being filled.
    if (it != registry.end() && it->second.factory) back = it->second.factory();
    if (!back) back = MapScene::scene();
    engine::Director::getInstance()->replaceScene(back);
    JSBCommonFunctions::getInstance()->setMopubBanner(true);
}
