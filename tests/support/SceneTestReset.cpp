// Linked into every test binary above the engine (game, play, driver, tools): after each test no scene is
// left on the director and the window is the one it starts with, so the next test in the same process,
// in whatever order, starts from an empty stage. The game's overlay and the services built on it live for
// the whole process, as in the app; the fixtures that use them clear what they put there.
#include <gtest/gtest.h>

#include "TestSupport.h"

namespace {

struct SceneTestReset : testing::EmptyTestEventListener {
    void OnTestEnd(const testing::TestInfo&) override { ndtest::resetStage(); }
};

const bool kRegistered = [] {
    testing::UnitTest::GetInstance()->listeners().Append(new SceneTestReset);
    return true;
}();

}  // namespace
