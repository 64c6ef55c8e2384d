#pragma once
// The gift box: a small find-the-key game shown as an overlay layer. A key drops into one of three boxes
// that stand on a circle, the circle spins (the boxes stay upright while they change places), and the
// player taps the box that holds the key. A right guess tells the delegate and offers the done button; a
// wrong guess offers a retry, which plays the same box again with a new number of spin steps.
//
// The layer is the root of its layout, "Ccs/Extension/AdModule/GiftBox/GiftBoxLayer.csb":
//   "TopPanel"   the strip kept above for a banner (given height 0: no banner shows over it)
//   "title"      a text label (setText)
//   "circle"     its children at tags 1, 2, 3 are the boxes; each has "box" (sprite), "key" (sprite,
//                the prize: setGiftTexture) and "cover" (shown while the key is in the box's mouth)
//   "closeButton", "doneButton", "retryButton" with the click callbacks "closeCallback",
//   "doneCallback" and "retryCallback"
// and its timeline has the animations "show", "close", "popDone" and "popRetry".
//
// A round: show() -> "show" -> key in -> spin -> tap -> key out -> done (found) or retry (not found).
// Close and done hide the layer ("close", then invisible, then the hide-end callback). The box with the
// key is drawn once per layer, on its first entry, from the 48-bit generator seeded with the time of day
// in milliseconds: box 1 or box 2, each half of the time.
//
// Host: create it with createWithLayout(), set the delegate and the hide-end callback, add it to a scene
// (or the overlay) and call show(). A layer shown before it has entered shows as soon as it enters.
#include <array>
#include <functional>
#include <string>

#include "Framework/QPCcsCallbacks.h"
#include "Framework/QPCcsFileInit.h"
#include "engine/core/Layer.h"
#include "engine/core/Ref.h"

namespace engine {
class Sprite;
}
namespace engine::layout {
class Timeline;
}
namespace engine::ui {
class Button;
}

class GiftBoxLayerDelegate {
public:
    virtual ~GiftBoxLayerDelegate() = default;
    /// The player tapped the box with the key.
    virtual void giftBoxFound() = 0;
};

class GiftBoxLayer : public engine::layout::CallbackProvider, public qp::QPCcsFileInit, public engine::Layer {
public:
    static constexpr const char* kLayoutFile = "Ccs/Extension/AdModule/GiftBox/GiftBoxLayer.csb";
    static constexpr const char* kBoxClosed = "ImagesExtension/adModule/guestChest/xz1.png";
    static constexpr const char* kBoxOpening = "ImagesExtension/adModule/guestChest/xz2.png";
    static constexpr const char* kBoxOpen = "ImagesExtension/adModule/guestChest/xz3.png";
    static constexpr int kBoxCount = 3;

    ENGINE_CREATE_FUNC(GiftBoxLayer)
    /// The layer from its layout, sized to the visible size; null (logged) when the file cannot be loaded
    /// or its root is not a gift box.
    static GiftBoxLayer* createWithLayout();

    virtual GiftBoxLayerDelegate* getDelegate() const { return _delegate; }
    /// Not held: the delegate must outlive the layer or be cleared.
    virtual void setDelegate(GiftBoxLayerDelegate* delegate) { _delegate = delegate; }
    virtual engine::ui::Button* getCloseButton() const { return _closeButton; }
    virtual void setCloseButton(engine::ui::Button* button) { _closeButton = button; }
    virtual const std::function<void()>& getHideEndCallback() const { return _hideEndCallback; }
    virtual void setHideEndCallback(std::function<void()> callback) { _hideEndCallback = std::move(callback); }
    /// Nothing to do after loading: the nodes are found on the first entry.
    void initWithCSFile() override {}
    void onEnter() override;
    bool init() override;
    /// A tap on one of the three "box" sprites (their listeners call it).
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;

    engine::layout::ClickCallback onLocateClickCallback(const std::string& name) override;

    /// Takes touches again, shows the layer and plays "show"; the key drops in when it ends.
    void show();
    /// Plays "close", stops the spin (the circle and the boxes back at rotation 0) and the key, and takes
    /// no more touches. When "close" ends the layer turns invisible and the hide-end callback runs.
    void hide();
    void closeCallback(engine::Ref* sender);
    void doneCallback(engine::Ref* sender);
    /// Plays the same box again (a new number of spin steps) and hides the retry button.
    void onRetryCallback(engine::Ref* sender);

    /// The "title" label's text.
    void setText(const std::string& text);
    /// The prize picture: the "key" sprite of all three boxes.
    void setGiftTexture(const std::string& file);
    /// Draws the box that holds the key (1 or 2) and keeps it.
    void randGift();
    /// The number of spin steps: 8 or 9.
    int randRotate();

    int getGiftBoxNumber() const { return _giftBoxNumber; }
    bool isFound() const { return _found; }
    bool isTouchReady() const { return _touchReady; }
    /// The layout's timeline, running on the layer after the first entry (null before).
    engine::layout::Timeline* getTimeline() const { return _timeline.get(); }

    GiftBoxLayer() = default;
    ~GiftBoxLayer() override;

protected:
    struct Box {
        engine::Node* node = nullptr;      // the circle's child at the box's tag
        engine::Sprite* box = nullptr;
        engine::Sprite* key = nullptr;
        engine::Node* cover = nullptr;
    };

    void firstEntry();
    /// Hides the key and cover of the box with the key.
    void refresh();
    void playGiftIn();
    void playRotate();
    void playGiftOut();
    /// Stops what the round runs on the circle, the boxes and the keys (rotations back to 0).
    void stopRound();
    void onCloseEnded();
    Box* giftBox();
    void setBoxPictures(const char* file);

    GiftBoxLayerDelegate* _delegate = nullptr;
    engine::ui::Button* _closeButton = nullptr;  // nodes of the layer's own tree
    engine::ui::Button* _doneButton = nullptr;
    engine::ui::Button* _retryButton = nullptr;
    engine::Node* _title = nullptr;
    engine::Node* _circle = nullptr;
    std::array<Box, kBoxCount> _boxes{};
    std::function<void()> _hideEndCallback;
    engine::RefPtr<engine::layout::Timeline> _timeline;
    int _giftBoxNumber = 1;
    bool _found = false;
    bool _touchReady = false;
    bool _showWhenEntered = false;
};
