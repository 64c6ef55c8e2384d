// After each render test the picture caches are empty again, so a later test that uses the same names
// reads its own files.
#include <gtest/gtest.h>

#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"

namespace {

struct RenderTestReset : testing::EmptyTestEventListener {
    void OnTestEnd(const testing::TestInfo&) override {
        engine::SpriteFrameCache::destroyInstance();
        engine::TextureCache::destroyInstance();
    }
};

const bool kRegistered = [] {
    testing::UnitTest::GetInstance()->listeners().Append(new RenderTestReset);
    return true;
}();

}  // namespace
