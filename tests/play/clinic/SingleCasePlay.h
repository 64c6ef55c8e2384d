#pragma once
// Playing the clinic's cases in one scene through the driver: the scene opened on its own (no scene of the
// game opens it), the small games it pushes won (or left) through their own screens, and its end.
#include <string>

#include "EyeGamesPlay.h"
#include "UICommon/DisplayUILayer.h"

class SingleCasePlay : public EyeGamesPlay {
protected:
    /// The result layer's buttons answer this long after it shows.
    static constexpr double kResultLock = 1.6;

    void SetUp() override {
        data()->setEnterFromHandBook(false);
        platform::analytics::AnalyticsRecord::instance().clear();
        start();
    }
    void TearDown() override {
        EyeGamesPlay::TearDown();
        data()->setEnterFromHandBook(false);
        PEShapeCache::destroyInstance();
    }
    /// Opens the scene `T::scene()` and waits for its opening ("enter") and the first tool's pulse.
    template <class T>
    T* openCase() {
        showScene(T::scene());
        T* work = top<T>();
        EXPECT_NE(work, nullptr);
        driver->advance(0.5 + 0.6 + 0.05);
        return work;
    }
    /// A tool dragged onto its target, then the time its step takes.
    void useTool(const std::string& tool, const std::string& target, double seconds) {
        ASSERT_TRUE(driver->drag(tool, target, 0.25)) << tool;
        driver->advance(seconds);
    }
    /// Whether the result layer shows.
    bool resultShown() {
        engine::Node* result = driver->findIncludingHidden("DisplayUILayer");
        return result && result->isVisible() && driver->find("Button_next");
    }
};
