#pragma once
// The piece of the puzzle games (ear pieces, keys): a tool on a node of the layout that follows the finger,
// tells its scene when it is taken, moved and let go (by its base node's tag), and slides home when let go.
// Once the scene marks it completed it answers no more touches.
#include "Framework/GameTool.h"

class PuzzleGameToolDelegate {
public:
    virtual ~PuzzleGameToolDelegate() = default;
    /// The piece moved: the scene decides whether it is in its place.
    virtual void checkMatch(int no) = 0;
    /// The piece was let go; it slides home in `duration`.
    virtual void resetTool(int no, float duration) = 0;
    virtual void selectTool(int no) = 0;
};

class PuzzleGameTool : public qp::AutoBackMovableGameTool {
public:
    /// A piece on `base` (null, logged, without one).
    static PuzzleGameTool* createWithBaseNode(engine::Node* base);
    bool initWithBaseNode(engine::Node* base) override;

    virtual bool getBCompleted() const { return _bCompleted; }
    virtual void setBCompleted(bool completed) { _bCompleted = completed; }
    virtual PuzzleGameToolDelegate* getDelegate() const { return _delegate; }
    virtual void setDelegate(PuzzleGameToolDelegate* delegate) { _delegate = delegate; }

    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

    /// The piece's number: its base node's tag.
    int getNumber() const { return _node ? _node->getTag() : 0; }

protected:
    bool _bCompleted = false;
    PuzzleGameToolDelegate* _delegate = nullptr;  // not owned: the scene
};
