#pragma once
// The way through each physics maze: where the finger goes through its corridor, from the ball's start to
// over its goal, and how it holds the ball and moves it there.
#include <vector>

#include "host/driver/Driver.h"

namespace mazepaths {

inline const std::vector<engine::Vec2> kBowelPath = {{50, 137}, {270, 137}, {270, 284}, {50, 284}, {50, 430}, {260, 430}};
inline const std::vector<engine::Vec2> kNosePath = {{270, 137}, {50, 137}, {50, 284}, {270, 284}, {270, 430}, {60, 430}};

/// Holds the ball, waits for its lift, then moves the finger along `path` a few points a frame.
inline void dragAlong(host::Driver& driver, const std::vector<engine::Vec2>& path) {
    driver.touchDown(path.front());
    driver.advance(0.3);
    for (size_t i = 1; i < path.size(); ++i) {
        const engine::Vec2 from = path[i - 1], to = path[i];
        const int steps = static_cast<int>((to - from).length() / 3) + 1;
        for (int s = 1; s <= steps; ++s) {
            driver.touchMove(from + (to - from) * (static_cast<float>(s) / steps));
            driver.step();
        }
    }
}

}  // namespace mazepaths
