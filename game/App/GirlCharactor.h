#pragma once
// The player girl: one skeleton ("Images/body/girl/skeleton.json" with "Images/body/girl/Girl.atlas")
// whose dressed slots take the pictures of wardrobe and makeup items, short animations when an item
// goes on, and the spa's foam: 21 foam slots in three groups that fade in where the player rubs and
// fade out where she rinses.
//
//     GirlCharactor* girl = GirlCharactor::createHomeCharactor(1.0f);   // the "Home" outfit
//     addChild(girl);
//     girl->playDressUpIntoAnimation();                                  // slides in from the right
//     girl->changeDressUpItem(item);
//     girl->playDressUpAnimation(item.type);
//
// An item's resource1..3 go into the slots of its category in order (see the tables in the source);
// the word "null" leaves that slot empty. Every dressed slot has an atlas page of its own, so an
// item's picture replaces exactly that slot's look.
//
// The dress-up, makeup and photo scenes see her through the two small interfaces below.
#include <bitset>
#include <functional>
#include <map>
#include <string>

#include "App/DressUpDataService.h"
#include "App/MakeupDataService.h"
#include "engine/core/Math.h"
#include "engine/core/Node.h"

class QPSkeletonAnimation;

class DressUpCharactorInterface {
public:
    virtual ~DressUpCharactorInterface() = default;
    virtual void changeDressUpItem(const DressUpItem& item) = 0;
    virtual void loadDefaultDressUpItems(std::map<std::string, DressUpItem> items) = 0;
    virtual void playDressUpWaitAnimation() = 0;
    virtual void playDressUpAnimation(const std::string& category) = 0;
    virtual void playDressUpIntoAnimation() = 0;
    /// The end time of the animation last started by playDressUpAnimation.
    virtual float getEndTime() const { return _endTime; }
    virtual void setEndTime(float time) { _endTime = time; }

    /// The girl of the shop's dress-up room: the "Dressup" outfit with the third shoes, the saved
    /// makeup, at (1.5 W, 0.5 H) ready to slide in.
    static DressUpCharactorInterface* createDressUpcharactor(float scale);

protected:
    float _endTime = 0;
};

class MakeupCharactorInterface {
public:
    virtual ~MakeupCharactorInterface() = default;
    virtual void changeMakeupItem(const MakeupItem& item) = 0;
    virtual void loadDefaultMakeupItems(std::map<std::string, MakeupItem> items) = 0;
    virtual void playMakeupWaitAnimation() = 0;
    virtual void playMakeupAnimation(const std::string& category) = 0;
    virtual void playMakeupIntoAnimation() = 0;

    /// The girl of the makeup room: the makeup idle, the "Dressup" outfit, the saved makeup, standing
    /// on her anchor (0.5, 0) at (1.5 W, 0.14 H).
    static MakeupCharactorInterface* createMakeupcharactor(float scale);
};

class GirlCharactor : public engine::Node, public MakeupCharactorInterface, public DressUpCharactorInterface {
public:
    static constexpr const char* kSkeletonFile = "Images/body/girl/skeleton.json";
    static constexpr const char* kAtlasFile = "Images/body/girl/Girl.atlas";
    static constexpr const char* kIdleAnimation = "animation_normal";
    static constexpr const char* kMakeupIdleAnimation = "animation_makeup";
    static constexpr int kFoamGroups = 3;

    /// The girl at `scale` (her skeleton is read at scale x 0.5 x sizeScale), in whatever the
    /// skeleton file shows, with no animation running. Null when the skeleton cannot be read.
    static GirlCharactor* create(float scale);

    // ---- the places' girls ----------------------------------------------------------------------
    /// The nurse at the start of work: "WorkBegin" outfit, saved makeup, at (1.5 W, H - 300 sizeScale).
    static GirlCharactor* createNewWorkPlaceCharactor(float scale);
    /// The nurse at work: "WorkPlace" outfit, saved makeup; the caller places her.
    static GirlCharactor* createSavedWorkPlaceCharactor(float scale);
    /// At home: "Home" outfit, the first item of every makeup category, at (1.5 W, H - 300 sizeScale).
    static GirlCharactor* createHomeCharactor(float scale);
    /// At the spa: "SPA" outfit, the first item of every makeup category, at (0.5 W, 0.15 H).
    static GirlCharactor* createSPACharactor(float scale);

    // ---- dress-up ---------------------------------------------------------------------------------
    void changeDressUpItem(const DressUpItem& item) override;
    /// Every item of the map, in key order, without animation.
    void loadDefaultDressUpItems(std::map<std::string, DressUpItem> items) override;
    /// The idle, looping, in place of whatever track 0 played.
    void playDressUpWaitAnimation() override;
    /// The category's animation once ("HomeBrush", "HomeKey", "HomeDrink", "HomeHair" too), then
    /// the idle again; any other category only queues the idle.
    void playDressUpAnimation(const std::string& category) override;
    /// Moves her by (-W, 0) in 0.7 s with a back-out ease.
    void playDressUpIntoAnimation() override;

    // ---- makeup -----------------------------------------------------------------------------------
    /// Eye shadow also plays the makeup idle, hides the second and third shadow and shows all three
    /// again 0.42 s later.
    void changeMakeupItem(const MakeupItem& item) override;
    void loadDefaultMakeupItems(std::map<std::string, MakeupItem> items) override;
    void playMakeupWaitAnimation() override;
    /// Nothing: makeup has no animations of its own.
    void playMakeupAnimation(const std::string& category) override;
    void playMakeupIntoAnimation() override;

    /// Track 0 plays `name` now; its end time becomes the end time; `done` hears its completions.
    void setAnimationByName(const std::string& name, bool loop, const std::function<void(int, int)>& done = {});
    /// Track 0 plays `name` after what it plays now.
    void addAnimationByName(const std::string& name, bool loop, const std::function<void(int, int)>& done = {});

    // ---- the spa's foam ---------------------------------------------------------------------------
    /// Shows the foam of `group` (0 hair, 1 shoulders, 2 face) under the world point: each slot of the
    /// group whose box holds the point and that is not yet shown fades in over 0.5 s. True when every
    /// slot of the group is shown. False for another group or without a skeleton.
    bool paopaoFadeIn(const engine::Vec2& point, int group);
    /// Rinses: groups 0 and 1 go together once more than 13 of their 17 slots are clear (all of them
    /// fade out in 0.1 s, true); otherwise the shown slots of the group under the point fade out in
    /// 0.5 s (false). Group 2 answers true once its four slots are clear.
    bool paopaoFadeOut(const engine::Vec2& point, int group);
    /// Whether the world point is on her hair: a box of 150 x 75 (times sizeScale) from 75 left of
    /// her and 250 above her.
    bool transformHair(const engine::Vec2& point);
    /// The world corner of the group's first slot not yet shown; the zero vector when all are shown
    /// or for another group.
    engine::Vec2 getPaoPaoGameGuide(int group);
    bool isFoamShown(int group, int index) const;

    // ---- size ---------------------------------------------------------------------------------------
    /// The size she was made at; the node itself is never scaled.
    void setScale(float scale) override { _scale = scale; }
    float getScale() const { return _scale; }

    QPSkeletonAnimation* getSkeleton() const { return _skeleton; }

    /// The slots and attachments of a category ("DressUpTypeHair", "MakeupTypeLip", ...), in the order
    /// resource1..3 fill them; empty for a category she does not show.
    struct SlotOfItem {
        const char* slot;
        const char* attachment;
    };
    static const std::vector<SlotOfItem>& slotsOfCategory(const std::string& category);
    /// The foam slots of a group, in order, with the attachment each shows; empty for another group.
    struct FoamSlot {
        const char* slot;
        const char* attachment;
    };
    static const std::vector<FoamSlot>& foamSlots(int group);
    /// The animation a category plays, or null.
    static const char* animationOfCategory(const std::string& category);

    bool init() override;

    GirlCharactor() = default;

protected:
    /// Puts the three textures into the category's slots.
    void putOn(const std::string& category, const std::string* textures[3]);
    void prepareFoam();
    void putOnFirstMakeupItems();
    static void place(GirlCharactor* girl, float x, float y);
    /// A new girl in her wait: the outfit saved under `wardrobe`, her saved makeup or (not `savedMakeup`)
    /// the first of every category; null when she cannot be made.
    static GirlCharactor* createWearing(float scale, const char* wardrobe, bool savedMakeup);

    float _scale = 1.0f;
    QPSkeletonAnimation* _skeleton = nullptr;
    std::bitset<30> _foam[kFoamGroups];
    bool _foamPrepared = false;
};
