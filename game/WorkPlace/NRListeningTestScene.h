#pragma once
// The hearing test that the listening scene pushes once both headsets are on. The nurse explains it; then
// an animal's sound plays over and over while the loudspeaker throbs ("soundLayer"), and the player taps
// the animal that was heard. Right: the animal is glad, the stars shine, the game state keeps the test
// passed and the test pops itself 0.8 s later. Wrong: the animal shakes its head, the nurse says to try
// again and a new turn draws a new animal. The common bar's back gives up: the test counts as not passed
// and pops. Pushed and popped through the white fade.
//
// Each turn draws its animal from the clock's second (two turns in one second draw the same animal):
//
//   no  button         animal       sound (looping)     listening time
//   0   "mouseButton"  "MouseNode"  "sound/tiger.mp3"   2.4 s
//   1   "sheepButton"  "SheepNode"  "sound/sheep.mp3"   3.6 s
//   2   "dogButton"    "DogNode"    "sound/dog.mp3"     2.0 s
//   3   "catButton"    "CatNode"    "sound/cat.mp3"     2.2 s
//
// The buttons (tagged with their number) call "AnimalButton" from the layout. In the first turn they answer
// as soon as the nurse's dialogue closes, in later turns once the listening time is over. Layout
// "Ccs/GamePlay/NRListeningTestScene/NRListeningTestScene.csb" (animation "animation0": the animals come
// in); the loudspeaker "VolumeLayer.csb" ("animation0"); each animal "<animal node>.csb" ("animation0":
// glad, looping; "animation1": wrong).
#include <string>

#include "Framework/QPCcsCallbacks.h"
#include "Framework/QPCcsFileInit.h"
#include "UICommon/LXIAPScene.h"

namespace engine {
class Scene;
namespace layout {
class Timeline;
}
}  // namespace engine

class NRListeningTestScene : public engine::layout::CallbackProvider, public qp::QPCcsFileInit, public LXIAPScene {
public:
    static constexpr const char* kLayoutFile = "Ccs/GamePlay/NRListeningTestScene/NRListeningTestScene.csb";
    static constexpr const char* kVolumeLayout = "Ccs/GamePlay/NRListeningTestScene/VolumeLayer.csb";
    static constexpr const char* kOpeningWords =
        "Let's do a listening test, please choose the right animal after you hear the sound.";
    static constexpr const char* kTryAgainWords = "Errorrrr! let's try it again!";
    static constexpr int kAnimals = 4;
    static constexpr int kDialogueTag = 1111;
    static constexpr int kDialogueZ = 1000;
    /// From a right answer to the pop.
    static constexpr float kPassSeconds = 0.8f;
    /// From the end of a wrong answer's animation to the nurse's dialogue.
    static constexpr float kTryAgainSeconds = 0.3f;
    /// How soon a pop that another fade held up is asked again.
    static constexpr float kRetrySeconds = 0.1f;

    struct Animal {
        const char* button;
        const char* node;
        const char* sound;
        float listeningSeconds;
    };
    /// Animal `no` (0 to 3), or null.
    static const Animal* animal(int no);

    ENGINE_CREATE_FUNC(NRListeningTestScene)
    /// A new scene holding the test's layout at the window size.
    static engine::Scene* scene();
    ~NRListeningTestScene() override;

    engine::layout::ClickCallback onLocateClickCallback(const std::string& name) override;
    engine::layout::TouchCallback onLocateTouchCallback(const std::string&) override { return {}; }
    engine::layout::EventCallback onLocateCallback(const std::string&) override { return {}; }

    bool init() override;
    void onEnter() override;
    void onEnterTransitionDidFinish() override;

    /// An animal was tapped: the tapped button's tag is its number.
    void buttonCallback(engine::Ref* button);
    /// A turn: the loudspeaker throbs, an animal is drawn and its sound loops for its listening time.
    void beganGame();
    /// The four animal buttons answer or not.
    void buttonEnabled(bool enabled);
    /// Gives up: the test not passed, and the test pops.
    void backCallback(engine::Ref* sender);
    void doneCallback(engine::Ref*) {}

    int getRightAnimal() const { return _rightAnimal; }
    const std::string& getRightAnimalNode() const { return _rightAnimalNode; }
    unsigned getSoundHandle() const { return _soundHandle; }

protected:
    NRListeningTestScene() = default;
    engine::Node* find(const std::string& name);
    /// The nurse's dialogue with `words`; its next button closes it and runs `next`.
    void showDialogue(const char* words, void (NRListeningTestScene::*next)());
    /// The opening dialogue closed: the first turn, whose buttons answer at once.
    void firstTurn();
    /// The try-again dialogue closed: a new turn, whose buttons answer after its listening time.
    void nextTurn();
    /// The looping sound, when one plays, stops.
    void stopSound();
    /// An animation of animal `no`'s own layout on its node; null when the animal or the animation is missing.
    engine::layout::Timeline* playAnimal(int no, const char* animation, bool loop);
    /// A wrong answer played out: 0.3 s later the nurse says to try again.
    void tryAgain();
    /// The test pops through the white fade (asking again while another fade runs).
    void pop();

    int _rightAnimal = 0;
    unsigned _soundHandle = 0;
    std::string _rightAnimalNode;
    bool _popping = false;
};
