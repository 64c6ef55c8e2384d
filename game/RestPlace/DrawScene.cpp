/*
 * Runs the drawing pad as a set of choices (tool, pens, stamp, background) from which the brush,
 * the bar's buttons and the background sprite are rebuilt after a change. A bar button opens a
 * menu in a pop-up; the menu's change reports update the choices and what shows them, and its
 * close report hides the pop-up. The current pop-up pointer and the saving flag hold back input
 * that would clash with an open menu or a running save. Saving renders the background and canvas
 * to a file and, once it is written, moves on to the display scene.
 */
#include "RestPlace/DrawScene.h"

#include <algorithm>

#include "App/BXLoadingIndicator.h"
#include "App/BXSharers.h"
#include "Framework/GZConstant.h"
#include "Framework/KMPopLayer.h"
#include "RestPlace/DoodleDisplayScene.h"
#include "RestPlace/DrawMenus.h"
#include "RestPlace/DrawPenCanvas.h"
#include "RestPlace/DrawTopBar.h"
#include "RestPlace/ResourcesLoader.h"
#include "UICommon/SceneLayout.h"
#include "engine/core/Director.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"

namespace VemiraDraw {

namespace {

// Loaded in init before the bar is created, so that frames looked up by name from then on are
// found.
constexpr const char* kSheets[] = {"coloring/ui/common.plist", "DrawResources/ui/draw.plist", ResourcesLoader::kStampSheet,
                                   DrawMenuSheet};

const ResourcesLoader* resources() { return qp::Singleton<ResourcesLoader>::getInstance(); }

// Gives a default-made entry for an index outside the list instead of failing: with three entries,
// index 3 or -1 gives the default. The reference points into the list or at the static default, so
// it holds only as long as the list does.
template <class T>
const T& entryAt(const std::vector<T>& list, int i) {
    static const T none{};
    return i >= 0 && size_t(i) < list.size() ? list[size_t(i)] : none;
}

/// A sprite scaled to cover `area` (keeping its proportions), centred on `centre`.
void cover(engine::Sprite* sprite, const engine::Size& area, const engine::Vec2& centre) {
    const engine::Size s = sprite->getContentSize();
    // The larger ratio leaves no gap, and the other side may stick out: a 100 x 50 picture over
    // 300 x 200 has ratios 3 and 4, so it becomes 400 x 200. An empty size keeps its scale, which
    // avoids dividing by zero.
    if (s.width > 0 && s.height > 0) sprite->setScale(std::max(area.width / s.width, area.height / s.height));
    sprite->setPosition(centre);
}

}  // namespace

engine::Scene* DrawScene::scene() { return scenelayout::sceneWith(DrawScene::create()); }

// At a screen scale of 2 the bar is 57 * 2 = 114 high. The canvas height and a custom background's
// area come from the same value.
float DrawScene::barHeight() const { return kBarHeight * GZConstant::s_scale; }

// The order matters: choices first, then sprite sheets, then the bar that shows the choices, then
// the canvas, and last the brush that goes into the canvas. False means the pad couldn't be built.
bool DrawScene::init() {
    if (!LXIAPScene::init()) return false;
    setKeypadEnabled(true);
    _selectedTool = DrawTopBar::SelectedButtonPen;
    _pens = PensData{};
    _stampIndex = 0;
    _backgrounds = BackgroundsData{};
    _eraserScale = kEraserScale;
    _currentPopLayer = nullptr;

    auto* frames = engine::SpriteFrameCache::getInstance();
    for (const char* sheet : kSheets) frames->addSpriteFramesWithFile(sheet);

    const engine::Size size = getContentSize();
    const float bar = barHeight();
    _topBar = DrawTopBar::create(size.width, bar);
    if (!_topBar) return false;
    _topBar->setContentSize(engine::Size(size.width, bar));
    _topBar->setAnchorPoint(engine::Vec2(0, 0));
    _topBar->setPosition(engine::Vec2(0, size.height - bar));
    // These two attach the pen and stamp handlers themselves, which is why those buttons are
    // absent from the bind calls below.
    loadTopbarPenButton();
    loadTopbarStampButton();
    // Skips a button the bar doesn't have. The inner handler takes the method pointer by value
    // because it is called long after init.
    const auto bind = [this](engine::ext::ControlButton* button, void (DrawScene::*handler)(engine::Ref*, ControlEvent)) {
        if (button)
            button->addHandler(ControlEvent::TOUCH_UP_INSIDE, [this, handler](engine::Ref* s, ControlEvent e) { (this->*handler)(s, e); });
    };
    bind(_topBar->getBackButton(), &DrawScene::backButtonPressedCallback);
    // The bar builds its back button as an empty, idle frame; the pad gives it its arrow and a way out.
    if (auto* back = _topBar->getBackButton()) {
        for (auto state : {engine::ext::Control::State::NORMAL, engine::ext::Control::State::HIGH_LIGHTED})
            if (engine::Node* look = back->getBackgroundSpriteForState(state))
                for (engine::Node* icon : look->getChildren()) icon->setVisible(true);
        back->setEnabled(true);
    }
    bind(_topBar->getEraserButton(), &DrawScene::eraserButtonPressedCallback);
    bind(_topBar->getBackgroundButton(), &DrawScene::backgroundButtonPressedCallback);
    bind(_topBar->getSaveButton(), &DrawScene::saveToAlbumCallback);
    // The orders 1, 2 and 3 stack background, canvas and bar, so strokes lie over the background
    // and under the bar.
    addChild(_topBar, 3);

    loadBackground();

    _canvas = DrawPenCanvas::create(int(size.width), int(size.height - bar));
    if (!_canvas) return false;
    // Centring the canvas in the area below the bar puts its lower-left corner at the origin,
    // which its touch points rely on. With a pad 320 high and a bar of 57 the canvas is 263 high
    // and centred at 131.5. Moving it would shift strokes away from the finger.
    _canvas->setPosition(engine::Vec2(size.width / 2, (size.height - bar) / 2));
    addChild(_canvas, 2);
    loadBursh();

    BXLoadingIndicator::hideLoadingIndicator();
    return true;
}

void DrawScene::onEnter() { LXIAPScene::onEnter(); }

void DrawScene::onKeyReleased(engine::EventKeyboard::KeyCode key, engine::Event*) {
    // The back key is ignored while a menu is open or a save is running, so it can't take the pad
    // away under either.
    if (key == engine::EventKeyboard::KeyCode::KEY_BACK && !_currentPopLayer && !_saving) backButtonPressedCallback(nullptr, ControlEvent::TOUCH_UP_INSIDE);
}

// Builds a fresh brush from the current choices on each call and changes nothing in the pad. Stamp
// and eraser are settled first; another tool value falls through to the pen types.
Brush* DrawScene::makeBrush() const {
    const ResourcesLoader* r = resources();
    switch (_selectedTool) {
    case DrawTopBar::SelectedButtonStamp: {
        auto* stamp = Stamp::create();
        // An index outside the stamp list gives the default entry's file name.
        stamp->setFileName(entryAt(r->getStampFiles(), _stampIndex).fileName);
        stamp->setScale(1.0f);
        return stamp;
    }
    case DrawTopBar::SelectedButtonEraser: {
        auto* eraser = Eraser::create();
        eraser->setScale(_eraserScale);
        return eraser;
    }
    default: break;
    }
    switch (_pens.penType) {
    case BrushTypeLightPen: {
        auto* pen = LightPen::create();
        const engine::Color3B c = r->getUsedColorAtIndex(_pens.lightPenColorIndex);
        pen->setMainColor(c);
        pen->setShadowColor(c);
        // Main and shadow share the chosen colour; only the centre is white.
        pen->setCenterColor(engine::Color3B(255, 255, 255));
        pen->setScale(_pens.lightPenScale);
        return pen;
    }
    case BrushTypeDoubleColorPen: {
        auto* pen = DoubleColorPen::create();
        const ColorPair& pair = entryAt(r->getDoubleColors(), _pens.doubleColorPenColorIndex);
        // The pair's second colour goes inside and its first outside; swapping them turns the pen
        // inside out.
        pen->setInsideColor(pair.second);
        pen->setOutsideColor(pair.first);
        pen->setScale(_pens.doubleColorPenScale);
        return pen;
    }
    case BrushTypeChalkPen: {
        auto* pen = ChalkPen::create();
        pen->setColor(r->getUsedColorAtIndex(_pens.chalkPenColorIndex));
        pen->setScale(_pens.chalkPenScale);
        return pen;
    }
    case BrushTypeRandomColorPen: {
        auto* pen = RandomColorPen::create();
        pen->setScale(_pens.randomColorPenScale);
        return pen;
    }
    // An unknown pen type paints with the normal pen, so a brush is returned for whatever value
    // the choice holds.
    default: {
        auto* pen = NormalPen::create();
        pen->setColor(r->getUsedColorAtIndex(_pens.normalPenColorIndex));
        pen->setScale(_pens.normalPenScale);
        return pen;
    }
    }
}

void DrawScene::loadBursh() {
    // A new brush is needed even for a small change, because setBrush does nothing when handed the
    // brush already current.
    if (_canvas) _canvas->setBrush(makeBrush());
}

void DrawScene::loadBackground() {
    // The old sprite goes first and the pointer is cleared, so if the new picture can't be loaded
    // the pad has no background rather than a pointer to a removed sprite.
    if (_backgroundSprite) {
        _backgroundSprite->removeFromParentAndCleanup(true);
        _backgroundSprite = nullptr;
    }
    const ResourcesLoader* r = resources();
    engine::Sprite* sprite = nullptr;
    if (_backgrounds.bgType == 1) {
        sprite = engine::Sprite::create(entryAt(r->getImageBackgroundFiles(), _backgrounds.bgImageIndex).imageFile);
    } else {
        sprite = engine::Sprite::create(r->getPureColorBackgroundFile().imageFile);
        // One picture serves the plain colours: the sprite is tinted with the chosen one.
        if (sprite) sprite->setColor(entryAt(r->getPureColorBackgroundColors(), _backgrounds.bgColorIndex));
    }
    if (!sprite) {
        engine::log("drawing pad: no background picture (type %d)", _backgrounds.bgType);
        return;
    }
    const engine::Size size = getContentSize();
    // Covers the whole pad, including the strip behind the bar, unlike a custom background.
    cover(sprite, size, engine::Vec2(size.width / 2, size.height / 2));
    addChild(sprite, 1);
    _backgroundSprite = sprite;
}

// A null sprite leaves the present background in place. The background choice isn't touched, so
// the next loadBackground replaces this sprite with the chosen one.
void DrawScene::loadCustomBackgroundWithSprite(engine::Sprite* sprite) {
    if (!sprite) return;
    if (_backgroundSprite) _backgroundSprite->removeFromParentAndCleanup(true);
    const engine::Size size = getContentSize();
    const float below = size.height - barHeight();
    cover(sprite, engine::Size(size.width, below), engine::Vec2(size.width / 2, below / 2));
    addChild(sprite, 1);
    _backgroundSprite = sprite;
}

void DrawScene::loadTopbarPenButton() {
    if (!_topBar) return;
    _topBar->setSelectedButtonType(_selectedTool);
    _topBar->setPenTypeSelectedIndex(_pens.penType);
    // These numbers must agree with the pen types makeBrush switches on. The random colour pen has
    // no colour index, so the default case leaves the bar's index as it was.
    switch (_pens.penType) {
    case 0: _topBar->setPenColorSelectedIndex(_pens.normalPenColorIndex); break;
    case 1: _topBar->setPenColorSelectedIndex(_pens.lightPenColorIndex); break;
    case 2: _topBar->setPenColorSelectedIndex(_pens.doubleColorPenColorIndex); break;
    case 3: _topBar->setPenColorSelectedIndex(_pens.chalkPenColorIndex); break;
    default: break;
    }
    _topBar->reloadPenButton();
    // Fetched after the reload, so the handler lands on the button the bar holds from then on.
    if (auto* button = _topBar->getPenButton())
        button->addHandler(ControlEvent::TOUCH_UP_INSIDE, [this](engine::Ref* s, ControlEvent e) { penButtonPressedCallback(s, e); });
}

void DrawScene::loadTopbarStampButton() {
    if (!_topBar) return;
    _topBar->setStampSelectedIndex(_stampIndex);
    _topBar->reloadStampButton();
    if (auto* button = _topBar->getStampButton())
        button->addHandler(ControlEvent::TOUCH_UP_INSIDE, [this](engine::Ref* s, ControlEvent e) { stampButtonPressedCallback(s, e); });
}

// Expects the menu to have its listener, selectors and data already. The pop-up covers the whole
// pad and sits above the bar, canvas and background.
void DrawScene::openMenu(engine::Node* menu) {
    if (!menu) return;
    const engine::Size size = getContentSize();
    KMDropDownPopLayer* pop = KMDropDownPopLayer::create(size.width, size.height);
    if (!pop) return;
    pop->setSubNode(menu);
    pop->setAnchorPoint(engine::Vec2(0, 0));
    pop->setPosition(engine::Vec2(0, 0));
    addChild(pop, kPopUpOrder);
    pop->show(true);
    // Marks a menu as open. The callback set next clears the mark when the pop-up starts to hide;
    // without it the menu buttons and the back key would stay blocked.
    _currentPopLayer = pop;
    pop->setWillHideTarget(this, popLayerCallback(&DrawScene::hidePopLayerCallback), nullptr);
}

// Finds the pop-up as the menu's direct parent, so a menu placed deeper, or a sender that isn't a
// node, is ignored.
void DrawScene::hideMenuPopUp(engine::Ref* menu) {
    auto* node = dynamic_cast<engine::Node*>(menu);
    auto* pop = node ? dynamic_cast<KMPopLayer*>(node->getParent()) : nullptr;
    if (pop) pop->hide(true, true);
}

void DrawScene::backButtonPressedCallback(engine::Ref*, ControlEvent) { engine::Director::getInstance()->popScene(); }

void DrawScene::penButtonPressedCallback(engine::Ref*, ControlEvent) {
    // Only one menu can be open at a time; a press during another is dropped before the tool
    // changes.
    if (_currentPopLayer) return;
    _topBar->setSelectedButtonType(DrawTopBar::SelectedButtonPen);
    // The tool changes at the press, but the canvas keeps its old brush until the menu closes.
    // Coming from the eraser, the bar shows the pen while the eraser is still loaded.
    _selectedTool = DrawTopBar::SelectedButtonPen;
    DrawPensMenu* menu = DrawPensMenu::create();
    if (!menu) return;
    menu->setListener(this);
    menu->setCloseSelector([this](engine::Ref* m) { pensMenuClosedCallback(m); });
    menu->setPenStyleChangedSelector([this](engine::Ref* m) { pensMenuPenStypeChangedCallback(m); });
    menu->setDataControl(_pens);
    openMenu(menu);
}

void DrawScene::stampButtonPressedCallback(engine::Ref*, ControlEvent) {
    if (_currentPopLayer) return;
    _topBar->setSelectedButtonType(DrawTopBar::SelectedButtonStamp);
    _selectedTool = DrawTopBar::SelectedButtonStamp;
    DrawStampsMenu* menu = DrawStampsMenu::create();
    if (!menu) return;
    menu->setListener(this);
    menu->setCloseSelector([this](engine::Ref* m) { stampsMenuClosedCallback(m); });
    menu->setStampChangedSelector([this](engine::Ref* m) { stampsMenuPenStypeChangedCallback(m); });
    menu->setSelectedIndex(_stampIndex);
    openMenu(menu);
}

// Leaves the selected tool and the brush alone, so painting goes on with the same brush after the
// menu closes.
void DrawScene::backgroundButtonPressedCallback(engine::Ref*, ControlEvent) {
    if (_currentPopLayer) return;
    DrawBackgroundsMenu* menu = DrawBackgroundsMenu::create();
    if (!menu) return;
    menu->setListener(this);
    menu->setCloseSelector([this](engine::Ref* m) { backgroundsMenuClosedCallback(m); });
    menu->setBgStyleChangedSelector([this](engine::Ref* m) { backgroundsBgStypeChangedCallback(m); });
    menu->setDataControl(_backgrounds);
    openMenu(menu);
}

// There is no menu whose closing would load the brush, so it is loaded here.
void DrawScene::eraserButtonPressedCallback(engine::Ref*, ControlEvent) {
    _topBar->setSelectedButtonType(DrawTopBar::SelectedButtonEraser);
    _selectedTool = DrawTopBar::SelectedButtonEraser;
    _eraserScale = kEraserScale;
    loadBursh();
}

// Runs while the menu is still open: the bar follows each change, and the brush waits for the
// close. A sender of another type keeps the old choice.
void DrawScene::pensMenuPenStypeChangedCallback(engine::Ref* sender) {
    if (auto* menu = dynamic_cast<DrawPensMenu*>(sender)) _pens = menu->getDataControl();
    loadTopbarPenButton();
}

void DrawScene::pensMenuClosedCallback(engine::Ref* sender) {
    // Read again before the brush is made, so the brush matches the menu's final state.
    if (auto* menu = dynamic_cast<DrawPensMenu*>(sender)) _pens = menu->getDataControl();
    hideMenuPopUp(sender);
    loadBursh();
}

void DrawScene::stampsMenuPenStypeChangedCallback(engine::Ref* sender) {
    if (auto* menu = dynamic_cast<DrawStampsMenu*>(sender)) _stampIndex = menu->getSelectedIndex();
    loadTopbarStampButton();
}

// Doesn't read the menu: the stamp index comes from the last change report.
void DrawScene::stampsMenuClosedCallback(engine::Ref* sender) {
    hideMenuPopUp(sender);
    loadBursh();
}

void DrawScene::backgroundsBgStypeChangedCallback(engine::Ref* sender) {
    if (auto* menu = dynamic_cast<DrawBackgroundsMenu*>(sender)) _backgrounds = menu->getDataControl();
    loadBackground();
    // Comes after the new sprite is in place: the old picture's texture can now be freed if
    // nothing else uses it, while the new one is held by its sprite.
    engine::TextureCache::getInstance()->removeUnusedTextures();
}

// The sprite isn't rebuilt here, because each change report has already done that.
void DrawScene::backgroundsMenuClosedCallback(engine::Ref* sender) {
    if (auto* menu = dynamic_cast<DrawBackgroundsMenu*>(sender)) _backgrounds = menu->getDataControl();
    hideMenuPopUp(sender);
}

void DrawScene::saveMenuClosedCallback(engine::Ref* sender) { hideMenuPopUp(sender); }

void DrawScene::hidePopLayerCallback(KMPopLayer* popLayer) {
    // Compared first, so a late report from an earlier pop-up can't clear the mark of a newer one.
    if (popLayer == _currentPopLayer) _currentPopLayer = nullptr;
}

void DrawScene::saveToAlbumCallback(engine::Ref*, ControlEvent) {
    if (_saving) return;
    // Stays set so that a second press can't start another save and the back key is ignored until
    // the display takes over.
    _saving = true;
    for (engine::ext::ControlButton* b : {_topBar->getBackButton(), _topBar->getEraserButton(), _topBar->getBackgroundButton(), _topBar->getSaveButton()})
        if (b) b->setEnabled(false);
    // The zero delay hands the scene change to the scheduler, so it doesn't run inside the file
    // callback, where the pad is still being released.
    saveCanvas([this] { scheduleOnce([this](float dt) { gotoDisplay(dt); }, 0.0f, "gotoDisplay"); });
}

void DrawScene::saveCanvas(std::function<void()> done) {
    const engine::Size size = getContentSize();
    engine::RenderTexture* picture = engine::RenderTexture::create(int(size.width), int(size.height));
    if (!picture) return;
    picture->beginWithClear(0, 0, 0, 0);
    // Later visits paint over earlier ones, so the background must come before the canvas. The bar
    // isn't visited: its strip of the picture holds only what the background covers there.
    if (_backgroundSprite) picture->visitNode(_backgroundSprite);
    if (_canvas) picture->visitNode(_canvas);
    picture->end();
    // The pad stays alive until the file is written: the callback leads on from it.
    retain();
    picture->saveToFile(kPictureFile, [this, done = std::move(done)](engine::RenderTexture*, const std::string& path) {
        // A texture cached from an earlier save would show the earlier drawing: the file is new now.
        engine::TextureCache::getInstance()->removeTextureForKey(path);
        // Must come before the release, which may drop the last reference to the pad that the
        // follow-up step uses. An empty function, as the share callbacks pass, means no further
        // step.
        if (done) done();
        release();
    });
}

// Replacing rather than pushing takes the pad off the scene stack, so popping the display leads to
// the place that opened the pad. If the display can't be made, the pad stays.
void DrawScene::gotoDisplay(float) {
    if (engine::Scene* display = DoodleDisplayScene::scene()) engine::Director::getInstance()->replaceScene(display);
}

namespace {
// The full path of the saved picture, for the sharers, which are handed a file path rather than
// the bare name.
std::string picturePath() { return engine::FileUtils::getInstance()->getWritablePath() + DrawScene::kPictureFile; }
}  // namespace

void DrawScene::shareToTwitterCallback(engine::Ref*) {
    saveCanvas({});
    BXSharers::shareToTwitterWithFile(picturePath().c_str());
}

void DrawScene::shareToFacebookCallback(engine::Ref*) {
    saveCanvas({});
    BXSharers::shareToFaceBookWithFile(picturePath().c_str());
}

void DrawScene::shareWithMailCallback(engine::Ref*) {
    saveCanvas({});
    BXSharers::shareByEmailWithFile(picturePath().c_str());
}

}  // namespace VemiraDraw
