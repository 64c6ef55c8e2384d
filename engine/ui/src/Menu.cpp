/*
 * Implements clickable menu items and the layer that drives them. A sprite item holds up to three
 * picture nodes and shows the one that fits its state. The menu follows one touch at a time: its
 * start highlights an item, movement shifts the highlight, its end activates the item still held,
 * and cancelling only clears the highlight. _tracking and _selectedItem carry this state from one
 * touch call to the next.
 */
#include "engine/ext/Menu.h"

#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Log.h"
#include "engine/render/Sprite.h"

namespace engine::ext {

// ---- items -------------------------------------------------------------------------------------

MenuItem* MenuItem::create(Callback callback) {
    MenuItem* item = createObject<MenuItem>();
    if (item) item->setCallback(std::move(callback));
    return item;
}

bool MenuItem::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    return true;
}

void MenuItem::activate() {
    if (!_enabled || !_callback) return;
    // The callback may remove this item or give it another callback. The extra reference and the
    // copied function keep both alive until the call returns.
    RefPtr<MenuItem> keep(this);
    auto cb = _callback;
    cb(this);
}

// An item that fails to initialise is deleted here and null returned. On success the item is
// autoreleased, so a caller that wants to keep it must retain it or add it to a parent.
MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled, Callback callback) {
    auto* item = new MenuItemSprite();
    if (item->initWithNodes(normal, selected, disabled, std::move(callback)))
        return static_cast<MenuItemSprite*>(item->autorelease());
    delete item;
    return nullptr;
}

bool MenuItemSprite::initWithNodes(Node* normal, Node* selected, Node* disabled, Callback callback) {
    if (!MenuItem::init()) return false;
    setCallback(std::move(callback));
    setNormalImage(normal);
    setSelectedImage(selected);
    setDisabledImage(disabled);
    return true;
}

// Changes one of the three picture slots. slot refers to the member itself, so assigning to it
// updates the item, and a null image empties the slot. updateLook comes last, so that the new node
// is shown or hidden to suit the current state.
void MenuItemSprite::replace(Node*& slot, Node* image) {
    if (slot == image) return;
    if (slot) removeChild(slot, true);
    slot = image;
    if (image) {
        // A node can have only one parent, so it is detached first; false leaves out the cleanup.
        if (image->getParent()) image->removeFromParentAndCleanup(false);
        addChild(image);
        // Puts the picture's lower left corner on the item's own origin, so it lines up with the
        // content size.
        image->setAnchorPoint(Vec2::ZERO);
        image->setPosition(Vec2::ZERO);
    }
    updateLook();
}

void MenuItemSprite::setNormalImage(Node* image) {
    replace(_normal, image);
    // Only the normal picture sets the item's size, and with it the area that itemForTouch tests.
    if (_normal) setContentSize(_normal->getContentSize());
}
void MenuItemSprite::setSelectedImage(Node* image) { replace(_selectedImage, image); }
void MenuItemSprite::setDisabledImage(Node* image) { replace(_disabled, image); }

// Shows exactly one of the pictures. A state without a picture of its own falls back to the normal
// one, so a disabled item with no disabled picture still looks normal.
void MenuItemSprite::updateLook() {
    Node* shown = _normal;
    if (!_enabled && _disabled) shown = _disabled;
    else if (_enabled && _selected && _selectedImage) shown = _selectedImage;
    for (Node* n : {_normal, _selectedImage, _disabled})
        if (n) n->setVisible(n == shown);
}

void MenuItemSprite::selected() {
    MenuItem::selected();
    updateLook();
}
void MenuItemSprite::unselected() {
    MenuItem::unselected();
    updateLook();
}
void MenuItemSprite::setEnabled(bool enabled) {
    // The base call goes first, because updateLook picks the picture from the enabled state.
    MenuItem::setEnabled(enabled);
    updateLook();
}

MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& selected,
                                     const std::string& disabled, Callback callback) {
    Sprite* n = Sprite::create(normal);
    if (!n) {
        log("MenuItemImage: no normal picture %s", normal.c_str());
        return nullptr;
    }
    // Only the normal picture is required. If one of these is not named or cannot be created, its
    // slot stays null and the normal picture stands in.
    Sprite* s = selected.empty() ? nullptr : Sprite::create(selected);
    Sprite* d = disabled.empty() ? nullptr : Sprite::create(disabled);
    return createObject<MenuItemImage>([&](MenuItemImage& o) { return o.initWithNodes(n, s, d, std::move(callback)); });
}

// ---- menu --------------------------------------------------------------------------------------

Menu* Menu::create() { return createWithArray({}); }
Menu* Menu::create(std::initializer_list<MenuItem*> items) { return createWithArray(std::vector<MenuItem*>(items)); }

Menu* Menu::createWithArray(const std::vector<MenuItem*>& items) {
    return createObject<Menu>([&](Menu& o) { return o.initWithArray(items); });
}

Menu::~Menu() = default;

bool Menu::init() { return initWithArray({}); }

bool Menu::initWithArray(const std::vector<MenuItem*>& items) {
    if (!Layer::init()) return false;
    const Size win = Director::getInstance()->getWinSize();
    // With the anchor ignored, the position places the menu's origin. In a window of 960 by 640 it
    // lies at (480, 320), so item coordinates count from the window's centre, as the align
    // functions expect.
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(win);
    setPosition(Vec2(win.width / 2, win.height / 2));
    setCascadeOpacityEnabled(true);
    // The array index becomes the z-order, so later items lie above earlier ones; null entries are
    // skipped.
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i]) addChild(items[i], int(i));
    // The layer's own touch listener serves the menu while it runs (one listener, so a touch that is
    // not swallowed is still handled once).
    setTouchMode(TouchMode::ONE_BY_ONE);
    setTouchEnabled(true);
    return true;
}


std::vector<MenuItem*> Menu::items() const {
    std::vector<MenuItem*> out;
    for (Node* c : _children)
        if (auto* item = dynamic_cast<MenuItem*>(c)) out.push_back(item);
    return out;
}

void Menu::alignItemsHorizontallyWithPadding(float padding) {
    auto list = items();
    // Starts one padding short because the loop adds a padding for every item, one more than there
    // are gaps. Widths of 100 and 50 with a padding of 10 give 160, so x starts at -80 and the
    // centres land at -30 and 55.
    float width = -padding;
    for (MenuItem* item : list) width += item->getContentSize().width * item->getScaleX() + padding;
    float x = -width / 2;
    for (MenuItem* item : list) {
        const float w = item->getContentSize().width * item->getScaleX();
        item->setPosition(Vec2(x + w / 2, 0));
        x += w + padding;
    }
}

void Menu::alignItemsVerticallyWithPadding(float padding) {
    auto list = items();
    float height = -padding;
    for (MenuItem* item : list) height += item->getContentSize().height * item->getScaleY() + padding;
    // y points up, so the first item goes to the top. Heights of 40 and 20 with a padding of 10
    // give 70, a start at 35 and centres at 15 and -25.
    float y = height / 2;
    for (MenuItem* item : list) {
        const float h = item->getContentSize().height * item->getScaleY();
        item->setPosition(Vec2(0, y - h / 2));
        y -= h + padding;
    }
}

MenuItem* Menu::itemForTouch(Touch* touch) const {
    const Vec2 world = touch->getLocation();
    auto list = items();
    for (auto it = list.rbegin(); it != list.rend(); ++it) {  // the top-most first
        MenuItem* item = *it;
        if (!item->isVisible() || !item->isEnabled()) continue;
        // In the item's own space its scale and rotation are already undone, so the plain content
        // size is the right box to test.
        Vec2 p = item->convertToNodeSpace(world);
        const Size s = item->getContentSize();
        if (Rect(0, 0, s.width, s.height).containsPoint(p)) return item;
    }
    return nullptr;
}

bool Menu::onTouchBegan(Touch* touch, Event*) {
    // Refuses a second touch while one is being followed.
    if (_tracking || !_enabled || !_visible) return false;
    // The menu's own flag does not tell whether a parent is hidden, so every ancestor is checked.
    for (Node* n = _parent; n; n = n->getParent())
        if (!n->isVisible()) return false;
    MenuItem* item = itemForTouch(touch);
    if (!item) return false;
    _tracking = true;
    _selectedItem = item;
    item->selected();
    return true;
}

void Menu::onTouchMoved(Touch* touch, Event*) {
    if (!_tracking) return;
    MenuItem* item = itemForTouch(touch);
    if (item == _selectedItem.get()) return;
    if (_selectedItem) _selectedItem->unselected();
    // Becomes null when the finger leaves the items. The touch is still tracked, so sliding back
    // onto an item highlights it again.
    _selectedItem = item;
    if (_selectedItem) _selectedItem->selected();
}

void Menu::onTouchEnded(Touch*, Event*) {
    if (!_tracking) return;
    // The tracking state is cleared before activate runs the callback, so the menu is ready for a
    // new touch whatever the callback does.
    _tracking = false;
    RefPtr<Menu> keep(this);
    // A reference of its own keeps the item alive after _selectedItem is cleared.
    if (RefPtr<MenuItem> item = _selectedItem) {
        _selectedItem = nullptr;
        item->unselected();
        if (item->getParent() == this) item->activate();  // an item removed meanwhile does nothing
    }
}

void Menu::onTouchCancelled(Touch*, Event*) {
    if (!_tracking) return;
    _tracking = false;
    if (_selectedItem) _selectedItem->unselected();
    _selectedItem = nullptr;
}

}  // namespace engine::ext
