#pragma once
// What the four nose treatments share, over the treatment frame: the patient's face handed over by the
// nose pliers, the way on to the patient's smell test, and the tools that more than one patient uses:
//
//   - the tissue that wipes a spot under the nose: onto the spot, four strokes from side to side, home
//     again, and a moment later it is put away (made transparent);
//   - the shaving knife held over the two tufts of nose hair ("bimao1", "bimao2", tags 1 and 2): each
//     tuft owns two of the four hair pieces ("bimaoLayout"'s children tagged 1 to 4); a piece goes after
//     0.4 s of contact and a 0.6 s fade, with a burst of hair ("Particles/VibrissaDrops.plist") on the
//     first shave of each piece;
//   - the injector that treats pus spots, one injection per pick-up: the syringe ("InjectorNode", whose
//     timeline "Ccs/WorkPlace/ScarNode/InjectorNode.csb" plays "shot" and "empty") takes the injector's
//     place, glides onto the spot, shoots while the pus fades, and flies away;
//   - the medicine dropper that the medicine maker fills: empty it opens the maker, filled it shows the
//     full picture and tilts, and over an open spot it drips ("Ccs/WorkPlace/ScarNode/DropMedicineNode.csb"
//     on "dropMedicineNode").
//
// Like spots form a group (the treatment frame's Spots); the syringe and its flight are the frame's too.
#include <functional>
#include <string>
#include <vector>

#include "WorkPlace/FrontNosePatientNode.h"
#include "WorkPlace/TreatmentScene.h"

class NoseTreatmentScene : public TreatmentSceneOf<FrontNosePatientNode> {
public:
    static constexpr const char* kDropLayout = "Ccs/WorkPlace/ScarNode/DropMedicineNode.csb";
    static constexpr const char* kInjectorLayout = "Ccs/WorkPlace/ScarNode/InjectorNode.csb";
    static constexpr const char* kHairParticle = "Particles/VibrissaDrops.plist";
    static constexpr float kShaveSeconds = 0.4f;
    static constexpr float kPieceFadeSeconds = 0.6f;
    static constexpr int kHairPieces = 4;

    // ---- reading the scene's state ----
    const std::string& getHairGuide() const { return _tufts.guide; }
    /// Whether hair piece `n` (1 to 4) is still there.
    bool isHairPieceLeft(int n) const;

protected:
    NoseTreatmentScene() = default;

    /// The frame of a nose treatment: the chain treatment of `patientType` on `layout`, with its
    /// background, its tools in order and whether the success sparkle sounds.
    static TreatmentFrame noseFrame(const std::string& layout, int patientType, const char* background, bool soundWithParticle,
                                    std::vector<ToolSpec> tools);
    /// The patient's smell test that follows (0 man, 1 old man, 2 old woman, 3 woman).
    virtual int smellTestId() const = 0;
    engine::Scene* nextScene() override;

    // ---- helpers ----
    /// The sparkle with "sound/good.mp3", whether or not the scene's sparkles sound by themselves.
    void sparkleWithSound(engine::Node* node);

    // ---- the tissue (tool `no`) ----
    /// How a tissue wipes: how far below the spot it rubs (its height times `lower`), its first stroke
    /// and its swing (design units).
    struct Wipe {
        float lower;
        float firstStroke;
        float swing;
    };
    /// The tissue, locked, rubs `spot`, "sound/noseSniffle.mp3"; once home again `wiped`, then 0.3 s
    /// later it is put away and `after`.
    void wipeSpot(int no, engine::Node* spot, const Wipe& wipe, std::function<void()> wiped, std::function<void()> after);

    /// Let go, the tissue (tool `no`) is put away 0.3 s later (one-shot "delayBack1").
    void putTissueAway(int no);

    // ---- the shaving knife (tool `no`) ----
    /// The two tufts and four hair pieces, each tuft with a drag guide from the knife.
    void initShaver();
    void pickKnife(int no);
    /// Over a tuft, its first piece left is shaved; with none left the step ends (the sparkle on
    /// `sparkleAt`, the next tool).
    void moveKnife(int no, engine::Node* sparkleAt);
    void releaseKnife(int no);
    /// Every 0.02 s: the piece under the knife goes after its time of contact.
    void shaveTheBeard(float dt);
    /// A burst of hair at the centre of `node`.
    void playHuziParticle(engine::Node* node);
    int getCurrentHairPiece() const { return _currentPiece; }

    // ---- the injector (tool `no`) ----
    /// The nose's syringe goes onto a pus spot this way (its own timeline, the pictures "nong_%d").
    static Injection injection(float left, float down, float pusDelay) { return {kInjectorLayout, "nong_%d", left, down, pusDelay}; }

    // ---- the medicine dropper (tool `no`) ----
    /// Over the first open spot of `spots` holding the dropper (none dripping): the spot is done, the
    /// dropper (disabled) glides above it (by `above`, fractions of the dropper's size) and drips;
    /// `dripping(index)` as the drop falls; when the drop is over the dropper goes home and 0.3 s later it
    /// is empty again: with a spot still open the guide names it, the dropper answers again and the hint
    /// is armed; with none it stays locked and `allDropped()`.
    void dropOnSpot(int no, Spots& spots, const engine::Vec2& above, std::function<void(int)> dripping,
                    std::function<void()> allDropped);

    /// Finds the sparkle's place and the nose ("liziNode", "noseRect") and, for a scene with the knife,
    /// starts the shaving timer.
    void onFirstEntry() override;
    /// Back from a game: the hint armed again, the current tool enabled again, then the scene's
    /// onBackFromMiniGame() (which may disarm the hint).
    void delayToolBack(float dt) override;
    /// Whether the scene has the shaving knife (its timer runs every 0.02 s).
    virtual bool shaves() const { return false; }

    engine::Node* _sparkle = nullptr;   // "liziNode"
    engine::Node* _noseRect = nullptr;  // "noseRect"
    Spots _tufts;                       // "bimao1", "bimao2"
    std::vector<engine::Node*> _hairPieces;  // "bzwt_bm_1" .. "bzwt_bm_4"

private:
    engine::Node* hairPiece(int n) const;

    bool _shaveContact = false;
    float _shaveCountdown = kShaveSeconds;
    int _currentPiece = 1;
    bool _newPiece = true;
    bool _knifeReleased = false;
    bool _pieceFading = false;
    bool _shaved = false;
};

/// A patient's nose treatment (Self has kLayout and kSmellTest, the id of the smell test that follows).
template <class Self>
class NoseTreatmentSceneOf : public NoseTreatmentScene {
public:
    /// The scene with the face handed over by the nose pliers (retained by the scene).
    static engine::Scene* scene(FrontNosePatientNode* patient) { return sceneWith<Self>(Self::kLayout, patient); }
    /// The scene on its own: no face, the tools still work.
    static engine::Scene* scene() { return scene(nullptr); }

protected:
    int smellTestId() const override { return Self::kSmellTest; }
};

/// Declares in a nose treatment's class the hooks that every nose treatment defines in its source file.
#define NOSE_TREATMENT_HOOKS                                \
    const TreatmentFrame& treatment() const override;       \
    void initScars() override;                              \
    void onFirstEntry() override;                           \
    void onToolPicked(int no) override;                     \
    void onToolMatched(int no) override;                    \
    void onToolReset(int no, float duration) override;      \
    void onBackFromMiniGame() override
