/*
 * Gathers stateless helpers for stored text, window scaling, layer placement and touch positions,
 * plus one process-wide flag. The seven placement functions share one routine that differs only in
 * the share of free room it leaves at the left and bottom, and that routine takes its scale from
 * the fit calculation. Both touch overloads pick one touch and pass it to a common conversion. Bad
 * input is logged and answered with a neutral value: scale 1, point (0, 0) or an untouched layer.
 */
#include "Framework/Utilities.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/Director.h"
#include "engine/core/Event.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Layer.h"
#include "engine/core/Log.h"
#include "engine/core/UserDefault.h"

namespace qp {

namespace {

// Only a mark: the item functions read and write the store without checking it.
bool storageCreated = false;

engine::Size windowSize() { return engine::Director::getInstance()->getWinSize(); }

// Guards the divisions in the two scale functions; a NaN side fails the comparison as well. `what`
// only names the caller in the log line.
bool usableSize(const engine::Size& size, const char* what) {
    if (size.width > 0 && size.height > 0) return true;
    engine::log("utilities: %s of a size without area (%g x %g)", what, size.width, size.height);
    return false;
}

// Scales the layer to fit and puts its lower-left corner at the window position that leaves a box
// of the fitted size at (fx, fy) of the free room (0 left/bottom, 0.5 middle, 1 right/top).
void placeLayer(engine::Layer* layer, const engine::Size& size, float fx, float fy, bool positionFirst) {
    if (!layer) {
        engine::log("utilities: no layer to place");
        return;
    }
    const float s = Utilities::calculateFitScaleTimes(size);
    const engine::Size window = windowSize();
    // Window 1000 x 600 and size 500 x 400 give s = min(2, 1.5) = 1.5 and a box of 750 x 600. The
    // free room is 250 x 0, so fx = 0.5 puts the corner at x = 125.
    const engine::Vec2 position((window.width - s * size.width) * fx, (window.height - s * size.height) * fy);
    layer->setAnchorPoint(engine::Vec2(0, 0));
    // positionFirst changes only the order of the two calls, not the values passed; the
    // left-bottom placement is the one that sets it.
    if (positionFirst) layer->setPosition(position);
    layer->setScale(s);
    if (!positionFirst) layer->setPosition(position);
}

engine::Vec2 locationInNode(engine::Touch* touch, engine::Node* node) {
    if (!touch || !node) {
        engine::log("utilities: no touch or no node to find a touch location in");
        return {};
    }
    const engine::Vec2 world = engine::EventDispatcher::convertViewToWorld(touch->getLocationInView());
    return node->convertToNodeSpace(world);
}

}  // namespace

void Utilities::createStorage() { storageCreated = true; }

bool Utilities::isStorageCreated() { return storageCreated; }

void Utilities::destroyStorage() { storageCreated = false; }

void Utilities::localStorageSetItem(const std::string& key, const std::string& value) {
    engine::UserDefault* store = engine::UserDefault::getInstance();
    store->setStringForKey(key, value);
    // Flushing on every write keeps the value if the process ends soon after, at the price of a
    // write per call.
    store->flush();
}

std::string Utilities::localStorageGetItem(const std::string& key) {
    return engine::UserDefault::getInstance()->getStringForKey(key);
}

float Utilities::calculateFillScaleTimes(const engine::Size& size) {
    if (!usableSize(size, "fill scale")) return 1.0f;
    const engine::Size window = windowSize();
    // The larger ratio covers the window and may overflow one axis: size 500 x 400 in a 1000 x 600
    // window gives 2, so 1000 x 800.
    return std::max(window.width / size.width, window.height / size.height);
}

float Utilities::calculateFitScaleTimes(const engine::Size& size) {
    if (!usableSize(size, "fit scale")) return 1.0f;
    const engine::Size window = windowSize();
    return std::min(window.width / size.width, window.height / size.height);
}

void Utilities::scaleLayerToLeftBottom(engine::Layer* layer, const engine::Size& size) { placeLayer(layer, size, 0, 0, true); }
void Utilities::scaleLayerToMiddleBottom(engine::Layer* layer, const engine::Size& size) { placeLayer(layer, size, 0.5f, 0, false); }
void Utilities::scaleLayerToRightBottom(engine::Layer* layer, const engine::Size& size) { placeLayer(layer, size, 1, 0, false); }
void Utilities::scaleLayerToMiddleMiddle(engine::Layer* layer, const engine::Size& size) { placeLayer(layer, size, 0.5f, 0.5f, false); }
void Utilities::scaleLayerToLeftTop(engine::Layer* layer, const engine::Size& size) { placeLayer(layer, size, 0, 1, false); }
void Utilities::scaleLayerToMiddleTop(engine::Layer* layer, const engine::Size& size) { placeLayer(layer, size, 0.5f, 1, false); }
void Utilities::scaleLayerToRightTop(engine::Layer* layer, const engine::Size& size) { placeLayer(layer, size, 1, 1, false); }

engine::Vec2 Utilities::getLocationByTouchesInNode(const std::vector<engine::Touch*>& touches, engine::Node* node) {
    // An empty container becomes a null touch, which locationInNode logs and answers with (0, 0).
    return locationInNode(touches.empty() ? nullptr : touches.front(), node);
}

engine::Vec2 Utilities::getLocationByTouchesInNode(const std::set<engine::Touch*>& touches, engine::Node* node) {
    // The set is ordered by pointer, so begin() is the lowest address and not necessarily the
    // finger that came down first.
    return locationInNode(touches.empty() ? nullptr : *touches.begin(), node);
}

std::string Utilities::convertIntToString(int value) {
    char text[16];
    // 16 characters hold the longest 32-bit value, "-2147483648", which needs 12 with its
    // terminator.
    std::snprintf(text, sizeof text, "%d", value);
    return text;
}

}  // namespace qp
