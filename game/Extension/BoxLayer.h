#pragma once
// The reward chest: a full-screen pop-up with a skeletal treasure chest. Closed, the chest shakes with a
// rattle and offers one button, "Watch Video" when a video is ready, else "Play Minigame"; opened, it
// bursts open with a fanfare and the reward (a blinking gem, or a picture the owner set, such as a key)
// rises out of it, and the delegate hears boxFinished(true) at once. The owner gives the open and close
// buttons their handlers.
//
//   BoxLayer* box = BoxLayer::create();
//   box->setBoxDelegate(this);
//   addChild(box);
//   box->show(false);                       // the closed offer
//   box->getOpenBoxBtn()->addClickEventListener(...);
#include <string>

#include "engine/core/Layer.h"

class QPSkeletonAnimation;
namespace engine::ui {
class Button;
}

class BoxLayerDelegate {
public:
    virtual ~BoxLayerDelegate() = default;
    virtual void boxFinished(bool opened) = 0;
};

class BoxLayer : public engine::Layer {
public:
    static constexpr const char* kChestSkeleton = "ImagesExtension/adModule/chest/box.json";
    static constexpr const char* kChestAtlas = "ImagesExtension/adModule/chest/box.atlas";
    static constexpr const char* kRewardSkeleton = "ImagesExtension/adModule/chest_diamond/diamond.json";
    static constexpr const char* kRewardAtlas = "ImagesExtension/adModule/chest_diamond/diamond.atlas";
    static constexpr const char* kClosePicture = "ImagesExtension/adModule/chest/ui_close.png";
    static constexpr const char* kButtonPicture = "ImagesExtension/adModule/chest/ui_button.png";
    static constexpr const char* kVideoPicture = "ImagesExtension/adModule/chest/ui_video.png";
    static constexpr const char* kMiniGamePicture = "ImagesExtension/adModule/chest/ui_minigame.png";
    static constexpr const char* kFont = "Fonts/TaiLeb.ttf";
    static constexpr const char* kShakeEvent = "ChestShake";
    static constexpr const char* kRewardSlot = "diamond_1";
    static constexpr const char* kRewardAttachment = "key/key";
    static constexpr uint8_t kMaskOpacity = 200;
    static constexpr float kMixSeconds = 0.2f;
    static constexpr float kHideSeconds = 0.4f;
    /// Names of the nodes the chest adds to its mask.
    static constexpr const char* kOpenButtonName = "openBoxButton";
    static constexpr const char* kOpenTitleName = "openBoxTitle";
    static constexpr const char* kOfferPictureName = "offerPicture";
    static constexpr const char* kOfferTextName = "offerText";

    ENGINE_CREATE_FUNC(BoxLayer)
    bool init() override;

    virtual BoxLayerDelegate* getBoxDelegate() const { return _delegate; }
    virtual void setBoxDelegate(BoxLayerDelegate* delegate) { _delegate = delegate; }
    virtual engine::ui::Button* getOpenBoxBtn() const { return _openButton; }
    virtual void setOpenBoxBtn(engine::ui::Button* button) { _openButton = button; }
    virtual engine::ui::Button* getCloseBoxBtn() const { return _closeButton; }
    virtual void setCloseBoxBtn(engine::ui::Button* button) { _closeButton = button; }
    virtual bool getIsWatchVideo() const { return _isWatchVideo; }
    virtual void setIsWatchVideo(bool watch) { _isWatchVideo = watch; }

    /// A picture to show in place of the gem when the chest opens.
    void setReward(const std::string& path);
    /// The closed offer (false) or the opened chest (true).
    void show(bool opened);
    /// Fades the mask out (in 0.4 s when animated, else at once); with `remove` the layer then leaves
    /// its parent.
    void hide(bool animated, bool remove);
    /// Stops the rattle of the last shake, if one played.
    void stopShakeSound();
    engine::LayerColor* getMaskLayer() const { return _mask; }
    void watchVideo(engine::Ref*) {}

    QPSkeletonAnimation* getChest() const { return _chest; }
    QPSkeletonAnimation* getReward() const { return _reward; }
    bool hasReward() const { return _rewardSet; }
    unsigned getShakeSoundId() const { return _shakeSound; }

protected:
    BoxLayer() = default;
    ~BoxLayer() override = default;
    void showClosed();
    void showOpened();

    engine::LayerColor* _mask = nullptr;  // a child; holds everything else
    BoxLayerDelegate* _delegate = nullptr;
    engine::ui::Button* _openButton = nullptr;   // a child of the mask
    engine::ui::Button* _closeButton = nullptr;  // a child of the mask
    bool _isWatchVideo = false;
    QPSkeletonAnimation* _chest = nullptr;   // a child of the mask (null when its files are missing)
    QPSkeletonAnimation* _reward = nullptr;  // a child of the mask once opened
    engine::Size _visibleSize;
    unsigned _shakeSound = 0;
    bool _rewardSet = false;
    std::string _rewardPath;
};
