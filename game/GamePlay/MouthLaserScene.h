#pragma once
// The mouth laser: three viruses fly around the patient's mouth (virus k is the child with tag k of the
// child with tag k of "xcq_bg_3_37", flying by the layout's looping "fly%d"); the player taps each. After
// the third has faded, the opener hears MouthLaserComplete() and the game pops 1 s later.
#include <vector>

#include "GamePlay/ToolGameTraits.h"

class MouthLaserScene : public ToolGame<MouthLaserSceneDelegate, &MouthLaserSceneDelegate::MouthLaserComplete> {
public:
    static constexpr const char* kName = "MouthLaserScene";
    static constexpr int kViruses = 3;

    ENGINE_CREATE_FUNC(MouthLaserScene)
    static engine::Scene* scene();

    void onFirstEnter() override;
    /// The touch handlers of a virus's listener (the virus is the listener's target).
    virtual bool onVirusTouchBegan(engine::Node* virus, engine::Touch* touch, engine::Event* event);
    virtual void onVirusTouchMoved(engine::Node* virus, engine::Touch* touch, engine::Event* event);
    virtual void onVirusTouchEnded(engine::Node* virus, engine::Touch* touch, engine::Event* event);

    void pickTool(int no) override;
    void toolMatch(int no) override;
    void resetTool(int no, float duration) override;
    void toolMove(int no) override;
    void showMoveGuide() override;

    void initScars();
    void checkComplete();
    /// The death of virus k: three pictures and a shake, with "sound/virusDead%d.mp3".
    void nodeDieAnimate(engine::Node* virus);

    const std::vector<engine::Node*>& getViruses() const { return _viruses; }

protected:
    MouthLaserScene() = default;

private:
    /// Kills a virus still on the list: its death, a second's wait, a fade, then the completion check.
    void kill(engine::Node* virus);
    engine::Node* virusNode(int k);

    std::vector<engine::Node*> _viruses;  // in the layout
};
