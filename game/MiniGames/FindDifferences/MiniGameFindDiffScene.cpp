/*
 * Runs a timed series of picture grids in which one cell differs. Each deal picks a picture set
 * and an odd cell, and a tap that hits a cell is judged, scored and answered with a fade-out. The
 * tap only sets a busy flag and stores the next grid size; the update step counts the fade and
 * then replaces the grid. The find count drives the grid size, the range of the odd cell and the
 * choice of common picture, so those three must stay in step.
 */
#include "MiniGames/FindDifferences/MiniGameFindDiffScene.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "App/GameApplication.h"
#include "MiniGames/MiniGameFrame.h"
#include "MiniGames/MiniGameService.h"
#include "MiniGames/MiniGameUtil.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Actions.h"
#include "engine/core/Event.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

MINIGAME_REGISTER_SCENE(1, MiniGameFindDiffScene::scene);

namespace {

// Half a second is about 30 steps at 60 a second, less than kBusyFrames, so a fade is over before
// its cells are removed.
constexpr float kFade = 0.5f;
const char* const kFindSound = "sound/MiniGames/FindDifferences/touchCorrect.mp3";
const char* const kMissSound = "sound/MiniGames/FindDifferences/touchWrong.mp3";

// Cells by name, so that a script or a test can find the odd one.
const char* const kOddName = "oddPicture";
const char* const kCommonName = "picture";

std::string pack(const char* file) { return MiniGameUtil::getFindDiffPath(file); }

// The odd cell's row or column among two, three or four, as the grid's size asks.
int oneOfTwo() { return createRandomInt(1, 10) <= 5 ? 1 : 0; }
int oneOfThree() {
    // Three equal bands: 61 to 90 gives 0, 31 to 60 gives 1 and 1 to 30 gives 2.
    const int r = createRandomInt(1, 90);
    return r > 60 ? 0 : r > 30 ? 1 : 2;
}
int oneOfFour() {
    const int r = createRandomInt(1, 100);
    return r > 75 ? 0 : r > 50 ? 1 : r > 25 ? 2 : 3;
}

}  // namespace

// ---- a cell ----

MiniGameFindDiffScene::Picture* MiniGameFindDiffScene::Picture::createWithPicture(const std::string& file) {
    auto* cell = new Picture();
    if (!cell->init()) {
        cell->release();
        return nullptr;
    }
    cell->autorelease();
    cell->_picture = engine::Sprite::create(file);
    // getPictureCentre() uses the child without a null check, so an empty sprite stands in for a
    // missing picture.
    if (!cell->_picture) {
        engine::log("find the differences: no picture \"%s\"", file.c_str());
        cell->_picture = engine::Sprite::create();
    }
    cell->_picture->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    cell->_picture->setPosition(engine::Vec2::ZERO);
    cell->addChild(cell->_picture);
    // The cell has no image of its own and the fades run on it; without cascading, the child
    // picture would stay fully opaque.
    cell->setCascadeOpacityEnabled(true);
    return cell;
}

engine::Vec2 MiniGameFindDiffScene::Picture::getPictureCentre() const {
    // The child's anchor is its middle, so the zero point relative to the anchor is the picture's
    // centre. Going through world space brings it into the same space as the converted touch
    // point.
    const engine::Vec2 world = _picture->convertToWorldSpaceAR(engine::Vec2::ZERO);
    return getParent() ? getParent()->convertToNodeSpace(world) : world;
}

// ---- the game ----

MiniGameFindDiffScene::MiniGameFindDiffScene() : GameFrame(kGameId) {}

bool MiniGameFindDiffScene::init() {
    if (!MiniGameBaseLayer::init()) return false;
    _designSize = kMiniGameSizeDevice;
    // One picture is measured for every cell, and this must come before the first deal because
    // both the layout and the hit test use the size.
    if (engine::Texture2D* cell = engine::TextureCache::getInstance()->addImage(pack("a1.png"))) {
        _cellSize = cell->getContentSize();
    } else {
        engine::log("find the differences: no \"a1.png\", the cells have no size");
    }
    _marker = engine::Sprite::create(pack("select1.png"));
    if (!_marker) _marker = engine::Sprite::create();
    _marker->setVisible(false);
    addChild(_marker, 2);
    InitPicMatrix(_rows, _columns);
    scheduleUpdate();
    setTouchEnabled(true);
    return true;
}

void MiniGameFindDiffScene::gridForFinds(int finds, int& rows, int& columns) {
    // Tested from the largest threshold down, so the first match wins: 7 finds fail 12 and 9, pass
    // 6 and give 3 x 3.
    if (finds >= 12) {
        rows = 4, columns = 4;
    } else if (finds >= 9) {
        rows = 3, columns = 4;
    } else if (finds >= 6) {
        rows = 3, columns = 3;
    } else if (finds >= 3) {
        rows = 2, columns = 3;
    } else {
        rows = 2, columns = 2;
    }
}

std::string MiniGameFindDiffScene::pictureOfSet(int set, int k) {
    // Set 0 starts at "a1.png"; set 7 with k = 3 gives 21 + 3, "a24.png".
    return pack(("a" + std::to_string(3 * set + k) + ".png").c_str());
}

int MiniGameFindDiffScene::getPairId() {
    // _lastPair starts at -1, so the first deal accepts whatever set is drawn. Later the loop
    // redraws until the set changes, which needs kSets to be above 1.
    int set = createRandomInt(0, kSets - 1);
    while (set == _lastPair) set = createRandomInt(0, kSets - 1);
    _lastPair = set;
    return set;
}

void MiniGameFindDiffScene::confirmRuleDifId() {
    // These bands mirror gridForFinds(): up to 2 finds is 2 x 2, up to 5 is 2 x 3, up to 8 is 3 x
    // 3, up to 11 is 3 x 4. If only one of the two is changed, the clamp in InitPicMatrix() keeps
    // the odd cell inside the grid but no longer evenly spread.
    if (_finds <= 2) {
        _oddRow = oneOfTwo();
        _oddColumn = oneOfTwo();
    } else if (_finds <= 5) {
        _oddRow = oneOfTwo();
        _oddColumn = oneOfThree();
    } else if (_finds <= 8) {
        _oddRow = oneOfThree();
        _oddColumn = oneOfThree();
    } else if (_finds <= 11) {
        _oddRow = oneOfThree();
        _oddColumn = oneOfFour();
    } else {
        _oddRow = oneOfFour();
        _oddColumn = oneOfFour();
    }
}

void MiniGameFindDiffScene::InitPicMatrix(int rows, int columns) {
    const float gap = dynamicValue(10);
    const int set = getPairId();
    const std::string odd = pictureOfSet(set, 3);
    // Finds 0 to 5 always use the second picture and 6 to 11 always the first; from 12 on it is an
    // even chance.
    const bool easy = _finds <= 5 || (_finds > 11 && createRandomInt(1, 100) > 50);
    const std::string common = pictureOfSet(set, easy ? 2 : 1);
    confirmRuleDifId();
    // The grid always has room for the odd cell, so that every grid can be solved.
    _oddRow = std::clamp(_oddRow, 0, std::max(rows - 1, 0));
    _oddColumn = std::clamp(_oddColumn, 0, std::max(columns - 1, 0));

    const float w = _cellSize.width, h = _cellSize.height;
    // Centres the grid across the width. For example, three columns of 60 with gaps of 10 in a
    // width of 320 give x0 = (320 - 180 - 20) / 2 = 60 and cell centres at 90, 160 and 230. The
    // height is centred within its lower nine tenths.
    const float x0 = (_designSize.width - columns * w - gap * (columns - 1)) / 2;
    const float y0 = (0.9f * _designSize.height - rows * h - gap * (rows - 1)) / 2;
    for (int i = 0; i < columns; ++i) {
        for (int j = 0; j < rows; ++j) {
            const bool isOdd = i == _oddColumn && j == _oddRow;
            // The index follows the order in which cells are appended, column by column. In a grid
            // of 2 rows and 3 columns, column 2 and row 1 give 2 x 2 + 1 = 5.
            if (isOdd) _oddIndex = i * rows + j;
            Picture* cell = Picture::createWithPicture(isOdd ? odd : common);
            if (!cell) continue;
            cell->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
            cell->setPosition(engine::Vec2(x0 + i * (w + gap) + w / 2, y0 + j * (h + gap) + h / 2));
            cell->setOpacity(0);
            cell->runAction(engine::FadeIn::create(kFade));
            cell->setName(isOdd ? kOddName : kCommonName);
            addChild(cell, 2);
            _pictures.emplace_back(cell);
        }
    }
}

void MiniGameFindDiffScene::onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event*) {
    // One tap per grid, and only while the clock runs: the count-down and the game-over panel lie over
    // the grid, and a tap that slipped past them must not score outside the game's time.
    if (_busy || _state != 0) return;
    const float halfW = _cellSize.width / 2, halfH = _cellSize.height / 2;
    for (engine::Touch* touch : touches) {
        if (!touch) continue;
        const engine::Vec2 at = convertToNodeSpace(touch->getLocation());
        for (size_t k = 0; k < _pictures.size(); ++k) {
            const engine::Vec2 centre = _pictures[k]->getPictureCentre();
            // A touch between cells or outside the grid matches nothing, so it costs no turn and
            // leaves the grid as it is.
            if (std::fabs(at.x - centre.x) > halfW || std::fabs(at.y - centre.y) > halfH) continue;

            _marker->setVisible(true);
            _marker->setPosition(centre);
            if (static_cast<int>(k) == _oddIndex) {
                engine::AudioEngine::getInstance()->playEffect(kFindSound);
                _score += 2;
                ++_finds;
                // This only sets the size of the next grid; the cells on screen stay until
                // ChangMatrixStyle() runs.
                gridForFinds(_finds, _rows, _columns);
                _marker->setTexture(pack("select2.png"));
            } else {
                engine::AudioEngine::getInstance()->playEffect(kMissSound);
                _marker->setTexture(pack("select1.png"));
            }
            // A fade still running from the tap before would go on lowering the opacity set on the
            // next line.
            _marker->stopAllActions();
            _marker->setOpacity(255);
            _marker->runAction(engine::FadeOut::create(kFade));
            _busy = true;
            _busyCounter = 0;
            for (const auto& cell : _pictures) {  // a grid tapped while it still fades in fades out from there
                cell->stopAllActions();
                cell->runAction(engine::FadeOut::create(kFade));
            }
            // Only the first touch that hits a cell counts, even when several fingers land at
            // once.
            return;
        }
    }
}

void MiniGameFindDiffScene::update(float) {
    if (_state != 0) return;
    // Runs before the busy test, so the clock keeps counting while a grid fades.
    GameTimeUpdate();
    if (!_busy) return;
    // The fortieth step after the tap deals the next grid, about two thirds of a second at 60
    // steps a second.
    if (++_busyCounter >= kBusyFrames) {
        _busy = false;
        _marker->setVisible(false);
        ChangMatrixStyle();
    }
}

void MiniGameFindDiffScene::GameTimeUpdate() {
    // When clockFrame() returns true the busy flag is dropped, so update() returns without dealing
    // the grid that was due.
    if (clockFrame(++_frames, kTimeLimit)) _busy = false;
}

void MiniGameFindDiffScene::ChangMatrixStyle() {
    // Cells leave the scene first, while the list still holds them. The list must then be emptied
    // because InitPicMatrix() appends to it, and _oddIndex counts from the start of the new grid.
    for (const auto& cell : _pictures) cell->removeFromParentAndCleanup(true);
    _pictures.clear();
    InitPicMatrix(_rows, _columns);
}
