#pragma once
// The arcade's unlock pop-up: a modal panel that shows the wallet and a price; Unlock spends the price
// and tells the opener, Play opens the arcade's main page (where games pay into the wallet), the close
// button dismisses it. Unlock is disabled while the wallet holds less than the price.
//
//     getParent()->addChild(MiniGamePurchasePopLayer::scene(300, this), 50);   // this: a MiniGamePurchaseFinishedDelegate
//
// Nodes by name: "purchasePanel", "walletLabel", "priceLabel", "closeButton", "playButton", "unlockButton".
#include "engine/core/Layer.h"

namespace MINIGAMEUI {
class MiniGamePopLayer;
}
namespace engine {
class Ref;
class Sprite;
namespace ext {
class MenuItem;
}
}  // namespace engine

/// What hears that something was unlocked (called with no node).
class MiniGamePurchaseFinishedDelegate {
public:
    virtual ~MiniGamePurchaseFinishedDelegate() = default;
    virtual void purchaseFinished(engine::Node* node) = 0;
};

class MiniGamePurchasePopLayer : public engine::Layer {
public:
    /// A node holding a new pop-up (at z 1) at `price`, reporting to `delegate` (may be null); the opener
    /// adds it to its own parent.
    static engine::Node* scene(int price, MiniGamePurchaseFinishedDelegate* delegate);
    static MiniGamePurchasePopLayer* create();
    bool init() override;

    void unlockCallback(engine::Ref* sender);
    void playCallback(engine::Ref* sender);
    void closeCallback(engine::Ref* sender);
    /// The button sound, and the holding node leaves its parent with clean-up.
    void close();

    int getPrice() const { return _price; }
    int getWallet() const { return _wallet; }
    MINIGAMEUI::MiniGamePopLayer* getPopLayer() const { return _popLayer; }
    engine::ext::MenuItem* getUnlockItem() const { return _unlockItem; }

protected:
    MiniGamePurchasePopLayer() = default;
    /// Lays out the panel with the wallet, the price and the three buttons.
    void initInfo();

    MINIGAMEUI::MiniGamePopLayer* _popLayer = nullptr;  // a child
    engine::ext::MenuItem* _unlockItem = nullptr;       // a child of the panel's menu
    int _price = 0;
    int _wallet = 0;
    MiniGamePurchaseFinishedDelegate* _delegate = nullptr;
    bool _done = false;
};
