#pragma once
// Find the differences (arcade game 1): a grid of equal pictures holds one that differs, and the player
// taps the odd one within 20 seconds. Every tap, right or wrong, clears the grid and a new one is dealt
// with another picture set; each find scores 2 and every third find makes the grid larger (2 x 2, 2 x 3,
// 3 x 3, 3 x 4, then 4 x 4).
//
// Pictures: "MiniGames/FindDifferences/a1.png" .. "a24.png" in eight sets of three, set s being
// a(3s + 1), a(3s + 2), a(3s + 3); the third is always the odd one, the common one is the second (early
// on) or the first (closer to the odd one, later). Markers "select1.png" (a miss), "select2.png" (a find).
// The odd cell is named "oddPicture", the others "picture".
//
//     auto* scene = MiniGameFindDiffScene::scene();   // what the arcade's service makes for id 1
#include <string>
#include <vector>

#include "MiniGames/MiniGameFrame.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/render/Sprite.h"

namespace engine {
class Scene;
}

class MiniGameFindDiffScene : public minigame::CountDownGameOf<MiniGameFindDiffScene> {
    friend GameFrame;

public:
    /// One cell of the grid: an empty sprite holding the sprite of the cell's picture; hit tests and
    /// positions use that child.
    class Picture : public engine::Sprite {
    public:
        /// A cell showing the picture at `file` (a path in the pack), its child centred on the cell's origin.
        static Picture* createWithPicture(const std::string& file);
        engine::Sprite* getPicture() const { return _picture; }
        /// The child's centre in the parent's (the game's) space.
        engine::Vec2 getPictureCentre() const;

    protected:
        Picture() = default;
        engine::Sprite* _picture = nullptr;  // a child
    };

    static constexpr int kGameId = 1;
    static constexpr int kTimeLimit = 1200;  ///< update steps: 20 s at 60 a second
    static constexpr int kSeconds = 20;
    static constexpr int kBusyFrames = 40;   ///< steps a dealt grid takes to fade before the next one
    static constexpr int kSets = 8;

    /// The game's scene: background (z -2), the game (z 0), the head-up layer (z 3), the count-down (z 10).
    static minigame::GameSceneFrame sceneFrame() { return {minigame::commonBackground(), -2, 0, true, kSeconds}; }

    bool init() override;
    void update(float dt) override;
    void onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
    void onTouchesMoved(const std::vector<engine::Touch*>&, engine::Event*) override {}
    void onTouchesEnded(const std::vector<engine::Touch*>&, engine::Event*) override {}
    void onTouchesCancelled(const std::vector<engine::Touch*>&, engine::Event*) override {}

    // ---- what the game's state reads as (the play tests and the result hand-over) ----
    int getFinds() const { return _finds; }
    int getRows() const { return _rows; }
    int getColumns() const { return _columns; }
    int getOddRow() const { return _oddRow; }
    int getOddColumn() const { return _oddColumn; }
    int getOddIndex() const { return _oddIndex; }
    int getLastPair() const { return _lastPair; }
    int getFrames() const { return _frames; }
    bool isBusy() const { return _busy; }
    /// The cells of the grid, columns outer and rows inner (column x rows + row).
    const std::vector<engine::RefPtr<Picture>>& getPictures() const { return _pictures; }
    engine::Sprite* getMarker() const { return _marker; }
    engine::Size getCellSize() const { return _cellSize; }

    /// The grid that `finds` finds give: 2 x 2 from 0, 2 x 3 from 3, 3 x 3 from 6, 3 x 4 from 9, 4 x 4 from 12.
    static void gridForFinds(int finds, int& rows, int& columns);
    /// The picture of set `set` (0 to 7) in the pack: "a" + (3 set + k) + ".png", k 1 to 3.
    static std::string pictureOfSet(int set, int k);

protected:
    MiniGameFindDiffScene();
    ~MiniGameFindDiffScene() override = default;

    /// Deals a new grid of `rows` x `columns` with a new picture set.
    void InitPicMatrix(int rows, int columns);
    /// A random set other than the last one; it becomes the last one.
    int getPairId();
    /// Chooses the odd cell by the number of finds.
    void confirmRuleDifId();
    /// Counts the step, shows the clock and the score and ends the game on time or at its target.
    void GameTimeUpdate();
    /// Removes every cell and deals a grid of the current size.
    void ChangMatrixStyle();

    engine::Sprite* _marker = nullptr;  // a child
    int _rows = 2;
    int _columns = 2;
    int _finds = 0;
    int _oddRow = 0;
    int _oddColumn = 0;
    int _oddIndex = 0;
    int _lastPair = -1;
    std::vector<engine::RefPtr<Picture>> _pictures;
    engine::Size _designSize;
    engine::Size _cellSize;
    int _frames = 0;
    int _busyCounter = 0;
    bool _busy = false;
};
