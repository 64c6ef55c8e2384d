#pragma once
// The medicine maker's juicer ("juicer" in the game's layout, its own layout "Ccs/GamePlay/MakeMedicineNode.csb"):
// it stirs the bottle ("makeJuice"), brings the cup ("moveCup"), and then lets the player lift the bottle by
// its grip "pztj_ys_1_22"; lifted above y -150 (in the juicer's space) the bottle pours into the cup
// ("dropJuice") and the juicer tells its delegate the medicine is made.
#include "GamePlay/LiftToPour.h"
#include "GamePlay/MiniGameProtocol.h"
#include "engine/core/Node.h"

namespace engine {
class EventListenerTouchOneByOne;
namespace layout {
class Timeline;
}
}  // namespace engine

/// What the juicer tells the medicine maker.
class MakeMedicineDelegate {
public:
    virtual ~MakeMedicineDelegate() = default;
    /// The medicine is in the cup ("dropJuice" ended).
    virtual void finished() = 0;
    virtual void dropJuiceGuide() = 0;
    /// The player took the bottle: no guide now.
    virtual void hideGuide() = 0;
    /// The cup is in place ("moveCup" ended): the bottle can be lifted.
    virtual void changeState() = 0;
};

class MakeMedicineNode : public MiniGameNode {
public:
    static constexpr const char* kLayout = "Ccs/GamePlay/MakeMedicineNode.csb";
    static constexpr const char* kGrip = "pztj_ys_1_22";
    /// The bottle pours once it is lifted above this height (juicer space).
    static constexpr float kPourHeight = -150.0f;

    ENGINE_CREATE_FUNC(MakeMedicineNode)

    bool init() override;
    virtual MakeMedicineDelegate* getDelegate() { return _delegate; }
    virtual void setDelegate(MakeMedicineDelegate* delegate) { _delegate = delegate; }
    void onFirstEnter() override;
    const char* layoutFile() const override { return kLayout; }

    /// Plays "makeJuice" once (the stirring).
    void makeJuice();
    /// Play "moveCup" and "cover" once; the game calls neither.
    void moveCup();
    void cover();

    /// The grip's touch listener while the bottle can be lifted, else null.
    engine::EventListenerTouchOneByOne* getGripListener() const { return _lift.getListener(); }

protected:
    MakeMedicineNode() = default;

private:
    /// End of "moveCup": the grip takes touches, and the delegate hears changeState().
    void listenToGrip();
    void onFrameEvent(const std::string& name);
    engine::Node* grip() const;

    MakeMedicineDelegate* _delegate = nullptr;  // not owned: the game layer around the juicer
    LiftToPour _lift;
};
