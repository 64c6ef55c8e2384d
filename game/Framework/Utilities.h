#pragma once
// Small static helpers: text kept in the user defaults store, how much a design size must be scaled
// to fit or fill the window, placing a layer in one of seven window positions, where a touch lies in
// a node, integer to text.
#include <set>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {
class Layer;
class Node;
class Touch;
}  // namespace engine

namespace qp {

class Utilities {
public:
    /// Marks the text store as made (once); the store itself is the user defaults store.
    static void createStorage();
    static bool isStorageCreated();
    /// Forgets the mark, as a new process has it (the store's contents stay).
    static void destroyStorage();
    /// Stores `value` under `key` and flushes the store at once.
    static void localStorageSetItem(const std::string& key, const std::string& value);
    /// The text stored under `key`; empty when there is none.
    static std::string localStorageGetItem(const std::string& key);

    /// max(window width / width, window height / height): the scale that covers the window.
    static float calculateFillScaleTimes(const engine::Size& size);
    /// min(window width / width, window height / height): the scale that shows all of `size`.
    static float calculateFitScaleTimes(const engine::Size& size);

    /// Anchor (0, 0), scale s = calculateFitScaleTimes(size), and the layer's corner placed so that a
    /// box of s x size sits at that spot of the window (W x H):
    ///   LeftBottom (0, 0), MiddleBottom ((W - s w) / 2, 0), RightBottom (W - s w, 0),
    ///   MiddleMiddle ((W - s w) / 2, (H - s h) / 2), LeftTop (0, H - s h),
    ///   MiddleTop ((W - s w) / 2, H - s h), RightTop (W - s w, H - s h).
    static void scaleLayerToLeftBottom(engine::Layer* layer, const engine::Size& size);
    static void scaleLayerToMiddleBottom(engine::Layer* layer, const engine::Size& size);
    static void scaleLayerToRightBottom(engine::Layer* layer, const engine::Size& size);
    static void scaleLayerToMiddleMiddle(engine::Layer* layer, const engine::Size& size);
    static void scaleLayerToLeftTop(engine::Layer* layer, const engine::Size& size);
    static void scaleLayerToMiddleTop(engine::Layer* layer, const engine::Size& size);
    static void scaleLayerToRightTop(engine::Layer* layer, const engine::Size& size);

    /// Where the first touch lies in `node`'s space (its view location turned into world points,
    /// then into the node). (0, 0) with a log line without touches or without a node.
    static engine::Vec2 getLocationByTouchesInNode(const std::vector<engine::Touch*>& touches, engine::Node* node);
    /// The same for a set of touches (any one of them).
    static engine::Vec2 getLocationByTouchesInNode(const std::set<engine::Touch*>& touches, engine::Node* node);

    /// Decimal text of `value` ("-5" for -5).
    static std::string convertIntToString(int value);
};

}  // namespace qp
