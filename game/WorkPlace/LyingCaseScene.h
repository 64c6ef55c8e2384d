#pragma once
// The cases in one scene whose patient lies in bed (LiePatientWomanNode, PatientManNode): before anything
// else the player pulls the quilt over the patient. The scene's layout plays "start" and a hint shows the
// quilt's pull; the patient's "cover" ends with cover(), the layout's "enter" plays, and when it ends the
// tools are set up. Both cases also wipe the patient's sweat ("sweat", a SweatScarNode) with a towel.
#include <string>

#include "App/GameApplication.h"
#include "UICommon/GameGuideLayer.h"
#include "WorkPlace/LiePatientNodes.h"
#include "WorkPlace/PatientDelegate.h"
#include "WorkPlace/SweatScarNode.h"
#include "WorkPlace/TreatmentScene.h"
#include "engine/core/ActionsInstant.h"
#include "engine/layout/Timeline.h"
#include "engine/render/Sprite.h"

/// The shared part of the lying patients' cases, as a base of the scene (Patient: its lying patient).
class LyingCase : public PatientDelegate {
public:
    static constexpr float kHeldScale = 0.62f;
    static constexpr const char* kTowelPicture = "Images/gameplay/game/tools/tools_mj.png";
    static constexpr const char* kTowelHeldPicture = "Images/gameplay/game/tools/tools_mj_2.png";
    bool isPatientCovered() const { return _patientCovered; }

protected:
    bool _patientCovered = false;
};

template <class Patient>
class LyingCaseScene : public TreatmentSceneOf<Patient>, public LyingCase {
    using Base = TreatmentSceneOf<Patient>;

public:
    /// The quilt is over the patient: the layout's "enter" brings the tools, and the hint is armed.
    void cover() override {
        this->playAnimation("enter");
        _patientCovered = true;
        this->armHint();
    }
    /// The hint is disarmed and every guide hidden (the quilt's touch, a tool picked up).
    void hideGuide() override {
        this->guideEnabled = false;
        Base::hideGuide();
    }
    void showMoveGuide() override {
        if (_patientCovered) return Base::showMoveGuide();
        // Before the quilt: a finger pulls it up.
        if (!this->_guides) return;
        this->_guides->hideAll();
        engine::Node* quilt = this->getPatient() ? this->getPatient()->getChildByName("quilt") : nullptr;
        if (!quilt) return;
        const engine::Vec2 at = this->worldPosition(quilt);
        this->_guides->showMoveGuide(at, at + engine::Vec2(0, 75 * sizeScale), "");
    }

protected:
    /// Each lying case's frame: no "enter" of the frame's (it plays when the quilt is over the patient).
    static typename TreatmentScene::TreatmentFrame lyingFrame(const std::string& layout, const std::string& patientLayout,
                                                              std::vector<ClinicWorkScene::ToolSpec> tools) {
        auto f = TreatmentScene::singleCaseFrame(layout, patientLayout, std::move(tools));
        f.ownOpening = true;
        return f;
    }
    void onFirstEntry() override {
        _patientCovered = false;
        if (Patient* patient = this->getPatient()) patient->setDelegate(this);
        // The quilt's hint shows before the tools (and their guide layer's set-up) exist.
        this->_guides = dynamic_cast<GameGuideLayer*>(this->find("GameGuideLayer"));
        if (engine::layout::Timeline* timeline = this->sceneTimeline) {
            timeline->setAnimationEndCallFunc("enter", [this] { this->setUpTools(); });
            if (timeline->isAnimationInfoExists("start")) timeline->play("start", false);
        }
    }
    void onToolPicked(int no) override {
        Base::onToolPicked(no);
        this->lookAt(this->worldPosition(this->toolNode(no)));
    }
    SweatScarNode* getSweat() const {
        auto it = this->_scars.find("sweat");
        return it == this->_scars.end() ? nullptr : dynamic_cast<SweatScarNode*>(it->second);
    }
    /// The sweat's drops, collected, reporting `no`.
    void initSweat(int no) {
        if (auto* sweat = dynamic_cast<SweatScarNode*>(this->find("sweat"))) {
            sweat->initOnTransitionEnd();
            this->addScar("sweat", sweat, no);
        }
    }
    /// Tool `no`'s node at `scale`.
    void scaleTool(int no, float scale) {
        if (engine::Node* node = this->toolNode(no)) node->setScale(scale);
    }
    void setToolPicture(int no, const char* file) {
        if (auto* sprite = dynamic_cast<engine::Sprite*>(this->toolNode(no))) sprite->setTexture(file);
    }
    /// The towel (tool `no`) picked up: the patient shuts the eyes, the towel is held.
    void pickTowel(int no) {
        if (Patient* patient = this->getPatient()) patient->closeEyes();
        setToolPicture(no, kTowelHeldPicture);
        scaleTool(no, kHeldScale);
    }
    /// The towel moved: it wipes a drop under it; on the first move that finds every drop gone (while the
    /// sweat still shows) the step ends, at once or (`nextFrame`) on the next frame.
    void wipeSweat(int no, bool nextFrame) {
        SweatScarNode* sweat = getSweat();
        engine::Node* towel = this->toolNode(no);
        if (!sweat || !towel || !sweat->isVisible()) return;
        if (sweat->fadePointsInRect(DragToRectTool::getWorldBoundingBox(towel)) != 0) return;
        auto done = [this] {
            SweatScarNode* drops = getSweat();
            if (!drops || !drops->isVisible()) return;
            this->armHint();
            this->unlockNextTool();
            drops->setVisible(false);
            this->resetPatientEyes();
            this->playParticle(this->getPatient());
            if (Patient* patient = this->getPatient()) patient->happy();
            this->playSound(ClinicWorkScene::kGoodSound);
        };
        if (nextFrame)
            towel->runAction(engine::CallFunc::create(done));
        else
            done();
    }
    /// The towel let go: once the sweat is gone it is put away for good.
    void letGoTowel(int no) {
        if (SweatScarNode* sweat = getSweat(); sweat && !sweat->isVisible()) this->lockTool(no);
        scaleTool(no, 1.0f);
        setToolPicture(no, kTowelPicture);
    }
};
