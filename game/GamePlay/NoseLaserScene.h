#pragma once
// The nose laser: three spots in the patient's nose (the children with tags 1 to 3 of "frame", each with a
// flash node at tag k + 3 and an area "rect%d"); the player holds the laser "gun" so that its beam
// ("laser") stays 2.2 s in a spot's area, and the spot bursts. When the third has burst, the opener hears
// NoseLaserComplete() and the game pops 1 s later. The people type chooses the background; the direction
// (1 or 2, anything else counts as 1) mirrors the picture for direction 1.
#include <vector>

#include "GamePlay/ToolGameTraits.h"

class NoseLaserScene : public ToolGame<NoseLaserSceneDelegate, &NoseLaserSceneDelegate::NoseLaserComplete> {
public:
    static constexpr const char* kName = "NoseLaserScene";
    static constexpr float kBurnSeconds = 2.2f;
    static constexpr int kSpots = 3;
    static constexpr int kPulseTag = 0x1A5;
    static constexpr int kFlashTag = 0x1A6;

    ENGINE_CREATE_FUNC(NoseLaserScene)
    static engine::Scene* scene();

    virtual int getPeopleType() const { return _peopleType; }
    virtual void setPeopleType(int type) { _peopleType = type; }
    virtual int getDirection() const { return _direction; }
    virtual void setDirection(int direction) { _direction = direction; }
    void onFirstEnter() override;

    void pickTool(int no) override;
    void toolMatch(int no) override;
    void resetTool(int no, float duration) override;
    void toolMove(int no) override;
    void showMoveGuide() override;
    /// Pops, then ends the holding sound (it starts again after the last burst).
    void delayPop(float dt) override;

    void clearDotUpdate(float dt);
    void checkComplete();
    void initScars();

    DragToRectTool* getTool() const { return _tool; }
    const std::vector<engine::Node*>& getSpots() const { return _spots; }
    int getSpotUnderLaser() const { return _underTag; }
    float getBurnCountdown() const { return _burnCountdown; }
    unsigned getHoldingSound() const { return _holdingSound; }
    unsigned getChargingSound() const { return _chargingSound; }

protected:
    NoseLaserScene() = default;

private:
    /// The spot under the laser lets go: its pulse and flash stop.
    void releaseSpot();
    engine::Node* frameChild(int tag);
    void holdingSound();
    static void stopSound(unsigned& id);

    int _peopleType = 0;
    int _direction = 1;
    DragToRectTool* _tool = nullptr;    // in the layout
    std::vector<engine::Node*> _spots;  // in the layout
    int _underTag = 0;
    float _burnCountdown = kBurnSeconds;
    unsigned _holdingSound = 0;
    unsigned _chargingSound = 0;
};
