#pragma once
// A recording opener for the small games' tests: a scene layer that is the delegate of every game, opens
// one through the game's own protocol, and writes down, in order, what it hears and when it is entered
// again ("enter"), with whether it was the running scene at the time of each call. Link `game` to use it.
//
//     MiniGameOpener* opener = nullptr;
//     launch([&] { return MiniGameOpener::scene(&opener); });
//     auto* game = opener->open<EyesFocusingGameScene>();
//     ... play ...
//     EXPECT_EQ(opener->heard(), "EyesFocusComplete(covered) enter");
#include <string>
#include <vector>

#include "GamePlay/MiniGameProtocol.h"
#include "engine/core/Director.h"
#include "engine/core/Layer.h"
#include "engine/core/Scene.h"

class MiniGameOpener : public engine::Layer,
                       public BowelMazeGameSceneDelegate,
                       public NoseMazeGameSceneDelegate,
                       public CureThroatSceneDelegate,
                       public EyesFocusSceneDelegate,
                       public MakeMedicineSceneDelegate,
                       public MouthLaserSceneDelegate,
                       public NoseLaserSceneDelegate,
                       public NoseSuckerSceneDelegate,
                       public NoseXRaySceneDelegate,
                       public XRaySceneDelegate,
                       public LinkWireSceneDelegate,
                       public EarPuzzleGameSceneDelegate {
public:
    ENGINE_CREATE_FUNC(MiniGameOpener)

    static engine::Scene* scene(MiniGameOpener** made) {
        MiniGameOpener* layer = create();
        *made = layer;
        engine::Scene* s = engine::Scene::create();
        s->addChild(layer);
        return s;
    }

    /// Opens Game over this scene, this layer its delegate (null when the protocol refuses).
    template <class Game>
    Game* open() {
        return minigame::openMiniGame<Game>(static_cast<typename Game::DelegateType*>(this));
    }

    void onEnter() override {
        engine::Layer::onEnter();
        if (++entries > 1) note("enter");
    }

    /// What was heard, space separated; each call marked "(covered)" when another scene was on top, or
    /// "(running)" when this scene ran.
    std::string heard() const {
        std::string out;
        for (const std::string& line : lines) out += (out.empty() ? "" : " ") + line;
        return out;
    }
    /// How many completion or skip calls were heard.
    int calls() const {
        int n = 0;
        for (const std::string& line : lines) n += line != "enter";
        return n;
    }
    void clear() { lines.clear(); }
    bool isRunningScene() const { return getScene() && engine::Director::getInstance()->getRunningScene() == getScene(); }

    void bowelMazeComplete() override { call("bowelMazeComplete"); }
    void bowelMazeSkip() override { call("bowelMazeSkip"); }
    void noseMazeComplete() override { call("noseMazeComplete"); }
    void noseMazeSkip() override { call("noseMazeSkip"); }
    void CureThroatComplete() override { call("CureThroatComplete"); }
    void EyesFocusComplete() override { call("EyesFocusComplete"); }
    void EyesFocusSkip() override { call("EyesFocusSkip"); }
    void makeMedicineComplete() override { call("makeMedicineComplete"); }
    void makeMedicineSkip() override { call("makeMedicineSkip"); }
    void MouthLaserComplete() override { call("MouthLaserComplete"); }
    void NoseLaserComplete() override { call("NoseLaserComplete"); }
    void noseSuckerComplete() override { call("noseSuckerComplete"); }
    void noseSuckerSkip() override { call("noseSuckerSkip"); }
    void NoseXRayComplete() override { call("NoseXRayComplete"); }
    void NoseXRaySkip() override { call("NoseXRaySkip"); }
    void XRayComplete() override { call("XRayComplete"); }
    void XRaySkip() override { call("XRaySkip"); }
    void LinkWireComplete() override { call("LinkWireComplete"); }
    void earPuzzleGameSceneComplete() override { call("earPuzzleGameSceneComplete"); }
    void earPuzzleGameSceneSkip() override { call("earPuzzleGameSceneSkip"); }

    /// The opener's own state, which a game must leave as it was.
    int ownState = 0;
    int entries = 0;

private:
    void note(const std::string& line) { lines.push_back(line); }
    void call(const char* name) { note(std::string(name) + (isRunningScene() ? "(running)" : "(covered)")); }

    std::vector<std::string> lines;
};
