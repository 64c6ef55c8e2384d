/*
 * Runs a photo studio where the player dresses a girl, picks a backdrop, photographs both and
 * saves or shares the picture. A mode button sets studioMode, which decides whether a tap in the
 * item bar goes to the wardrobe or the backdrop service. Category buttons set the current index,
 * the bar is refilled from it, and each choice is stored and shown on the girl or backdrop at
 * once. Finishing a mode sets its flag, and once both flags are set showGuide reveals the camera
 * button. Index -1 means that no category is open, so a mode must be entered and a category chosen
 * before bar taps and arrows act.
 */
#include "RestPlace/PhotoScene.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "App/DressUpDataService.h"
#include "App/GameAnalyticsService.h"
#include "App/GameApplication.h"
#include "App/GameDataService.h"
#include "App/GirlCharactor.h"
#include "Extension/HandBookScene.h"
#include "Extension/HandBookService.h"
#include "Extension/RewardLayouts.h"
#include "Framework/QPCcsReader.h"
#include "Framework/QPSkeletonAnimation.h"
#include "Framework/QPUIHelper.h"
#include "Map/MapScene.h"
#include "RestPlace/ActivityDisplayUILayer.h"
#include "RestPlace/AlbumScene.h"
#include "RestPlace/PhotoDataService.h"
#include "RestPlace/PhotoBgDataService.h"
#include "RestPlace/ShopListNode.h"
#include "RestPlace/RoomMotions.h"
#include "UICommon/CommonUILayer.h"
#include "UICommon/GameGuideLayer.h"
#include "UICommon/SceneLayout.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/layout/Timeline.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"

QP_CCS_READER(PhotoScene);

namespace {

constexpr const char* kTouchSound = "sound/touch.mp3";
constexpr const char* kArrowSound = "sound/sub_button.mp3";
constexpr const char* kCameraSound = "sound/camera.mp3";
constexpr const char* kCommonBarLayout = "Ccs/Extension/UICommon/CommonUILayer/CommonUILayer.csb";
constexpr const char* kLastGuideKey = "photolastGuide";

void playEffect(const char* sound) { engine::AudioEngine::getInstance()->playEffect(sound); }
std::string numbered(const char* prefix, int n) { return prefix + std::to_string(n); }
DressUpDataService* wardrobe() { return qp::Singleton<DressUpDataService>::getInstance(); }
PhotoBgDataService* backdrops() { return qp::Singleton<PhotoBgDataService>::getInstance(); }

const std::vector<DressUpType>& dressTypes() { return wardrobe()->getAllDressUpTypesDataOfScene(PhotoScene::kSceneKey); }

// An index out of range, including the -1 of no open category, gives an empty list. Callers lean
// on this and check only the item index against the size of the result.
std::vector<DressUpItem> dressItems(int k) {
    const auto& types = dressTypes();
    if (k < 0 || k >= static_cast<int>(types.size())) return {};
    return wardrobe()->getAllDressUpItemsByType(types[k], PhotoScene::kSceneKey);
}

// Follows the same rule as dressItems: -1 or an index past the last type yields no items, so
// commitMode can call it before a backdrop category has been opened.
std::vector<PhotoBgItem> bgItems(int k) {
    const std::vector<PhotoBgType> types = backdrops()->getAllPhotoBgTypes();
    if (k < 0 || k >= static_cast<int>(types.size())) return {};
    return backdrops()->getAllPhotoBgItemsByType(types[k]);
}

// The centre of a node in world space.
engine::Vec2 centreOf(engine::Node* node) {
    if (!node) return engine::Vec2::ZERO;
    const engine::Size size = node->getContentSize();
    return node->convertToWorldSpace(engine::Vec2(size.width * 0.5f, size.height * 0.5f));
}

// Accepts null, so a node absent from the layout is skipped and callers can pass the result of
// find straight in.
void show(engine::Node* node, bool visible) {
    if (node) node->setVisible(visible);
}

// Nodes that are not widgets, and null, are ignored. That lets setTypeButtonEnabled run it over
// every child of a panel without sorting them first.
void setTouch(engine::Node* node, bool on) {
    if (auto* widget = dynamic_cast<engine::ui::Widget*>(node)) widget->setTouchEnabled(on);
}

// A sprite of a copy of `rect` of a drawn-into texture (rows bottom-up, as they are kept); what lies outside
// the texture comes out empty.
engine::Sprite* cutOut(engine::Texture2D* texture, const engine::Rect& rect) {
    const int x0 = static_cast<int>(std::lround(rect.origin.x)), y0 = static_cast<int>(std::lround(rect.origin.y));
    const int w = static_cast<int>(std::lround(rect.size.width)), h = static_cast<int>(std::lround(rect.size.height));
    if (!texture || w <= 0 || h <= 0) return nullptr;
    // The RefPtr holds the new texture through the copy and on every early return. The sprite
    // takes its own reference before this one is released.
    engine::RefPtr<engine::Texture2D> cut(engine::Texture2D::create());
    if (!cut || !cut->initBlank(w, h)) return nullptr;
    const int tw = texture->getPixelsWide(), th = texture->getPixelsHigh();
    const uint32_t* from = texture->data();
    uint32_t* to = cut->data();
    for (int row = 0; row < h; ++row) {
        const int y = y0 + row;
        if (y < 0 || y >= th) continue;
        // Clips the columns to the part that overlaps the source. With x0 = -10, w = 100 and a
        // texture 60 wide, left is 10 and right is 70, so source columns 0 to 59 land in columns
        // 10 to 69 of the copy.
        const int left = std::max(0, -x0), right = std::min(w, tw - x0);
        if (left < right) std::copy(from + size_t(y) * tw + x0 + left, from + size_t(y) * tw + x0 + right, to + size_t(row) * w + left);
    }
    cut->touch();
    return engine::Sprite::createWithTexture(cut.get());
}

// Index `i` stepped by `delta` within `count`, wrapping round both ends.
int wrapped(int i, int delta, int count) { return count <= 0 ? 0 : ((i + delta) % count + count) % count; }

}  // namespace

engine::Scene* PhotoScene::scene() { return scenelayout::sceneOfLayout<PhotoScene>(kLayout, "PhotoScene", 0, kLayerTag); }

// Connects the callback names stored in the layout to methods. Buttons that come from nested
// layers get their listeners in firstEntry instead, and the item buttons get theirs in fillBar, so
// those handlers do not appear in this table.
engine::layout::ClickCallback PhotoScene::onLocateClickCallback(const std::string& name) {
    return qp::locateClickCallback(this, name,
                                   {{"rightCallback", &PhotoScene::rightCallback},
                                    {"leftCallback", &PhotoScene::leftCallback},
                                    {"dressTypeSelectedCallback", &PhotoScene::dressTypeSelectedCallback},
                                    {"displayCallback", &PhotoScene::displayCallback},
                                    {"shiftButtonCallback", &PhotoScene::shiftButtonCallback},
                                    {"bgTypeSelectedCallback", &PhotoScene::bgTypeSelectedCallback},
                                    {"photoCallback", &PhotoScene::photoCallback},
                                    {"albumCallback", &PhotoScene::albumCallback},
                                    {"saveCallback", &PhotoScene::saveCallback},
                                    {"cancelCallback", &PhotoScene::cancelCallback},
                                    {"mapCallback", &PhotoScene::mapCallback}});
}

bool PhotoScene::init() {
    if (!LXIAPScene::init()) return false;
    // -1 stands for no category. The previous indices matter too: openBar is told that the bar
    // opens for the first time when the previous one is -1.
    currentTypeIndex = currentBgTypeIndex = previousTypeIndex = previousBgTypeIndex = -1;
    return true;
}

engine::Node* PhotoScene::find(const std::string& name) const {
    // The cast is there because seek wants a non-const root. The search itself changes nothing, so
    // const methods such as shopList can use it.
    return rewards::seek(const_cast<PhotoScene*>(this), name);
}

void PhotoScene::playOnce(engine::Node* target, const char* animation, std::function<void()> then) {
    roommotions::playOnce(target, kLayout, animation, std::move(then));
}

// ---- entry ------------------------------------------------------------------------------------------

void PhotoScene::onEnter() {
    LXIAPScene::onEnter();
    engine::AudioEngine::getInstance()->setMusicVolume(kMusicVolume);
    if (getOnEnterFirstLoad()) {
        setOnEnterFirstLoad(false);
        firstEntry();
    }
    reloadBottomBarItem();
    refreshShopList();
    reloadBottomBgItem();
    refreshBgShopList();
}

void PhotoScene::firstEntry() {
    qp::QPUIHelper* ui = qp::Singleton<qp::QPUIHelper>::getInstance();
    for (const char* name : {"ui_bgsyp", "ui_bgsyp_0_8"})
        if (engine::Node* node = find(name)) ui->fixNodeWithContentMode(node, this, qp::QPUIHelper::ContentModeFill);

    // The backdrop is added under kBgLayerTag because photoCallback later fetches it from its
    // panel by that tag. Its starting look comes from the items the service has stored for the
    // user.
    PhotoBgInterface* bg = PhotoBgInterface::createPhotoBg();
    if (auto* layer = dynamic_cast<PhotoBgSetting*>(bg)) {
        if (engine::Node* panel = getChildByName("PhotoBgPanel")) panel->addChild(layer, 0, kBgLayerTag);
        setBgDelegate(bg);
        bg->initPhotoBg(backdrops()->getUserPhotoBgItems());
        ui->fixNodeWithContentMode(layer, this, qp::QPUIHelper::ContentModeFill);
    }

    if (engine::Node* upper = find("UpperPanel")) upper->setContentSize(engine::Size(upper->getContentSize().width, 0));
    for (const char* name : {"moreButton", "miniButton", "backButton", "nextButton"}) show(find(name), false);
    commonBar = dynamic_cast<CommonUILayer*>(find("CommonUILayer"));
    // The next and back buttons belong to a nested layer, so they are wired by hand. Without that
    // layer the scene still runs, but nothing calls doneCallback or backCallback.
    if (commonBar) {
        if (engine::ui::Button* next = commonBar->getNextButton())
            next->addClickEventListener([this](engine::Ref* sender) { doneCallback(sender); });
        if (engine::ui::Button* back = commonBar->getBackButton())
            back->addClickEventListener([this](engine::Ref* sender) { backCallback(sender); });
    } else {
        engine::log("%s: no \"CommonUILayer\"", kLayout);
    }
    if (auto* result = dynamic_cast<DisplayUILayer*>(find("PhotoDisplayUILayer"))) {
        if (engine::ui::Button* share = result->getShareButton())
            share->addClickEventListener([this](engine::Ref* sender) { shareCallback(sender); });
    } else {
        engine::log("%s: no result layer \"PhotoDisplayUILayer\"", kLayout);
    }
    // The list starts hidden. Its save and cancel buttons lead to handlers of their own, since
    // they have to play the list's hide animation along with the work of the mode.
    if (PhotoDressupShopListNode* list = shopList()) {
        list->setVisible(false);
        if (engine::ui::Button* save = list->getSaveButton())
            save->addClickEventListener([this](engine::Ref* sender) { shoplistsaveCallback(sender); });
        if (engine::ui::Button* cancel = list->getCancelButton())
            cancel->addClickEventListener([this](engine::Ref* sender) { shoplistcancelCallback(sender); });
    }

    // The mode buttons slide in after 0.7 seconds. Their touch is turned off as the slide starts
    // and comes back in showGuide, which runs when the animation ends, so they cannot be pressed
    // while moving.
    runAction(engine::Sequence::create(engine::DelayTime::create(0.7f), engine::CallFunc::create([this] {
                                           playOnce(this, "shiftButtonUp", [this] { showGuide(getIsDressup(), getIsPhotoBg()); });
                                           setModeButtonsTouch(false);
                                       })));

    // The girl is placed before she joins the panel, and she carries kGirlTag so that
    // photoCallback can find her for the snapshot. The rest of the class reaches her through the
    // delegate, which may be null and is tested before use.
    DressUpCharactorInterface* girl = DressUpCharactorInterface::createDressUpcharactor(0.5f);
    if (auto* node = dynamic_cast<engine::Node*>(girl)) {
        standInThePhoto(node);
        if (engine::Node* panel = getChildByName("CharactorPanel")) panel->addChild(node, 0, kGirlTag);
    }
    setDressUpCharactor(girl);
    if (girl) girl->playDressUpIntoAnimation();

    // These tags are the mode itself: shiftButtonCallback copies the pressed button's tag into
    // studioMode. A mode button without its tag would leave taps in the bar without effect.
    if (engine::Node* mode = find("Bottom_1")) mode->setTag(kDressUpMode);
    if (engine::Node* mode = find("Bottom_2")) mode->setTag(kBgMode);

    // Every item of both catalogues is available: level-tied ones are kept unlocked, and those above the
    // studio's level carry no "new" badge.
    wardrobe()->setCurrentLevel(kRoomLevel);
    const auto& types = dressTypes();
    for (int i = 0; i < kCategories; ++i) {
        typeButtonShown[i] = typeTried[i] = false;
        // Button names count from 1 while tags and arrays count from 0, so "Button_1" has tag 0.
        // The tag is what dressTypeSelectedCallback uses as the category index.
        auto* button = dynamic_cast<engine::ui::Button*>(find(numbered("Button_", i + 1)));
        if (!button) continue;
        if (i < static_cast<int>(types.size())) {
            button->loadTextureNormal(types[i].iconNormal);
            button->loadTextureDisabled(types[i].iconSelected);
        }
        button->setTag(i);
        breathAnimation(button->getName(), i);
        // Only the first category is offered at the start. The others appear one by one as
        // nextButtonPlay finds the category before them tried.
        button->setVisible(i == 0);
        for (const DressUpItem& item : dressItems(i)) {
            // Items with another unlockType keep the lock and badge state they already have.
            if (item.unlockType != 1) continue;
            wardrobe()->setDressUpItemIsUnlock(item, true);
            wardrobe()->setDressUpItemIsNew(item, item.unlockLevel > kRoomLevel ? false : wardrobe()->getDressUpItemIsNew(item));
        }
    }
    typeButtonShown[0] = true;

    backdrops()->setCurrentLevel(kRoomLevel);
    const std::vector<PhotoBgType> bgTypes = backdrops()->getAllPhotoBgTypes();
    engine::Node* bgPanel = getChildByName("PhotoBgButtonPanel");
    for (int j = 0; j < static_cast<int>(bgTypes.size()) && j < kBgCategories; ++j) {
        // The prefix already ends in 2, so j = 0 looks up "Button_21" and j = 1 looks up
        // "Button_22". Tags start at kBgCategoryTagBase, and bgTypeSelectedCallback subtracts it
        // again to get the index.
        auto* button = bgPanel ? dynamic_cast<engine::ui::Button*>(bgPanel->getChildByName(numbered("Button_2", j + 1))) : nullptr;
        if (button) {
            button->loadTextureNormal(bgTypes[j].iconNormal);
            button->loadTextureDisabled(bgTypes[j].iconSelected);
            button->setTag(kBgCategoryTagBase + j);
        }
        for (const PhotoBgItem& item : backdrops()->getAllPhotoBgItemsByType(bgTypes[j])) {
            if (item.unlockType != 1) continue;
            backdrops()->setPhotoBgItemIsUnlock(item, true);
            backdrops()->setPhotoBgItemIsNew(item, item.unlockLevel > kRoomLevel ? false : backdrops()->getPhotoBgItemIsNew(item));
        }
    }
    for (const char* mark : {"ui_mininew_21", "ui_mininew_22"}) show(find(mark), false);

    // A cell is a quarter of the bar, so four items show at once: a bar 640 wide gives cells of
    // 160. This must be set before fillBar, which uses it for scale, position and scroll width.
    if (engine::Node* bar = find("BottomBarPanel")) itemCellWidth = bar->getContentSize().width * 0.25f;
    itemScrollView = dynamic_cast<engine::ui::ScrollView*>(find("ScrollView_2"));
    if (itemScrollView) {
        std::vector<std::string> icons;
        // The first category is loaded directly because reloadBottomBarItem does nothing while
        // currentTypeIndex is -1.
        for (const DressUpItem& item : dressItems(0)) icons.push_back(item.icon);
        fillBar(icons, {});
        itemScrollView->setScrollBarEnabled(false);
    } else {
        engine::log("%s: no item bar \"ScrollView_2\"", kLayout);
    }
    show(bgPanel, false);
    show(find("Button_photo_1"), false);
}

// ---- guides and the mode buttons ----------------------------------------------------------------------

void PhotoScene::setModeButtonsTouch(bool on) {
    setTouch(find("Bottom_1"), on);
    setTouch(find("Bottom_2"), on);
}

// Turns the mode buttons back on and points the player to what is left to do. With nothing
// finished the dress-up button is shown almost at once, with one mode finished the other mode's
// button follows after 1.2 seconds, and with both finished the camera button appears.
void PhotoScene::showGuide(bool dressed, bool backdropped) {
    setModeButtonsTouch(true);
    auto* guides = dynamic_cast<GameGuideLayer*>(find("GameGuideLayer"));
    if (!guides) return;
    // Each guide is made where its button stands the first time; later showings keep that point.
    guides->showClickGuide(centreOf(find("Bottom_1")), "dressupGuide");
    guides->showClickGuide(centreOf(find("Bottom_2")), "photobgGuide");
    guides->showClickGuide(centreOf(find("Button_photo_1")), "photolastGuide");
    // The three calls above are there to create the guides at their buttons, so they are hidden
    // again before the one that fits the progress is shown after its delay.
    guides->hideAll();
    auto later = [this, guides](float delay, const char* name, engine::Node* at) {
        runAction(engine::Sequence::create(engine::DelayTime::create(delay), engine::CallFunc::create([guides, name, at] {
                                               guides->showClickGuide(centreOf(at), name);
                                           })));
    };
    if (dressed && backdropped) {
        show(find("Button_photo_1"), true);
        // This guide uses the scheduler instead of an action, so the unscheduleAllCallbacks in
        // shiftButtonCallback and photoCallback cancels it if the player moves on within 1.2
        // seconds.
        scheduleOnce([this](float dt) { photolastGuide(dt); }, 1.2f, kLastGuideKey);
    } else if (dressed) {
        later(1.2f, "photobgGuide", find("Bottom_2"));
    } else if (backdropped) {
        later(1.2f, "dressupGuide", find("Bottom_1"));
    } else {
        later(0.01f, "dressupGuide", find("Bottom_1"));
    }
}

void PhotoScene::photolastGuide(float) {
    if (auto* guides = dynamic_cast<GameGuideLayer*>(find("GameGuideLayer")))
        guides->showClickGuide(centreOf(find("Button_photo_1")), "photolastGuide");
}

// Brings the mode buttons back after a mode has been left. Touch stays off until the animation
// ends, which keeps a press from starting another timeline halfway through.
void PhotoScene::shifButtonUp() {
    setModeButtonsTouch(false);
    playOnce(this, "shiftButtonUp", [this] { setModeButtonsTouch(true); });
}

// Enters the mode of the pressed button and resets its progress. The selected item indices are
// left alone, so on a later visit the arrows step on from the item chosen before.
void PhotoScene::shiftButtonCallback(engine::Ref* sender) {
    auto* node = dynamic_cast<engine::Node*>(sender);
    if (!node) return;
    show(find("nextButton"), false);
    unscheduleAllCallbacks();
    if (auto* guides = dynamic_cast<GameGuideLayer*>(find("GameGuideLayer"))) guides->hideAll();
    // Clearing the previous indices makes the next category press count as the first, so openBar
    // only raises the bar instead of lowering it beforehand.
    currentTypeIndex = currentBgTypeIndex = previousTypeIndex = previousBgTypeIndex = -1;
    playEffect(kTouchSound);
    studioMode = node->getTag();
    show(find("backButton"), true);
    engine::Node* dressPanel = getChildByName("DressupTypesPanel");
    engine::Node* bgPanel = getChildByName("PhotoBgButtonPanel");
    // The mode buttons go down; the mode's category buttons take the same timeline over (their animation
    // carries the mode buttons down too).
    engine::layout::Timeline* timeline = rewards::playTimeline(this, kLayout, "shiftButtonDown", false);
    if (timeline) timeline->play(studioMode == kDressUpMode ? "typeButtonIn" : "BgButtonIn", false);
    if (studioMode == kDressUpMode) {
        show(bgPanel, false);
        show(dressPanel, true);
        for (int i = 0; i < kCategories; ++i) {
            const std::string name = numbered("Button_", i + 1);
            typeButtonShown[i] = typeTried[i] = false;
            engine::Node* button = find(name);
            if (!button) continue;
            // The old breathing action is stopped before a new one starts, so two never run on one
            // button. Stopping can catch the button in mid-breath, hence the scale is put back to
            // 1 first.
            button->stopActionByTag(i);
            button->setScale(1.0f);
            breathAnimation(name, i);
            button->setVisible(i == 0);
        }
        typeButtonShown[0] = true;
        nextButtonShown = false;
    } else {
        show(dressPanel, false);
        show(bgPanel, true);
    }
    // A selected category button is a disabled one, so enabling the widgets of both panels clears
    // the selection left from the last visit.
    for (engine::Node* panel : {dressPanel, bgPanel})
        if (panel)
            for (engine::Node* child : panel->getChildren())
                if (auto* widget = dynamic_cast<engine::ui::Widget*>(child)) widget->setEnabled(true);
}

// ---- categories and the bar -----------------------------------------------------------------------

void PhotoScene::openBar(bool first, engine::Node* sender, const std::function<void()>& refill) {
    engine::Node* bar = find("BottomBarPanel");
    show(bar, true);
    if (first) {
        playOnce(bar, "showBottomBarUp", [this, sender] { setTypeButtonEnabled(sender); });
        refill();
        return;
    }
    // The lambda copies refill because the parameter is a reference that may be gone when the
    // animation ends. The refill reads the current index at that moment; the category buttons are
    // untouchable meanwhile, so it still matches the press.
    playOnce(bar, "showBottomBarDown", [this, bar, sender, refill] {
        refill();
        playOnce(bar, "showBottomBarUp", [this, sender] { setTypeButtonEnabled(sender); });
    });
}

// Opens a dress-up category. The tag check comes first because the tag then indexes typeTried and
// the other per-category arrays.
void PhotoScene::dressTypeSelectedCallback(engine::Ref* sender) {
    auto* button = dynamic_cast<engine::ui::Button*>(sender);
    if (!button || button->getTag() < 0 || button->getTag() >= kCategories) return;
    playEffect(kTouchSound);
    previousTypeIndex = currentTypeIndex;
    currentTypeIndex = button->getTag();
    // Enabling takes the selected look off the other buttons, and touch is switched off separately
    // so that they look normal but cannot be pressed until setTypeButtonEnabled runs.
    for (int i = 0; i < kCategories; ++i)
        if (auto* other = dynamic_cast<engine::ui::Button*>(find(numbered("Button_", i + 1)))) {
            other->setEnabled(true);
            other->setTouchEnabled(false);
        }
    // Disabling shows the texture loaded from iconSelected, so this is how the open category is
    // marked.
    button->setEnabled(false);
    button->stopActionByTag(currentTypeIndex);
    button->setScale(1.0f);
    show(find(numbered("ui_mininew_", currentTypeIndex + 1)), false);
    // In a category not yet tried the items start one full content width to the right.
    // setTypeButtonEnabled then scrolls them in once the bar is up, so both places must test the
    // same typeTried flag.
    if (!typeTried[currentTypeIndex] && itemScrollView)
        itemScrollView->getInnerContainer()->setPosition(itemScrollView->getInnerContainerSize().width, 0);
    openBar(previousTypeIndex == -1, button, [this] { reloadBottomBarItem(); });
}

void PhotoScene::bgTypeSelectedCallback(engine::Ref* sender) {
    auto* button = dynamic_cast<engine::ui::Button*>(sender);
    const int index = button ? button->getTag() - kBgCategoryTagBase : -1;
    if (index < 0 || index >= static_cast<int>(backdrops()->getAllPhotoBgTypesData().size())) return;
    // In backdrop mode the next button appears as soon as a category is opened, whereas in
    // dress-up mode it waits until the last category has been tried.
    show(find("nextButton"), true);
    playEffect(kTouchSound);
    previousBgTypeIndex = currentBgTypeIndex;
    currentBgTypeIndex = index;
    if (engine::Node* panel = getChildByName("PhotoBgButtonPanel"))
        for (engine::Node* child : panel->getChildren())
            if (auto* widget = dynamic_cast<engine::ui::Widget*>(child)) {
                widget->setEnabled(true);
                widget->setTouchEnabled(false);
            }
    button->setEnabled(false);
    openBar(previousBgTypeIndex == -1, button, [this] { reloadBottomBgItem(); });
}

// Runs at the end of the bar's rise and gives the category buttons of the current mode their touch
// back. The scroll moves in the items that dressTypeSelectedCallback parked on the right.
void PhotoScene::setTypeButtonEnabled(engine::Node*) {
    if (studioMode == kDressUpMode) {
        for (int i = 0; i < kCategories; ++i) setTouch(find(numbered("Button_", i + 1)), true);
        if (currentTypeIndex >= 0 && !typeTried[currentTypeIndex] && itemScrollView) itemScrollView->scrollToLeft(1.0f, true);
    } else if (engine::Node* panel = getChildByName("PhotoBgButtonPanel")) {
        for (engine::Node* child : panel->getChildren()) setTouch(child, true);
    }
}

// Rebuilds the bar with one button per icon, each tagged with its index in the category. The icon
// order must therefore match the item list, since tableBtnCallback stores the tag as the selected
// index. An empty tints list, or a null entry, leaves the button white.
void PhotoScene::fillBar(const std::vector<std::string>& icons, const std::vector<const int*>& tints) {
    if (!itemScrollView) return;
    for (engine::ui::Button* button : itemButtons) button->removeFromParentAndCleanup(true);
    itemButtons.clear();
    const engine::Size view = itemScrollView->getContentSize();
    for (size_t i = 0; i < icons.size(); ++i) {
        engine::ui::Button* button = engine::ui::Button::create(icons[i], "", icons[i]);
        // A missing icon still gets an empty button, so the cell is kept and the later items stay
        // in their own places.
        if (!button) button = engine::ui::Button::create();
        const engine::Size size = button->getContentSize();
        // The smaller ratio makes the icon fit both ways. With a cell of 160, sizeScale 1 and an
        // icon of 200 by 140, the ratios are 0.8 and 0.5, so 0.5 is used. An empty button has no
        // size and would divide by zero.
        if (size.width > 0 && size.height > 0)
            button->setScale(std::min(itemCellWidth / size.width, 70.0f * sizeScale / size.height));
        button->addClickEventListener([this](engine::Ref* sender) { tableBtnCallback(sender); });
        button->setTag(static_cast<int>(i));
        // The half cell centres the button: in cells of 160, item 2 sits at 400, between the edges
        // 320 and 480.
        button->setPosition(engine::Vec2(itemCellWidth * (i + 0.5f), view.height * 0.5f));
        button->setColor(engine::Color3B::WHITE);
        if (i < tints.size() && tints[i]) {
            const int* rgb = tints[i];
            // Clamping comes before the cast because a uint8_t wraps round: 300 would turn into
            // 44, while clamped it becomes 255.
            button->setColor(engine::Color3B(static_cast<uint8_t>(std::clamp(rgb[0], 0, 255)),
                                             static_cast<uint8_t>(std::clamp(rgb[1], 0, 255)),
                                             static_cast<uint8_t>(std::clamp(rgb[2], 0, 255))));
            if (engine::Sprite* mark = engine::Sprite::create(kColourMark)) {
                mark->setPosition(size.width * 0.5f, size.height * 0.5f);
                button->addChild(mark, 0, kColourMarkTag);
            }
        }
        itemScrollView->addChild(button);
        itemButtons.push_back(button);
    }
    // The content is as wide as its cells, so 6 items of 160 can be scrolled over 960.
    itemScrollView->setInnerContainerSize(engine::Size(icons.size() * itemCellWidth, view.height));
}

void PhotoScene::reloadBottomBarItem() {
    if (currentTypeIndex < 0) return;
    std::vector<std::string> icons;
    for (const DressUpItem& item : dressItems(currentTypeIndex)) icons.push_back(item.icon);
    fillBar(icons, {});
}

void PhotoScene::reloadBottomBgItem() {
    if (currentBgTypeIndex < 0) return;
    const std::vector<PhotoBgItem> items = bgItems(currentBgTypeIndex);
    std::vector<std::string> icons;
    std::vector<const int*> tints;
    // Sized up front because tints keeps pointers into it; growing it inside the loop could move
    // the elements and leave those pointers dangling. It also has to live until fillBar returns,
    // as the colours are read there.
    std::vector<std::array<int, 3>> colours(items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        icons.push_back(items[i].icon);
        colours[i] = {items[i].r, items[i].g, items[i].b};
        tints.push_back(items[i].type == PhotoBgDataService::kColorType ? colours[i].data() : nullptr);
    }
    fillBar(icons, tints);
}

// ---- trying ---------------------------------------------------------------------------------------

void PhotoScene::tableBtnCallback(engine::Ref* sender) {
    auto* node = dynamic_cast<engine::Node*>(sender);
    if (!node) return;
    if (studioMode == kDressUpMode && currentTypeIndex >= 0) {
        selectedItemIndex[currentTypeIndex] = node->getTag();
        reloadCharactor();
        nextButtonPlay();
    } else if (studioMode == kBgMode && currentBgTypeIndex >= 0) {
        selectedBgItemIndex[currentBgTypeIndex] = node->getTag();
        reloadBg();
    }
}

// Moves the selection of the open category by one and wraps at both ends. In an empty category the
// index becomes 0, and the reload that follows finds no item and changes nothing.
void PhotoScene::stepSelection(int delta) {
    if (studioMode == kDressUpMode && currentTypeIndex >= 0) {
        nextButtonPlay();
        int& i = selectedItemIndex[currentTypeIndex];
        i = wrapped(i, delta, static_cast<int>(dressItems(currentTypeIndex).size()));
        reloadBottomBarItem();
        reloadCharactor();
    } else if (studioMode == kBgMode && currentBgTypeIndex >= 0) {
        int& i = selectedBgItemIndex[currentBgTypeIndex];
        i = wrapped(i, delta, static_cast<int>(bgItems(currentBgTypeIndex).size()));
        reloadBottomBgItem();
        reloadBg();
    }
}

void PhotoScene::leftCallback(engine::Ref*) {
    playEffect(kArrowSound);
    stepSelection(-1);
}

void PhotoScene::rightCallback(engine::Ref*) {
    playEffect(kArrowSound);
    stepSelection(+1);
}

// Puts the selected item on the girl and stores it as the user's choice. The caller must make sure
// that a category is open, because the index is used on the array without a check.
void PhotoScene::reloadCharactor() {
    const std::vector<DressUpItem> items = dressItems(currentTypeIndex);
    const int i = selectedItemIndex[currentTypeIndex];
    // An index outside the category (a table that changed) puts nothing on.
    if (i < 0 || i >= static_cast<int>(items.size())) return;
    if (_girl) {
        _girl->playDressUpWaitAnimation();
        _girl->changeDressUpItem(items[i]);
        _girl->playDressUpAnimation(items[i].type);
    }
    // The choice is stored even when there is no girl to show it on, and without waiting for the
    // mode to be finished.
    wardrobe()->setUserDressUpItem(items[i], kSceneKey);
}

void PhotoScene::reloadBg() {
    const std::vector<PhotoBgItem> items = bgItems(currentBgTypeIndex);
    const int i = selectedBgItemIndex[currentBgTypeIndex];
    if (i < 0 || i >= static_cast<int>(items.size())) return;
    if (_bg) _bg->changePhotoBgItem(items[i]);
    backdrops()->setUserPhotoBgItem(items[i]);
}

// Marks the open category as tried and reveals the next step: category 0 brings in "Button_2",
// category 1 brings in "Button_3", and the last one brings in the next button. The shown flags
// keep a repeated try from playing an entrance again.
void PhotoScene::nextButtonPlay() {
    const int n = currentTypeIndex;
    if (n < 0 || n >= kCategories) return;
    typeTried[n] = true;
    // The last category must be dealt with first, as n + 1 below would run past the end of
    // typeButtonShown.
    if (n == kCategories - 1) {
        if (nextButtonShown) return;
        nextButtonShown = true;
        runAction(engine::Sequence::create(engine::DelayTime::create(0.1f), engine::CallFunc::create([this] {
                                               engine::Node* next = find("nextButton");
                                               if (!next) return;
                                               next->setVisible(true);
                                               rewards::playTimeline(next, kCommonBarLayout, "showAnimation", false);
                                           })));
        return;
    }
    if (typeButtonShown[n + 1]) return;
    typeButtonShown[n + 1] = true;
    const std::string name = numbered("Button_", n + 2);
    show(find(name), true);
    singleButtonMovein(name);
}

void PhotoScene::singleButtonMovein(const std::string& name) {
    roommotions::slideIn(find(name), name);
}

void PhotoScene::breathAnimation(const std::string& name, int tag) {
    roommotions::breathe(find(name), tag);
}

// ---- committing and leaving -----------------------------------------------------------------------------

void PhotoScene::commitMode() {
    if (studioMode == kDressUpMode) {
        // A category not opened in this studio keeps its first item.
        for (int t = 0; t < static_cast<int>(dressTypes().size()); ++t) {
            const std::vector<DressUpItem> items = dressItems(t);
            const int i = selectedItemIndex[t];
            if (i >= 0 && i < static_cast<int>(items.size())) wardrobe()->setUserDressUpItem(items[i], kSceneKey);
        }
        if (_girl) _girl->loadDefaultDressUpItems(wardrobe()->getUserDressUpItems(kSceneKey));
    } else if (studioMode == kBgMode) {
        const std::vector<PhotoBgItem> items = bgItems(currentBgTypeIndex);
        // With no category open the array is not read at -1. The item list is empty then, so
        // nothing is stored and the backdrop is just rebuilt from the earlier choices.
        const int i = currentBgTypeIndex >= 0 ? selectedBgItemIndex[currentBgTypeIndex] : 0;
        if (i >= 0 && i < static_cast<int>(items.size())) backdrops()->setUserPhotoBgItem(items[i]);
        if (_bg) _bg->initPhotoBg(backdrops()->getUserPhotoBgItems());
    }
}

// Finishes the current mode. The flag has to be set before showGuide is called, since showGuide
// picks the next hint from both flags and shows the camera button when the second one is set.
void PhotoScene::doneCallback(engine::Ref*) {
    for (const char* name : {"nextButton", "backButton", "BottomBarPanel"}) show(find(name), false);
    commitMode();
    if (studioMode == kDressUpMode) {
        show(shopList(), false);
        playOnce(this, "typeButtonOut", [this] { shifButtonUp(); });
        setIsDressup(true);
    } else if (studioMode == kBgMode) {
        playOnce(this, "BgButtonOut", [this] { shifButtonUp(); });
        setIsPhotoBg(true);
    }
    showGuide(getIsDressup(), getIsPhotoBg());
}

// Leaves the mode without commitMode and without setting its flag, so it does not count as
// finished. Items already tapped stay stored, because reloadCharactor and reloadBg write each
// choice as it is made.
void PhotoScene::backCallback(engine::Ref*) {
    show(find("backButton"), false);
    show(find("nextButton"), false);
    playEffect(kTouchSound);
    show(find("BottomBarPanel"), false);
    playOnce(this, studioMode == kDressUpMode ? "typeButtonOut" : "BgButtonOut", [this] { shifButtonUp(); });
    if (getIsDressup() || getIsPhotoBg()) {
        showGuide(getIsDressup(), getIsPhotoBg());
    } else {
        // When neither mode is finished showGuide waits only 0.01 seconds itself, so a second is
        // added here to let the buttons move first. In the other case its own delay of 1.2 seconds
        // is enough.
        runAction(engine::Sequence::create(engine::DelayTime::create(1.0f), engine::CallFunc::create([this] {
                                               showGuide(getIsDressup(), getIsPhotoBg());
                                           })));
    }
    qp::Singleton<GameAnalyticsService>::getInstance()->onMissionFailed(
        GAMissionTypeMainGame, qp::Singleton<GameDataService>::getInstance()->getCurrentMainGameID(), "quit");
}

void PhotoScene::albumCallback(engine::Ref*) {
    playEffect(kTouchSound);
    // The album receives the function that builds this scene, not the scene itself, which is being
    // replaced.
    engine::Director::getInstance()->replaceScene(AlbumScene::scene(&PhotoScene::scene));
}

void PhotoScene::mapCallback(engine::Ref*) {
    playEffect(kTouchSound);
    engine::Director* director = engine::Director::getInstance();
    // A player who came from the handbook goes back there. Otherwise the studio's handbook entry
    // is unlocked before the map opens.
    if (qp::Singleton<GameDataService>::getInstance()->isEnterFromHandBook()) {
        director->replaceScene(HandBookScene::scene());
        return;
    }
    HandBookService* book = qp::Singleton<HandBookService>::getInstance();
    book->setHandBookNodeUnlockAtNo(book->getDataByTitle(kBookTitle).no, true);
    director->replaceScene(MapScene::scene());
}

// ---- the camera --------------------------------------------------------------------------------------

engine::Sprite* PhotoScene::frameSprite() const {
    engine::Node* frame = getChildByName("PhotoFrame");
    engine::Node* panel = frame ? frame->getChildByName("Panel_10") : nullptr;
    return panel ? dynamic_cast<engine::Sprite*>(panel->getChildByName("frameSprite")) : nullptr;
}

// Takes the shot at once, while the mode buttons are still sliding away; the frame appears when
// that animation ends. Only the backdrop and the girl are drawn, so no button or guide can get
// into the picture.
void PhotoScene::photoCallback(engine::Ref*) {
    unscheduleAllCallbacks();
    if (auto* guides = dynamic_cast<GameGuideLayer*>(find("GameGuideLayer"))) guides->hideGuide(kLastGuideKey);
    playOnce(this, "shiftButtonDown", [this] { showFrame(); });

    // The background and the girl, each as it stands, on white.
    const engine::Size window = engine::Director::getInstance()->getWinSize();
    engine::RenderTexture* picture =
        engine::RenderTexture::create(static_cast<int>(window.width), static_cast<int>(window.height));
    engine::Sprite* frame = frameSprite();
    if (!picture || !frame) {
        engine::log("%s: no picture or no frame for the snapshot", kLayout);
        return;
    }
    picture->beginWithClear(1, 1, 1, 1);
    engine::Node* bgPanel = getChildByName("PhotoBgPanel");
    engine::Node* girlPanel = getChildByName("CharactorPanel");
    // The backdrop comes first so that the girl is painted over it. The identity matrix means each
    // node is placed by its own position and scale, without the transform of its panel.
    for (engine::Node* node : {bgPanel ? bgPanel->getChildByTag(kBgLayerTag) : nullptr,
                               girlPanel ? girlPanel->getChildByTag(kGirlTag) : nullptr})
        if (node) node->visit(picture->getRenderer(), engine::Mat4::identity(), 0);
    picture->end();

    const double s = sizeScale;
    // The cut is measured from the middle of the window across and from 45 percent of its height
    // upwards. In a window 1000 high, with kCutBelow * s equal to 200, its lowest row is 450 - 200
    // = 250.
    const engine::Rect cut(static_cast<float>(0.5 * window.width - kCutLeft * s), static_cast<float>(0.45 * window.height - kCutBelow * s),
                           static_cast<float>(kCutWidth * s), static_cast<float>(kCutHeight * s));
    engine::Sprite* portrait = cutOut(picture->getTexture(), cut);
    if (!portrait) return;
    portrait->setScaleY(-1);  // the picture's rows run bottom-up
    portrait->setPosition(static_cast<float>(kPortraitX * s), static_cast<float>(kPortraitY * s));
    frame->addChild(portrait);  // over the portraits of earlier shots
}

// The girl's figure stands on her feet at her position; the camera cuts its portrait around a fixed middle.
// She is lowered (x unchanged, she still slides in from the right) until the middle of her figure is the
// middle of the cut, so that the photo shows her from head to feet.
void PhotoScene::standInThePhoto(engine::Node* girl) {
    auto* figure = dynamic_cast<GirlCharactor*>(girl);
    if (!figure || !figure->getSkeleton()) return;
    const engine::Rect box = figure->getSkeleton()->getBoundingBox();
    const double cutMiddle = 0.45 * engine::Director::getInstance()->getWinSize().height - kCutBelow * sizeScale + 0.5 * kCutHeight * sizeScale;
    const double figureMiddle = box.getMidY() * girl->getScaleY();
    // The box is measured before scaling, hence the factor above. With the cut's middle at 400,
    // the box's middle at 300 and a scale of 0.5, she is put at 400 - 150 = 250.
    girl->setPositionY(static_cast<float>(cutMiddle - figureMiddle));
}

// Runs when the mode buttons are gone. The flash fades in and out over one second while the frame
// plays its own animation, and the save and cancel buttons are offered from the start.
void PhotoScene::showFrame() {
    playEffect(kCameraSound);
    for (const char* name : {"Button_save", "Button_cancel"}) show(find(name), true);
    if (engine::Node* flash = find("flashPanel")) {
        flash->setVisible(true);
        flash->runAction(engine::Sequence::create(engine::FadeIn::create(0.5f), engine::FadeOut::create(0.5f)));
    }
    if (engine::Node* frame = getChildByName("PhotoFrame")) {
        frame->setVisible(true);
        roommotions::playOnce(frame, kFrameLayout, "PhotoAnimation");
    }
}

// Draws the framed portrait into a new picture, hands it to the photo service and moves on to the
// result layer. If the frame or the picture is missing the saving is skipped, but the result is
// still shown.
void PhotoScene::saveCallback(engine::Ref*) {
    playEffect(kTouchSound);
    if (engine::Sprite* frame = frameSprite()) {
        const engine::Size size = frame->getContentSize();
        const double s = sizeScale;
        // The picture is 30 narrower and 10 lower than the frame, so a frame of 430 by 610 gives a
        // photo of 400 by 600 and loses a thin strip of its border.
        engine::RenderTexture* picture =
            engine::RenderTexture::create(static_cast<int>(size.width - 30), static_cast<int>(size.height - 10));
        if (picture) {
            picture->beginWithClear(1, 1, 1, 1);
            // The frame is drawn without its panel's transform, so its position has to be given
            // relative to the corner of the picture.
            frame->setPosition(static_cast<float>((size.width - 15 * s) * 0.5),
                               static_cast<float>((size.height - 5 * s) * 0.5 - 2.5 * s));
            frame->visit(picture->getRenderer(), engine::Mat4::identity(), 0);
            picture->end();
            // A photo that could not be saved is not reported: the result shows all the same.
            qp::Singleton<PhotoDataService>::getInstance()->saveNewPhoto(picture);
        }
    }
    show(find("flashPanel"), false);
    show(getChildByName("PhotoFrame"), false);
    showDisplayLayer();
}

void PhotoScene::showDisplayLayer() {
    playOnce(this, "hideNoADanimation");
    if (auto* result = dynamic_cast<DisplayUILayer*>(find("PhotoDisplayUILayer")))
        result->showDisplayLayer();
    else
        engine::log("%s: no result layer \"PhotoDisplayUILayer\"", kLayout);
}

// Returns to the studio without saving. Playing "shiftButtonUp" reverses the slide that
// photoCallback started, and showGuide makes the mode buttons touchable again.
void PhotoScene::cancelCallback(engine::Ref*) {
    playEffect(kTouchSound);
    show(find("flashPanel"), false);
    show(getChildByName("PhotoFrame"), false);
    playOnce(this, "shiftButtonUp");
    showGuide(getIsDressup(), getIsPhotoBg());
}

// Shares the first photo in the service's order. The empty check must come before front(), which
// is undefined on an empty vector.
void PhotoScene::shareCallback(engine::Ref* sender) {
    playEffect(kTouchSound);
    const std::vector<Photo> photos = qp::Singleton<PhotoDataService>::getInstance()->getAllPhotosOrderByNoDest();
    // A photo whose stored name names no picture of the folder has no path: nothing to share.
    if (photos.empty() || photos.front().path.empty()) return;
    qp::Singleton<qp::QPUIHelper>::getInstance()->shareImage(photos.front().path, dynamic_cast<engine::Node*>(sender));
}

// ---- the summary list -----------------------------------------------------------------------------------

PhotoDressupShopListNode* PhotoScene::shopList() const {
    return dynamic_cast<PhotoDressupShopListNode*>(find("PhotoDressupShopListNode"));
}

void PhotoScene::refreshShopList() {
    if (PhotoDressupShopListNode* list = shopList()) list->changeShopListItem(wardrobe()->getUserDressUpItems(kSceneKey));
}

void PhotoScene::refreshBgShopList() {
    if (PhotoDressupShopListNode* list = shopList()) list->changeBgShopListItem(backdrops()->getUserPhotoBgItems());
}

// Puts every dress-up category back to its first item, in the selection, in the stored choices and
// on the girl. An empty category only has its index reset.
void PhotoScene::initCharactor() {
    for (int t = 0; t < static_cast<int>(dressTypes().size()); ++t) {
        selectedItemIndex[t] = 0;
        const std::vector<DressUpItem> items = dressItems(t);
        if (items.empty()) continue;
        wardrobe()->setUserDressUpItem(items.front(), kSceneKey);
        if (_girl) _girl->changeDressUpItem(items.front());
    }
}

// Finishes the mode from the summary list. The choices are committed at once, while the flag, the
// button animations and the guide wait until the list has slid away.
void PhotoScene::shoplistsaveCallback(engine::Ref*) {
    PhotoDressupShopListNode* list = shopList();
    if (!list) return;
    playEffect(kTouchSound);
    for (const char* name : {"nextButton", "backButton", "BottomBarPanel"}) show(find(name), false);
    if (commonBar) commonBar->onRefreshDiamond(0);
    commitMode();
    roommotions::playOnce(list, PhotoDressupShopListNode::kLayout, "hidelist", [this, list] {
        list->setVisible(false);
        // studioMode is read when the hide animation ends, not when save is pressed.
        if (studioMode == kDressUpMode) {
            playOnce(this, "typeButtonOut", [this] { shifButtonUp(); });
            setIsDressup(true);
        } else {
            playOnce(this, "BgButtonOut", [this] { shifButtonUp(); });
            setIsPhotoBg(true);
        }
        showGuide(getIsDressup(), getIsPhotoBg());
    });
}

// Hides the list and undoes choices: in dress-up mode all categories return to their first item,
// in backdrop mode only the open one does.
void PhotoScene::shoplistcancelCallback(engine::Ref*) {
    PhotoDressupShopListNode* list = shopList();
    if (!list) return;
    roommotions::playOnce(list, PhotoDressupShopListNode::kLayout, "hidelist", [list] { list->setVisible(false); });
    if (studioMode == kDressUpMode) {
        initCharactor();
        reloadBottomBarItem();
    } else if (studioMode == kBgMode && currentBgTypeIndex >= 0) {
        selectedBgItemIndex[currentBgTypeIndex] = 0;
        const std::vector<PhotoBgItem> items = bgItems(currentBgTypeIndex);
        // The first item must be stored before initPhotoBg, which rebuilds the backdrop from the
        // stored choices and would otherwise show the old one again.
        if (!items.empty()) backdrops()->setUserPhotoBgItem(items.front());
        if (_bg) _bg->initPhotoBg(backdrops()->getUserPhotoBgItems());
        reloadBottomBgItem();
    }
}
