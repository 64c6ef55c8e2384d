/*
 * Decides whether the rating prompt may appear, puts it in the overlay scene and turns the chosen
 * number of stars into an e-mail, a thank-you box or the store page. The service keeps only the
 * prompt's tag and looks the layer up again for each query, so it holds no pointer that could
 * outlive the layer. The layer builds its card at scale zero in init, and showLayer makes it
 * visible. The answer handlers close the prompt first and act afterwards; two strings in
 * UserDefault carry the outcome to the next showing.
 */
#include "Extension/AdModule/RatingBarService.h"

#include "App/AppConfig.h"
#include "App/BXSpread.h"
#include "App/GameApplication.h"
#include "Framework/NotificationScene.h"
#include "engine/core/ActionEase.h"
#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/core/MessageBox.h"
#include "engine/core/UserDefault.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ext/Menu.h"

using namespace engine;

namespace qp {

namespace {

constexpr const char* kCard = "rating/ui_dbt.png";
constexpr const char* kTitle = "rating/ui_wz_1.png";
constexpr const char* kLater = "rating/ui_later_2.png";
constexpr const char* kVote = "rating/ui_vote_1.png";
constexpr const char* kStar = "rating/ui_xx.png";
constexpr const char* kFilledStar = "rating/ui_xxx.png";

void logEvent(const char* name) { BXSpread::flurryLogEventForApp(name, false); }

/// The picture as a sprite; an empty sprite (logged) when it cannot be read, so the card still works.
Sprite* spriteOf(const char* file) {
    if (Sprite* sprite = Sprite::create(file)) return sprite;
    log("rating: no picture %s", file);
    return Sprite::create();
}

/// A nine-slice button as large as its picture.
ui::Button* buttonOf(const char* file) {
    ui::Button* button = ui::Button::create(file);
    if (!button) return nullptr;
    // The picture's size is read before nine-slice mode is set and then put back as the content
    // size, so the switch does not change how large the button is.
    const Size own = button->getVirtualRendererSize();
    button->setScale9Enabled(true);
    button->ignoreContentAdaptWithSize(false);
    button->setContentSize(own);
    return button;
}

// Turns fractions of the card's size into a position: on a card of 600 by 400, 0.5 and 0.81 give
// (300, 324).
Vec2 onCard(Node* card, float x, float y) {
    const Size size = card->getContentSize();
    return Vec2(size.width * x, size.height * y);
}

}  // namespace

// ---- the service ----

int RatingBarService::raingTag = 0;

// An empty or "0" value means no such vote; the "1" that onClickOk stores turns this false.
bool RatingBarService::isNotNow() {
    const std::string notNow = UserDefault::getInstance()->getStringForKey(kNotNowKey);
    return notNow.empty() || notNow == "0";
}

void RatingBarService::showRating(float delay) { showRating(isNotNow(), delay); }

// The tag is not reset when the prompt closes; a child that is gone or of another type comes out
// of the cast as null.
RatingBarLayer* RatingBarService::getRatingLayer() {
    if (raingTag <= 0) return nullptr;
    return dynamic_cast<RatingBarLayer*>(NotificationScene::getInstance()->getChildByTag(raingTag));
}

void RatingBarService::showRating(bool force, float delay) {
    if (!AppConfig::getInstance()->getIsRatingPage()) return;
    UserDefault* store = UserDefault::getInstance();
    // `force` skips only the shown-before check; the configuration and a prompt already up still
    // stop the call.
    if (!force && store->getStringForKey(kIsShowKey) == "1") return;
    if (getRatingLayer()) return;

    RatingBarLayer* layer = RatingBarLayer::create();
    if (!layer) return;
    // The layer is in the overlay before any delay runs out, so a second call during the wait
    // finds it and returns.
    raingTag = NotificationScene::getInstance()->setCenterNode(layer);
    if (delay > 0.01f) {
        layer->scheduleOnce([layer](float dt) { layer->showLayer(dt); }, delay, "showLayer");
    } else {
        layer->showLayer(0);
    }

    logEvent("RD_ShowReviewDialog");
    // Written when the prompt is put up, not when it is answered, so later calls without `force`
    // stop at the check above.
    store->setStringForKey(kIsShowKey, "1");
    store->flush();
}

// Removal may free the layer, so a handler of the layer that calls this must hold a reference to
// it.
void RatingBarService::closeRating() {
    RatingBarLayer* layer = getRatingLayer();
    if (!layer) return;
    layer->setTouchEnabled(false);
    layer->removeFromParentAndCleanup(true);
}

// ---- the prompt ----

RatingBarLayer::RatingBarLayer() {
    // Star index 0 gets ui_wz_2.png and index 4 gets ui_wz_6.png. The list is filled here because
    // initStar already needs its first path.
    for (int i = 2; i <= 6; ++i) _faces.push_back("rating/ui_wz_" + std::to_string(i) + ".png");
}

RatingBarLayer* RatingBarLayer::create() { return createObject<RatingBarLayer>(); }

bool RatingBarLayer::init() {
    if (!LayerColor::initWithColor(Color4B(0, 0, 0, 0))) return false;

    const Size win = Director::getInstance()->getWinSize();
    _card = spriteOf(kCard);
    _card->setPosition(Vec2(win.width * 0.5f, win.height * 0.5f));
    _card->setScale(0);
    _card->setName("ratingCard");
    addChild(_card);

    _laterButton = buttonOf(kLater);
    if (_laterButton) {
        _laterButton->setName("ratingLaterButton");
        _laterButton->setPosition(onCard(_card, 0.27f, 0.22f));
        _laterButton->addClickEventListener([this](Ref* sender) { onClickClose(sender); });
        _card->addChild(_laterButton);
    }
    _voteButton = buttonOf(kVote);
    if (_voteButton) {
        _voteButton->setName("ratingVoteButton");
        _voteButton->setPosition(onCard(_card, 0.7f, 0.22f));
        _voteButton->addClickEventListener([this](Ref* sender) { onClickOk(sender); });
        _card->addChild(_voteButton);
    }
    Sprite* title = spriteOf(kTitle);
    title->setPosition(onCard(_card, 0.5f, 0.81f));
    _card->addChild(title);

    initStar();

    setTouchMode(TouchMode::ONE_BY_ONE);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    return true;
}

void RatingBarLayer::initStar() {
    std::vector<ext::MenuItem*> items;
    for (int i = 0; i < kStarCount; ++i) {
        ext::MenuItemSprite* item =
            ext::MenuItemSprite::create(spriteOf(kStar), spriteOf(kStar), [this](Ref* sender) { onClickStar(sender); });
        // The tag is the star's index, which onClickStar reads back.
        item->setTag(i);
        item->setName("ratingStar" + std::to_string(i + 1));
        Sprite* filled = spriteOf(kFilledStar);
        filled->setPosition(Vec2(item->getContentSize().width * 0.5f, item->getContentSize().height * 0.5f));
        item->addChild(filled, 1, kFilledStarTag);
        items.push_back(item);
    }
    // The filled stars are all left visible, so the index starts at 4 to match: a vote without
    // touching a star counts as five.
    _selectedIndex = kStarCount - 1;
    _starMenu = ext::Menu::createWithArray(items);
    _starMenu->alignItemsHorizontallyWithPadding(9 * sizeScale);
    _starMenu->setPosition(onCard(_card, 0.5f, 0.55f));
    _card->addChild(_starMenu);

    _face = spriteOf(_faces.front().c_str());
    _face->setPosition(onCard(_card, 0.5f, 0.42f));
    _face->setVisible(false);
    _card->addChild(_face);
}

void RatingBarLayer::showLayer(float) {
    _card->runAction(EaseBounceOut::create(ScaleTo::create(0.3f, 1.0f)));
    runAction(FadeTo::create(0.2f, kShownOpacity));
}

void RatingBarLayer::onClickStar(Ref* sender) {
    auto* item = dynamic_cast<Node*>(sender);
    if (!item) return;
    const int tag = item->getTag();
    // The range check also protects the index into _faces; tapping the star already chosen changes
    // nothing.
    if (tag < 0 || tag >= kStarCount || tag == _selectedIndex) return;
    if (_voteButton) _voteButton->setEnabled(true);
    _selectedIndex = tag;
    // A tap on the third star gives tag 2: stars 0 to 2 show filled, 3 and 4 lose their filling,
    // and the face becomes ui_wz_4.png.
    for (int i = 0; i < kStarCount; ++i)
        if (Node* star = _starMenu->getChildByTag(i))
            if (Node* filled = star->getChildByTag(kFilledStarTag)) filled->setVisible(i <= _selectedIndex);
    _face->setTexture(_faces[static_cast<size_t>(_selectedIndex)]);
    _face->setVisible(true);
}

void RatingBarLayer::onClickOk(Ref*) {
    // Closing takes the prompt out of the overlay, which may free it: what it knows is read first.
    RefPtr<RatingBarLayer> keep(this);
    const int selected = _selectedIndex;
    RatingBarService::closeRating();
    if (getParent()) {  // a prompt that is not the service's own goes too
        setTouchEnabled(false);
        removeFromParentAndCleanup(true);
    }

    UserDefault* store = UserDefault::getInstance();
    // The cases are indices, one less than the number of stars. One or two stars store nothing, so
    // isNotNow stays as it was and the prompt can return.
    switch (selected) {
        case 0:
        case 1:
            BXSpread::sendRatingEmail();
            break;
        case 2:
            store->setStringForKey(RatingBarService::kNotNowKey, "1");
            store->flush();
            logEvent("RD_ThirdStarsRecived");
            showMessageBox("Thanks for you feedback on " + BXSpread::getAppName() + "!", "Thank You!");
            break;
        case 3:
        case 4:
            store->setStringForKey(RatingBarService::kNotNowKey, "1");
            store->flush();
            BXSpread::gotoRateApp();
            logEvent("RD_HighStarGotoAppStore");
            break;
        default:
            break;
    }
    logEvent("RD_VoteBtnClickOnReviewDialog");
}

void RatingBarLayer::onClickClose(Ref*) {
    // closeRating may drop the last other reference while this handler still runs, and getParent
    // below needs the layer alive.
    RefPtr<RatingBarLayer> keep(this);
    logEvent("RD_LaterBtnClickOnReviewDialog");
    RatingBarService::closeRating();
    if (getParent()) {
        setTouchEnabled(false);
        removeFromParentAndCleanup(true);
    }
}

bool RatingBarLayer::onTouchBegan(Touch*, Event*) { return true; }

}  // namespace qp
