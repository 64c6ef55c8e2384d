#pragma once
// What the two gem nodes share: a bonus-diamond video (reward type 998) offered through an alert, and
// the node itself (VideoGemNode: its place, the check that shows it, the tap).
//
// The request runs the ready handler in place of starting the video; the handler shows the alert "Watch
// a short video and earn free gems", whose OK button starts the video when one is still ready. The
// caller hears, once, whether the video started. Without a ready video the request shows its own
// message box and the caller hears nothing.
#include <functional>
#include <string>

#include "Framework/QPCcsFileInit.h"
#include "engine/core/Node.h"
#include "engine/layout/CallbackProvider.h"

namespace rewards {

static constexpr const char* kGemVideoText = "Watch a short video and earn free gems";

/// `afterOk(started)` runs when the alert's OK has been pressed; it holds what it needs itself.
void offerGemVideo(const std::string& placement, std::function<void(bool started)> afterOk);

/// A gem placed by a scene layout whose click callback "showVideo" offers the video. Its target is where
/// it shows (its place in the layout, taken on its first entry); reload() arms the check that shows it,
/// every 3 s until the check ends itself. Each gem says how it shows and what a tap does.
class VideoGemNode : public engine::layout::CallbackProvider, public qp::QPCcsFileInit, public engine::Node {
public:
    static constexpr const char* kCheckKey = "checkAndShowDropAnimation";
    static constexpr float kCheckInterval = 3.0f;

    engine::layout::ClickCallback onLocateClickCallback(const std::string& name) override;

    virtual engine::Vec2 getTargetPosition() const { return _target; }
    virtual void setTargetPosition(const engine::Vec2& target) { _target = target; }

    /// Arms the check: it runs every 3 s from now.
    void reload();
    /// The gem shows; the check ends.
    virtual void checkAndShowDropAnimation(float dt) = 0;
    /// The tap: the bonus-diamond video offer.
    virtual void showVideo(engine::Ref* sender) = 0;

protected:
    engine::Vec2 _target;
};

}  // namespace rewards
