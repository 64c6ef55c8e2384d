/*
 * Runs the recipe game as three stages over a set of draggable tools. The end of the enter
 * animation makes the ingredient tools; each right drop then starts a pour, and the third finished
 * pour locks the shelf and brings in the stick. Dropping the stick hands control to the juicer,
 * whose changeState() and finished() calls open the last stage and close the game. An idle
 * countdown runs beside all this: picking a tool stops it, progress restarts it, and _stage
 * decides which guide it shows.
 */
#include "GamePlay/MakeMedicineScene.h"

#include <cstdio>

#include "Framework/QPCcsReader.h"
#include "Framework/QPUIHelper.h"
#include "UICommon/CommonUILayer.h"
#include "UICommon/GameGuideLayer.h"
#include "UICommon/SceneLayout.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Actions.h"
#include "engine/core/Clock.h"
#include "engine/core/Random.h"
#include "engine/layout/Timeline.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextureCache.h"
#include "engine/ui/Button.h"
#include "engine/ui/Widget.h"

QP_CCS_READER(MakeMedicineScene);

namespace {

// The picture number of each ingredient kind (kind k takes entry k - 1).
constexpr int kPictureNumber[MakeMedicineScene::kKinds] = {2, 4, 5, 6, 7, 8, 1, 3};
constexpr const char* kPictureFolder = "Images/gameplay/game/pztj/";

std::string kindPicture(const char* folder, const char* stem, int kind) {
    // The check keeps the index kind - 1 inside the table; a kind outside 1 to 8 gives an empty
    // name. Kind 7 reads entry 6, which is 1, so its recipe picture is pztj_cl_1.png.
    if (kind < 1 || kind > MakeMedicineScene::kKinds) return {};
    return std::string(folder) + stem + std::to_string(kPictureNumber[kind - 1]) + ".png";
}

void playEffect(const char* file) { engine::AudioEngine::getInstance()->playEffect(file); }

}  // namespace

engine::Scene* MakeMedicineScene::scene() { return minigame::gameScene<MakeMedicineScene>(kName); }

std::string MakeMedicineScene::recipePicture(int kind) { return kindPicture(kPictureFolder, "pztj_cl_", kind); }
std::string MakeMedicineScene::bottlePicture(int kind) { return kindPicture(kPictureFolder, "pztj_syc_", kind); }
std::string MakeMedicineScene::particleTexture(int kind) {
    return kindPicture("Images/particlesTextures/", "pztj_ysd_", kind);
}

engine::layout::ClickCallback MakeMedicineScene::onLocateClickCallback(const std::string& name) {
    return qp::locateClickCallback(this, name, {{"backToMenu", &MakeMedicineScene::backToMenu}});
}

DragToRectTool* MakeMedicineScene::getTool(int no) const {
    for (DragToRectTool* tool : _tools)
        if (tool->getNo() == no) return tool;
    return nullptr;
}

void MakeMedicineScene::onFirstEnter() {
    coverWithBackground("bg");
    drawRecipe();
    // The tick starts 2 s from now; its first step is one tick long, not the wait before it.
    scheduleOnce([this](float) { schedule([this](float dt) { tickHint(dt); }, kHintTick, "hint"); }, kHintDelay,
                 "hintStart");

    _timeline = scenelayout::timeline(minigame::layoutPath(kName));
    if (_timeline) {
        runAction(_timeline);
        // The tools wait for this end, so no ingredient can be dragged while the enter animation
        // runs; without a timeline the branch below makes them at once.
        _timeline->setAnimationEndCallFunc("enterAnimation", [this] { buildIngredientTools(); });
        _timeline->setAnimationEndCallFunc("backAnimation", [this] { reportAndPop(); });
        _timeline->setFrameEventCallFunc([this](const engine::layout::FrameEvent& event) { onFrameEvent(event); });
        _timeline->play("enterAnimation", false);
    } else {
        buildIngredientTools();
    }

    if (auto* panel = dynamic_cast<engine::ui::Widget*>(seek("bottomPanel"))) panel->setTouchEnabled(false);
    _pouredCount = 0;
    _hint.run(kHintDelay);
    if (engine::Node* guides = seek("GameGuideLayer")) guides->setLocalZOrder(3);
    if (auto* juicer = dynamic_cast<MakeMedicineNode*>(seek("juicer"))) juicer->setDelegate(this);
    if (engine::Node* bar = seek("CommonUILayer")) {
        // The back button is bound with the ingredients, once they can be dragged.
        if (auto* common = dynamic_cast<CommonUILayer*>(bar); common && common->getNextButton())
            common->getNextButton()->setVisible(false);
    }
    _stage = kChoose;
}

void MakeMedicineScene::drawRecipe() {
    minigame::drawRecipe(kKinds, _recipe);
    for (int i = 0; i < 3; ++i) {
        if (auto* picture = dynamic_cast<engine::Sprite*>(seek("fruit" + std::to_string(i + 1))))
            picture->setTexture(recipePicture(_recipe[i]));
        _poured[i] = false;
    }
}

DragToRectTool* MakeMedicineScene::makeTool(engine::Node* base, int no) {
    DragToRectTool* tool = DragToRectTool::createWithBaseNode(base);
    if (!tool) return nullptr;
    // The target is measured in world space once, when the tool is made, so endBox must already be
    // where drops are to land.
    tool->setEndRect(DragToRectTool::getWorldBoundingBox(seek("endBox")));
    tool->setDelegate(this);
    tool->setNo(no);
    _tools.push_back(tool);
    return tool;
}

void MakeMedicineScene::buildIngredientTools() {
    engine::Node* board = seek("board");
    for (int tag = 1; tag <= kKinds && board; ++tag) {
        if (engine::Node* ingredient = board->getChildByTag(tag))
            makeTool(ingredient, tag);
        else
            engine::log("%s: the board has no ingredient %d", kName, tag);
    }
    bindCommonBar();
}

void MakeMedicineScene::backToMenu(engine::Ref*) { leaveGame(); }

void MakeMedicineScene::pickTool(int no) {
    if (DragToRectTool* tool = getTool(no)) tool->getBaseNode()->setLocalZOrder(99);
    _hint.stop();
    hideGuide();
    playEffect("sound/touch.mp3");
}

void MakeMedicineScene::toolMove(int) {}

void MakeMedicineScene::resetTool(int no, float) {
    if (DragToRectTool* tool = getTool(no)) tool->getBaseNode()->setLocalZOrder(0);
    _hint.resume();
    playEffect("sound/sub_button.mp3");
}

void MakeMedicineScene::toolMatch(int no) {
    DragToRectTool* tool = getTool(no);
    if (!tool) return;
    // The stick's number 9 lies outside the kinds 1 to 8, so it cannot be mistaken for a recipe
    // entry. Its lock is set before the juicer starts, so that a second drop does not restart the
    // stirring.
    if (no == kStick) {
        tool->bLocked = true;
        if (auto* juicer = dynamic_cast<MakeMedicineNode*>(seek("juicer"))) juicer->makeJuice();
        return;
    }
    // The kinds on the recipe differ, so the first match is the only one. With the recipe {3, 7,
    // 1}, dropping 7 gives entry 1, which marks _poured[1] and dims the picture fruit2.
    int entry = -1;
    for (int i = 0; i < 3 && entry < 0; ++i)
        if (_recipe[i] == no) entry = i;
    if (entry < 0) return;  // not on the recipe: it slides back when let go
    // Marked at the drop, while _pouredCount only rises when the pour has ended; in between, the
    // hint already looks for the next ingredient.
    _poured[entry] = true;
    if (engine::Node* picture = seek("fruit" + std::to_string(entry + 1))) picture->setOpacity(50);
    _hint.run(kHintDelay);
    tool->bLocked = true;
    tool->getBaseNode()->setLocalZOrder(0);
    pour(tool, no);
}

// Builds the whole pour as one action sequence on the tool's node. Both variants last 1.0 s (five
// steps of 0.2 s) and their turns add up to zero, so the node ends at the angle it had.
void MakeMedicineScene::pour(DragToRectTool* tool, int kind) {
    engine::Node* base = tool->getBaseNode();
    const engine::Rect& end = tool->getEndRect();
    // Aims at the middle of the opening, 70% of the way up: a box at (100, 200) sized 80 x 100
    // gives (140, 270). MoveTo works in the parent's space, hence the conversion from world space
    // that follows.
    engine::Vec2 point(end.getMinX() + end.size.width * 0.5f, end.getMinY() + end.size.height * 0.7f);
    if (engine::Node* parent = base->getParent()) point = parent->convertToNodeSpace(point);
    const bool liquid = isLiquid(kind);
    if (liquid) point.x += base->getContentSize().width * 0.5f;

    // The callbacks run over the next second, so they hold counted references to the scene here
    // and to the tool in keep; bare pointers could outlive their objects.
    engine::RefPtr<MakeMedicineScene> self(this);
    auto call = [](std::function<void()> fn) { return engine::CallFunc::create(std::move(fn)); };
    auto particles = call([self, kind] {
        engine::Node* bottle = self->seek("bottle");
        engine::Node* endBox = self->seek("endBox");
        engine::ParticleSystem* drops =
            engine::ParticleSystem::create(isLiquid(kind) ? "Particles/LiquidDrops.plist" : "Particles/SolidDrops.plist");
        if (!drops || !bottle) return;
        drops->setAutoRemoveOnFinish(true);
        if (endBox) drops->setPosition(endBox->getPosition());
        if (engine::Texture2D* texture = engine::TextureCache::getInstance()->addImage(particleTexture(kind)))
            drops->setTexture(texture);
        bottle->addChild(drops, -1);
    });
    auto picture = call([self, kind] {
        engine::Node* holder = self->seek("addFruit");
        engine::Sprite* layer = engine::Sprite::create(bottlePicture(kind));
        if (!holder || !layer) return;
        layer->setPosition(engine::Vec2::ZERO);
        // Starts invisible and fades in over 0.6 s. This step begins 0.4 s into the pour, so the
        // layer is fully shown at 1.0 s, just as the pour ends.
        layer->setOpacity(0);
        holder->addChild(layer);
        layer->runAction(engine::FadeIn::create(0.6f));
    });
    engine::RefPtr<DragToRectTool> keep(tool);
    auto finish = call([self, keep] { self->pourFinished(keep.get()); });
    auto sound = [&call](const char* file) { return call([file] { playEffect(file); }); };

    engine::FiniteTimeAction* sequence = nullptr;
    if (liquid) {
        sequence = engine::Sequence::create(
            engine::MoveTo::create(0.2f, point), particles, engine::RotateBy::create(0.2f, -90), picture,
            sound("sound/drop.mp3"), engine::DelayTime::create(0.2f), sound("sound/drop.mp3"), engine::DelayTime::create(0.2f),
            sound("sound/drop.mp3"), engine::RotateBy::create(0.2f, 90), finish);
    } else {
        sequence = engine::Sequence::create(
            engine::MoveTo::create(0.2f, point), particles, engine::RotateBy::create(0.2f, 15), picture,
            sound("sound/solidDrops.mp3"), engine::RotateBy::create(0.2f, -15), sound("sound/solidDrops.mp3"),
            engine::RotateBy::create(0.2f, 15), sound("sound/solidDrops.mp3"), engine::RotateBy::create(0.2f, -15), finish);
    }
    base->runAction(sequence);
}

void MakeMedicineScene::pourFinished(DragToRectTool* tool) {
    tool->backToOrigin();
    // The third pour brings the count to 3 and opens the stirring. Counting here rather than in
    // toolMatch() lets overlapping pours finish before the stick comes in.
    if (++_pouredCount > 2) {
        readyToMix();
        // Without the ready animation the stick's hint is already running here, but the stage is
        // set before the next tick can read it.
        _stage = kStir;
    }
}

void MakeMedicineScene::readyToMix() {
    _hint.stop();
    for (DragToRectTool* tool : _tools) tool->bLocked = true;
    // With no such animation its end would never be reported, so the stick tool is made directly.
    if (!_timeline || !_timeline->isAnimationInfoExists("readyAnimation")) {
        buildStickTool();
        return;
    }
    _timeline->setAnimationEndCallFunc("readyAnimation", [this] { buildStickTool(); });
    _timeline->play("readyAnimation", false);
}

void MakeMedicineScene::buildStickTool() {
    if (getTool(kStick)) return;
    engine::Node* stick = seek("stick");
    if (!stick) {
        engine::log("%s: no stick", kName);
        return;
    }
    makeTool(stick, kStick);
    _hint.run(kStickHintDelay);
}

void MakeMedicineScene::changeState() {
    _stage = kPour;
    _hint.run(0);
}

void MakeMedicineScene::finished() {
    if (_timeline) _timeline->play("backAnimation", false);
    sparkleAt(seek("juicer"));
    playEffect("sound/level_completed.mp3");
    // Normally the end of backAnimation reports the win; without that animation it is done here,
    // so that the game still closes.
    if (!_timeline || !_timeline->isAnimationInfoExists("backAnimation")) reportAndPop();
}

// The factors 1.5 and 0.6666667 are inverses, so the pair of events brings the three nodes back to
// their first scale.
void MakeMedicineScene::onFrameEvent(const engine::layout::FrameEvent& event) {
    if (event.name == "scaleTable")
        minigame::scaleNodes(this, {"table", "bg", "board"}, 1.5f);
    else if (event.name == "scaleTableBack")
        minigame::scaleNodes(this, {"table", "bg", "board"}, 0.6666667f);
}

void MakeMedicineScene::tickHint(float dt) {
    if (!_hint.tick(dt)) return;
    auto* guides = dynamic_cast<GameGuideLayer*>(seek("GameGuideLayer"));
    if (!guides) return;
    const engine::Vec2 box = minigame::worldPosition(seek("endBox"));
    switch (_stage) {
        case kChoose: {
            // Finds the first entry not yet dropped: with _poured {true, false, true} it stops at
            // 1 and shows selectFruitGuide1.
            int entry = 0;
            while (entry < 3 && _poured[entry]) ++entry;
            // All three are dropped but the last pour is still running, so the stage has not moved
            // on and there is nothing to point at.
            if (entry >= 3) return;
            engine::Node* board = seek("board");
            engine::Node* ingredient = board ? board->getChildByTag(_recipe[entry]) : nullptr;
            guides->showMoveGuide(minigame::worldPosition(ingredient), box, "selectFruitGuide" + std::to_string(entry));
            break;
        }
        case kStir: guides->showMoveGuide(minigame::worldPosition(seek("stick")), box, "shakJuiceGuide"); break;
        default: dropJuiceGuide(); break;
    }
}

// Serves both as the juicer's delegate call and as the pouring stage's guide in tickHint().
void MakeMedicineScene::dropJuiceGuide() {
    if (auto* guides = dynamic_cast<GameGuideLayer*>(seek("GameGuideLayer")))
        guides->showMoveGuide(minigame::worldPosition(seek("bottle")), minigame::worldPosition(seek("dropNode")), "dropJuiceGuide");
}

void MakeMedicineScene::hideGuide() {
    if (auto* guides = dynamic_cast<GameGuideLayer*>(seek("GameGuideLayer"))) guides->hideAll();
}
