#pragma once
// The photo studio: the girl in the middle before a background. Two mode buttons ("Bottom_1" dress-up, tag
// 123; "Bottom_2" background, tag 456) open a row of category buttons and the item bar; a tapped item is put
// on the girl, or behind her, at once and stored. The dress-up mode reveals its five categories one by one
// and brings up the common bar's next button after the fifth; the background mode shows next as soon as a
// category is open. Next commits the mode, back leaves it; both bring the mode buttons back. Once both are
// committed the camera button "Button_photo_1" comes up. Finger guides lead: dress-up, background, camera.
//
// The dress-up mode edits the wardrobe's "Dressup" outfit (the dress-up room's too); the background mode
// the chosen background of PhotoBgDataService.
//
// Layout "Ccs/RestPlace/PhotoStudio/PhotoScene.csb" (root: this class). Timeline animations on the layer:
// "shiftButtonUp", "shiftButtonDown", "typeButtonIn", "typeButtonOut", "BgButtonIn", "BgButtonOut"; on
// "BottomBarPanel": "showBottomBarUp", "showBottomBarDown".
//
// The camera: the background and the girl are drawn off screen, a portrait is cut out of the picture and put
// into the frame ("PhotoFrame" > "Panel_10" > "frameSprite"), which comes in with the flash ("flashPanel")
// while the mode buttons are down. "Button_save" keeps it: the framed picture is saved as the next photo
// (PhotoDataService) and the result layer shows; "Button_cancel" throws it away and the camera is ready
// again. The result layer's share button shares the newest photo. The album button opens the album, whose
// back button opens a new studio. Frame animation "PhotoAnimation" of
// "Ccs/RestPlace/PhotoStudio/PhotoFrameLayer.csb"; before the result layer the studio plays
// "hideNoADanimation".
#include <functional>
#include <map>
#include <string>

#include "RestPlace/CategoryRoomLayer.h"

namespace engine {
class Node;
class Scene;
class Sprite;
}  // namespace engine

class DressUpCharactorInterface;
class PhotoBgInterface;
class PhotoDressupShopListNode;

class PhotoScene : public CategoryRoomLayer {
public:
    static constexpr const char* kLayout = "Ccs/RestPlace/PhotoStudio/PhotoScene.csb";
    static constexpr const char* kSceneKey = "Dressup";
    static constexpr const char* kBookTitle = "Photo Shot";
    static constexpr int kLayerTag = 1;
    static constexpr int kDressUpMode = 123;
    static constexpr int kBgMode = 456;
    static constexpr int kBgLayerTag = 789;
    static constexpr int kGirlTag = 111;
    static constexpr int kBgCategoryTagBase = 20;
    static constexpr int kColourMarkTag = 1206;
    static constexpr int kBgCategories = 2;
    static constexpr const char* kColourMark = "Images/restplace/photo/ui_bgsl_15.png";
    static constexpr const char* kFrameLayout = "Ccs/RestPlace/PhotoStudio/PhotoFrameLayer.csb";
    /// The portrait cut out of the window-sized picture: its corner from the window's centre, its size.
    static constexpr float kCutLeft = 132, kCutBelow = 170, kCutWidth = 265, kCutHeight = 340;
    /// Where the portrait sits in the frame picture.
    static constexpr float kPortraitX = 150, kPortraitY = 196;

    ENGINE_CREATE_FUNC(PhotoScene)
    /// A new scene holding the studio loaded at the window size (z-order 0, tag 1).
    static engine::Scene* scene();

    engine::layout::ClickCallback onLocateClickCallback(const std::string& name) override;
    bool init() override;
    void onEnter() override;

    virtual DressUpCharactorInterface* getDressUpCharactor() const { return _girl; }
    virtual void setDressUpCharactor(DressUpCharactorInterface* girl) { _girl = girl; }
    virtual PhotoBgInterface* getBgDelegate() const { return _bg; }
    virtual void setBgDelegate(PhotoBgInterface* bg) { _bg = bg; }
    virtual bool getIsDressup() const { return _isDressup; }
    virtual void setIsDressup(bool done) { _isDressup = done; }
    virtual bool getIsPhotoBg() const { return _isPhotoBg; }
    virtual void setIsPhotoBg(bool done) { _isPhotoBg = done; }

    // Button handlers.
    void shiftButtonCallback(engine::Ref* sender);
    void dressTypeSelectedCallback(engine::Ref* sender);
    void bgTypeSelectedCallback(engine::Ref* sender);
    void tableBtnCallback(engine::Ref* sender);
    void leftCallback(engine::Ref* sender);
    void rightCallback(engine::Ref* sender);
    void doneCallback(engine::Ref* sender);
    void backCallback(engine::Ref* sender);
    void mapCallback(engine::Ref* sender);
    void displayCallback(engine::Ref*) {}
    void albumCallback(engine::Ref* sender);
    /// The camera: the snapshot framed with the flash; keep, throw away; share the newest photo.
    void photoCallback(engine::Ref* sender);
    void saveCallback(engine::Ref* sender);
    void cancelCallback(engine::Ref* sender);
    void shareCallback(engine::Ref* sender);
    /// "hideNoADanimation", then the result layer.
    void showDisplayLayer();
    /// The summary list's buttons (the studio keeps the list hidden; they act once a layout shows it).
    void shoplistsaveCallback(engine::Ref* sender);
    void shoplistcancelCallback(engine::Ref* sender);

    // Helpers.
    void showGuide(bool dressed, bool backdropped);
    void photolastGuide(float dt);
    void shifButtonUp();
    void breathAnimation(const std::string& name, int tag);
    void singleButtonMovein(const std::string& name);
    void nextButtonPlay();
    void setTypeButtonEnabled(engine::Node* node);
    void reloadBottomBarItem();
    void reloadBottomBgItem();
    void reloadCharactor();
    void reloadBg();
    /// Every category back to its first item, stored and put on the girl.
    void initCharactor();
    /// The summary list filled with the stored outfit / the chosen background.
    void refreshShopList();
    void refreshBgShopList();
    static void standInThePhoto(engine::Node* girl);

    int getStudioMode() const { return studioMode; }
    int getCurrentBgTypeIndex() const { return currentBgTypeIndex; }

protected:
    PhotoScene() = default;

    engine::Node* find(const std::string& name) const;
    /// Plays an animation of the studio's layout once on `target`, then `then` (also when it is missing).
    void playOnce(engine::Node* target, const char* animation, std::function<void()> then = {});
    /// Refills the bar: one button per icon, tinted by `tints` where given (then with the colour mark).
    void fillBar(const std::vector<std::string>& icons, const std::vector<const int*>& tints);
    /// Opens the bar for a category: up the first time in a mode visit, else down, refilled and up again.
    void openBar(bool first, engine::Node* sender, const std::function<void()>& refill);
    /// Steps the open category's selection by `delta`, wrapping.
    void stepSelection(int delta);
    void setModeButtonsTouch(bool on);
    void firstEntry();
    /// Stores the open mode's choices and shows them on the girl or the background layer.
    void commitMode();
    PhotoDressupShopListNode* shopList() const;
    /// The frame picture the portraits are put into ("frameSprite" in "PhotoFrame" > "Panel_10").
    engine::Sprite* frameSprite() const;
    /// The flash, the frame and its buttons come in once the mode buttons are down.
    void showFrame();

    int studioMode = 0;
    int currentBgTypeIndex = -1;
    int previousBgTypeIndex = -1;
    std::map<int, int> selectedBgItemIndex;

private:
    DressUpCharactorInterface* _girl = nullptr;  // a child of "CharactorPanel"
    PhotoBgInterface* _bg = nullptr;             // a child of "PhotoBgPanel"
    bool _isDressup = false;
    bool _isPhotoBg = false;
};
