#pragma once
// What the two plier scenes that open a chain share (the nose pliers, the ear pliers): a layout per patient
// type with the patient in it, four pliers of which any may be used for either place, and the pull.
//
// The first plier matched glides onto the patient's "plierOneEndNode" (beside it by `beside` design units)
// while the scene is busy; there "JazzOne" shows it on the patient, the plier on the tray slides home
// hidden and, 0.3 s later, is shown again and answers again, now aimed at "plierTwoEndNode". The second
// (another design dropped on the first place, or the same one on the second) glides onto
// "plierTwoEndNode" (beside it the other way); "JazzTwo" shows it and the plier on the tray shrinks to
// nothing. 0.5 s later the timeline's pull plays; 0.5 s after it the patient goes on, alive, to the
// patient's treatment (handOver), held only while it moves.
#include <functional>
#include <string>

#include "App/BXAD.h"
#include "App/GameApplication.h"
#include "App/GameDataService.h"
#include "UICommon/CommonUILayer.h"
#include "WorkPlace/TreatmentScene.h"
#include "engine/core/ActionsComposite.h"
#include "engine/core/ActionsInstant.h"
#include "engine/core/ActionsInterval.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/layout/Timeline.h"
#include "engine/ui/Button.h"

template <class Patient>
class PlierPullScene : public TreatmentSceneOf<Patient> {
public:
    static constexpr int kPliers = 4;
    static constexpr float kGlideSeconds = 0.5f;
    static constexpr float kOnPause = 0.3f;
    static constexpr float kIdleAfterFirst = 3.0f;

    /// Plier design `k`'s picture and corner piece (k = 1 to 4); empty outside.
    static std::string plierPicture(int k) { return k < 1 || k > kPliers ? std::string() : ClinicWorkScene::numbered("Images/gameplay/game/tools/tools_jz%d_1.png", k); }
    static std::string plierCorner(int k) { return k < 1 || k > kPliers ? std::string() : ClinicWorkScene::numbered("Images/gameplay/game/tools/tools_jz%d_2.png", k); }

    /// Pliers on the patient (0, 1 or 2).
    int getPlacedCount() const { return _placed; }
    bool isBusy() const { return _busy; }

    void nextCallback(engine::Ref*) override { BXAD::showAD(false, true, 0); }
    void shareCallback(engine::Ref*) override {}

protected:
    using Base = TreatmentSceneOf<Patient>;

    static int currentPatientType() { return qp::Singleton<GameDataService>::getInstance()->patientType; }
    /// A new T on the layout of the game state's patient type (`layoutFor`); an empty scene for a type
    /// without one.
    template <class T>
    static engine::Scene* sceneOfType(const char* (*layoutFor)(int)) {
        const char* layout = layoutFor(currentPatientType());
        if (!layout) {
            engine::log("pliers: no layout for patient type %d", currentPatientType());
            return engine::Scene::create();
        }
        return Base::template sceneWith<T>(layout, nullptr);
    }
    /// The patient type whose layout the scene holds (read once, when it is made).
    static int typeOf(const char* (*layoutFor)(int)) { return layoutFor(currentPatientType()) ? currentPatientType() : 1; }

    /// The first entry's common part: nothing on, not busy, no mini-game button, the patient blinking.
    void startPulling() {
        _placed = 0;
        _busy = false;
        if (auto* bar = dynamic_cast<CommonUILayer*>(this->find("CommonUILayer")))
            if (engine::ui::Button* game = bar->getMiniGameButton()) game->setVisible(false);
        if (Patient* patient = this->getPatient()) patient->blink();
    }

    /// The animation that pulls once both pliers are on ("PullNose", "PullEar").
    virtual const char* pullAnimation() const = 0;
    /// The patient's treatment, given the patient; null for a type without one.
    virtual engine::Scene* handOver(int patientType, Patient* patient) = 0;
    /// The plier on the tray answers again after the first is on (the scene puts it back as it likes).
    virtual void onFirstPlierOn(DragToRectTool* tool) { (void)tool; }
    /// The second plier is on.
    virtual void onSecondPlierOn() {}

    /// Plier `tool` (design `k`) matched: onto the patient's first or second place, `beside` design units
    /// off it (to the left for the first, to the right for the second).
    void pullPlier(DragToRectTool* tool, int k, float beside) {
        Patient* patient = this->getPatient();
        if (_busy || _placed >= 2 || !patient || !tool || tool->bLocked) return;
        patient->setPlierTexture(_placed + 1, plierPicture(k), plierCorner(k));
        qp::Singleton<GameDataService>::getInstance()->setPlierTexture(_placed + 1, plierPicture(k), plierCorner(k));
        tool->bLocked = true;
        engine::RefPtr<DragToRectTool> keep(tool);
        if (_placed == 0) {
            _busy = true;
            glideOnto(tool, patient->getPlierOneEndNode(), -beside, [this, keep] {
                this->playAnimation("JazzOne");
                keep->getBaseNode()->setVisible(false);
                keep->setMovable(true);
                keep->backToOrigin();
                ClinicWorkScene::playSound(ClinicWorkScene::kGoodSound);
                this->scheduleOnce(
                    [this, keep](float) {
                        _placed = 1;
                        _busy = false;
                        keep->getBaseNode()->setVisible(true);
                        keep->bLocked = false;
                        keep->bDragEnded = true;
                        this->guideCountdown = kIdleAfterFirst;
                        this->guideEnabled = true;
                        onFirstPlierOn(keep.get());
                    },
                    kOnPause, "plierOn");
            });
            // This plier now aims at the second place; the others still at the first, from where they go on.
            tool->setEndRect(DragToRectTool::getWorldBoundingBox(patient->getPlierTwoEndNode()));
            return;
        }
        _placed = 2;
        glideOnto(tool, patient->getPlierTwoEndNode(), beside, [this, keep] {
            this->playAnimation("JazzTwo");
            keep->getBaseNode()->setScale(0);
            keep->getBaseNode()->setRotation(0);
            this->scheduleOnce([this](float) { showPullAction(); }, 0.5f, "showPullAction");
            onSecondPlierOn();
            ClinicWorkScene::playSound(ClinicWorkScene::kGoodSound);
        });
    }

private:
    /// Onto `end`: its position (moved by `dx`, design units) and turn, in 0.5 s; then `then`.
    void glideOnto(DragToRectTool* tool, engine::Node* end, float dx, std::function<void()> then) {
        engine::Node* plier = tool->getBaseNode();
        engine::Vec2 to = plier->getPosition();
        float turn = plier->getRotation();
        if (end && plier->getParent()) {
            to = plier->getParent()->convertToNodeSpace(ClinicWorkScene::worldPosition(end)) + engine::Vec2(dx * sizeScale, 0);
            turn = end->getRotation();
        }
        plier->runAction(engine::Sequence::create(
            engine::Spawn::create(engine::MoveTo::create(kGlideSeconds, to), engine::RotateTo::create(kGlideSeconds, turn)),
            engine::CallFunc::create(std::move(then))));
    }

    void showPullAction() {
        auto next = [this] { this->scheduleOnce([this](float) { gotoNextScene(); }, 0.5f, "gotoNextScene"); };
        this->playAnimationThen(pullAnimation(), next);
    }

    void gotoNextScene() {
        ClinicWorkScene::playSound(ClinicWorkScene::kTouchSound);
        Patient* patient = this->getPatient();
        if (!patient || this->_leaving) return;
        // The patient goes on alive (its timeline and pliers stay). The hold taken for the move ends as soon
        // as the treatment holds the patient; this scene's own ends with the scene.
        engine::RefPtr<Patient> moving(patient);
        engine::Scene* next = handOver(currentPatientType(), moving.get());
        if (!next) {
            engine::log("pliers: no treatment for patient type %d", currentPatientType());
            return;
        }
        this->stopEyesFollowingTouch();
        moving->removeFromParentAndCleanup(false);
        this->_leaving = true;
        engine::Director::getInstance()->replaceScene(next);
    }

protected:
    int _placed = 0;
    bool _busy = false;
};
