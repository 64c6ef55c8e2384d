#pragma once
// ActionTween: runs a number from one value to another and reports it, with its key, to the node it runs
// on, which implements ActionTweenDelegate (for anything that is not a plain node property).
#include <string>

#include "engine/core/Action.h"

namespace engine {

class ActionTweenDelegate {
public:
    virtual ~ActionTweenDelegate() = default;
    virtual void updateTweenAction(float value, const std::string& key) = 0;
};

class ActionTween : public ActionInterval {
public:
    static ActionTween* create(float duration, const std::string& key, float from, float to);

    ActionTween* clone() const override;
    /// The same key, from `to` back to `from`.
    ActionTween* reverse() const override;
    /// Running it on a node that is not an ActionTweenDelegate is misuse; the action then does nothing.
    void startWithTarget(Node* target) override;
    void update(float t) override;

    const std::string& getKey() const { return _key; }

protected:
    std::string _key;
    float _from = 0, _to = 0;
    ActionTweenDelegate* _delegate = nullptr;
};

}  // namespace engine
