#pragma once
// What the two gem nodes share: a bonus-diamond video (reward type 998) offered through an alert.
//
// The request runs the ready handler in place of starting the video; the handler shows the alert "Watch
// a short video and earn free gems", whose OK button starts the video when one is still ready. The
// caller hears, once, whether the video started. Without a ready video the request shows its own
// message box and the caller hears nothing.
#include <functional>
#include <string>

namespace rewards {

static constexpr const char* kGemVideoText = "Watch a short video and earn free gems";

/// `afterOk(started)` runs when the alert's OK has been pressed; it holds what it needs itself.
void offerGemVideo(const std::string& placement, std::function<void(bool started)> afterOk);

}  // namespace rewards
