#pragma once
// The small walking figure of the town map (the girl) and of the clinic floor (the nurse). It walks along
// a road of points that its owner fills in (`path`, in the space of the walker's parent), one segment at a
// time, each segment with the walking animation of its own direction, then takes a resting pose and tells
// its delegate where it stopped. It knows nothing of places or rooms.
//
//     MapPlayerNode* girl = MapPlayerNode::create(false, 200);   // hidden at rest, 100 points a second
//     girl->setDelegate(this);
//     girl->path = {home, studio, park};
//     girl->setPosition(home);
//     parent->addChild(girl);
//     girl->moveFromTo(0, 2, MapPlayerNode::EndFaceNone);          // later: moveIsFinished(2)
//
// The figure comes from a layout file whose timeline holds the looping walks "LeftDown", "LeftUp",
// "RightDown" and "RightUp" and the resting frames 0, 50, 100 and 150.
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Node.h"

namespace engine::layout {
class Timeline;
}

/// Hears where a walk ended.
class MapPlayerNodeDelegate {
public:
    virtual ~MapPlayerNodeDelegate() = default;
    /// The walk has ended at path index `index`.
    virtual void moveIsFinished(int index) = 0;
};

class MapPlayerNode : public engine::Node {
public:
    static constexpr const char* kGirlLayout = "Ccs/Map/MapScene/MapPlayerNode.csb";
    static constexpr const char* kNurseLayout = "Ccs/WorkPlace/WorkPlaceMapScene/NursePlayerNode.csb";

    /// The resting pose taken when a walk ends.
    enum EndFaceDirection : int {
        EndFaceNone = 0,       ///< the walk animation stops where it is
        EndFaceLeftDown = 1,   ///< frame 0
        EndFaceLeftUp = 2,     ///< frame 50
        EndFaceRightDown = 3,  ///< frame 100
        EndFaceRightUp = 4,    ///< frame 150
    };

    /// The girl; null when her layout does not load.
    static MapPlayerNode* create(bool visibleAfterWalk, float speed);
    /// The nurse; null when her layout does not load.
    static MapPlayerNode* createNurse(bool visibleAfterWalk, float speed);

    virtual bool init(bool visibleAfterWalk, float speed);
    virtual bool initNurse(bool visibleAfterWalk, float speed);
    virtual MapPlayerNodeDelegate* getDelegate() const { return _delegate; }
    virtual void setDelegate(MapPlayerNodeDelegate* delegate) { _delegate = delegate; }

    /// Walks from path index `from` to `to` segment by segment, then rests in `direction` and reports
    /// `to`. An index outside the path refuses the walk (log line, no report).
    void moveFromTo(int from, int to, EndFaceDirection direction);
    /// Takes the resting pose and reports `index` to the delegate.
    void setStopDirection(EndFaceDirection direction, int index);

    /// Seconds one segment from `p` to `q` takes at `speed` (100 x sizeScale points a second at 200).
    static float segmentSeconds(const engine::Vec2& p, const engine::Vec2& q, float speed);
    /// The walk animation of a segment from `p` to `q`: "LeftDown", "LeftUp", "RightDown" or "RightUp"
    /// (equal x walks right, equal y walks up).
    static const char* walkAnimation(const engine::Vec2& p, const engine::Vec2& q);

    engine::Node* getFigure() const { return _figure; }
    engine::layout::Timeline* getTimeline() const { return _timeline; }
    bool getVisibleAfterWalk() const { return _visibleAfterWalk; }
    float getSpeed() const { return _speed; }

    /// The road, filled by the owner before walking.
    std::vector<engine::Vec2> path;

protected:
    MapPlayerNode() = default;
    ~MapPlayerNode() override;
    static MapPlayerNode* make(bool (MapPlayerNode::*initialise)(bool, float), bool visibleAfterWalk, float speed);
    bool initWithLayout(const char* layout, bool visibleAfterWalk, float speed);

    MapPlayerNodeDelegate* _delegate = nullptr;   // not owned
    engine::layout::Timeline* _timeline = nullptr;  // retained; runs on the figure
    engine::Node* _figure = nullptr;                // child
    bool _visibleAfterWalk = false;
    float _speed = 0;
};
