// Linked into every test binary above the engine (game, play, driver, tools): after each test no scene is
// left on the director and the window is the one it starts with, so the next test in the same process,
// in whatever order, starts from an empty stage, and the file search (resource root and search paths) is
// the one the process started with, so a test that put a pack on the paths does not lend it to the next
// (a test that needs a pack puts it there itself). The game's overlay and the services built on it live for
// the whole process, as in the app; the fixtures that use them clear what they put there.
// A suite that reads the built asset pack keeps the pictures of the pack decoded for the process: the game
// drops its unused textures at every scene it builds, and decoding the same files again in every test was
// most of such a suite's time. Each test still gets new textures, copied from the kept pixels of files that
// are checked to be unchanged; the pictures a test writes itself (in its own folder) are decoded as read.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "engine/core/FileUtils.h"
#ifdef ND_ASSET_ROOT
#include "engine/render/TextureCache.h"
#endif

namespace {

struct SceneTestReset : testing::EmptyTestEventListener {
    void OnTestProgramStart(const testing::UnitTest&) override {
        engine::FileUtils* files = engine::FileUtils::getInstance();
        _root = files->getDefaultResourceRootPath();
        _paths = files->getSearchPaths();
        // The stores, photos and pictures the tests write are thrown away: still written atomically, but
        // without waiting for the disk (on a shared machine the waits were most of a suite's time).
        engine::FileUtils::setDurableWrites(false);
#ifdef ND_ASSET_ROOT
        engine::TextureCache::keepDecodedPicturesUnder({std::string(ND_ASSET_ROOT) + "/"});
#endif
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
