/*
 * Reports the drag of one puzzle piece to its delegate and hands touches to the auto-back base
 * class only until the piece is completed.
 */
#include "GamePlay/PuzzleGameTool.h"

#include "engine/core/Ref.h"

PuzzleGameTool* PuzzleGameTool::createWithBaseNode(engine::Node* base) {
    return engine::createObject<PuzzleGameTool>([&](PuzzleGameTool& tool) { return tool.initWithBaseNode(base); });
}

bool PuzzleGameTool::initWithBaseNode(engine::Node* base) {
    if (!AutoBackMovableGameTool::initWithBaseNode(base)) return false;
    _bCompleted = false;
    return true;
}

bool PuzzleGameTool::onTouchBegan(engine::Touch* touch, engine::Event* event) {
    if (_bCompleted || !AutoBackMovableGameTool::onTouchBegan(touch, event)) return false;
    if (_delegate) _delegate->selectTool(getNumber());
    return true;
}

void PuzzleGameTool::onTouchMoved(engine::Touch* touch, engine::Event* event) {
    if (_bCompleted) return;
    // Keeps the piece alive until the method returns, whatever the base class or delegate
    // releases.
    engine::RefPtr<PuzzleGameTool> keep(this);
    AutoBackMovableGameTool::onTouchMoved(touch, event);
    if (_delegate) _delegate->checkMatch(getNumber());
}

void PuzzleGameTool::onTouchEnded(engine::Touch* touch, engine::Event* event) {
    if (_bCompleted) {
        // checkMatch can complete a piece in mid-drag, so its touch still ends here. Only the
        // button's part runs, and no slide home disturbs the placing.
        engine::ui::Button::onTouchEnded(touch, event);
        return;
    }
    engine::RefPtr<PuzzleGameTool> keep(this);
    if (_delegate) _delegate->resetTool(getNumber(), _autoBackDuration);
    AutoBackMovableGameTool::onTouchEnded(touch, event);
}
