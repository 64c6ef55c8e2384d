// Linked into every test binary above the engine (game, play, driver, tools): after each test no scene is
// left on the director and the window is the one it starts with, so the next test in the same process,
// in whatever order, starts from an empty stage, and the file search (resource root and search paths) is
// the one the process started with, so a test that put a pack on the paths does not lend it to the next
// (a test that needs a pack puts it there itself). The game's overlay and the services built on it live for
// the whole process, as in the app; the fixtures that use them clear what they put there.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "engine/core/FileUtils.h"

namespace {

struct SceneTestReset : testing::EmptyTestEventListener {
    void OnTestProgramStart(const testing::UnitTest&) override {
        engine::FileUtils* files = engine::FileUtils::getInstance();
        _root = files->getDefaultResourceRootPath();
        _paths = files->getSearchPaths();
    }
    void OnTestEnd(const testing::TestInfo&) override {
        ndtest::resetStage();
        engine::FileUtils* files = engine::FileUtils::getInstance();
        if (files->getDefaultResourceRootPath() != _root) files->setDefaultResourceRootPath(_root);
        if (files->getSearchPaths() != _paths) files->setSearchPaths(_paths);
    }
    std::string _root;
    std::vector<std::string> _paths;
};

const bool kRegistered = [] {
    testing::UnitTest::GetInstance()->listeners().Append(new SceneTestReset);
    return true;
}();

}  // namespace
