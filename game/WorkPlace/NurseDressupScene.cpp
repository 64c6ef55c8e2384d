/*
 * Runs a dressing game in a fixed order: comb the hair, choose a shirt, choose a hat. The tools
 * are made only after the girl's entrance, because their target areas are measured from where she
 * stands. A matched tool ends in dressUp(), which changes her look, stores the choice and, after
 * her animation, calls a continuation that brings out the next items and moves guideStep on. The
 * hat leads to the result layer, and nextCallback() records the progress and opens the following
 * scene.
 */
#include "WorkPlace/NurseDressupScene.h"

#include "App/DressUpDataService.h"
#include "App/GameAnalyticsService.h"
#include "App/GameApplication.h"
#include "App/GameDataService.h"
#include "App/GirlCharactor.h"
#include "Extension/HandBookScene.h"
#include "Extension/HandBookService.h"
#include "Framework/QPCcsReader.h"
#include "UICommon/CommonUILayer.h"
#include "UICommon/DisplayUILayer.h"
#include "UICommon/GameGuideLayer.h"
#include "WorkPlace/WorkPlaceMapScene.h"
#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/Layer.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/layout/Timeline.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Button.h"

QP_CCS_READER(NurseDressupScene);

namespace {
GameDataService* gameData() { return qp::Singleton<GameDataService>::getInstance(); }
}  // namespace

engine::Scene* NurseDressupScene::scene() { return sceneOf<NurseDressupScene>(kLayout); }

const ClinicWorkScene::Frame& NurseDressupScene::frame() const {
    // Built on the first call and shared from then on, so the returned reference stays valid.
    static const Frame f = roomFrame(kLayout, "qt_bg_3_1", "ui_table", kIdleSeconds);
    return f;
}

engine::Node* NurseDressupScene::item(int tag) {
    engine::Node* table = find("ui_table");
    // One number is the child's tag on the table, the tool's number, its index in `tools` and the
    // suffix of its guide's name, so the four have to stay in step.
    return table ? table->getChildByTag(tag) : nullptr;
}

// ---- first entry -----------------------------------------------------------------------------------

void NurseDressupScene::onFirstEntry() {
    visibleSize = engine::Director::getInstance()->getVisibleSize();
    bgPanel = find("BgPanel");
    // Each zoom is a multiple of this starting scale, and it is the value the panel returns to.
    bgScale = bgPanel ? bgPanel->getScale() : 1.0f;
    commonBar = dynamic_cast<CommonUILayer*>(find("CommonUILayer"));
    if (commonBar)
        if (engine::ui::Button* next = commonBar->getNextButton())
            next->addClickEventListener([this](engine::Ref* sender) { doneCallback(sender); });

    girl = GirlCharactor::createNewWorkPlaceCharactor(0.6f);
    if (girl && bgPanel) {
        bgPanel->addChild(girl);
        girl->runAction(engine::Sequence::create(
            engine::EaseBackOut::create(engine::MoveBy::create(0.4f, engine::Vec2(-visibleSize.width, 0))),
            engine::CallFunc::create([this] {
                // Has to be set first, since initTools() returns at once while it is false.
                girlIn = true;
                initTools();
            })));
    } else {
        engine::log("NurseDressupScene: %s", girl ? "no \"BgPanel\"" : "the girl did not load");
        // A girl who could not be placed on the panel is dropped, so the checks for `girl` further
        // on skip tools, guides and matches.
        girl = nullptr;
    }
    if (sceneTimeline) sceneTimeline->play("combShow", false);
    guideStep = kComb;
}

void NurseDressupScene::initTools() {
    if (!girlIn || !tools.empty() || !girl) return;  // after her entrance, once
    const float s = sizeScale;
    // Alpha 0 keeps the area unseen; it is there for its position and size.
    headArea = engine::LayerColor::create(engine::Color4B(100, 100, 100, 0), 100 * s, 50 * s);
    headArea->setPosition(engine::Vec2(-37.5f * s, 140 * s));
    headArea->setName("headArea");  // the comb's and the caps' target, by name for scripts
    girl->addChild(headArea);

    // Filled with nulls first, so an item missing from the table leaves a gap and the others keep
    // their index.
    tools.assign(kItems, nullptr);
    for (int i = 0; i < kItems; ++i) {
        engine::Node* base = item(i);
        DragToRectTool* tool = base ? DragToRectTool::createWithBaseNode(base) : nullptr;
        if (!tool) {
            engine::log("NurseDressupScene: no item tagged %d on \"ui_table\"", i);
            continue;
        }
        tool->setDelegate(this);
        tool->setNo(i);
        if (i == kComb) {
            // The comb's target is the head as seen at twice the scale.
            if (bgPanel) bgPanel->setScale(2 * bgScale);
            tool->setEndRect(DragToRectTool::getWorldBoundingBox(headArea));
            if (bgPanel) bgPanel->setScale(bgScale);
        } else if (i < kFirstHat) {
            const engine::Vec2 p = girl->convertToWorldSpace(engine::Vec2(0, 240 * s));
            // A tall, narrow area measured down from a point above her origin. With a size scale
            // of 1 and that point at (500, 600), it spans x 470 to 530 and y 250 to 370.
            tool->setEndRect(engine::Rect(p.x - 30 * s, p.y - 350 * s, 60 * s, 120 * s));
        } else {
            tool->setEndRect(DragToRectTool::getWorldBoundingBox(headArea));
        }
        tools[static_cast<size_t>(i)] = tool;
    }
    // Comes last because the guides end at the head area made above.
    initGuide();
}

// ---- the hints -------------------------------------------------------------------------------------

engine::Vec2 NurseDressupScene::guideEnd(int tool) const {
    if (tool >= kFirstShirt && tool < kFirstHat) return girl->convertToWorldSpace(engine::Vec2(0, 50 * sizeScale));
    const engine::Vec2 head = headArea->getPosition();
    const engine::Size size = headArea->getContentSize();
    // Comb and hats point at the left part of the head area: with a size scale of 1 that is x
    // -37.5 + 20 = -17.5 and y 140 + 25 = 165 in the girl's own space.
    return girl->convertToWorldSpace(engine::Vec2(head.x + 0.2f * size.width, head.y + 0.5f * size.height));
}

void NurseDressupScene::initGuide() {
    if (!_guides) _guides = dynamic_cast<GameGuideLayer*>(find("GameGuideLayer"));
    if (!_guides || !girl || !headArea) return;
    for (int i = 0; i < kItems; ++i)
        if (engine::Node* base = item(i))
            _guides->showMoveGuide(worldPosition(base), guideEnd(i), "guide_" + std::to_string(i));
    _guides->hideAll();
}

void NurseDressupScene::showMoveGuide() { showMoveGuide(guideStep); }

void NurseDressupScene::showMoveGuide(int tool) {
    if (!_guides || !girl || !headArea) return;
    _guides->hideAll();
    const std::string name = "guide_" + std::to_string(tool);
    engine::Node* base = item(tool);
    // Both ends are worked out again at each showing, so the hint fits items that have moved since
    // the guides were made.
    if (base && _guides->getGuide(name)) _guides->showMoveGuide(worldPosition(base), guideEnd(tool), name);
}

// ---- the items -------------------------------------------------------------------------------------

void NurseDressupScene::onToolPicked(int no) {
    // The comb brings the view closer: a starting scale of 0.8 becomes 1.2. Shirts and hats leave
    // the panel alone.
    if (no == kComb && bgPanel) bgPanel->runAction(engine::ScaleTo::create(0.3f, 1.5f * bgScale));
}

void NurseDressupScene::onToolReset(int no, float duration) {
    // Takes the duration of the reset, so zooming out and the comb's way back end together.
    if (no == kComb && bgPanel) bgPanel->runAction(engine::ScaleTo::create(duration, bgScale));
}

void NurseDressupScene::playParticle(const engine::Vec2& worldPoint) {
    playSound(kGoodSound);
    if (engine::ParticleSystem* stars = engine::ParticleSystem::create(kStarsParticle)) {
        stars->setAutoRemoveOnFinish(true);
        // The stars belong to the scene and not to the panel, so the zoom does not change their
        // size.
        stars->setPosition(convertToNodeSpace(worldPoint));
        addChild(stars, 100);
    }
}

void NurseDressupScene::showItems(int first, int count, bool visible) {
    // The end is exclusive: `first` 5 with `count` 4 covers tags 5 to 8.
    for (int i = first; i < first + count; ++i)
        if (engine::Node* base = item(i)) base->setVisible(visible);
}

void NurseDressupScene::dressUp(int category, int index, const char* animation, const char* key,
                                std::function<void()> after) {
    DressUpDataService* wardrobe = qp::Singleton<DressUpDataService>::getInstance();
    // `category` is a position in this list, so the calls below depend on its order: 0 for the
    // shirt, 1 for the hat and 2 for the hair.
    const std::vector<DressUpType> types = wardrobe->getAllDressUpTypes(kWardrobe);
    girl->playDressUpAnimation(animation);
    if (category < static_cast<int>(types.size())) {
        const std::vector<DressUpItem> items = wardrobe->getAllDressUpItemsByType(types[category], kWardrobe);
        if (index >= 0 && index < static_cast<int>(items.size())) {
            girl->changeDressUpItem(items[index]);
            wardrobe->setUserDressUpItem(items[index], kWardrobe);
        } else {
            engine::log("NurseDressupScene: the wardrobe has no item %d in category %d", index, category);
        }
    } else {
        engine::log("NurseDressupScene: the wardrobe has no category %d", category);
    }
    // Stands outside both checks, so a missing wardrobe entry is logged and the game still goes on
    // to its next step. The wait is her animation's end time, asked for after the animation was
    // started.
    scheduleOnce([after](float) { after(); }, girl->getEndTime(), key);
}

void NurseDressupScene::onToolMatched(int no) {
    DragToRectTool* tool = getItemTool(no);
    // A tool is locked by its first match, so another report for it cannot play the step twice.
    if (!tool || tool->bLocked || !girl) return;
    const float s = sizeScale;
    const engine::Rect target = tool->getEndRect();
    tool->bLocked = true;
    engine::Node* base = tool->getBaseNode();

    if (no == kComb) {
        playSound(kCombSound);
        tool->setVisible(false);
        // A movement still running would pull the comb away from the place it is given next.
        base->stopAllActions();
        if (engine::Node* parent = base->getParent())
            base->setPosition(parent->convertToNodeSpace(engine::Vec2(target.origin.x + 75 * s, target.origin.y + 50 * s)));
        std::vector<engine::FiniteTimeAction*> strokes;
        // Two strokes down to the left, then two wider ones down to the right. Each is followed by
        // its exact reverse, so the comb ends where it began, after 4 times 0.9 s, or 3.6 s.
        for (float x : {55.5f, 77.5f})
            for (int twice = 0; twice < 2; ++twice) {
                const float side = x == 55.5f ? -1.0f : 1.0f;
                strokes.push_back(engine::MoveBy::create(0.4f, engine::Vec2(side * x * s, -100 * s)));
                strokes.push_back(engine::MoveBy::create(0.5f, engine::Vec2(-side * x * s, 100 * s)));
            }
        // Appended as the last action, so hair, sparkle and zoom wait until the combing is over.
        strokes.push_back(engine::CallFunc::create([this, tool, base, target] {
            base->setVisible(true);
            tool->scaleBackToOrigin();
            playParticle(target.origin);
            if (bgPanel) bgPanel->runAction(engine::ScaleTo::create(0.3f, bgScale));
            dressUp(2, 0, "DressUpTypeHair", "hair", [this] {
                armHint();
                // showMoveGuide() without an argument follows this value, so the hint now points
                // at the first shirt.
                guideStep = kFirstShirt;
                showItems(kComb, 1, false);
                showItems(kFirstShirt, 4, true);
                if (sceneTimeline) sceneTimeline->play("clothShow", false);
            });
        }));
        base->runAction(engine::Sequence::create(strokes));
        return;
    }

    if (no < kFirstHat) {
        base->setVisible(false);
        // The other shirts go as well, so the first one matched is the choice.
        for (int i = kFirstShirt; i < kFirstHat; ++i)
            if (DragToRectTool* shirt = getItemTool(i)) shirt->setVisible(false);
        playParticle(target.origin);
        // The tool's number becomes an index within its category: the third shirt gives 2.
        dressUp(0, no - kFirstShirt, "DressUpTypeShirt", "cloth", [this] {
            armHint();
            guideStep = kFirstHat;
            showItems(kFirstShirt, 4, false);
            showItems(kFirstHat, 4, true);
            if (sceneTimeline) sceneTimeline->play("hatShow", false);
        });
        return;
    }

    for (int i = kFirstHat; i < kItems; ++i)
        if (DragToRectTool* hat = getItemTool(i)) hat->setVisible(false);
    base->setVisible(false);
    playParticle(target.origin);
    dressUp(1, no - kFirstHat, "DressUpTypeHat", "hat", [this] {
        // Without this animation its end callback could not bring up the result, so the layer is
        // shown directly.
        if (!sceneTimeline || !sceneTimeline->isAnimationInfoExists("tablehide")) {
            showResultLayer();
            return;
        }
        // Registered before the animation starts, so the callback is in place when it ends.
        sceneTimeline->setAnimationEndCallFunc("tablehide", [this] { showResultLayer(); });
        sceneTimeline->play("tablehide", false);
    });
}

// ---- the way out -----------------------------------------------------------------------------------

void NurseDressupScene::nextCallback(engine::Ref*) {
    // Further taps are ignored, so the mission is reported once and the scene replaced once.
    if (_leaving) return;
    _leaving = true;
    GameDataService* data = gameData();
    // Reported ahead of the branch, so a game played from the collection book counts too.
    qp::Singleton<GameAnalyticsService>::getInstance()->onMissionCompleted(GAMissionTypeMainGame,
                                                                          data->getCurrentMainGameID());
    playSound(kTouchSound);
    // Played from the collection book, the dressing room changes neither the day nor the book.
    if (data->isEnterFromHandBook()) {
        engine::Director::getInstance()->replaceScene(HandBookScene::scene());
        return;
    }
    data->setSubLevelUp(GameDataService::WPL, 0);
    HandBookService* book = qp::Singleton<HandBookService>::getInstance();
    book->setHandBookNodeUnlockAtNo(book->getDataByTitle(kBookTitle).no, true);
    // No task stands between the dressing room and the woman's room; later in the day the due room opens.
    data->setNewMiniGame(GameDataService::WPL, false);
    data->setSubLevelUnlock(GameDataService::WPL, true);
    // The map scene is created after the day's progress and the book entry have been written, so
    // it can already read the new state.
    engine::Director::getInstance()->replaceScene(WorkPlaceMapScene::scene());
}
