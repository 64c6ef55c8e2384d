#pragma once
// The spa, the bath routine of the evening at home: the girl in her saved "SPA" outfit and eight bath
// tools used one after another, each unlocked by the one before: the salt brush pours bath salt, the flower
// pours petals, the shampoo and the lotion foam onto the girl, the pp shower rinses the foam off and puts on
// an item of her outfit, the mm brush foams her face, the mm shower rinses that, and the dryer dries her
// hair and puts on another item. Tools are dragged and slide back when released; finger guides show the
// next move. After the dryer the result layer shows; its next button unlocks the book's "Spa" entry, raises
// the evening's sub-level (sleep opens at home) and returns home.
//
// Layout "Ccs/Home/SpaScene.csb": the tool nodes "salt_brush", "flower", "Sprite_shampoo", "Sprite_lotion",
// "pp_shower", "spa_brush", "spa_shower", "hair_dryer" (each in a panel of its own), their resting looks and
// the pouring pictures, "CharactorPanel", "BgPanel", "FlowerPanel", "Panel_1".."Panel_3", "spappGuide",
// "AirNode", the showers' water "Particle_shower" and "Particle_shower_0", "GameGuideLayer", the bar and the
// result layer; the timeline animations "startAct", "ShampooPanelAct", "MaskPanelAct" (frame events
// "emitter", "emitter_0") and "hideAnimation". The dryer's air plays "Ccs/Home/AirNode.csb".
#include <string>
#include <vector>

#include "Framework/QPCcsCallbacks.h"
#include "Framework/QPCcsFileInit.h"
#include "UICommon/LXIAPScene.h"
#include "engine/core/Math.h"
#include "engine/ui/Widget.h"

namespace engine {
class Scene;
namespace layout {
struct FrameEvent;
}
}  // namespace engine

namespace qp {
class AutoBackMovableGameTool;
}

class GirlCharactor;

class SpaScene : public engine::layout::CallbackProvider, public qp::QPCcsFileInit, public LXIAPScene {
public:
    static constexpr const char* kLayout = "Ccs/Home/SpaScene.csb";
    static constexpr const char* kAirLayout = "Ccs/Home/AirNode.csb";
    static constexpr const char* kUnlockEffect = "Particles/ulockEffect.plist";
    static constexpr const char* kBurstEffect = "Particles/StarsMagic.plist";
    static constexpr const char* kSaltEffect = "Particles/BathSalts.plist";
    static constexpr const char* kPetalEffect = "Particles/Huaban.plist";
    static constexpr const char* kWardrobe = "SPA";
    static constexpr int kLayerTag = 1;

    /// The tools by tag.
    enum Tool : int { Flower = 0, Lotion = 1, PPShower = 2, Shampoo = 3, MMBrush = 4, MMShower = 5, Dryer = 6, SaltBrush = 7 };
    static constexpr int kTools = 8;
    /// The tool's layout node, by tag.
    static constexpr const char* kToolNodes[kTools] = {"flower",    "Sprite_lotion", "pp_shower",  "Sprite_shampoo",
                                                       "spa_brush", "spa_shower",    "hair_dryer", "salt_brush"};
    /// The tool's step (1 to 8), by tag.
    static constexpr int kToolSteps[kTools] = {2, 4, 5, 3, 6, 7, 8, 1};

    ENGINE_CREATE_FUNC(SpaScene)
    /// A new scene holding the spa layout at the window size (z-order 0, tag 1).
    static engine::Scene* scene();

    engine::layout::TouchCallback onLocateTouchCallback(const std::string&) override { return {}; }
    engine::layout::ClickCallback onLocateClickCallback(const std::string&) override { return {}; }
    engine::layout::EventCallback onLocateCallback(const std::string&) override { return {}; }
    bool init() override;
    void onEnter() override;

    /// The touch events of all eight tools (the sender's tag is the tool).
    void startCallback(engine::Ref* sender, engine::ui::TouchEventType type);
    /// The end of "startAct".
    void actionStart();
    void shampooPanelUp();
    void onFrameEvent(const engine::layout::FrameEvent& frame);

    void nextCallback(engine::Ref* sender);
    void backCallback(engine::Ref* sender);
    void shareCallback(engine::Ref* sender);
    void doneCallback(engine::Ref* sender);

    void guideSaltbrush(float);
    void guideFlower(float);
    void guideShampoo(float);
    void guideLotion(float);
    void guidePPshower(float);
    void guideMMbrush(float);
    void guideMMshower(float);
    void guideHairdryer(float);

    bool isStepDone(int step) const { return step >= 1 && step <= kTools && _stepDone[step - 1]; }
    int getFoamState() const { return _foamState; }
    GirlCharactor* getGirl() const { return _girl; }
    qp::AutoBackMovableGameTool* getTool(int tag) const;

protected:
    SpaScene() = default;

    engine::Node* find(const std::string& name);
    /// A node's point: its position in world coordinates.
    engine::Vec2 pointOf(engine::Node* node);
    /// The world point at (fx, fy) of a node's content size.
    engine::Vec2 pointIn(const std::string& name, float fx, float fy);
    void guideMove(const std::string& from, const std::string& to, const std::string& guide);
    void showGuide(const std::string& guide);
    void hideGuide(const std::string& guide);
    void scheduleGuide(void (SpaScene::*guide)(float), float delay);
    /// The guides still waiting to show again are called off.
    void cancelGuides();
    void breathAnimation(const std::string& name, bool on);
    void nextToolParticles(const std::string& name);
    void completeParticles(engine::Node* node);
    void setOpacity(const std::string& name, uint8_t opacity);
    void tintWhite(const std::string& name);
    void setTakesTouches(int tag, bool on);
    /// Once (`pending` then cleared): tool `tag` is the next one, its sparkle on `sprite`, which breathes,
    /// `tinted` in its own colours, and it takes touches. False when it was announced already.
    bool announceTool(bool& pending, int tag, const char* sprite, const char* tinted);
    void stepDone(int step);

    void touchDown(int tag);
    void toolMoved(int tag);
    void toolReleased(int tag);
    void pourSalt(const engine::Vec2& from);
    void pourPetals(const engine::Vec2& from);
    /// The flower takes touches; only once "startAct" has ended, which would otherwise take them away again.
    void announceFlower();
    void wear(int itemIndex);
    void limitShowerHeight(const std::string& name, float factor);
    void playAir();
    void showResult(bool hideGuides);

    std::vector<qp::AutoBackMovableGameTool*> _tools;  // children of their nodes
    bool _stepDone[kTools] = {};
    bool _announceLotion = true;
    bool _announcePPShower = true;
    bool _announceMMShower = true;
    bool _announceDryer = true;
    engine::Vec2 _touchDownPoint;
    engine::Vec2 _saltTouchDownPoint;
    int _foamState = 0;
    GirlCharactor* _girl = nullptr;  // in "CharactorPanel"
    bool _hairLatch = false;
    bool _startActEnded = false;
    bool _flowerDue = false;
};
