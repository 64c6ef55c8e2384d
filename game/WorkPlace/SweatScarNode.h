#pragma once
// Drops of sweat on a lying patient, wiped away with a towel. Each child of the node is a drop. The scene
// hands the towel's world box over on every move: the first drop (in child order) whose position lies in
// it fades out over 2 s, and the call answers how many drops have not finished fading (the wiped one still
// counts until its fade ends). The scene ends its step when that reaches 0; the node never reports.
#include <string>
#include <vector>

#include "Framework/QPCcsCallbacks.h"
#include "Framework/QPCcsFileInit.h"
#include "WorkPlace/BaseScarNode.h"

class SweatScarNode : public engine::layout::CallbackProvider, public qp::QPCcsFileInit, public BaseScarNode {
public:
    static constexpr float kFadeSeconds = 2.0f;

    ENGINE_CREATE_FUNC(SweatScarNode)
    engine::layout::TouchCallback onLocateTouchCallback(const std::string&) override { return {}; }
    engine::layout::ClickCallback onLocateClickCallback(const std::string&) override { return {}; }
    engine::layout::EventCallback onLocateCallback(const std::string&) override { return {}; }

    bool init() override { return BaseScarNode::init(); }
    void onEnter() override;
    /// The drops are the node's children now, in their order; all of them remain.
    void initOnTransitionEnd() override;

    /// Wipes the first drop still on the patient whose world position lies in `worldRect`; the drops that
    /// have not finished fading (0 before initOnTransitionEnd()).
    int fadePointsInRect(const engine::Rect& worldRect);
    int getRemaining() const { return _remaining; }
    const std::vector<engine::Node*>& getDrops() const { return _drops; }

protected:
    SweatScarNode() = default;

    std::vector<engine::Node*> _drops;  // children, not yet wiped
    int _remaining = 0;
};
