/*
 * A horizontal list whose items each fill the view and which comes to rest on a page.
 * _currentIndex is the page being aimed at, _reportedIndex the last one made known. scrollToPage
 * changes the first, and onAutoScrollEnded compares the two and calls the callback if they differ.
 */
#include "engine/ui/PageView.h"

#include <algorithm>

namespace engine::ui {

PageView* PageView::create() { return createObject<PageView>(); }

bool PageView::init() {
    if (!ListView::init()) return false;
    setDirection(Direction::HORIZONTAL);
    setBounceEnabled(true);
    setInertiaScrollEnabled(false);
    setScrollBarEnabled(false);
    return true;
}

ssize_t PageView::clampIndex(ssize_t index) const {
    if (_items.empty()) return -1;
    return std::clamp<ssize_t>(index, 0, ssize_t(_items.size()) - 1);
}

void PageView::doLayout() {
    // Must come before the base layout, which adds up the page sizes.
    for (Widget* page : _items) page->setContentSize(_contentSize);
    ListView::doLayout();
    // The first layout that finds pages starts on page 0 without reporting a turn.
    if (_currentIndex < 0 && !_items.empty()) _currentIndex = _reportedIndex = 0;
    const ssize_t clamped = clampIndex(_currentIndex);
    if (clamped != _currentIndex) _currentIndex = clamped;
    // Moves the container only while neither a drag nor an animation is doing so; otherwise it
    // would cut that movement short.
    if (!_dragging && !_autoScrolling && _currentIndex >= 0) setInnerContainerPosition(positionForItem(_currentIndex));
}

void PageView::removePage(Widget* page) {
    ssize_t i = getIndex(page);
    if (i >= 0) removePageAtIndex(i);
}

void PageView::removePageAtIndex(ssize_t index) {
    removeItem(index);
    if (_currentIndex >= ssize_t(_items.size())) _currentIndex = clampIndex(_currentIndex);
}

void PageView::setCurrentPageIndex(ssize_t index) {
    if (_doLayoutDirty) forceDoLayout();
    index = clampIndex(index);
    if (index < 0) return;
    // Setting both indices together makes this a jump that does not reach the callback.
    _currentIndex = _reportedIndex = index;
    _turnPending = false;
    startAutoScrollToPosition(positionForItem(index), 0, false);
}

void PageView::scrollToPage(ssize_t index, float time) {
    if (_doLayoutDirty) forceDoLayout();
    index = clampIndex(index);
    if (index < 0) return;
    _currentIndex = index;
    _turnPending = true;
    startAutoScrollToPosition(positionForItem(index), time, true);
    // With no time to animate, the turn is reported here. A later call for the same turn returns
    // at once, as _turnPending is already cleared.
    if (time <= 0) onAutoScrollEnded();
}

void PageView::handleRelease(Touch* touch) {
    // Both values are taken before the base call, which may end the drag they describe.
    const bool wasDragging = _dragging && touch->getID() == _touchId;
    const Vec2 v = releaseVelocity();
    ListView::handleRelease(touch);
    if (!wasDragging || _items.empty()) return;
    const float width = _contentSize.width;
    // how far the pages were pulled from the current one (negative: towards the next)
    const float offset = _inner->getPositionX() - positionForItem(_currentIndex).x;
    ssize_t target = _currentIndex;
    // A release turns one page at most, either after a long enough pull or after a quick flick in
    // the same direction. With pages 300 wide and page 1 resting at -300, a container at -420
    // gives an offset of -120, a pull towards page 2.
    if (offset < -width * kTurnDistance || (offset < 0 && v.x < -kFlickSpeed)) target = _currentIndex + 1;
    else if (offset > width * kTurnDistance || (offset > 0 && v.x > kFlickSpeed)) target = _currentIndex - 1;
    // scrollToPage limits the index, so pulling past the first or last page scrolls back to it.
    scrollToPage(target);
}

void PageView::onAutoScrollEnded() {
    if (!_turnPending) return;
    _turnPending = false;
    if (_currentIndex == _reportedIndex) return;
    _reportedIndex = _currentIndex;
    if (_pageCallback) {
        RefPtr<PageView> keep(this);
        auto cb = _pageCallback;
        cb(this, EventType::TURNING);
    }
}

}  // namespace engine::ui
