#pragma once
// The frame of the nose, ear, cold and body treatments: the clinic's work-scene frame (ClinicWorkScene)
// with what these cases do differently. A treatment scene is one of four kinds:
//
//   Intro           the pliers that open a chain (nose, ear): its patient is a node of its own layout,
//                   found by name, which it hands, alive, to the patient's treatment scene
//   ChainTreatment  the patient's treatment in a chain: it takes the patient over from the intro onto its
//                   "CharactorPanel", writes its patient type, and its last step leads through the curtain
//                   to the case's test
//   Test            the test that ends a chain (smell, listening): a patient of its layout ("patient"), the
//                   result layer, whose next closes the case (mission completed, the case's book entry
//                   unlocked, the hospital's sub-level of its room raised) and whose restart begins the case
//                   again at its check-in (mission begun)
//   SingleCase      a case in one scene: it builds its own patient onto "patientNode" (as "patient")
//
// Back (the common bar's) goes to the collection book when the case was opened from it, else to the clinic
// floor; the chain treatments and the tests report the mission failed ("quit"), the others nothing. The
// result layer's next leads on in the tests and goes back in the others; its restart opens a fresh scene
// of the same kind (freshScene()), except in the tests.
//
// A scene describes itself once with treatment() (frameOf(kind, layout, tools) and its own settings) and
// adds what its tools do through the clinic frame's hooks:
//
//     class CureSomeoneFrontNoseScene : public TreatmentSceneOf<FrontNosePatientNode>,
//                                       public NoseSuckerSceneDelegate {
//         const TreatmentFrame& treatment() const override;   // ChainTreatment, "table", tools, patient type
//         void onToolMatched(int no) override { ... completeStep(no, spot); }
//         engine::Scene* nextScene() override { return CureNoseSmellTestScene::scene(0); }
//     };
//
// The tools unlock one at a time, the idle guide shows the current tool's guide after 1.0 s of armed time,
// mini-games are pushed with openMiniGame<Game>(tool, this) and read back in onBackFromMiniGame(), 0.2 s
// after the scene is on top again: all the clinic frame's. While no tool is current (before the opening has
// ended) the idle guide shows nothing; it is armed again once the tools are in place.
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "WorkPlace/BasePatientNode.h"
#include "WorkPlace/ClinicWorkScene.h"

class TreatmentScene : public ClinicWorkScene {
public:
    enum class Kind { Intro, ChainTreatment, Test, SingleCase };

    struct TreatmentFrame : Frame {
        Kind kind = Kind::ChainTreatment;
        /// Intro and test scenes: the patient's node in the layout.
        std::string patientName;
        /// Chain treatments: the panel that takes the handed-over patient.
        std::string patientPanel = "CharactorPanel";
        /// Single-scene cases: the layout of the patient they build (its root is the patient).
        std::string patientLayout;
        /// Test scenes: the case they end (its book entry, its clinic room, its check-in).
        std::string caseTitle;
        int caseRoom = 0;
        engine::Scene* (*checkIn)() = nullptr;
    };

    /// The frame of a kind of treatment scene: background "bg", tools on "table", the result layer's
    /// buttons wired; chain treatments and single-scene cases have their targets in "scarNode" and push
    /// mini-games; intros and tests find their patient ("FrontFacePatientNode", "patient"); tests have no
    /// idle guide and set their tools up after an opening of their own.
    static TreatmentFrame frameOf(Kind kind, const std::string& layout, std::vector<ToolSpec> tools);
    /// The frame of a case in one scene: its tools on "plat", its targets anywhere in the layout, the
    /// patient built from `patientLayout`, whose eyes follow the finger anywhere.
    static TreatmentFrame singleCaseFrame(const std::string& layout, const std::string& patientLayout, std::vector<ToolSpec> tools);

    Kind getKind() const { return treatment().kind; }
    /// The patient the scene works with (handed over, built or found; retained), or null.
    engine::Node* getPatientNode() const { return _patientNode; }
    /// Keeps `patient` (retained; the one held before is let go). Before the first entry only.
    void holdPatient(engine::Node* patient);

    void nextCallback(engine::Ref* sender) override;
    void retryCallback(engine::Ref* sender) override;

protected:
    TreatmentScene() = default;
    ~TreatmentScene() override;

    /// What the scene is (read on first entry and by the steps).
    virtual const TreatmentFrame& treatment() const = 0;
    const Frame& frame() const final { return treatment(); }
    /// Single-scene cases: the patient, built from treatment().patientLayout unless a scene builds it.
    virtual engine::Node* buildPatient();
    /// A handed-over patient is on "CharactorPanel" now.
    virtual void onPatientTakenOver() {}

    /// Back from a pushed game: the current tool, disabled while the game ran, answers again; then the
    /// scene reads the game's report (onBackFromMiniGame) and the idle guide is armed.
    void delayToolBack(float dt) override;
    void placePatient() override;
    engine::Node* eyesFollower() const override { return _patientNode; }
    bool onPatientTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onPatientTouchMoved(engine::Touch* touch, engine::Event* event) override;
    bool reportsQuit() const override;
    void initToolColor() override;

    // ---- helpers of the cases in one scene ----
    /// `node` glides in `seconds` to a world point (converted into its parent's space); then `then`.
    static void glideTo(engine::Node* node, float seconds, const engine::Vec2& worldPoint, std::function<void()> then);
    /// The end of a case in one scene: the result layer shows, the common bar, the bottom buttons
    /// ("BottomButtonPanel") and the guides go, the case's collection-book entry `bookTitle` is unlocked
    /// (none for an empty title) and the banner stays hidden.
    void endSingleCase(const std::string& bookTitle);
    /// The medicine (tool `no`, made already) picked up: the patient opens the mouth, the tool shows the
    /// full spoon ("spoon", its child, and "medicine_0" shown), held smaller where the case says
    /// (`heldScale`).
    void takeMedicine(int no, float heldScale = 1.0f);
    /// The medicine let go: the patient sad; after `after` seconds the bottle again, spoon and
    /// "medicine_0" hidden, at its size.
    void putMedicineAway(int no, float after);
    /// The medicine fed (tool `no`): onto the mouth (`offset` in fractions of the tool's size) in 0.2 s,
    /// the patient drinks for three sips of "sound/drinking.mp3" a second apart, the tool goes home and
    /// the patient is happy with the sparkle (and "sound/good.mp3" with `goodSound`); 0.3 s later the
    /// bottle again, 0.5 s later nextCallback() and the patient blinks: the case is over.
    void feedMedicine(int no, engine::Vec2 offset, bool goodSound);
    /// The medicine (tool `no`) picked up: before it is made the medicine maker opens (reporting to
    /// `maker`), made it is taken (takeMedicine).
    void pickMedicine(int no, bool made, MakeMedicineSceneDelegate* maker, float heldScale = 1.0f);
    /// Back from the maker: skipped, nextCallback() and the maker can be opened again; made, the medicine
    /// can be carried.
    void medicineBack(int no, bool made, bool& skipped);

    // ---- what the nose and ear chains' tools share ----
    /// A group of like spots: the nodes in order, a done flag each, whether a tool is at work on one, and the
    /// guide that names the next one. A hint never points at a spot that is done: it names the first open.
    struct Spots {
        std::vector<engine::Node*> nodes;
        std::vector<bool> done;
        bool busy = false;
        std::string guide;
        /// The first spot (index) not done whose world box holds `world`, or -1.
        int openAt(const engine::Vec2& world) const;
        /// The first spot not done (index), or -1.
        int firstOpen() const;
        int doneCount() const;
        bool allDone() const { return !nodes.empty() && doneCount() == static_cast<int>(nodes.size()); }
        bool isDone(int index) const { return index >= 0 && index < static_cast<int>(done.size()) && done[static_cast<size_t>(index)]; }
        /// The guide names the first spot not done (it stays as it is when all are).
        void pointAtFirstOpen();
    };
    /// The spots named `format` with 1 to `count` (under the targets, else in the layer), each with a drag
    /// guide of its name from `guideFrom` (moved by `fromOffset`, world points) to the spot (moved by
    /// `toOffset`, in fractions of the spot's size); the guide names the first.
    void collectSpots(Spots& spots, const char* format, int count, engine::Node* guideFrom,
                      const engine::Vec2& fromOffset = engine::Vec2::ZERO, const engine::Vec2& toOffset = engine::Vec2::ZERO);

    /// A timeline of `layout` running on `node` (nothing played yet), or null.
    static engine::layout::Timeline* timelineOn(engine::Node* node, const char* layout);
    /// A new timeline of `layout` run on `node` playing `animation` (once, or looping); `atEnd` at the end
    /// of a single play (at once when there is no node, no such layout or no such animation).
    engine::layout::Timeline* playOn(engine::Node* node, const char* layout, const char* animation, bool loop = false,
                                     std::function<void()> atEnd = nullptr);
    /// Plays `file` and keeps nothing of it.
    static unsigned int playEffect(const char* file, bool loop = false);
    /// A play that keeps tool `no` low: its world y no higher than `share` of its box's height (set back
    /// to that, or to `share` of its own height when `toOwnHeight`).
    std::function<void()> keepBelow(int no, float share, bool toOwnHeight = false);
    /// A play that keeps tool `no` left: its world x no further than `share` of its box's width.
    std::function<void()> keepLeftOf(int no, float share);

    /// How the syringe goes onto a pus spot: its timeline (`layout`, "shot" then "empty" on "InjectorNode"),
    /// the pus pictures (`pusFormat` with the spot's tag), where it lands (the spot's world position less
    /// these fractions of its size), how long after the shot begins the pus fades, and the size the
    /// injector is put to as the syringe takes its place (0: as it is).
    struct Injection {
        const char* layout;
        const char* pusFormat;
        float left = 0;
        float down = 0;
        float pusDelay = 0;
        float restScale = 0;
    };
    /// The injector (tool `no`) picked up: full size, and a new injection may begin.
    void pickInjector(int no, Spots& pus);
    /// Over an open pus spot of `pus` (with no injection under way) the syringe takes the injector's place,
    /// glides onto the spot, shoots while the pus fades and flies away, and the injector is back; when it
    /// starts to fly away `flying(last)` (`last`: no spot was left when it went in).
    void inject(int no, Spots& pus, const Injection& how, std::function<void(bool)> flying);

    /// The laser's pustules ("pustulePanel"'s or "hzPanel"'s children tagged 1 to 4, their flashes tagged 5
    /// to 8, their hit areas "rect1".."rect4") and the burning: the one under the beam and the one left
    /// burning before it (tags, 0: none), the time of steady burning left, the laser's two sounds and whether
    /// it is let go.
    struct Laser {
        std::vector<engine::Node*> pustules;
        int current = 0;
        int previous = 0;
        float countdown = 0;
        float burnSeconds = 2.2f;
        unsigned int holding = 0;
        unsigned int firing = 0;
        bool released = false;
    };
    static constexpr int kPustules = 4;
    /// The laser afresh with its time of burning and the pustules of `panel` (none yet: collectPustules
    /// later); the burn timer runs every 0.02 s from here on.
    void initPustules(Laser& laser, engine::Node* panel, float burnSeconds);
    /// The pustules of `panel`, in tag order.
    static void collectPustules(Laser& laser, engine::Node* panel);
    /// Picked up: the beam ("laser") shows and hums.
    void pickLaser(Laser& laser);
    /// Let go: the beam goes, its sounds stop, so does the pustule it burned.
    void releaseLaser(Laser& laser);
    /// Moved: the pustule under the beam flashes, pulses and fires; off every pustule it calms down.
    void moveLaser(Laser& laser);
    /// Every pustule has burst (0.5 s after the last).
    virtual void pustulesGone() {}
    /// The pustule with `tag` (0: none) among those left.
    static engine::Node* pustule(const Laser& laser, int tag);

    engine::Node* _patientNode = nullptr;  // retained

private:
    /// Every 0.02 s: the pustule under the beam bursts after its time of steady burning.
    void burn(Laser& laser, float dt);
    static void stopPustule(const Laser& laser, int tag);
};

/// A treatment scene whose patient is a `Patient` (FrontNosePatientNode, SideFacePatientNode, a seated or
/// lying patient): the patient by its own class, and the eyes of a patient that is not one of the seated
/// kind looking at the tools.
template <class Patient>
class TreatmentSceneOf : public TreatmentScene {
public:
    virtual Patient* getPatient() const { return dynamic_cast<Patient*>(_patientNode); }
    virtual void setPatient(Patient* patient) { holdPatient(patient); }

    /// A new scene holding the layout `path` at the window size, its root a T, given `patient` (retained by
    /// the scene; none: the scene shows no patient).
    template <class T>
    static engine::Scene* sceneWith(const std::string& path, Patient* patient) {
        return makeScene(path, [](engine::Node* n) { return dynamic_cast<T*>(n) != nullptr; },
                         [patient](ClinicWorkScene* work) {
                             if (patient) static_cast<TreatmentScene*>(work)->holdPatient(patient);
                         });
    }

protected:
    void onPatientTakenOver() override {
        if constexpr (requires(Patient* p) { p->setScarPanelVisible(); })
            if (Patient* p = getPatient()) p->setScarPanelVisible();
    }
    void lookAt(const engine::Vec2& worldPoint) override {
        TreatmentScene::lookAt(worldPoint);
        if constexpr (!std::is_base_of_v<BasePatientNode, Patient>)
            if (Patient* p = getPatient()) p->moveEyes(worldPoint);
    }
    void resetPatientEyes() override {
        TreatmentScene::resetPatientEyes();
        if constexpr (!std::is_base_of_v<BasePatientNode, Patient>)
            if (Patient* p = getPatient()) p->resetEyes();
    }
};
