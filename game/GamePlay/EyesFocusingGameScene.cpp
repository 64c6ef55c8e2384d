/*
 * Advances through three presses, with the eyes' animation setting the pace. Frame events from the
 * eyes' timeline reach onEyesEvent(), which enables the button and arms the tap hint. A press
 * lands in rightButton(), which works out the new stage from the bar's percent, moves the bar and
 * starts the next eyes animation. No separate stage counter exists: the bar is the state, so its
 * percent must be read before it is rewritten. The third stage skips the animation and goes to
 * checkComplete().
 */
#include "GamePlay/EyesFocusingGameScene.h"

#include <cstdio>

#include "Framework/QPCcsReader.h"
#include "Framework/QPUIHelper.h"
#include "UICommon/GameGuideLayer.h"
#include "UICommon/SceneLayout.h"
#include "engine/audio/AudioEngine.h"
#include "engine/layout/Timeline.h"
#include "engine/ui/Button.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Text.h"

QP_CCS_READER(EyesFocusingGameScene);

namespace {

engine::AudioEngine* audio() { return engine::AudioEngine::getInstance(); }

}  // namespace

engine::Scene* EyesFocusingGameScene::scene() { return minigame::gameScene<EyesFocusingGameScene>(kName); }

engine::layout::ClickCallback EyesFocusingGameScene::onLocateClickCallback(const std::string& name) {
    return qp::locateClickCallback(this, name, {{"rightButton", &EyesFocusingGameScene::rightButton}});
}

// The presses leave the bar at about 33.3, 66.7 and 100, so 0 gives 1, 33.3 gives 2 and 66.7 gives
// 3. A full bar, exactly 50 and the -1 used for a missing bar give 0.
int EyesFocusingGameScene::stageForPercent(float p) {
    if (p == 0) return 1;
    if (p > 0 && p < 50) return 2;
    if (p > 50 && p < 100) return 3;
    return 0;
}

void EyesFocusingGameScene::onFirstEnter() {
    coverWithBackground("jgdj_bg_1");
    _progressBar = dynamic_cast<engine::ui::LoadingBar*>(seek("shangLoadingBar"));
    _counter = dynamic_cast<engine::ui::Text*>(seek("Text_26"));
    if (_counter) _counter->setString("0/3");
    // The stage is derived from this percent, so the count starts right only from exactly 0.
    if (_progressBar) _progressBar->setPercent(0);

    _timeline = scenelayout::timeline(minigame::layoutPath(kName));
    if (_timeline) {
        runAction(_timeline);
        _timeline->play("start", false);
    }
    bindCommonBar();

    _hint = minigame::IdleCountdown(kHintDelay);
    schedule([this](float dt) { tickHint(dt); }, kHintTick, "hint");
    playEyes(1);

    audio()->stopAllEffects();
    audio()->playEffect("sound/laserHolding.mp3", true);
    if (auto* guides = dynamic_cast<GameGuideLayer*>(seek("GameGuideLayer"))) guides->hideAll();
}

void EyesFocusingGameScene::onExit() {
    audio()->stopAllEffects();
    DelegatedMiniGame::onExit();
}

// The number is the stage just reached, except on entry: "eyesAction1" plays on entry and again
// after the first press, "eyesAction2" after the second.
void EyesFocusingGameScene::playEyes(int action) {
    engine::Node* eyes = seek("eyeNode");
    engine::layout::Timeline* timeline = eyes ? scenelayout::timeline(kEyesLayout) : nullptr;
    if (!timeline) {
        engine::log("%s: no eyes to play", kName);
        return;
    }
    eyes->runAction(timeline);
    timeline->setFrameEventCallFunc([this](const engine::layout::FrameEvent& event) { onEyesEvent(event); });
    timeline->play("eyesAction" + std::to_string(action), false);
}

void EyesFocusingGameScene::showFocused(bool focused) {
    if (engine::Node* red = seek("red")) red->setVisible(focused);
    if (engine::Node* green = seek("green")) green->setVisible(!focused);
}

void EyesFocusingGameScene::loop(const char* file) {
    // The previous loop has to end first, or the two sounds would play over each other.
    audio()->stopAllEffects();
    audio()->playEffect(file, true);
}

void EyesFocusingGameScene::onEyesEvent(const engine::layout::FrameEvent& event) {
    if (event.name == "focusing1") {
        audio()->stopAllEffects();
        audio()->playEffect("sound/targetLocked.mp3");
        showFocused(true);
        scheduleOnce(
            [this](float) {
                // The first marker is a flash: it falls back to green, and the laser loop that the
                // lock sound interrupted resumes.
                showFocused(false);
                loop("sound/laserHolding.mp3");
            },
            kRedFlash, "xiaoshi");
    } else if (event.name == "focusing2") {
        // Here red stays on, because the delayed call below changes just the sound; rightButton()
        // turns the marker back to green.
        showFocused(true);
        if (auto* button = dynamic_cast<engine::ui::Button*>(seek("Button_13"))) button->setEnabled(true);
        loop("sound/targetLocked.mp3");
        scheduleOnce([this](float) { loop("sound/laserHolding.mp3"); }, kRedFlash, "xiaoshi");
    } else if (event.name == "focusing3") {
        _hint.resume();
    }
}

void EyesFocusingGameScene::sparkle(engine::Node* node) {
    audio()->playEffect("sound/good.mp3");
    sparkleAt(node);
}

void EyesFocusingGameScene::rightButton(engine::Ref* sender) {
    // Ends the running eyes timeline, so it does not go on beside the one playEyes() starts below.
    if (engine::Node* eyes = seek("eyeNode")) eyes->stopAllActions();
    showFocused(false);
    _hint.stop();
    auto* guides = dynamic_cast<GameGuideLayer*>(seek("GameGuideLayer"));
    if (guides) guides->hideAll();

    // Must come before setPercent() below, which overwrites the value the stage is read from.
    const int stage = stageForPercent(_progressBar ? _progressBar->getPercent() : -1);
    sparkle(seek("jgdj_js_1_33"));
    if (_counter) _counter->setString(std::to_string(stage) + "/3");
    if (_progressBar) _progressBar->setPercent(static_cast<float>(stage) / 3.0f * 100.0f);
    // Off until the next "focusing2" event, so one spell of focus yields one press.
    if (auto* button = dynamic_cast<engine::ui::Button*>(sender)) button->setEnabled(false);

    if (stage == 3) {
        audio()->stopAllEffects();
        checkComplete();
    } else {
        playEyes(stage);
    }
}

void EyesFocusingGameScene::checkComplete() {
    // The threshold lies between the second step (66.7) and the third (100), so two presses do not
    // win. Without a bar the game is not reported as won.
    if (!_progressBar || _progressBar->getPercent() <= 70) return;
    sparkle(seek("eyeNode"));
    if (auto* guides = dynamic_cast<GameGuideLayer*>(seek("GameGuideLayer"))) guides->hideAll();
    winReportThenPop();
}

void EyesFocusingGameScene::tickHint(float dt) {
    // Nothing is shown until the countdown reports that it has run out.
    if (!_hint.tick(dt)) return;
    if (auto* guides = dynamic_cast<GameGuideLayer*>(seek("GameGuideLayer"))) {
        guides->hideAll();
        guides->showClickGuide(minigame::worldPosition(seek("red")), "dianji");
    }
}

void EyesFocusingGameScene::nextCallback(engine::Ref*) {
    if (engine::Node* result = seek("DisplayUILayer")) result->setVisible(true);
    if (engine::Node* bar = seek("CommonUILayer")) bar->setVisible(false);
}
