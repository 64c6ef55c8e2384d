#pragma once
// The card pushed before an activity starts ("Ccs/UICommon/CommonInstructionScene/CommonInstructionScene.csb"):
// the activity's title and picture on an animated card with flower fireworks, a play and a close button.
//
//     engine::Director::getInstance()->pushScene(
//         CommonInstructionScene::scene(title, picture, factory, push));
//
// Play reports the mission begun at once and, 0.6 s later, pops the card and opens the activity: made by
// the factory and pushed (push true: it sits over the scene that pushed the card) or put in that scene's
// place. Without a factory play only pops the card. Close pops the card; a change pending from play dies
// with it. Each button works once, and play not after close.
#include <string>

#include "App/SceneFactory.h"
#include "Framework/QPCcsCallbacks.h"
#include "Framework/QPCcsFileInit.h"
#include "UICommon/LXIAPScene.h"

namespace engine {
class Scene;
namespace layout {
struct FrameEvent;
}
}  // namespace engine

class CommonInstructionScene : public engine::layout::CallbackProvider,
                               public qp::QPCcsFileInit,
                               public LXIAPScene {
public:
    static constexpr const char* kLayoutFile = "Ccs/UICommon/CommonInstructionScene/CommonInstructionScene.csb";
    static constexpr const char* kFireworkFile = "Particles/FlowerFirework.plist";
    static constexpr const char* kCloseSound = "sound/sub_button.mp3";
    static constexpr const char* kEnterSound = "sound/full_game_in.mp3";
    static constexpr float kPlayDelay = 0.6f;
    static constexpr int kLayerTag = 1;

    ENGINE_CREATE_FUNC(CommonInstructionScene)
    /// A new scene holding the card at the window size (z-order 0, tag 1) with its title, picture,
    /// factory and push flag; null (logged) when the layout does not load.
    static engine::Scene* scene(const std::string& title, engine::Node* card, sceneFactory factory, bool push);

    engine::layout::ClickCallback onLocateClickCallback(const std::string& name) override;
    engine::layout::TouchCallback onLocateTouchCallback(const std::string&) override { return {}; }
    engine::layout::EventCallback onLocateCallback(const std::string&) override { return {}; }

    bool init() override;
    void onEnter() override;
    void onEnterTransitionDidFinish() override;

    virtual const std::string& getTitle() const { return _title; }
    virtual void setTitle(const std::string& title) { _title = title; }
    virtual const sceneFactory& getNextSceneCreator() const { return _nextSceneCreator; }
    virtual void setNextSceneCreator(sceneFactory factory) { _nextSceneCreator = std::move(factory); }
    virtual engine::Node* getCard() const { return _card; }
    /// Keeps the picture (retained) until the card shows it.
    virtual void setCard(engine::Node* card);
    virtual bool getBPush() const { return _push; }
    virtual void setBPush(bool push) { _push = push; }

    void closeCallback(engine::Ref* sender);
    void playCallback(engine::Ref* sender);

protected:
    CommonInstructionScene() = default;
    ~CommonInstructionScene() override;
    engine::Node* find(const char* name);
    void onUpperFrameEvent(const engine::layout::FrameEvent& event);
    void openActivity();

    std::string _title;
    sceneFactory _nextSceneCreator;
    engine::Node* _card = nullptr;  // retained
    bool _push = false;
    bool _playing = false;  // play was pressed
    bool _closing = false;  // close was pressed
};
