#pragma once
// An endless horizontal scroll of two copies of a background placed side by side.
namespace engine {
class Node;
}

namespace qp {

class QPAutoRollBackground {
public:
    /// Puts `first` at x = 0 and `second` (at first's scale) right after it, then moves both left by
    /// `speed` points a second (every 0.02 s, keyed "rolling" on `first`); a copy that has left the
    /// window on the left comes back behind the other.
    static void setBackgroundRoll(engine::Node* first, engine::Node* second, float speed);
};

}  // namespace qp
