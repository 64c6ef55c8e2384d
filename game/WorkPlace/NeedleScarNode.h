#pragma once
// Needles stuck in a patient's face, to be pulled out with the tweezers. The children tagged 1 to the
// total count are the needles, each holding its picture named "needle<tag>" (the node itself is often
// that picture). The scene takes a needle out under the tweezers' point, and either keeps it out (it
// landed in the tray; the scene lowers the un-complete count) or puts it back with cancel(). The node
// never reports finish(): the scene counts the needles.
#include <string>
#include <vector>

#include "Framework/QPCcsCallbacks.h"
#include "Framework/QPCcsFileInit.h"
#include "WorkPlace/BaseScarNode.h"

class NeedleScarNode : public engine::layout::CallbackProvider, public qp::QPCcsFileInit, public BaseScarNode {
public:
    static constexpr int kDefaultTotal = 3;

    ENGINE_CREATE_FUNC(NeedleScarNode)
    engine::layout::ClickCallback onLocateClickCallback(const std::string&) override { return {}; }
    engine::layout::TouchCallback onLocateTouchCallback(const std::string&) override { return {}; }
    engine::layout::EventCallback onLocateCallback(const std::string&) override { return {}; }

    bool init() override { return BaseScarNode::init(); }
    /// First entry: the total count becomes 3 (set it after the first entry for another number).
    void onEnter() override;
    /// Collects the children tagged 1..total count, none taken; the un-complete count is their number.
    void initOnTransitionEnd() override;
    /// Puts the needle taken out last back.
    void cancel() override;
    virtual int getUnCompleteCount() const { return _unCompleteCount; }
    virtual void setUnCompleteCount(int count) { _unCompleteCount = count; }
    virtual int getTotalCount() const { return _totalCount; }
    virtual void setTotalCount(int count) { _totalCount = count; }

    /// Takes out the first needle (tag order) not yet taken whose world box holds the point: hides its
    /// picture, remembers its tag (also as the game state's feather id). False when there is none.
    bool fadePointsInRect(const engine::Vec2& worldPoint);
    /// "needle<n>" for the lowest n whose needle is still in; "needle<total + 1>" when all are out.
    std::string getGuideNodeName() const;
    /// The tag of the needle taken out last (0 before any).
    int getCurNeedleTagNum() const { return _currentTag; }
    /// Whether the needle with this tag is out (false for tags the node does not hold).
    bool isTaken(int tag) const;
    const std::vector<engine::Node*>& getNeedles() const { return _needles; }

protected:
    NeedleScarNode() = default;
    static std::string needleName(int tag);
    engine::Node* needlePicture(int tag);

    int _unCompleteCount = 0;
    int _totalCount = kDefaultTotal;
    std::vector<engine::Node*> _needles;  // children
    int _currentTag = 0;
    std::vector<bool> _taken;  // index: tag - 1
};
