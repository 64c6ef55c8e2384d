/*
 * Runs the prize-box page as a small state machine. A tap in OpenBox moves it from kChoosing to
 * kOpening; from there update counts its own calls and steps through the box animation and the
 * banner to kDoneEnabled, where DoneProcess accepts a tap. The winning tag is drawn when the boxes
 * are laid, so OpenBox only compares tags, and the resulting _won decides the pictures, the stored
 * flag and how many scenes are popped. Phase and counter change together, as each wait counts from
 * zero.
 */
#include "MiniGames/MiniGameBoxScene.h"

#include <string>

#include "App/GameApplication.h"
#include "MiniGames/MiniGameMaking.h"
#include "MiniGames/MiniGamePopLayer.h"
#include "MiniGames/MiniGameService.h"
#include "MiniGames/MiniGameUtil.h"
#include "engine/core/Actions.h"
#include "engine/core/Animation.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/ext/Menu.h"
#include "engine/render/Sprite.h"

namespace {

// These waits count update calls, not seconds. At 60 calls a second, 30 match the 0.5 s move
// started in OpenBox, and 120 match the 2 s fade of kFadeIn; at another rate the waits and the
// actions drift apart.
constexpr int kMoveFrames = 30;     // the chosen box comes to the middle
constexpr int kOpenFrames = 30;     // it opens
constexpr int kBannerFrames = 120;  // the banner shows before Done takes touches
constexpr float kFadeIn = 2.0f;

std::string common(const char* file) { return MiniGameUtil::getUICommonPath(file); }

}  // namespace

engine::Scene* MiniGameBoxScene::scene(int boxes) {
    auto* scene = engine::Scene::create();
    MiniGameBoxScene* page = create();
    // Without a page the caller still gets a scene, but an empty one.
    if (!page) return scene;
    if (boxes < 1) {
        engine::log("prize boxes: %d boxes asked for, one is laid", boxes);
        boxes = 1;
    }
    // The count must be set before InitBox, which lays that many boxes. InitBox also needs the
    // panel and its size, which init has already set up within create.
    page->_boxCount = boxes;
    page->InitBox();
    scene->addChild(page, 0);
    return scene;
}

MiniGameBoxScene* MiniGameBoxScene::create() { return minigame::initialised(new MiniGameBoxScene()); }

bool MiniGameBoxScene::init() {
    if (!MiniGameBaseLayer::init()) return false;
    _popLayer = MINIGAMEUI::MiniGamePopLayer::create();
    if (!_popLayer) return false;
    _popLayer->setIsSelfDismiss(false);
    MiniGameUtil::scaleLayerToLeftbottom(_popLayer, kMiniGameSizeDevice);
    _popLayer->setColor(engine::Color3B(0, 0, 0));
    _popLayer->setOpacity(0);
    _popLayer->runAction(engine::FadeTo::create(0.3f, 150));
    addChild(_popLayer);

    _panel = MiniGameUtil::createCommonSprite("boxBar.png");
    _panel->setName("boxPanel");
    _panel->setPosition(engine::Vec2(kMiniGameSizeDevice.width / 2, kMiniGameSizeDevice.height / 2));
    // Children are placed by fractions of the panel's unscaled size, so their layout holds while
    // the panel grows from 0.3 to full scale below.
    _w = _panel->getContentSize().width;
    _h = _panel->getContentSize().height;
    _popLayer->addChild(_panel, 1);

    engine::Sprite* title = MiniGameUtil::createCommonSprite("choose.png");
    title->setPosition(engine::Vec2(0.5f * _w, 0.84f * _h));
    _panel->addChild(title);

    auto* done = engine::ext::MenuItemImage::create(common("done1.png"), common("done2.png"),
                                                    [this](engine::Ref* sender) { DoneProcess(sender); });
    done->setName("doneButton");
    done->setPosition(engine::Vec2(0.5f * _w, 0.18f * _h));
    _doneMenu = engine::ext::Menu::create({done});
    _doneMenu->setPosition(engine::Vec2::ZERO);
    // Done is both hidden and disabled at first: showOutcome makes it visible, and update enables
    // it only after the banner wait.
    _doneMenu->setVisible(false);
    _doneMenu->setEnabled(false);
    _panel->addChild(_doneMenu);

    _panel->setScale(0.3f);
    _panel->runAction(engine::ScaleTo::create(0.3f, 1.0f));
    scheduleUpdate();
    return true;
}

// Tags start at kFirstBoxTag, so two boxes draw from 10 and 11, and three from 10 to 12. A count
// above three still draws among the first three.
int MiniGameBoxScene::drawWinningTag(int boxes) {
    if (boxes <= 1) return kFirstBoxTag;
    return boxes == 2 ? createRandomInt(kFirstBoxTag, kFirstBoxTag + 1) : createRandomInt(kFirstBoxTag, kFirstBoxTag + 2);
}

void MiniGameBoxScene::InitBox() {
    std::vector<engine::ext::MenuItem*> items;
    for (int i = 0; i < _boxCount; ++i) {
        auto* box = engine::ext::MenuItemImage::create(common("xz1.png"), common("xz1.png"),
                                                       [this](engine::Ref* sender) { OpenBox(sender); });
        box->setTag(kFirstBoxTag + i);
        box->setName("box" + std::to_string(i + 1));
        box->setScale(0.5f);
        // Fractions of the panel's width: one box stands at 0.5, two at 0.3 and 0.7, three at
        // 0.25, 0.5 and 0.75.
        const float x = _boxCount == 1 ? 0.5f : _boxCount == 2 ? (i == 0 ? 0.3f : 0.7f) : 0.25f * (i + 1);
        box->setPosition(engine::Vec2(x * _w, 0.3f * _h));
        items.push_back(box);
        _boxItems.emplace_back(box);
    }
    _boxMenu = engine::ext::Menu::createWithArray(items);
    _boxMenu->setPosition(engine::Vec2::ZERO);
    _panel->addChild(_boxMenu);
    _winningTag = drawWinningTag(_boxCount);
}

void MiniGameBoxScene::OpenBox(engine::Ref* sender) {
    auto* box = dynamic_cast<engine::Node*>(sender);
    if (_phase != kChoosing || !box) return;
    // A separate sprite with the tapped box's place and scale takes over, because the menu items
    // are removed below and the opening animation still needs a box to run on.
    _openedBox = MiniGameUtil::createCommonSprite("xz1.png");
    _openedBox->setName("openedBox");
    _openedBox->setPosition(box->getPosition());
    _openedBox->setScale(0.5f);
    _panel->addChild(_openedBox);
    _openedBox->runAction(engine::Spawn::create(
        {engine::MoveTo::create(0.5f, engine::Vec2(_panel->getPositionX(), 0.35f * kMiniGameSizeDevice.height)),
         engine::ScaleTo::create(0.5f, 0.85f)}));
    // The tag is read while the menu still holds the box. The phase change then makes any further
    // tap return at the check above.
    _won = box->getTag() == _winningTag;
    _phase = kOpening;
    _counter = 0;
    // The menu goes last: the tapped box is one of its items, and its callback is running.
    _boxItems.clear();
    _boxMenu->removeFromParentAndCleanup(true);
    _boxMenu = nullptr;
}

void MiniGameBoxScene::update(float) {
    if (_phase == kOpening) {
        // The count goes up before the test, so the 30th call in this phase is the one that goes
        // on.
        if (++_counter < kMoveFrames) return;
        std::vector<std::string> frames{common("xz1.png"), common("xz2.png"), common("xz3.png")};
        // A losing box stops at the third picture; a winning one runs on through two more.
        if (_won) {
            frames.push_back(common("xz4.png"));
            frames.push_back(common("xz5.png"));
        }
        if (engine::Animate* open = MiniGameUtil::createFrameAnimation(frames, 0.1f)) _openedBox->runAction(open);
        _phase = kBoxAnimation;
        _counter = 0;
    } else if (_phase == kBoxAnimation) {
        if (++_counter < kOpenFrames) return;
        showOutcome();
        _phase = kBanner;
        _counter = 0;
    } else if (_phase == kBanner) {
        if (++_counter < kBannerFrames) return;
        _phase = kDoneEnabled;
        _doneMenu->setEnabled(true);
    }
}

// Runs once, on the step from kBoxAnimation to kBanner. Nodes that fade in are first set to
// opacity 0, so that they do not flash at full strength before the action starts.
void MiniGameBoxScene::showOutcome() {
    _doneMenu->setVisible(true);
    _doneMenu->setOpacity(0);
    _doneMenu->runAction(engine::FadeIn::create(kFadeIn));

    engine::Sprite* banner = MiniGameUtil::createCommonSprite(_won ? "congrat.png" : "sorry.png");
    banner->setName("banner");
    banner->setPosition(engine::Vec2(0.5f * _w, 0.72f * _h));
    banner->setOpacity(0);
    banner->runAction(engine::FadeIn::create(kFadeIn));
    _panel->addChild(banner, 1);

    if (_won) {
        // The prize is the arcade's held request's; without one there is nothing to show or to store.
        MiniGamePropInfo* request = MiniGameService::getInstance()->propInfo;
        if (!request) {
            engine::log("prize boxes: no request holds a prize");
        } else {
            if (!request->getPicName().empty()) {
                engine::Sprite* prize = engine::Sprite::create(request->getPicName());
                if (!prize) {
                    engine::log("prize boxes: no prize picture \"%s\"", request->getPicName().c_str());
                } else {
                    prize->setName("prize");
                    prize->setPosition(engine::Vec2(0.5f * _w, 0.5f * _h));
                    prize->setScale(0.05f);
                    prize->setOpacity(0);
                    prize->runAction(engine::Spawn::create({engine::ScaleTo::create(kFadeIn, 1.0f), engine::FadeIn::create(kFadeIn)}));
                    _panel->addChild(prize, 2);
                }
            }
            // The flag is stored as soon as the win is shown, without waiting for Done. A missing
            // prize picture does not prevent it; only an empty key does.
            if (request->getKeyName().empty()) {
                engine::log("prize boxes: the prize has no key to store");
            } else {
                MiniGameService::setBoolForKey(request->getKeyName().c_str(), true);
            }
        }
    }
    _openedBox->runAction(engine::FadeOut::create(1.0f));
}

void MiniGameBoxScene::DoneProcess(engine::Ref*) {
    // The phase stays kDoneEnabled after the first tap, so _leaving is what keeps a second tap
    // from popping further scenes.
    if (_phase != kDoneEnabled || _leaving) return;
    _leaving = true;
    engine::Director* director = engine::Director::getInstance();
    director->popScene();
    // After a win the scene under the page goes too, when there is one to go back past.
    if (_won && director->getSceneCount() > 1) director->popScene();
}
