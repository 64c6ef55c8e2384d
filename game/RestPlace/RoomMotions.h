#pragma once
// The motions the wardrobe rooms and the photo studio share: a layout animation played once with the step
// that follows it, a category button breathing, and a revealed category button sliding in from its side.
#include <functional>
#include <string>

namespace engine {
class Node;
}

namespace roommotions {

/// Plays `animation` of `layout` once on `target`, then `then` (if any); without the node or the animation
/// the step that follows still comes.
void playOnce(engine::Node* target, const char* layout, const char* animation, std::function<void()> then = {});
/// Scales by 0.8 over 0.3 s and back, forever, as the action tagged `tag`.
void breathe(engine::Node* node, int tag);
/// Slides a category button in to where it stands within 0.5 s: "Button_1" to "Button_3" from the left of
/// the window, the others from the right.
void slideIn(engine::Node* node, const std::string& name);

}  // namespace roommotions
