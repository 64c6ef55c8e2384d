#pragma once
// The prize-box page: a modal page of one to three closed gift boxes. The player taps one; it comes to
// the middle, grows and opens. One box holds the prize of the arcade's target request (its picture and
// its stored key, MiniGamePropInfo): chosen, it opens fully, a congratulation banner and the prize show
// and the prize's flag is stored; any other shows a "sorry" banner. Done, once it has faded in and two
// seconds more have passed, closes the page (and, after a win, the scene under it too).
//
//     engine::Director::getInstance()->pushScene(MiniGameBoxScene::scene(3));
//
// Pictures ("MiniGames/UICommon/"): "boxBar.png" panel, "choose.png" title, "done1.png" / "done2.png",
// "xz1.png" .. "xz5.png" the box from closed to open and shining, "congrat.png", "sorry.png".
// Nodes by name: "boxPanel", "box1" .. "box3" (the closed boxes), "openedBox", "doneButton", "banner",
// "prize".
#include <vector>

#include "MiniGames/MiniGameBaseLayer.h"
#include "engine/core/Ref.h"

namespace MINIGAMEUI {
class MiniGamePopLayer;
}
namespace engine {
class Scene;
class Sprite;
namespace ext {
class Menu;
class MenuItem;
}  // namespace ext
}  // namespace engine

class MiniGameBoxScene : public MiniGameBaseLayer {
public:
    static constexpr int kChoosing = 0;
    static constexpr int kOpening = 1;
    static constexpr int kBoxAnimation = 2;
    static constexpr int kBanner = 3;
    static constexpr int kDoneEnabled = 4;
    static constexpr int kFirstBoxTag = 10;

    /// A new scene holding the page (z 0) with `boxes` boxes (fewer than one is taken as one).
    static engine::Scene* scene(int boxes);
    static MiniGameBoxScene* create();
    bool init() override;
    void update(float dt) override;

    /// A box was tapped: it alone stays, comes to the middle and opens.
    void OpenBox(engine::Ref* box);
    /// Done: only once it takes touches; pops the page, and once more after a win.
    void DoneProcess(engine::Ref* sender);

    int getPhase() const { return _phase; }
    int getBoxCount() const { return _boxCount; }
    int getWinningTag() const { return _winningTag; }
    bool isWon() const { return _won; }
    engine::Sprite* getPanel() const { return _panel; }
    engine::Sprite* getOpenedBox() const { return _openedBox; }
    engine::ext::Menu* getDoneMenu() const { return _doneMenu; }
    /// The boxes in the order they stand (empty once one was chosen).
    const std::vector<engine::RefPtr<engine::ext::MenuItem>>& getBoxItems() const { return _boxItems; }

    /// The winning box's tag for `boxes` boxes: 10 for one, else a random one of the first two or three.
    static int drawWinningTag(int boxes);

protected:
    MiniGameBoxScene() = default;
    ~MiniGameBoxScene() override = default;

    /// Lays the closed boxes on the panel and draws the winning one.
    void InitBox();
    /// The banner, the prize and its stored flag, Done fading in.
    void showOutcome();

    MINIGAMEUI::MiniGamePopLayer* _popLayer = nullptr;  // a child
    engine::ext::Menu* _doneMenu = nullptr;             // a child of the panel
    engine::ext::Menu* _boxMenu = nullptr;              // a child of the panel until a box is chosen
    engine::Sprite* _openedBox = nullptr;               // a child of the panel
    int _winningTag = kFirstBoxTag;
    bool _won = false;
    int _phase = kChoosing;
    int _counter = 0;
    engine::Sprite* _panel = nullptr;  // a child of the pop layer
    float _w = 0;
    float _h = 0;
    std::vector<engine::RefPtr<engine::ext::MenuItem>> _boxItems;
    int _boxCount = 1;
    bool _leaving = false;
};
