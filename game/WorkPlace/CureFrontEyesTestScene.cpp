/*
 * Runs a picture quiz: a sign is shown, and the player taps the button with the matching answer
 * until enough are right. makeGesture() draws a question and plays "in"; buttonCallback() judges
 * the tap; a right answer plays "out" and leads either to the next makeGesture() or to
 * showResult(). The timeline's end callbacks drive this loop, and where an animation is missing
 * the next step is called directly. The id given to scene() selects the row of kCases that
 * supplies the layout and, at the end, the title, the room and the scene for a retry.
 */
#include "WorkPlace/CureFrontEyesTestScene.h"

#include <cstdio>

#include "App/BXAD.h"
#include "App/GameAnalyticsService.h"
#include "App/GameApplication.h"
#include "App/GameDataService.h"
#include "App/JSBCommonFunctions.h"
#include "Extension/HandBookScene.h"
#include "Extension/HandBookService.h"
#include "Framework/QPCcsReader.h"
#include "Framework/QPUIHelper.h"
#include "UICommon/CommonUILayer.h"
#include "UICommon/DisplayUILayer.h"
#include "UICommon/SceneLayout.h"
#include "WorkPlace/BasePatientNode.h"
#include "WorkPlace/ClinicWorkScene.h"
#include "WorkPlace/PreCureManScene.h"
#include "WorkPlace/PreCureOldManScene.h"
#include "WorkPlace/PreCureOldWomanScene.h"
#include "WorkPlace/PreCureWomanScene.h"
#include "WorkPlace/WorkPlaceMapScene.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/ActionEase.h"
#include "engine/core/ActionsComposite.h"
#include "engine/core/ActionsInstant.h"
#include "engine/core/ActionsInterval.h"
#include "engine/core/Clock.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/layout/Timeline.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/LoadingBar.h"

QP_CCS_READER(CureFrontEyesTestScene);

namespace {
qp::QPUIHelper* ui() { return qp::Singleton<qp::QPUIHelper>::getInstance(); }
void playSound(const char* file) { engine::AudioEngine::getInstance()->playEffect(file, false, 1.0f, 0.0f, 1.0f); }

// The test id is the row number: 0 man, 1 old man, 2 old woman, 3 woman. This is not the patient
// type used by CureFrontEyesScene, where 0 is the woman and 1 the man, so the two numbers cannot
// be exchanged.
const CureFrontEyesTestScene::Case kCases[] = {
    {"Ccs/WorkPlace/CureManScene/CureManFrontEyesTestScene.csb", PreCureManScene::scene, "Deep Night Job", GameDataService::RoomMan},
    {"Ccs/WorkPlace/CureOldManScene/CureOldManFrontEyesTestScene.csb", PreCureOldManScene::scene, "Fall Down",
     GameDataService::RoomOldMan},
    {"Ccs/WorkPlace/CureOldWomanScene/CureOldWomanFrontEyesTestScene.csb", PreCureOldWomanScene::scene, "Injured Honeybee",
     GameDataService::RoomOldWoman},
    {"Ccs/WorkPlace/CureWomanScene/CureWomanFrontEyesTestScene.csb", PreCureWomanScene::scene, "Against Wind",
     GameDataService::RoomWoman},
};

std::string numbered(const char* format, int n) {
    char text[96];
    std::snprintf(text, sizeof text, format, n);
    return text;
}

GameDataService* data() { return qp::Singleton<GameDataService>::getInstance(); }
}  // namespace

const CureFrontEyesTestScene::Case* CureFrontEyesTestScene::caseOf(int testId) {
    return testId >= 0 && testId < static_cast<int>(std::size(kCases)) ? &kCases[testId] : nullptr;
}

engine::Scene* CureFrontEyesTestScene::scene(int testId) {
    const Case* c = caseOf(testId);
    if (!c) {
        engine::log("eye test: no test %d", testId);
        return engine::Scene::create();
    }
    engine::Node* root = scenelayout::loadAtWindowSize(c->layout);
    auto* test = dynamic_cast<CureFrontEyesTestScene*>(root);
    if (root && !test) engine::log("eye test: %s is not the layout of the test", c->layout);
    if (test) {
        // Both are needed later: onEnterTransitionDidFinish() looks up the timeline by the name,
        // and the exits find their case by the id.
        test->setSceneName(c->layout);
        test->setSceneID(testId);
    }
    return scenelayout::sceneWith(test);
}

// Indexes count from 0 and files from 1, so index 0 is picture 1. A sign and its answer share one
// index, which lets makeGesture() keep a single number for both.
std::string CureFrontEyesTestScene::signPicture(int index) { return numbered("Images/gameplay/game/jc/jc_ss_%d.png", index + 1); }
std::string CureFrontEyesTestScene::answerPicture(int index) { return numbered("Images/gameplay/game/jc/jc_jy_%d.png", index + 1); }

CureFrontEyesTestScene::~CureFrontEyesTestScene() {
    // Balances the retain() in onEnterTransitionDidFinish().
    if (_timeline) _timeline->release();
}

engine::layout::ClickCallback CureFrontEyesTestScene::onLocateClickCallback(const std::string& name) {
    return qp::locateClickCallback(this, name, {{"testButton", &CureFrontEyesTestScene::buttonCallback}});
}

engine::Node* CureFrontEyesTestScene::find(const std::string& name) { return ui()->seekNodeByName(this, name); }

engine::ui::Button* CureFrontEyesTestScene::getAnswerButton(int index) const {
    // The cast is needed because find() is not const. Index 0 is "gestureButton1"; a missing
    // button gives null, so callers check.
    auto* self = const_cast<CureFrontEyesTestScene*>(this);
    return dynamic_cast<engine::ui::Button*>(self->find(numbered("gestureButton%d", index + 1)));
}

// ---- entry -----------------------------------------------------------------------------------------

void CureFrontEyesTestScene::onEnter() {
    LXIAPScene::onEnter();
    JSBCommonFunctions* java = JSBCommonFunctions::getInstance();
    BXAD::showAD(false, true, java->getMopubBanner() ? 1 : 0);
    // Cleared after its one use above, so a later entry passes 0 unless the flag has been set
    // again.
    java->setMopubBanner(false);
    engine::AudioEngine::getInstance()->setMusicVolume(0.3f);
    if (getOnEnterFirstLoad()) {
        setOnEnterFirstLoad(false);
        firstEntry();
    }
    if (_patient) _patient->resetEyes();
}

void CureFrontEyesTestScene::firstEntry() {
    if (engine::Node* bg = find("bg")) ui()->fixNodeWithContentMode(bg, getContentSize(), qp::QPUIHelper::ContentModeFill);
    _patient = dynamic_cast<BasePatientNode*>(find("patient"));
    if (_patient) _patient->blink();
    if (auto* bar = dynamic_cast<CommonUILayer*>(find("CommonUILayer"))) {
        if (engine::ui::Button* back = bar->getBackButton())
            back->addClickEventListener([this](engine::Ref* sender) { backCallback(sender); });
        if (engine::ui::Button* next = bar->getNextButton()) next->setVisible(false);
    }
    if (auto* result = dynamic_cast<DisplayUILayer*>(find("DisplayUILayer"))) {
        if (engine::ui::Button* b = result->getNextButton()) b->addClickEventListener([this](engine::Ref* s) { nextCallback(s); });
        if (engine::ui::Button* b = result->getRestartButton()) b->addClickEventListener([this](engine::Ref* s) { retryCallback(s); });
        if (engine::ui::Button* b = result->getShareButton()) b->addClickEventListener([this](engine::Ref* s) { shareCallback(s); });
    }
    _rightButton = 0;
    _signs.clear();
    _answers.clear();
    for (int i = 0; i < kPictures; ++i) {
        _signs.push_back(signPicture(i));
        _answers.push_back(answerPicture(i));
    }
    _rightAnswers = 0;
    if (auto* bar = dynamic_cast<engine::ui::LoadingBar*>(find("scheduleLoadingBar"))) bar->setPercent(0);
    scenelayout::setNodeText(find("Text_1"), numbered("%d/5", 0));
}

void CureFrontEyesTestScene::onEnterTransitionDidFinish() {
    LXIAPScene::onEnterTransitionDidFinish();
    // Only the first arrival starts the test; coming back keeps the question in progress.
    if (!getOnEnterTransitionDidFinishedFirstLoad()) return;
    setOnEnterTransitionDidFinishedFirstLoad(false);
    _timeline = scenelayout::timeline(_sceneName);
    if (!_timeline) {
        makeGesture();
        return;
    }
    // The scene holds its own reference, because "in" and "out" are played on this timeline for
    // every later question.
    _timeline->retain();
    runAction(_timeline);
    _timeline->setAnimationEndCallFunc("enter", [this] {
        makeGesture();
        initGuide();
    });
    _timeline->play("enter", false);
}

// ---- a question ------------------------------------------------------------------------------------

void CureFrontEyesTestScene::makeGesture() {
    if (!_options.empty()) {
        _options.clear();
        _rightButton = 0;
    }
    engine::Random::srand48(static_cast<long>(engine::Clock::time()));
    _target = static_cast<int>(engine::Random::lrand48() % kSigns);
    _rightButton = static_cast<int>(engine::Random::lrand48() % kButtons);
    // The pool holds every picture but the right one, and each pick is removed, so no answer
    // appears twice. With _target 2 and _rightButton 1, the second button gets index 2 and the
    // others draw from 0, 1, 3 and up. kPictures must be at least kButtons, or the pool runs empty
    // and the remainder divides by zero.
    std::vector<int> pool;
    for (int i = 0; i < kPictures; ++i)
        if (i != _target) pool.push_back(i);
    for (int b = 0; b < kButtons; ++b) {
        if (b == _rightButton) {
            _options.push_back(_target);
            continue;
        }
        const size_t k = static_cast<size_t>(engine::Random::lrand48()) % pool.size();
        _options.push_back(pool[k]);
        pool.erase(pool.begin() + static_cast<long>(k));
    }
    if (auto* sign = dynamic_cast<engine::Sprite*>(find("testGesture"))) sign->setTexture(_signs[static_cast<size_t>(_target)]);
    for (int b = 0; b < kButtons; ++b) {
        engine::ui::Button* button = getAnswerButton(b);
        if (!button) continue;
        button->loadTextureNormal(_answers[static_cast<size_t>(_options[static_cast<size_t>(b)])]);
        if (engine::Node* right = button->getChildByName("right")) right->setVisible(false);
    }
    // The new pictures are in place before "in" starts 0.3 s later. Buttons switched off by the
    // last right answer come on again only in comeIn(), when the animation has ended.
    scheduleOnce(
        [this](float) {
            auto comeIn = [this] {
                for (int b = 0; b < kButtons; ++b)
                    if (engine::ui::Button* button = getAnswerButton(b)) {
                        if (engine::Node* right = button->getChildByName("right")) right->setVisible(false);
                        button->setEnabled(true);
                    }
            };
            // Without "in" no end callback would come and the buttons would stay off, so comeIn()
            // is called directly.
            if (!_timeline || !_timeline->isAnimationInfoExists("in")) {
                comeIn();
                return;
            }
            _timeline->setAnimationEndCallFunc("in", comeIn);
            _timeline->play("in", false);
        },
        0.3f, "chuangjian");
}

void CureFrontEyesTestScene::setButtonsEnabled(bool enabled) {
    for (int b = 0; b < kButtons; ++b)
        if (engine::ui::Button* button = getAnswerButton(b)) button->setEnabled(enabled);
}

void CureFrontEyesTestScene::buttonCallback(engine::Ref* sender) {
    auto* button = dynamic_cast<engine::ui::Button*>(sender);
    if (!button) return;
    // The buttons' tags in the layout must count from 0, as _rightButton does, although their
    // names count from 1.
    if (button->getTag() == _rightButton) answeredRight(button);
    else answeredWrong(button);
}

void CureFrontEyesTestScene::answeredRight(engine::ui::Button* button) {
    if (engine::Node* right = button->getChildByName("right")) right->setVisible(true);
    // Off until the next question has come in, so a second tap cannot count the same answer twice.
    setButtonsEnabled(false);
    if (_patient) _patient->happy();
    ++_rightAnswers;
    engine::Node* bar = find("scheduleLoadingBar");
    // The cast to float comes before the division, as whole numbers would give 0 for every answer
    // short of the pass mark. With a pass mark of 5, two right answers make 40 percent.
    if (auto* loading = dynamic_cast<engine::ui::LoadingBar*>(bar))
        loading->setPercent(static_cast<float>(_rightAnswers) / kRightAnswersToPass * 100.0f);
    scenelayout::setNodeText(find("Text_1"), numbered("%d/5", _rightAnswers));
    playParticle(bar);
    scheduleOnce(
        [this](float) {
            // Runs when "out" has ended, or at once if there is none. Below the pass mark it asks
            // again; otherwise the panel slides away in 0.3 s and the result follows after 0.5 s.
            auto goneOut = [this] {
                if (_rightAnswers >= kRightAnswersToPass) {
                    scheduleOnce([this](float) { showResult(); }, 0.5f, "over");
                    if (engine::Node* panel = find("jindutiao"))
                        panel->runAction(engine::EaseCubicOut::create(engine::MoveBy::create(0.3f, engine::Vec2(500 * sizeScale, 0))));
                } else {
                    makeGesture();
                }
            };
            if (_patient) _patient->blink();
            if (!_timeline || !_timeline->isAnimationInfoExists("out")) {
                goneOut();
                return;
            }
            _timeline->setAnimationEndCallFunc("out", goneOut);
            _timeline->play("out", false);
        },
        0.4f, "over");
}

void CureFrontEyesTestScene::answeredWrong(engine::ui::Button* button) {
    // A wrong answer leaves the count and the buttons as they are, so the player can try the same
    // question again.
    if (_patient) {
        _patient->sad();
        _patient->blink();
    }
    engine::AudioEngine::getInstance()->stopAllEffects();
    playSound("sound/miss.mp3");
    engine::Node* wrong = button->getChildByName("wrong");
    if (!wrong) return;
    // A second wrong tap may come during the fade. Stopping the old sequence keeps its last step
    // from hiding the mark too early.
    wrong->stopAllActions();
    wrong->setVisible(true);
    wrong->setOpacity(255);
    // The mark stands for 0.3 s, fades for 0.5 s, and is then hidden with its opacity restored for
    // the next time. The callback's own reference keeps the node valid until then.
    engine::RefPtr<engine::Node> keep(wrong);
    wrong->runAction(engine::Sequence::create(engine::DelayTime::create(0.3f), engine::FadeOut::create(0.5f),
                                              engine::CallFunc::create([keep] {
                                                  keep->setVisible(false);
                                                  keep->setOpacity(255);
                                              })));
}

void CureFrontEyesTestScene::showResult() {
    if (auto* result = dynamic_cast<DisplayUILayer*>(find("DisplayUILayer"))) {
        result->setVisible(true);  // the layout keeps it hidden until the test is passed
        result->showDisplayLayer();
    }
    if (auto* bar = dynamic_cast<CommonUILayer*>(find("CommonUILayer"))) bar->hide();
    BXAD::showAD(false, true, 0);
}

void CureFrontEyesTestScene::playParticle(engine::Node* node) {
    playSound("sound/good.mp3");
    if (!node) return;
    if (engine::ParticleSystem* stars = engine::ParticleSystem::create("Particles/StarsMagic.plist")) {
        stars->setAutoRemoveOnFinish(true);
        const engine::Size size = node->getContentSize();
        // Measured in the node's own coordinates: on a bar 200 by 40 the stars sit at (100, 20).
        stars->setPosition(engine::Vec2(size.width / 2, size.height / 2));
        node->addChild(stars);
    }
}

// ---- the way out -----------------------------------------------------------------------------------

void CureFrontEyesTestScene::nextCallback(engine::Ref*) {
    // Next, restart and back share _leaving, so only the first tap on one of them leaves the
    // scene.
    if (_leaving) return;
    _leaving = true;
    const Case* c = caseOf(_sceneId);
    ClinicWorkScene::closeCase(c ? c->title : "", c ? c->room : 0);
}

void CureFrontEyesTestScene::retryCallback(engine::Ref*) {
    const Case* c = caseOf(_sceneId);
    // The case is checked before _leaving is set, so an unknown id does not block the other exits.
    if (_leaving || !c) return;
    _leaving = true;
    // A retry begins at the case's PreCure scene from kCases, not at the first question.
    ClinicWorkScene::restartCase(c->checkIn());
}

void CureFrontEyesTestScene::backCallback(engine::Ref*) {
    if (_leaving) return;
    _leaving = true;
    playSound("sound/touch.mp3");
    // The map scene is built only when the case was not opened from the handbook; otherwise
    // leaveCase() gets null.
    ClinicWorkScene::leaveCase(data()->isEnterFromHandBook() ? nullptr : WorkPlaceMapScene::scene(), true);
}

void CureFrontEyesTestScene::shareCallback(engine::Ref* sender) {
    // _leaving stays as it is, because sharing does not end the case and the exits must still work
    // afterwards.
    playSound("sound/touch.mp3");
    ClinicWorkScene::sharePanel(this, sender);
}
