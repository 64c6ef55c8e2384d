#pragma once
// The nose sucker: four items ("item1" to "item4" under "bgPanel", tags 1 to 4) sit in the patient's nose;
// the player holds the suction tool "tool" over each for 1.5 s until it flies into the tool. When the
// fourth has gone in, the opener hears noseSuckerComplete() and the game pops 1 s later. The people type
// (set by the opener before the push) only chooses the background.
#include <vector>

#include "GamePlay/ToolGameTraits.h"

namespace engine {
class Animation;
}

class NoseSuckerScene : public ToolGame<NoseSuckerSceneDelegate, &NoseSuckerSceneDelegate::noseSuckerComplete> {
public:
    static constexpr const char* kName = "NoseSuckerScene";
    static constexpr float kSuckSeconds = 1.5f;
    static constexpr int kItems = 4;
    static constexpr int kWiggleTag = 0x5C1;
    static constexpr int kSuctionTag = 0x5C2;

    ENGINE_CREATE_FUNC(NoseSuckerScene)
    static engine::Scene* scene();

    virtual int getPeopleType() const { return _peopleType; }
    virtual void setPeopleType(int type) { _peopleType = type; }
    void onFirstEnter() override;

    void pickTool(int no) override;
    void toolMatch(int no) override;
    void resetTool(int no, float duration) override;
    void toolMove(int no) override;

    void suckUpdate(float dt);
    void checkComplete();
    void initScars();
    void initTool();

    DragToRectTool* getTool() const { return _tool; }
    const std::vector<engine::Node*>& getItems() const { return _items; }
    int getSuckingTag() const { return _suckingTag; }
    bool isSuctionBusy() const { return _busy; }
    float getSuckCountdown() const { return _suckCountdown; }

protected:
    NoseSuckerScene() = default;
    ~NoseSuckerScene() override;

private:
    /// The item under suction lets go: it stops wiggling, suction is free again.
    void releaseItem();
    engine::Node* itemByTag(int tag);

    int _peopleType = 0;
    DragToRectTool* _tool = nullptr;       // in the layout
    std::vector<engine::Node*> _items;     // in the layout
    engine::Animation* _suction = nullptr;  // retained
    bool _busy = false;
    float _suckCountdown = kSuckSeconds;
    int _suckingTag = 0;
};
