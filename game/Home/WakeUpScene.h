#pragma once
// The wake-up routine, the morning at home: the girl slides into her room in her saved "Home" outfit and
// the player uses five tools in order, each unlocked by the one before: the toothbrush (to her mouth), the
// torch (finds the key under the bed and opens the key puzzle), the comb (strokes her hair into the
// "WorkBegin" hair style), the shirt (the "WorkBegin" shirt) and the cup (a tap opens the juice maker;
// with the juice made it is dragged to her mouth). Both puzzles are pushed through the white fade. After
// the drink the result layer shows; finishing reports the mission, unlocks the book's "Wake Up" and
// moves the day's main level past the morning. An idle finger shows the next move 1 s after each step.
//
// Layout "Ccs/Home/WakeUpScene.csb": "BgPanel" (the room, zoomed while the girl is brushed, combed and
// drinks) with "ui_bg_home_1" and "key", the tool shelf "tools_gjl_1" with "brush", "torch" (its beam
// "light"), "comb", "cloth" and "cup", "GameGuideLayer", the bar "CommonUILayer", the result layer
// "DisplayUILayer"; the timeline animation "BottomButtonIn".
#include <functional>
#include <map>
#include <string>

#include "Framework/DragToRectTool.h"
#include "Framework/QPCcsCallbacks.h"
#include "Framework/QPCcsFileInit.h"
#include "UICommon/LXIAPScene.h"
#include "engine/core/Math.h"

namespace engine {
class Scene;
namespace layout {
class Timeline;
}
}  // namespace engine

class GirlCharactor;

class WakeUpScene : public engine::layout::CallbackProvider,
                    public qp::QPCcsFileInit,
                    public LXIAPScene,
                    public DragToRectToolDelegate {
public:
    static constexpr const char* kLayout = "Ccs/Home/WakeUpScene.csb";
    static constexpr const char* kEmptyCup = "Images/gameplay/game/tools/tools_gz_1.png";
    static constexpr const char* kFullCup = "Images/gameplay/game/tools/tools_gz_2.png";
    static constexpr int kGirlTag = 100;
    static constexpr int kTools = 5;
    /// The tools' nodes by tool number − 1, in the order they are unlocked.
    static constexpr const char* kToolOrder[kTools] = {"brush", "torch", "comb", "cloth", "cup"};
    enum Tool : int { Brush = 1, Torch = 2, Comb = 3, Cloth = 4, Cup = 5 };
    static constexpr float kIdleSeconds = 1.0f;
    static constexpr float kIdleTick = 0.02f;

    ENGINE_CREATE_FUNC(WakeUpScene)
    /// A new scene holding the routine's layout at the window size.
    static engine::Scene* scene();

    /// True once the juice maker has been won; the cup opens the maker while it is false.
    static bool m_bJuiceComplete;
    /// True once the key puzzle's last key hangs on its hook.
    static bool m_bKeyComplete;
    static void setBKeyComplete(bool complete) { m_bKeyComplete = complete; }

    engine::layout::TouchCallback onLocateTouchCallback(const std::string&) override { return {}; }
    engine::layout::ClickCallback onLocateClickCallback(const std::string&) override { return {}; }
    engine::layout::EventCallback onLocateCallback(const std::string&) override { return {}; }

    bool init() override;
    void onEnter() override;
    void onExit() override;

    // ---- the tools (what they report) ----
    void toolMatch(int no) override;
    void pickTool(int no) override;
    void resetTool(int no, float duration) override;

    void backCallback(engine::Ref* sender);
    void shareCallback(engine::Ref* sender);
    /// The finish after the drink: the result, the mission, the book and the day's main level.
    void nextCallback(engine::Ref* sender);

    void initTools();
    void unlockNextTool();
    void showGuideUpdate(float dt);
    void showMoveGuide();
    /// Hides every guide.
    void hideGuide();
    void showClickGuide();
    /// A star burst at a world point, with its sound.
    void playParticle(const engine::Vec2& point);
    void delayTorchBack(float dt);

    // ---- what the scene holds (for its owner and tests) ----
    DragToRectTool* getTool(const std::string& name) const;
    int getUnlockedCount() const { return _unlocked; }
    bool isIdleCountdownOn() const { return _idleOn; }
    bool isKeyResultPending() const { return _keyPending; }
    float getPanelScale() const { return _panelScale; }
    GirlCharactor* getGirl() const { return _girl; }
    /// A point of the girl's own node space in world coordinates.
    engine::Vec2 girlPoint(float x, float y) const;

protected:
    WakeUpScene() = default;

    void firstEntry();
    /// Back from a pushed scene: the torch re-armed or the key's success played, the full cup.
    void returnEntry();
    engine::Node* seek(const std::string& name);
    engine::Node* toolNode(const std::string& name) const;
    /// The tool's world position: its node's position through the node's parent.
    engine::Vec2 toolWorld(const std::string& name) const;
    /// The target of tool `no` (world rectangle, lower-left corner first).
    engine::Rect targetOf(int no);
    /// "BgPanel" to `factor` × the panel scale over `seconds`.
    void zoomPanel(float factor, float seconds, float delay = 0);
    void countdownOn();
    /// The outfit "WorkBegin"'s item of `category` on the girl.
    void wearWorkBegin(const std::string& category);
    /// After the girl's current animation, `step` once under `key`.
    void afterGirl(const std::string& key, std::function<void()> step);
    void leave();

    engine::layout::Timeline* _timeline = nullptr;  // runs on the scene layer
    std::map<std::string, DragToRectTool*> _tools;  // children of their nodes
    float _panelScale = 1.0f;
    bool _idleOn = false;
    int _unlocked = 0;
    float _idleTimer = kIdleSeconds;
    bool _keyPending = false;
    GirlCharactor* _girl = nullptr;  // a child of "BgPanel"
    engine::Node* _panel = nullptr;  // "BgPanel"
    bool _finished = false;
};
