#pragma once
// The x-ray: one wound ("hurt" in "hurtRect") treated with two tools of the tray "plat" that unlock one
// after the other: the glue "jiaoshui" (tool 1), then the plaster "jiaobu" (tool 2); a locked tool is
// black and takes no touches. After the plaster the opener hears XRayComplete() and the game pops 1 s later.
#include <map>
#include <string>

#include "GamePlay/ToolGameTraits.h"

class XRayScene : public ToolGame<XRaySceneDelegate, &XRaySceneDelegate::XRayComplete> {
public:
    static constexpr const char* kName = "XRayScene";
    static constexpr const char* kGlue = "jiaoshui";
    static constexpr const char* kPlaster = "jiaobu";

    ENGINE_CREATE_FUNC(XRayScene)
    static engine::Scene* scene();

    void onFirstEnter() override;
    void toolMatch(int no) override;
    void pickTool(int no) override;
    void resetTool(int no, float duration) override;
    void showMoveGuide() override;

    /// The tools, once the entry animation has ended.
    void initTools();
    /// The next tool opens: it grows and shrinks, sparkles, shows its colours and takes touches.
    void unlockNextTool();
    /// The tray's tools in black.
    void initToolColor();

    int getToolStep() const { return _step; }
    DragToRectTool* getTool(const std::string& name) const;

protected:
    XRayScene() = default;

private:
    static const char* toolOfStep(int step);

    std::map<std::string, DragToRectTool*> _tools;  // in the layout
    int _step = 0;
};
