/*
 * Builds the player's girl from one skeleton, dresses her by swapping pictures in named slots,
 * plays her animations and keeps track of the spa foam on her. The tables at the top tie
 * categories and foam groups to slots; the factories create her, start an idle on track 0, then
 * send outfit and makeup from the data services through putOn. Her skeleton animations share track
 * 0, so starting one replaces what ran there. Foam keeps one bit per slot in _foam, which rubbing
 * and rinsing both read and change.
 */
#include "App/GirlCharactor.h"

#include "App/GameApplication.h"
#include "Framework/QPSkeletonAnimation.h"
#include "Framework/Singleton.h"
#include "Framework/SpineSlotFade.h"
#include "engine/core/ActionEase.h"
#include "engine/core/ActionsComposite.h"
#include "engine/core/ActionsInstant.h"
#include "engine/core/ActionsInterval.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"

namespace {

using SlotList = std::vector<GirlCharactor::SlotOfItem>;

// The slots each category dresses; the hair slots bear the names of their attachments.
const std::map<std::string, SlotList>& slotTable() {
    // A slot's position decides which picture it gets: resource1 goes to the first, resource2 to
    // the second, resource3 to the third. putOn stops after three, so a fourth slot in a row here
    // would not be filled.
    static const std::map<std::string, SlotList> table = {
        {"DressUpTypeHair",
         {{"dressuphair_a/dressup_xzt_hair_4_a", "dressuphair_a/dressup_xzt_hair_4_a"},
          {"dressuphair_b/dressup_xzt_hair_4_b", "dressuphair_b/dressup_xzt_hair_4_b"}}},
        {"DressUpTypeShirt",
         {{"homewear", "homewear/dressup_xzt_homewear_1"},
          {"homewear_left_sleeves", "homewear_left_sleeves/dressup_xzt_left_sleeves_11"},
          {"homewear_right_sleeves", "homewear_right_sleeves/dressup_xzt_right_sleeves_11"}}},
        {"DressUpTypeAccessory", {{"accessory", "accessory/dressup_xzt_accessory_1"}}},
        {"DressUpTypeGlasses", {{"glasses", "glasses/dressup_xzt_glasses_1"}}},
        {"DressUpTypeBag", {{"dressup_back", "dressup_back/dressup_xzt_bag_1"}, {"dressup_front", "dressup_front/dressup_xzt_bag_1_1"}}},
        {"DressUpTypeShoes",
         {{"left_shoe", "left_shoe/dressup_xzt_left_shoe_1"}, {"right_shoe", "right_shoe/dressup_xzt_right_shoe_1"}}},
        {"DressUpTypeHat", {{"nursehat", "nursehat/dressup_xzt_nursehat_1"}}},
        {"MakeupTypeEyebrow", {{"rw_eyebrows", "eyebrows/makeup_xzt_eyebrows_0"}}},
        {"MakeupTypeEyeShadow",
         {{"eye_shadow_a", "eye_shadow_a/makeup_xzt_eye_shadow_6_a"},
          {"eye_shadow_b", "eye_shadow_b/makeup_xzt_eye_shadow_6_b"},
          {"eye_shadow_c", "eye_shadow_c/makeup_xzt_eye_shadow_6_c"}}},
        {"MakeupTypeEyeball", {{"rw_pupil", "pupil/makeup_xzt_pupil_0"}}},
        {"MakeupTypeLip", {{"lipstick", "lipstick/makeup_xzt_lipstick_0"}}},
        {"MakeupTypeFoundation", {{"cheek", "cheek/makeup_xzt_cheek_1"}}},
    };
    return table;
}

// The "Home..." keys appear here but not in slotTable: they play an animation and dress nothing.
// Shoes and the makeup types have slots but no entry here, so playDressUpAnimation only queues the
// idle for them.
const std::map<std::string, const char*>& animationTable() {
    static const std::map<std::string, const char*> table = {
        {"DressUpTypeHair", "animation_changehair"}, {"DressUpTypeShirt", "animation_changeclothes"},
        {"DressUpTypeAccessory", "animation_accessory"}, {"DressUpTypeGlasses", "animation_sunglasses"},
        {"DressUpTypeBag", "animation_bag"}, {"DressUpTypeHat", "animation_hat"},
        {"HomeBrush", "animation_brush"}, {"HomeKey", "animation_key"},
        {"HomeDrink", "animation_drink"}, {"HomeHair", "animation_homehair"},
    };
    return table;
}

using FoamList = std::vector<GirlCharactor::FoamSlot>;

// A slot's place in its group is also its bit number in _foam, and getPaoPaoGameGuide walks the
// same order, so reordering a group changes where the guide points first. The groups hold 14, 3
// and 4 slots; a group must stay within the 30 bits of its set, and kRinseAllAbove is measured
// against the 17 of groups 0 and 1. Several slots show the same attachment, as spa_tool_pp_6 and
// spa_tool_pp_2 both show spa_tool_pp_2.
const FoamList (&foamTable())[GirlCharactor::kFoamGroups] {
    static const FoamList table[GirlCharactor::kFoamGroups] = {
        {{"spa_tool_pp_1", "spa_tool_pp_1"}, {"spa_tool_pp_6", "spa_tool_pp_2"}, {"spa_tool_pp_7", "spa_tool_pp_3"},
         {"spa_tool_pp_2", "spa_tool_pp_2"}, {"spa_tool_pp_13", "spa_tool_pp_1"}, {"spa_tool_pp_11", "spa_tool_pp_3"},
         {"spa_tool_pp_18", "spa_tool_pp_3"}, {"spa_tool_pp_3", "spa_tool_pp_3"}, {"spa_tool_pp_5", "spa_tool_pp_2"},
         {"spa_tool_pp_4", "spa_tool_pp_3"}, {"spa_tool_pp_8", "spa_tool_pp_1"}, {"spa_tool_pp_10", "spa_tool_pp_1"},
         {"spa_tool_pp_9", "spa_tool_pp_2"}, {"spa_tool_pp_12", "spa_tool_pp_1"}},
        {{"spa_tool_pp_15", "spa_tool_pp_2"}, {"spa_tool_pp_16", "spa_tool_pp_3"}, {"spa_tool_pp_17", "spa_tool_pp_3"}},
        {{"spa_tool_mm_5", "spa_tool_mm_5"}, {"spa_tool_mm_4", "spa_tool_mm_4"}, {"spa_tool_mm_3", "spa_tool_mm_3"},
         {"spa_tool_mm_2", "spa_tool_mm_2"}},
    };
    return table;
}

// Built when the library is loaded, as every table of the girl's names.
[[maybe_unused]] const bool kTablesBuilt = (slotTable(), animationTable(), foamTable(), true);

constexpr float kFoamFadeIn = 0.5f;
constexpr float kFoamFadeOut = 0.5f;
constexpr float kRinseAll = 0.1f;
/// More than this many of the 17 slots of groups 0 and 1 clear, and a rinse clears them all.
constexpr size_t kRinseAllAbove = 13;

engine::Size window() { return engine::Director::getInstance()->getWinSize(); }

}  // namespace

// ---- making her ----

GirlCharactor* GirlCharactor::create(float scale) {
    // The scale must be stored before init runs, because init works out the skeleton's size from
    // it.
    return engine::createObject<GirlCharactor>([&](GirlCharactor& girl) {
        girl._scale = scale;
        for (auto& flags : girl._foam) flags.reset();
        return girl.init();
    });
}

bool GirlCharactor::init() {
    if (!Node::init()) return false;
    // Scale 1 reads the skeleton at half of sizeScale, scale 2 at the whole of it. The size is
    // settled here: a later setScale only stores its number and does not resize the skeleton.
    _skeleton = QPSkeletonAnimation::createWithFile(kSkeletonFile, kAtlasFile, _scale * 0.5f * sizeScale);
    if (!_skeleton) {
        engine::log("girl: cannot read %s with %s", kSkeletonFile, kAtlasFile);
        return false;
    }
    addChild(_skeleton);
    return true;
}

// Accepts null, so the factories can hand on the result of createWearing without checking it
// themselves.
void GirlCharactor::place(GirlCharactor* girl, float x, float y) {
    if (girl) girl->setPosition(engine::Vec2(x, y));
}

// The shared path of the work, home and spa girls: the idle starts first, then the outfit goes on,
// then the makeup. Position is left to the caller, which is why createSavedWorkPlaceCharactor
// returns her unplaced.
GirlCharactor* GirlCharactor::createWearing(float scale, const char* wardrobe, bool savedMakeup) {
    GirlCharactor* girl = create(scale);
    if (!girl) return nullptr;
    girl->playDressUpWaitAnimation();
    girl->loadDefaultDressUpItems(qp::Singleton<DressUpDataService>::getInstance()->getUserDressUpItems(wardrobe));
    if (savedMakeup)
        girl->loadDefaultMakeupItems(qp::Singleton<MakeupDataService>::getInstance()->getUserMakeupItems());
    else
        girl->putOnFirstMakeupItems();
    return girl;
}

void GirlCharactor::putOnFirstMakeupItems() {
    auto* makeup = qp::Singleton<MakeupDataService>::getInstance();
    for (const MakeupType& type : makeup->getAllMakeupTypes()) {
        const std::vector<MakeupItem> items = makeup->getAllMakeupItemsByType(type);
        // A type without items is skipped, since front() on an empty vector is undefined; her
        // slots for that type then stay as they were.
        if (!items.empty()) changeMakeupItem(items.front());
    }
}

GirlCharactor* GirlCharactor::createNewWorkPlaceCharactor(float scale) {
    GirlCharactor* girl = createWearing(scale, "WorkBegin", true);
    place(girl, 1.5f * window().width, window().height - 300 * sizeScale);
    return girl;
}

GirlCharactor* GirlCharactor::createSavedWorkPlaceCharactor(float scale) { return createWearing(scale, "WorkPlace", true); }

GirlCharactor* GirlCharactor::createHomeCharactor(float scale) {
    GirlCharactor* girl = createWearing(scale, "Home", false);
    place(girl, 1.5f * window().width, window().height - 300 * sizeScale);
    return girl;
}

GirlCharactor* GirlCharactor::createSPACharactor(float scale) {
    GirlCharactor* girl = createWearing(scale, "SPA", false);
    place(girl, 0.5f * window().width, 0.15f * window().height);
    return girl;
}

DressUpCharactorInterface* DressUpCharactorInterface::createDressUpcharactor(float scale) {
    GirlCharactor* girl = GirlCharactor::create(scale);
    if (!girl) return nullptr;
    girl->playDressUpWaitAnimation();
    girl->loadDefaultDressUpItems(qp::Singleton<DressUpDataService>::getInstance()->getUserDressUpItems("Dressup"));
    // These shoes go on after the saved outfit and so replace any shoes it brought. resource3 can
    // stay unset, because the shoe category has two slots and putOn never reads the third texture
    // for it.
    DressUpItem shoes;
    shoes.type = "DressUpTypeShoes";
    shoes.resource1 = "Images/restplace/dressup/choice/shoe/dressup/left_shoe/dressup_xzt_left_shoe_3.png";
    shoes.resource2 = "Images/restplace/dressup/choice/shoe/dressup/right_shoe/dressup_xzt_right_shoe_3.png";
    girl->changeDressUpItem(shoes);
    girl->loadDefaultMakeupItems(qp::Singleton<MakeupDataService>::getInstance()->getUserMakeupItems());
    girl->setPosition(engine::Vec2(1.5f * window().width, 0.5f * window().height));
    // The conversion to the interface may shift the address, as the class has several bases.
    // Getting back to the node takes a static_cast to GirlCharactor or a dynamic_cast, not a
    // reinterpret_cast.
    return girl;
}

MakeupCharactorInterface* MakeupCharactorInterface::createMakeupcharactor(float scale) {
    GirlCharactor* girl = GirlCharactor::create(scale);
    if (!girl) return nullptr;
    girl->playMakeupWaitAnimation();
    girl->loadDefaultDressUpItems(qp::Singleton<DressUpDataService>::getInstance()->getUserDressUpItems("Dressup"));
    girl->loadDefaultMakeupItems(qp::Singleton<MakeupDataService>::getInstance()->getUserMakeupItems());
    girl->setAnchorPoint(engine::Vec2(0.5f, 0.0f));
    girl->setPosition(engine::Vec2(1.5f * window().width, 0.14f * window().height));
    return girl;
}

// ---- tables ----

const std::vector<GirlCharactor::SlotOfItem>& GirlCharactor::slotsOfCategory(const std::string& category) {
    // An unknown category gets this shared empty list, so the returned reference is always valid
    // and putOn simply loops zero times.
    static const SlotList none;
    auto it = slotTable().find(category);
    return it == slotTable().end() ? none : it->second;
}

const std::vector<GirlCharactor::FoamSlot>& GirlCharactor::foamSlots(int group) {
    static const FoamList none;
    return group >= 0 && group < kFoamGroups ? foamTable()[group] : none;
}

const char* GirlCharactor::animationOfCategory(const std::string& category) {
    auto it = animationTable().find(category);
    return it == animationTable().end() ? nullptr : it->second;
}

// ---- putting things on ----

void GirlCharactor::putOn(const std::string& category, const std::string* textures[3]) {
    // Pairs slot i with texture i and treats three cases: the word "null" empties the slot, an
    // empty string leaves it alone and logs, and anything else is loaded as the slot's new
    // picture. For a bag with resource1 set and resource2 "null", dressup_back changes and
    // dressup_front is emptied.
    if (!_skeleton) return;
    const SlotList& slots = slotsOfCategory(category);
    for (size_t i = 0; i < slots.size() && i < 3; ++i) {
        const std::string& texture = *textures[i];
        if (texture == "null") {
            _skeleton->setAttachment(slots[i].slot, "");
        } else if (texture.empty()) {
            // A row without this column: the slot keeps what it shows.
            engine::log("girl: no picture for slot \"%s\" of %s", slots[i].slot, category.c_str());
        } else {
            _skeleton->setAttachmentTexture(slots[i].slot, slots[i].attachment, texture);
        }
    }
}

void GirlCharactor::changeDressUpItem(const DressUpItem& item) {
    const std::string* textures[3] = {&item.resource1, &item.resource2, &item.resource3};
    putOn(item.type, textures);
}

void GirlCharactor::loadDefaultDressUpItems(std::map<std::string, DressUpItem> items) {
    for (const auto& [category, item] : items) changeDressUpItem(item);
}

void GirlCharactor::changeMakeupItem(const MakeupItem& item) {
    const std::string* textures[3] = {&item.resource1, &item.resource2, &item.resource3};
    putOn(item.type, textures);
    if (item.type != "MakeupTypeEyeShadow" || !_skeleton) return;
    QPSkeletonAnimation* skeleton = _skeleton;
    // Both steps run later from the skeleton's action, so they capture plain pointers and nothing
    // from `item`, which may be gone by then. The first shadow stays visible throughout; the other
    // two are hidden for 0.42 s, then all three are set to full alpha.
    GirlCharactor* self = this;  // the skeleton's actions end with it, and it ends with the girl
    _skeleton->runAction(engine::Sequence::create(
        engine::CallFunc::create([self, skeleton]() {
            self->playMakeupWaitAnimation();
            skeleton->setSlotAlpha("eye_shadow_b", 0.0f);
            skeleton->setSlotAlpha("eye_shadow_c", 0.0f);
        }),
        engine::DelayTime::create(0.42f), engine::CallFunc::create([skeleton]() {
            for (const char* slot : {"eye_shadow_a", "eye_shadow_b", "eye_shadow_c"}) skeleton->setSlotAlpha(slot, 1.0f);
        })));
}

void GirlCharactor::loadDefaultMakeupItems(std::map<std::string, MakeupItem> items) {
    for (const auto& [category, item] : items) {
        const std::string* textures[3] = {&item.resource1, &item.resource2, &item.resource3};
        // Calls putOn directly instead of changeMakeupItem, so loading a saved eye shadow neither
        // switches track 0 to the makeup idle nor hides any shadow for a moment.
        putOn(item.type, textures);
    }
}

// ---- animations ----

void GirlCharactor::setAnimationByName(const std::string& name, bool loop, const std::function<void(int, int)>& done) {
    if (!_skeleton) return;
    engine::skeleton::TrackEntry* entry = _skeleton->setAnimation(0, name, loop);
    if (!entry) return;
    // Reached only when the animation really started; otherwise the end time of the earlier one
    // stays. addAnimationByName does not set it, so after playDressUpAnimation the end time
    // belongs to the category's animation and not to the idle queued behind it.
    setEndTime(entry->getAnimationEnd());
    if (done) _skeleton->setTrackCompleteListener(entry, done);
}

void GirlCharactor::addAnimationByName(const std::string& name, bool loop, const std::function<void(int, int)>& done) {
    if (!_skeleton) return;
    engine::skeleton::TrackEntry* entry = _skeleton->addAnimation(0, name, loop, 0);
    if (entry && done) _skeleton->setTrackCompleteListener(entry, done);
}

// Talks to the skeleton directly rather than through setAnimationByName, so going back to the idle
// leaves the stored end time untouched.
void GirlCharactor::playDressUpWaitAnimation() {
    if (!_skeleton) return;
    _skeleton->clearTrack(0);
    _skeleton->setAnimation(0, kIdleAnimation, true);
}

void GirlCharactor::playDressUpAnimation(const std::string& category) {
    if (const char* animation = animationOfCategory(category)) setAnimationByName(animation, false);
    addAnimationByName(kIdleAnimation, true);
}

void GirlCharactor::playDressUpIntoAnimation() {
    // The move is relative: a girl placed at 1.5 W ends at 0.5 W, for example from 960 to 320 in a
    // window 640 wide. Calling it twice would carry her on past the left edge.
    runAction(engine::EaseBackOut::create(engine::MoveBy::create(0.7f, engine::Vec2(-window().width, 0))));
}

void GirlCharactor::playMakeupWaitAnimation() {
    if (!_skeleton) return;
    _skeleton->clearTrack(0);
    _skeleton->setAnimation(0, kMakeupIdleAnimation, true);
}

void GirlCharactor::playMakeupAnimation(const std::string&) {}

void GirlCharactor::playMakeupIntoAnimation() { playDressUpIntoAnimation(); }

// ---- foam ----

void GirlCharactor::prepareFoam() {
    // Runs its body once per girl. A second run would set the alpha of foam already shown back to
    // 0 while its bit in _foam still said shown.
    if (_foamPrepared || !_skeleton) return;
    for (int group = 0; group < kFoamGroups; ++group)
        for (const FoamSlot& foam : foamSlots(group)) {
            _skeleton->setAttachment(foam.slot, foam.attachment);
            _skeleton->setSlotAlpha(foam.slot, 0.0f);
        }
    _foamPrepared = true;
}

bool GirlCharactor::isFoamShown(int group, int index) const {
    // The index is checked against the group's real size first, since bitset::test throws for a
    // position outside the set. A shown bit means the fade in has begun, not that it has finished.
    if (group < 0 || group >= kFoamGroups || index < 0 || index >= static_cast<int>(foamSlots(group).size())) return false;
    return _foam[group].test(static_cast<size_t>(index));
}

bool GirlCharactor::paopaoFadeIn(const engine::Vec2& point, int group) {
    if (!_skeleton) return false;
    prepareFoam();
    if (group < 0 || group >= kFoamGroups) return false;
    const engine::Vec2 at = _skeleton->convertToNodeSpace(point);
    const FoamList& slots = foamSlots(group);
    for (size_t i = 0; i < slots.size(); ++i) {
        if (_foam[group].test(i) || !_skeleton->getSlotRect(slots[i].slot).containsPoint(at)) continue;
        // The bit is set as the fade starts, so further rubbing over the same slot does not start
        // a second one. It also means the method can answer true while the last slot is still
        // fading in.
        _foam[group].set(i);
        _skeleton->runAction(SpineSlotFadeIn::create(kFoamFadeIn, slots[i].slot));
    }
    return _foam[group].count() == slots.size();
}

bool GirlCharactor::paopaoFadeOut(const engine::Vec2& point, int group) {
    if (!_skeleton) return false;
    if (group < 0 || group >= kFoamGroups) return false;
    const engine::Vec2 at = _skeleton->convertToNodeSpace(point);
    if (group == 0 || group == 1) {
        // Counted before this call clears anything. With 4 of the 17 slots shown, 13 are clear and
        // only slots under the point fade; if one does, the answer is still false. The next call
        // finds 14 clear and rinses the rest wherever the point lies. With no foam shown at all,
        // 17 are clear and the answer is true at once.
        const size_t clear = (foamSlots(0).size() - _foam[0].count()) + (foamSlots(1).size() - _foam[1].count());
        if (clear > kRinseAllAbove) {
            for (int g : {0, 1}) {
                _foam[g].reset();
                for (const FoamSlot& foam : foamSlots(g)) _skeleton->runAction(SpineSlotFadeOut::create(kRinseAll, foam.slot));
            }
            return true;
        }
    }
    const FoamList& slots = foamSlots(group);
    for (size_t i = 0; i < slots.size(); ++i) {
        if (!_foam[group].test(i) || !_skeleton->getSlotRect(slots[i].slot).containsPoint(at)) continue;
        _foam[group].reset(i);
        _skeleton->runAction(SpineSlotFadeOut::create(kFoamFadeOut, slots[i].slot));
    }
    // Groups 0 and 1 can answer true only through the joint rinse above, so here they give false
    // even when their last shown slot has just been cleared.
    return group == 2 && _foam[2].none();
}

bool GirlCharactor::transformHair(const engine::Vec2& point) {
    if (!_skeleton) return false;
    // The hair's box, worked out where it would stand in the skeleton's space; nothing is added to
    // the skeleton for it.
    engine::Node* parent = _skeleton->getParent();
    // A node's position is given in its parent's space, so the parent does the conversion to
    // world; without a parent the position is used as it is.
    const engine::Vec2 world = parent ? parent->convertToWorldSpace(_skeleton->getPosition()) : _skeleton->getPosition();
    const engine::Vec2 corner =
        _skeleton->convertToNodeSpace(engine::Vec2(world.x - 75 * sizeScale, world.y + 250 * sizeScale));
    const engine::Rect hair(corner.x, corner.y, 150 * sizeScale, 75 * sizeScale);
    return hair.containsPoint(_skeleton->convertToNodeSpace(point));
}

engine::Vec2 GirlCharactor::getPaoPaoGameGuide(int group) {
    if (!_skeleton || group < 0 || group >= kFoamGroups) return engine::Vec2();
    const FoamList& slots = foamSlots(group);
    // Follows table order, not distance: with bits 0 and 1 set, the third slot's corner is
    // returned. The zero vector also stands for "nothing left", so callers cannot tell it from a
    // corner at the world origin.
    for (size_t i = 0; i < slots.size(); ++i)
        if (!_foam[group].test(i)) return _skeleton->convertToWorldSpace(_skeleton->getSlotRect(slots[i].slot).origin);
    return engine::Vec2();
}
