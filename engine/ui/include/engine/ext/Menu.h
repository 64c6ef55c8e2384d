#pragma once
// The older menu API: items that show a normal, selected or disabled picture and call back when
// activated, and a menu layer that tracks one touch over its items.
//
// A touch that goes down on an enabled, visible item selects it; moving onto another item moves the
// selection; lifting the finger unselects the item and activates it (its callback runs) when the
// finger is still on it. The menu swallows the touches it takes unless setSwallowsTouches(false).
// A new menu fills the window with its origin at the window's centre, so items placed at (0, 0) show
// in the middle of the screen.
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/core/EventListener.h"
#include "engine/core/Layer.h"

namespace engine::ext {

class MenuItem : public Node {
public:
    using Callback = std::function<void(Ref* sender)>;
    static MenuItem* create(Callback callback = {});
    bool init() override;

    /// Calls the callback when the item is enabled.
    virtual void activate();
    virtual void selected() { _selected = true; }
    virtual void unselected() { _selected = false; }
    virtual void setEnabled(bool enabled) { _enabled = enabled; }
    bool isEnabled() const { return _enabled; }
    bool isSelected() const { return _selected; }
    void setCallback(Callback callback) { _callback = std::move(callback); }
    /// The item's box in its parent's space.
    Rect rect() const { return getBoundingBox(); }

    MenuItem() = default;

protected:
    bool _enabled = true;
    bool _selected = false;
    Callback _callback;
};

/// An item made of up to three nodes (usually sprites): normal, selected and disabled.
class MenuItemSprite : public MenuItem {
public:
    static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled = nullptr, Callback callback = {});
    static MenuItemSprite* create(Node* normal, Node* selected, Callback callback) {
        return create(normal, selected, nullptr, std::move(callback));
    }
    bool initWithNodes(Node* normal, Node* selected, Node* disabled, Callback callback);

    void setNormalImage(Node* image);
    void setSelectedImage(Node* image);
    void setDisabledImage(Node* image);
    Node* getNormalImage() const { return _normal; }
    Node* getSelectedImage() const { return _selectedImage; }
    Node* getDisabledImage() const { return _disabled; }

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

    MenuItemSprite() = default;

protected:
    void replace(Node*& slot, Node* image);
    void updateLook();
    Node* _normal = nullptr;
    Node* _selectedImage = nullptr;
    Node* _disabled = nullptr;
};

/// A sprite item from picture files.
class MenuItemImage : public MenuItemSprite {
public:
    static MenuItemImage* create(const std::string& normal, const std::string& selected,
                                 const std::string& disabled = "", Callback callback = {});
    static MenuItemImage* create(const std::string& normal, const std::string& selected, Callback callback) {
        return create(normal, selected, "", std::move(callback));
    }
    MenuItemImage() = default;
};

class Menu : public Layer {
public:
    static Menu* create();
    static Menu* create(std::initializer_list<MenuItem*> items);
    static Menu* createWithArray(const std::vector<MenuItem*>& items);
    bool init() override;
    bool initWithArray(const std::vector<MenuItem*>& items);

    void alignItemsHorizontally() { alignItemsHorizontallyWithPadding(5); }
    void alignItemsHorizontallyWithPadding(float padding);
    void alignItemsVertically() { alignItemsVerticallyWithPadding(5); }
    void alignItemsVerticallyWithPadding(float padding);

    void setEnabled(bool enabled) { _enabled = enabled; }
    bool isEnabled() const { return _enabled; }
    /// The item being touched, or nullptr.
    MenuItem* getSelectedItem() const { return _selectedItem.get(); }

    bool onTouchBegan(Touch* touch, Event* event);
    void onTouchMoved(Touch* touch, Event* event);
    void onTouchEnded(Touch* touch, Event* event);
    void onTouchCancelled(Touch* touch, Event* event);

    Menu() = default;
    ~Menu() override;

protected:
    MenuItem* itemForTouch(Touch* touch) const;
    std::vector<MenuItem*> items() const;

    bool _enabled = true;
    bool _tracking = false;
    RefPtr<MenuItem> _selectedItem;  // kept alive even if removed while touched
};

}  // namespace engine::ext
