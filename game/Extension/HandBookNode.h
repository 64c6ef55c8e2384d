#pragma once
// One row of the collection book ("Ccs/Extension/Pack/HandBookScene/HandBookNode.csb"): the entry's
// picture "pic", its title "description", the new badge "new" and the play button "button", whose
// "onPlayButton" tells the delegate. A locked row is grey and its button takes no touches.
#include <string>

#include "Framework/QPCcsCallbacks.h"
#include "Framework/QPCcsFileInit.h"
#include "engine/ext/TableView.h"

class HandBookNode;

class HandBookNodeDelegate {
public:
    virtual ~HandBookNodeDelegate() = default;
    virtual void onButtonTouched(HandBookNode* node) = 0;
};

class HandBookNode : public engine::layout::CallbackProvider,
                     public qp::QPCcsFileInit,
                     public engine::ext::TableViewCell {
public:
    static constexpr const char* kLayoutFile = "Ccs/Extension/Pack/HandBookScene/HandBookNode.csb";

    ENGINE_CREATE_FUNC(HandBookNode)

    engine::layout::ClickCallback onLocateClickCallback(const std::string& name) override;
    engine::layout::TouchCallback onLocateTouchCallback(const std::string&) override { return {}; }
    engine::layout::EventCallback onLocateCallback(const std::string&) override { return {}; }

    bool init() override;
    virtual HandBookNodeDelegate* getDelegate() const { return _delegate; }
    virtual void setDelegate(HandBookNodeDelegate* delegate) { _delegate = delegate; }
    virtual bool getEnable() const { return _enable; }
    /// White and touchable, or grey with its button disabled.
    virtual void setEnable(bool enable);

    void onPlayButton(engine::Ref* sender);

protected:
    HandBookNode() = default;
    HandBookNodeDelegate* _delegate = nullptr;  // not owned
    bool _enable = true;
};
