/*
 * Shows a purchase panel over a dimmed modal layer and carries out one choice: unlock, play or
 * close. scene() stores the price and delegate before initInfo() lays out the panel, since the
 * labels and the Unlock button depend on them. The three callbacks share _done, so the first
 * accepted tap decides and later ones do nothing. Each ends in close(), which removes the holder
 * node together with this layer.
 */
#include "MiniGames/MiniGamePurchasePopLayer.h"

#include <string>

#include "App/GameApplication.h"
#include "MiniGames/MiniGameImageLabelSprite.h"
#include "MiniGames/MiniGameMainPage.h"
#include "MiniGames/MiniGameMaking.h"
#include "MiniGames/MiniGamePopLayer.h"
#include "MiniGames/MiniGameService.h"
#include "MiniGames/MiniGameUtil.h"
#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/ext/Menu.h"
#include "engine/render/Sprite.h"

namespace {

std::string common(const char* file) { return MiniGameUtil::getUICommonPath(file); }

// Makes a number label with no extra gap between digits, centred on its position so that it stays
// in place whatever its length.
MiniGameImageLabelSprite* digits(const char* prefix, int value) {
    MiniGameImageLabelSprite* label = MiniGameUtil::createDigitLabel(prefix);
    label->setTextWithSpace(std::to_string(value).c_str(), 0, kMiniGameImageLabelFile, kMiniGameImageLabelCenter);
    label->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    return label;
}

// Turns fractions of a parent's size into a point: (0.5, 0.84) on a 400 by 500 panel gives (200,
// 420).
engine::Vec2 at(const engine::Size& size, float fx, float fy) { return engine::Vec2(fx * size.width, fy * size.height); }

}  // namespace

engine::Node* MiniGamePurchasePopLayer::scene(int price, MiniGamePurchaseFinishedDelegate* delegate) {
    auto* holder = engine::Node::create();
    MiniGamePurchasePopLayer* layer = create();
    // On failure the opener still gets a node it can add, just an empty one.
    if (!layer) return holder;
    layer->_price = price;
    // Kept as a plain pointer and called on unlock, so a delegate that is not null must live as
    // long as the pop-up.
    layer->_delegate = delegate;
    layer->initInfo();
    holder->addChild(layer, 1);
    return holder;
}

MiniGamePurchasePopLayer* MiniGamePurchasePopLayer::create() { return minigame::initialised(new MiniGamePurchasePopLayer()); }

bool MiniGamePurchasePopLayer::init() {
    if (!engine::Layer::init()) return false;
    // The balance is read once, here; the label, the enabled state and the spending all use this
    // copy.
    _wallet = MiniGameService::getIntegerForKey(MiniGameService::walletKey(), MiniGameService::walletDefault());
    _popLayer = MINIGAMEUI::MiniGamePopLayer::create();
    if (!_popLayer) return false;
    // Otherwise the first touch beside the buttons would take the panel away while this layer
    // stayed behind.
    _popLayer->setIsSelfDismiss(false);
    MiniGameUtil::scaleLayerToLeftbottom(_popLayer, kMiniGameSizeDevice);
    addChild(_popLayer);
    return true;
}

void MiniGamePurchasePopLayer::initInfo() {
    engine::Sprite* panel = MiniGameUtil::createCommonSprite("mb.png");
    panel->setName("purchasePanel");
    panel->setPosition(engine::Vec2(kMiniGameSizeDevice.width / 2, kMiniGameSizeDevice.height / 2));
    const engine::Size size = panel->getContentSize();

    engine::Sprite* title = MiniGameUtil::createCommonSprite("ZI2.png");
    title->setPosition(at(size, 0.5f, 0.84f));
    panel->addChild(title);

    engine::Sprite* walletBar = MiniGameUtil::createCommonSprite("tiao1.png");
    walletBar->setPosition(at(size, 0.5f, 0.76f));
    MiniGameImageLabelSprite* wallet = digits("hs_", _wallet);
    wallet->setName("walletLabel");
    wallet->setPosition(at(walletBar->getContentSize(), 0.55f, 0.2f));
    walletBar->addChild(wallet);
    panel->addChild(walletBar);

    engine::Sprite* plate = MiniGameUtil::createCommonSprite("ZI1.png");
    plate->setPosition(at(size, 0.5f, 0.58f));
    MiniGameImageLabelSprite* price = digits("time_", _price);
    price->setName("priceLabel");
    price->setPosition(at(plate->getContentSize(), 0.65f, 0.54f));
    plate->addChild(price);
    panel->addChild(plate);

    auto* close = engine::ext::MenuItemImage::create(common("x1.png"), common("x2.png"),
                                                     [this](engine::Ref* sender) { closeCallback(sender); });
    close->setName("closeButton");
    const engine::Size closeSize = close->getContentSize();
    // Sets the button into the top right corner: 60 by 60 on a 400 by 500 panel, its centre is at
    // (370, 470).
    close->setPosition(engine::Vec2(size.width - closeSize.width / 2, size.height - closeSize.height / 2));
    auto* play = engine::ext::MenuItemImage::create(common("play1.png"), common("play2.png"),
                                                    [this](engine::Ref* sender) { playCallback(sender); });
    play->setName("playButton");
    play->setPosition(at(size, 0.5f, 0.4f));
    auto* unlock = engine::ext::MenuItemImage::create(common("unlock1.png"), common("unlock2.png"), common("unlock3.png"),
                                                      [this](engine::Ref* sender) { unlockCallback(sender); });
    unlock->setName("unlockButton");
    unlock->setPosition(at(size, 0.5f, 0.2f));
    // A wallet equal to the price is enough: 300 against 300 enables the button and leaves 0.
    unlock->setEnabled(_wallet >= _price);
    _unlockItem = unlock;
    engine::ext::Menu* menu = engine::ext::Menu::create({close, play, unlock});
    // With the menu at the panel's origin, the items' positions count as panel coordinates.
    menu->setPosition(engine::Vec2::ZERO);
    panel->addChild(menu);
    _popLayer->addChild(panel, 1);

    panel->setScale(0.3f);
    panel->runAction(engine::ScaleTo::create(0.3f, 1.0f));
    _popLayer->setColor(engine::Color3B(0, 0, 0));
    // The backdrop starts as solid black and clears to 150 of 255 in half a second, while the
    // panel grows to full size in 0.3 s.
    _popLayer->setOpacity(255);
    _popLayer->runAction(engine::FadeTo::create(0.5f, 150));
}

// Tests the balance again, so a direct call cannot overspend. With 500 in the wallet and a price
// of 300, 200 is stored.
void MiniGamePurchasePopLayer::unlockCallback(engine::Ref*) {
    // Spend, store and tell the opener first: closing removes the pop-up, and with it this layer.
    if (_done || _wallet < _price) return;
    _done = true;
    _wallet -= _price;
    MiniGameService::setIntegerForKey(MiniGameService::walletKey(), _wallet);
    if (_delegate) _delegate->purchaseFinished(nullptr);
    close();
}

// Opens the main page without telling the delegate. The pop-up goes as well, so a later one reads
// the wallet afresh, including what the games have paid in.
void MiniGamePurchasePopLayer::playCallback(engine::Ref*) {
    if (_done) return;
    _done = true;
    engine::Director::getInstance()->pushScene(MiniGameMainPage::scene());
    close();
}

void MiniGamePurchasePopLayer::closeCallback(engine::Ref*) {
    if (_done) return;
    _done = true;
    close();
}

// Expects its parent to be the holder from scene(); any other parent that is itself in a tree
// would be removed instead. The removal may free this layer, so it must stay the last step.
void MiniGamePurchasePopLayer::close() {
    MiniGameUtil::playCommonSound("button.wav");
    engine::Node* holder = getParent();
    if (holder && holder->getParent()) holder->removeFromParentAndCleanup(true);
    else removeFromParentAndCleanup(true);
}
