#pragma once
// Progress actions: run a percentage (0..100) on a node that shows one, such as a progress bar.
#include "engine/core/Action.h"

namespace engine {

/// What a node that shows a percentage offers to the progress actions.
class PercentageTarget {
public:
    virtual ~PercentageTarget() = default;
    virtual float getPercentage() const = 0;
    virtual void setPercentage(float percentage) = 0;
};

/// From the node's current percentage to a given one. A node that stands at 100 starts from 0, so a
/// repeated fill starts over each time.
class ProgressTo : public ActionInterval {
public:
    static ProgressTo* create(float duration, float percent);

    ProgressTo* clone() const override;
    ProgressTo* reverse() const override;
    /// Running it on a node that is not a PercentageTarget is misuse; the action then does nothing.
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    float _to = 0, _from = 0;
    PercentageTarget* _progress = nullptr;
};

/// From one percentage to another.
class ProgressFromTo : public ActionInterval {
public:
    static ProgressFromTo* create(float duration, float fromPercent, float toPercent);

    ProgressFromTo* clone() const override;
    ProgressFromTo* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    float _from = 0, _to = 0;
    PercentageTarget* _progress = nullptr;
};

}  // namespace engine
