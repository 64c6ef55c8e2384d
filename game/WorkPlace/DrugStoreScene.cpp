/*
 * Draws a random list of wanted goods on entry and lets the player drag them to the customers'
 * boards, two goods to a board. The position k in wanted ties everything together: good wanted[k]
 * belongs to "need_k", "star_k" and board k / 2, and wantIndex leads back from a good to its k. A
 * tool's bLocked marks its good as delivered, and the guide and the final check both read it. The
 * tools must exist before addScars gives them their rectangles and initGuide reads their
 * positions. Once the last good is in, the left panel goes away and the result layer appears, and
 * nextCallback leaves the scene.
 */
#include "WorkPlace/DrugStoreScene.h"

#include <cstdio>

#include "App/BXAD.h"
#include "App/GameApplication.h"
#include "App/GameDataService.h"
#include "App/GirlCharactor.h"
#include "Extension/HandBookScene.h"
#include "Extension/HandBookService.h"
#include "Framework/QPCcsReader.h"
#include "Framework/QPUIHelper.h"
#include "Map/MapScene.h"
#include "UICommon/CommonUILayer.h"
#include "UICommon/DisplayUILayer.h"
#include "UICommon/GameGuideLayer.h"
#include "UICommon/SceneLayout.h"
#include "engine/core/Actions.h"
#include "engine/core/Clock.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/layout/Timeline.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"

QP_CCS_READER(DrugStoreScene);

namespace {
GameDataService* gameData() { return qp::Singleton<GameDataService>::getInstance(); }
void show(engine::Node* node, bool visible) {
    if (node) node->setVisible(visible);
}
}  // namespace

engine::Scene* DrugStoreScene::scene() { return sceneOf<DrugStoreScene>(kLayout); }

const ClinicWorkScene::Frame& DrugStoreScene::frame() const {
    static const Frame f = roomFrame(kLayout, "qt_bg_3_1", "ToolPanel", kIdleSeconds);
    return f;
}

bool DrugStoreScene::init() {
    if (!ClinicWorkScene::init()) return false;
    allDelivered = false;
    return true;
}

std::string DrugStoreScene::goodPicture(int good) {
    // snprintf cuts a longer path at 95 characters plus the terminator instead of writing past the
    // buffer.
    char path[96];
    std::snprintf(path, sizeof path, kGoodPicture, good);
    return path;
}

// Draws without repeats: each pick is erased from the pool, so the same random number gives
// another good next time. From a pool 1, 2, 3, 4 and so on, 2 picks good 3, and a second 2 then
// picks good 4. kWants must not exceed kGoods, or the pool would run empty and the remainder would
// divide by zero.
std::vector<int> DrugStoreScene::chooseWanted(const std::function<long()>& random) {
    std::vector<int> pool;
    for (int i = 1; i <= kGoods; ++i) pool.push_back(i);
    std::vector<int> chosen;
    for (int k = 0; k < kWants; ++k) {
        long r = random();
        // A source may return negative numbers; without this the cast below would turn -3 into a
        // huge unsigned value instead of 3.
        if (r < 0) r = -r;
        const size_t at = static_cast<size_t>(r) % pool.size();
        chosen.push_back(pool[at]);
        pool.erase(pool.begin() + static_cast<long>(at));
    }
    return chosen;
}

engine::Node* DrugStoreScene::numbered(const char* prefix, int n) { return find(prefix + std::to_string(n)); }

// ---- first entry -----------------------------------------------------------------------------------

void DrugStoreScene::onFirstEntry() {
    visibleSize = engine::Director::getInstance()->getVisibleSize();
    commonBar = dynamic_cast<CommonUILayer*>(find("CommonUILayer"));
    if (commonBar) {
        for (const char* name : {"miniButton", "moreButton"}) show(qp::QPUIHelper::getInstance()->seekNodeByName(commonBar, name), false);
        if (engine::ui::Button* next = commonBar->getNextButton()) {
            next->setVisible(false);
            next->addClickEventListener([this](engine::Ref* sender) { doneCallback(sender); });
        }
    }
    girl = GirlCharactor::createSavedWorkPlaceCharactor(0.4f);
    if (engine::Node* panel = find("CharactorPanel"); girl && panel) {
        // The girl starts off screen and moves one screen width to the left: at a width of 1000
        // she goes from 1500 to 500, the middle. EaseBackOut carries her slightly past that point
        // and back.
        girl->setPosition(engine::Vec2(1.5f * visibleSize.width, 0.4f * visibleSize.height));
        panel->addChild(girl);
        girl->runAction(engine::EaseBackOut::create(engine::MoveBy::create(0.4f, engine::Vec2(-visibleSize.width, 0))));
    } else {
        engine::log("DrugStoreScene: %s", girl ? "no \"CharactorPanel\"" : "the girl did not load");
        // Cleared when there is no panel too, so a girl that is not null is one that was added to
        // the scene.
        girl = nullptr;
    }

    engine::Random::srand48(static_cast<long>(engine::Clock::time()));
    wanted = chooseWanted([] { return engine::Random::lrand48(); });
    for (int k = 0; k < kWants; ++k) {
        if (auto* need = dynamic_cast<engine::Sprite*>(numbered("need_", k)))
            need->setTexture(goodPicture(wanted[k]));
        else
            engine::log("DrugStoreScene: no picture \"need_%d\"", k);
    }
    boardServed = 0;

    if (sceneTimeline && sceneTimeline->isAnimationInfoExists("leftShow")) {
        // addScars and initGuide store world positions, so they wait for the end of the animation.
        // Without it there is nothing to wait for, and the branch below runs them at once, after
        // making sure the tools exist.
        sceneTimeline->setAnimationEndCallFunc("leftShow", [this] {
            addScars();
            initGuide();
        });
        sceneTimeline->play("leftShow", false);
    } else {
        engine::log("DrugStoreScene: no \"leftShow\"; the boards take goods at once");
        initTools();
        addScars();
        initGuide();
    }
}

void DrugStoreScene::initTools() {
    if (!_toolsByNo.empty()) return;  // the goods are made once
    toolMap.clear();
    // All slots start as null and stay so for a missing good, so good i is found at index i - 1
    // even when there are gaps.
    _toolsByNo.assign(kGoods, nullptr);
    for (int i = 1; i <= kGoods; ++i) {
        const std::string name = "tool_" + std::to_string(i);
        engine::Node* base = find(name);
        DragToRectTool* tool = base ? DragToRectTool::createWithBaseNode(base) : nullptr;
        if (!tool) {
            engine::log("DrugStoreScene: no good \"%s\"", name.c_str());
            continue;
        }
        tool->setDelegate(this);
        tool->setNo(i);
        tool->ignoreContentAdaptWithSize(false);
        tool->setContentSize(engine::Size(50 * sizeScale, 50 * sizeScale));
        toolMap[name] = tool;
        _toolsByNo[static_cast<size_t>(i - 1)] = tool;
    }
}

// Goods 0 and 1 of the list get the rectangle of "board_0", goods 2 and 3 that of "board_1". Goods
// that are not wanted are given no rectangle and no entry in wantIndex, which is how onToolMatched
// tells them apart.
void DrugStoreScene::addScars() {
    wantIndex.clear();
    for (int k = 0; k < static_cast<int>(wanted.size()); ++k) {
        if (DragToRectTool* tool = getTool(wanted[k]))
            tool->setEndRect(DragToRectTool::getWorldBoundingBox(numbered("board_", k / 2)));
        wantIndex[wanted[k]] = k;
    }
}

void DrugStoreScene::initGuide() {
    if (!_guides) _guides = dynamic_cast<GameGuideLayer*>(find("GameGuideLayer"));
    if (!_guides) return;
    for (int k = 0; k < static_cast<int>(wanted.size()); ++k) {
        DragToRectTool* tool = getTool(wanted[k]);
        if (!tool) continue;
        _guides->showMoveGuide(worldPosition(tool->getBaseNode()), worldPosition(numbered("need_", k)),
                               "guide_" + std::to_string(wanted[k]));
    }
    // Showing the guides once registers them under "guide_" and the good's number; they are then
    // hidden until showMoveGuide asks for one. guidesReady is set last, as showMoveGuide shows
    // nothing before it.
    _guides->hideAll();
    guidesReady = true;
}

void DrugStoreScene::showMoveGuide() {
    if (!_guides) return;
    _guides->hideAll();
    if (!guidesReady || allDelivered) return;
    // Takes the first undelivered good in list order. A board's first good therefore comes up
    // before its second, in the order onToolMatched accepts them.
    for (int k = 0; k < static_cast<int>(wanted.size()); ++k) {
        DragToRectTool* tool = getTool(wanted[k]);
        if (!tool || tool->bLocked) continue;
        _guides->showMoveGuide(worldPosition(tool->getBaseNode()), worldPosition(numbered("need_", k)),
                               "guide_" + std::to_string(wanted[k]));
        return;
    }
}

// ---- the goods -------------------------------------------------------------------------------------

void DrugStoreScene::onToolPicked(int no) {
    // The raised global order draws the dragged good above the panels; onToolReset puts it back to
    // 0.
    if (DragToRectTool* tool = getTool(no)) tool->getBaseNode()->setGlobalZOrder(1000);
}

void DrugStoreScene::onToolReset(int no, float) {
    if (DragToRectTool* tool = getTool(no)) tool->getBaseNode()->setGlobalZOrder(0);
}

void DrugStoreScene::onToolMatched(int no) {
    auto it = wantIndex.find(no);
    DragToRectTool* tool = getTool(no);
    if (it == wantIndex.end() || !tool || tool->bLocked) return;  // not wanted, or delivered already
    // For k = 3 this gives board 1 and its second good, which is turned away until wanted[2] has
    // set bit 1 of boardServed.
    const int k = it->second, b = k / 2;
    const bool second = k % 2 != 0;
    if (second && !isBoardServed(b)) return;  // a board's second good waits for its first

    playSound(kGoodSound);
    armHint();
    show(numbered("need_", k), false);
    tool->getBaseNode()->setVisible(false);
    tool->getBaseNode()->setGlobalZOrder(0);
    tool->bLocked = true;
    show(numbered("star_", k), true);
    if (engine::Node* customer = numbered("people_", b)) {
        if (engine::ParticleSystem* stars = engine::ParticleSystem::create(kStarsParticle)) {
            // The particle node removes itself from the customer when it has finished, so repeated
            // deliveries do not pile up nodes.
            stars->setAutoRemoveOnFinish(true);
            const engine::Size size = customer->getContentSize();
            stars->setPosition(engine::Vec2(size.width / 2, size.height / 2));
            customer->addChild(stars);
        }
    }
    if (second) {
        if (engine::Node* check = numbered("gou_", b)) {
            check->setVisible(true);
            if (engine::layout::Timeline* t = scenelayout::timeline(kLayout)) {
                check->runAction(t);
                t->play("gouShow", false);
            }
        }
    } else {
        // A board shows one wish at a time: delivering the first good uncovers the picture of the
        // second.
        show(numbered("need_", k + 1), true);
    }
    boardServed |= 1u << b;

    // Worked out afresh from the locks after each delivery. A wanted good whose tool could not be
    // made is passed over, so it cannot keep the scene from ending.
    allDelivered = true;
    for (int good : wanted) {
        DragToRectTool* t = getTool(good);
        if (t && !t->bLocked) allDelivered = false;
    }
    if (!allDelivered) return;
    disarmHint();
    // Takes in the goods nobody wanted as well, which are not locked and could otherwise still be
    // dragged during the ending.
    for (DragToRectTool* t : _toolsByNo)
        if (t) t->setEnabled(false);
    engine::Node* left = find("LeftPanel");
    engine::layout::Timeline* hide = left ? scenelayout::timeline(kLayout) : nullptr;
    // Without the "leftHide" animation no last frame would ever call back, so the result is shown
    // directly.
    if (!hide || !hide->isAnimationInfoExists("leftHide")) {
        showResultLayer();
        return;
    }
    left->runAction(hide);
    hide->setLastFrameCallFunc([this] { showResultLayer(); });
    hide->play("leftHide", false);
}

// ---- the way out -----------------------------------------------------------------------------------

void DrugStoreScene::nextCallback(engine::Ref*) {
    // A second tap while the scene is being replaced would otherwise record the progress and
    // replace the scene again.
    if (_leaving) return;
    _leaving = true;
    playSound(kTouchSound);
    GameDataService* data = gameData();
    // Played from the collection book, the pharmacy changes neither the day nor the book.
    if (data->isEnterFromHandBook()) {
        engine::Director::getInstance()->replaceScene(HandBookScene::scene());
        return;
    }
    data->setSubLevelUp(GameDataService::WPL, 5);
    data->setMainLevelUp(GameDataService::WPL);
    HandBookService* book = qp::Singleton<HandBookService>::getInstance();
    // The book entry is looked up by its title to get the number that the unlocking needs. All
    // progress is recorded before the map scene is created.
    book->setHandBookNodeUnlockAtNo(book->getDataByTitle(kBookTitle).no, true);
    engine::Director::getInstance()->replaceScene(MapScene::scene());
}

void DrugStoreScene::shareCallback(engine::Ref* sender) {
    playSound(kTouchSound);
    const engine::Size size = getContentSize();
    // A side below 1 would be cut to 0 by the cast, so no texture is asked for then, and the null
    // picture ends in the log line below.
    engine::RenderTexture* picture =
        size.width >= 1 && size.height >= 1
            ? engine::RenderTexture::create(static_cast<int>(size.width), static_cast<int>(size.height))
            : nullptr;
    if (!picture) {
        engine::log("DrugStoreScene: nothing to share");
        return;
    }
    picture->beginWithClear(1, 1, 1, 1);
    // Panels are drawn in this order onto opaque white, so later ones cover earlier ones.
    // "LeftPanel" is not in the list and stays out of the picture.
    for (const char* name : {"BgPanel", "RightPanel", "CharactorPanel", "BottomPanel", "ToolPanel"})
        if (engine::Node* panel = find(name)) picture->visitNode(panel);
    picture->end();
    qp::QPUIHelper::getInstance()->shareImage(picture, dynamic_cast<engine::Node*>(sender));
}
