/*
 * Runs a guessing game as a cycle of timed turns. beganGame draws an animal, loops its sound and
 * sets a timer that ends the listening; buttonCallback compares the tapped button's tag with the
 * drawn number. A miss goes through an animation, a short wait and the nurse's dialogue to
 * nextTurn, which draws again. A right answer or the back button sets _popping and leaves through
 * pop, with the result already written to GameDataService for the scene underneath.
 */
#include "WorkPlace/NRListeningTestScene.h"

#include "App/GameDataService.h"
#include "Framework/QPCcsReader.h"
#include "Framework/QPUIHelper.h"
#include "UICommon/CommonUILayer.h"
#include "UICommon/SceneLayout.h"
#include "UICommon/TransitionFadeWithWhite.h"
#include "WorkPlace/ClinicWorkScene.h"
#include "WorkPlace/NRListeningGameGuideLayer.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/layout/Timeline.h"
#include "engine/ui/Button.h"

QP_CCS_READER(NRListeningTestScene);

namespace {

// The row number is the animal's number and has to equal the tag of its button in the layout.
// Reordering the rows without retagging the buttons would make taps count for another animal.
const NRListeningTestScene::Animal kAnimalTable[NRListeningTestScene::kAnimals] = {
    {"mouseButton", "MouseNode", "sound/tiger.mp3", 2.4f},
    {"sheepButton", "SheepNode", "sound/sheep.mp3", 3.6f},
    {"dogButton", "DogNode", "sound/dog.mp3", 2.0f},
    {"catButton", "CatNode", "sound/cat.mp3", 2.2f},
};

constexpr const char* kAnimalFolder = "Ccs/GamePlay/NRListeningTestScene/";

}  // namespace

const NRListeningTestScene::Animal* NRListeningTestScene::animal(int no) {
    return no >= 0 && no < kAnimals ? &kAnimalTable[no] : nullptr;
}

engine::Scene* NRListeningTestScene::scene() {
    return scenelayout::sceneOfLayout<NRListeningTestScene>(kLayoutFile, "NRListeningTestScene");
}

// The sound loops in the audio engine and would play on after the scene is gone, for instance when
// back is pressed while an animal is still heard. The scheduled callbacks hold this scene's
// pointer, so they go too.
NRListeningTestScene::~NRListeningTestScene() {
    stopAllActions();
    stopSound();
    unscheduleAllCallbacks();
}

engine::layout::ClickCallback NRListeningTestScene::onLocateClickCallback(const std::string& name) {
    return qp::locateClickCallback(this, name, {{"AnimalButton", &NRListeningTestScene::buttonCallback}});
}

bool NRListeningTestScene::init() { return LXIAPScene::init(); }

engine::Node* NRListeningTestScene::find(const std::string& name) {
    return qp::Singleton<qp::QPUIHelper>::getInstance()->seekNodeByName(this, name);
}

void NRListeningTestScene::onEnter() {
    LXIAPScene::onEnter();
    ClinicWorkScene::hideBannerAndSoftenMusic();
    // The music and banner are seen to on every entry, but the rest is done once, so coming back
    // to this scene does not wipe a turn in progress.
    if (!getOnEnterFirstLoad()) return;
    setOnEnterFirstLoad(false);
    if (auto* bar = dynamic_cast<CommonUILayer*>(find("CommonUILayer"))) {
        if (engine::ui::Button* back = bar->getBackButton())
            back->addClickEventListener([this](engine::Ref* sender) { backCallback(sender); });
        if (engine::ui::Button* next = bar->getNextButton()) next->setVisible(false);
    }
    if (engine::Node* sound = find("soundLayer")) sound->setVisible(false);
    if (engine::Node* bg = find("sycs_bg_1_1"))
        qp::Singleton<qp::QPUIHelper>::getInstance()->fixNodeWithContentMode(bg, getContentSize(), qp::QPUIHelper::ContentModeFill);
    _rightAnimal = 0;
    _soundHandle = 0;
    _rightAnimalNode.clear();
}

void NRListeningTestScene::onEnterTransitionDidFinish() {
    LXIAPScene::onEnterTransitionDidFinish();
    if (!getOnEnterTransitionDidFinishedFirstLoad()) return;
    setOnEnterTransitionDidFinishedFirstLoad(false);
    if (engine::layout::Timeline* opening = scenelayout::timeline(kLayoutFile)) {
        runAction(opening);
        opening->play("animation0", false);
    }
    showDialogue(kOpeningWords, &NRListeningTestScene::firstTurn);
}

void NRListeningTestScene::showDialogue(const char* words, void (NRListeningTestScene::*next)()) {
    NRListeningGameGuideLayer* dialogue = NRListeningGameGuideLayer::layerWithCSLoader();
    if (!dialogue) return (this->*next)();  // no nurse to listen to: straight on
    dialogue->setPosition(engine::Vec2::ZERO);
    // Added before getNextButton is asked below, because the dialogue looks its button up on
    // entering the scene.
    addChild(dialogue, kDialogueZ, kDialogueTag);
    dialogue->showCongratulationDiolague();
    dialogue->setBlockWords(words);
    if (engine::ui::Button* ok = dialogue->getNextButton())
        ok->addClickEventListener([this, next](engine::Ref*) {
            removeChildByTag(kDialogueTag, true);
            (this->*next)();
        });
}

void NRListeningTestScene::firstTurn() {
    beganGame();
    buttonEnabled(true);
    if (engine::Node* sound = find("soundLayer")) sound->setVisible(true);
}

// Unlike firstTurn, this does not enable the buttons; the timer set in beganGame does that when
// the listening time is over.
void NRListeningTestScene::nextTurn() {
    if (engine::Node* sound = find("soundLayer")) sound->setVisible(true);
    beganGame();
}

void NRListeningTestScene::beganGame() {
    engine::Node* sound = find("soundLayer");
    if (sound) {
        if (engine::layout::Timeline* volume = scenelayout::timeline(kVolumeLayout)) {
            sound->runAction(volume);
            volume->play("animation0", true);
        }
    }
    engine::Random::srand48(static_cast<long>(engine::Clock::time()));
    // lrand48 is never negative, so the remainder is 0 to 3 and a valid row: 1234567 % 4 is 3, the
    // cat. The animal of the turn before is not excluded, so it can come again.
    _rightAnimal = static_cast<int>(engine::Random::lrand48() % kAnimals);
    const Animal& right = kAnimalTable[_rightAnimal];
    _rightAnimalNode = right.node;
    // A turn that begins while the one before still sounds (an answer given early) ends that sound and
    // gets its own full listening time.
    stopSound();
    unschedule("button");
    _soundHandle = engine::AudioEngine::getInstance()->playEffect(right.sound, true, 1.0f, 0.0f, 1.0f);
    // Ends the listening after the drawn animal's own time, 3.6 s for the sheep. Stopping the
    // loudspeaker's actions ends its looping animation, which would otherwise run on while hidden.
    scheduleOnce(
        [this, sound](float) {
            stopSound();
            if (sound) {
                sound->setVisible(false);
                sound->stopAllActions();
            }
            buttonEnabled(true);
        },
        right.listeningSeconds, "button");
}

// Zero means that no sound is held. Clearing the handle lets the timer, a new turn and the
// destructor each call this without stopping the same sound twice.
void NRListeningTestScene::stopSound() {
    if (_soundHandle) engine::AudioEngine::getInstance()->stopEffect(_soundHandle);
    _soundHandle = 0;
}

void NRListeningTestScene::buttonEnabled(bool enabled) {
    for (const Animal& a : kAnimalTable)
        if (auto* button = dynamic_cast<engine::ui::Button*>(find(a.button))) button->setEnabled(enabled);
}

// `no` must be 0 to 3, as it indexes the table unchecked; buttonCallback tests it first. The
// layout path is built from the node's name, so animal 2 loads
// "Ccs/GamePlay/NRListeningTestScene/DogNode.csb". A null result tells the caller that no last
// frame will come to wait for.
engine::layout::Timeline* NRListeningTestScene::playAnimal(int no, const char* animation, bool loop) {
    engine::Node* node = find(kAnimalTable[no].node);
    engine::layout::Timeline* timeline = scenelayout::timeline(std::string(kAnimalFolder) + kAnimalTable[no].node + ".csb");
    if (!node || !timeline || !timeline->isAnimationInfoExists(animation)) return nullptr;
    node->runAction(timeline);
    timeline->play(animation, loop);
    return timeline;
}

void NRListeningTestScene::tryAgain() {
    scheduleOnce([this](float) { showDialogue(kTryAgainWords, &NRListeningTestScene::nextTurn); }, kTryAgainSeconds, "yanchi");
}

void NRListeningTestScene::buttonCallback(engine::Ref* button) {
    auto* tapped = dynamic_cast<engine::Node*>(button);
    // A sender that is not a node gets -1, which animal() turns into null, so the tap is dropped
    // below.
    const int no = tapped ? tapped->getTag() : -1;
    // _popping is needed besides the disabled buttons, because the turn's timer can enable them
    // again before the pop. If the sheep is tapped 3.0 s into its turn, the timer fires at 3.6 s
    // and the pop comes at 3.8 s.
    if (_popping || !animal(no)) {
        engine::log("listening test: no animal %d", no);
        return;
    }
    // Off at once, so a second tap during the animation is not taken as another answer.
    buttonEnabled(false);
    if (no == _rightAnimal) {
        playAnimal(no, "animation0", true);
        ClinicWorkScene::starsAt(find(kAnimalTable[no].node));
        // Written before the pop is asked for, so the flag is already true when the listening
        // scene reads it on its return.
        qp::Singleton<GameDataService>::getInstance()->setListeningTestSuccess(true);
        engine::AudioEngine::getInstance()->playEffect("sound/level_completed.mp3", false, 1.0f, 0.0f, 1.0f);
        _popping = true;
        scheduleOnce([this](float) { pop(); }, kPassSeconds, "over");
        return;
    }
    engine::AudioEngine::getInstance()->playEffect("sound/miss.mp3", false, 1.0f, 0.0f, 1.0f);
    if (engine::layout::Timeline* miss = playAnimal(no, "animation1", false))
        miss->setLastFrameCallFunc([this] { tryAgain(); });
    else
        tryAgain();  // an animal that cannot shake its head: the nurse speaks all the same
}

// A null scene asks the fade for a pop instead of a push. _popping stays true through the repeated
// tries, so taps and the back button remain without effect until the scene goes.
void NRListeningTestScene::pop() {
    // While another white fade runs the request is dropped: the test asks again until it goes.
    if (!qp::Singleton<TransitionFadeWithWhite>::getInstance()->pushOrPopScene(nullptr))
        scheduleOnce([this](float) { pop(); }, kRetrySeconds, "pop");
}

void NRListeningTestScene::backCallback(engine::Ref*) {
    if (_popping) return;  // passed already: the test pops as passed
    // Also makes a second press of back do nothing while the first one's pop is waiting, and keeps
    // a late tap on an animal from turning the given-up test into a passed one.
    _popping = true;
    qp::Singleton<GameDataService>::getInstance()->setListeningTestSuccess(false);
    pop();
}
