// These tests run without a frame loop: the autorelease pool is drained after every test, as
// the end of a frame would.
#include <gtest/gtest.h>

#include "engine/core/Ref.h"

namespace {

struct DrainPool : testing::EmptyTestEventListener {
    void OnTestEnd(const testing::TestInfo&) override { engine::AutoreleasePool::current().clear(); }
};

const bool kRegistered = [] {
    testing::UnitTest::GetInstance()->listeners().Append(new DrainPool);
    return true;
}();

}  // namespace
