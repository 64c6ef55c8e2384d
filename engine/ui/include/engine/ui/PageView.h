#pragma once
// Pages side by side, one view wide each, turned by a swipe or by code.
//
// A horizontal drag moves the pages with the finger. On release the view turns to the next (or
// previous) page when the pages were dragged more than a quarter of the view's width that way, or
// flicked faster than 300 points per second that way; otherwise it settles back on the current page.
// Every turn or settle slides the inner container over the page-turn time (0.3 s by default, cubic
// ease-out) and lands exactly on the page; TURNING is reported when it lands. scrollToPage and
// setCurrentPageIndex take any index: past the end means the last page, below zero the first.
#include <functional>

#include "engine/ui/ListView.h"

namespace engine::ui {

class PageView : public ListView {
public:
    enum class EventType { TURNING };
    using PageCallback = std::function<void(Ref* sender, EventType type)>;
    static constexpr float kTurnDistance = 0.25f;
    static constexpr float kFlickSpeed = 300.0f;

    static PageView* create();
    bool init() override;

    void addPage(Widget* page) { pushBackCustomItem(page); }
    void insertPage(Widget* page, int index) { insertCustomItem(page, index); }
    void removePage(Widget* page);
    void removePageAtIndex(ssize_t index);
    void removeAllPages() { removeAllItems(); }
    ssize_t getPageCount() const { return ssize_t(_items.size()); }

    ssize_t getCurrentPageIndex() const { return _currentIndex; }
    /// Shows the page at once (no TURNING).
    void setCurrentPageIndex(ssize_t index);
    void scrollToPage(ssize_t index) { scrollToPage(index, _turnTime); }
    void scrollToPage(ssize_t index, float time);
    void scrollToItem(ssize_t index) { scrollToPage(index); }
    void setPageTurnTime(float seconds) { _turnTime = seconds; }
    float getPageTurnTime() const { return _turnTime; }

    void addEventListener(PageCallback callback) { _pageCallback = std::move(callback); }

    PageView() = default;

protected:
    void doLayout() override;
    void handleRelease(Touch* touch) override;
    void onAutoScrollEnded() override;
    ssize_t clampIndex(ssize_t index) const;

    ssize_t _currentIndex = -1;
    ssize_t _reportedIndex = -1;
    float _turnTime = 0.3f;
    bool _turnPending = false;
    PageCallback _pageCallback;
};

}  // namespace engine::ui
