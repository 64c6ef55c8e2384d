#pragma once
// The nose x-ray: on the x-ray picture the player drags five bone pieces from the tray ("plat", "tool1"
// to "tool5") into their places ("bone1" to "bone5"), then spreads glue with "toolGlue" over five spots
// ("glue1" to "glue5"). At the fifth spot the opener hears NoseXRayComplete() and the game pops 1 s later.
#include <vector>

#include "GamePlay/ToolGameTraits.h"

class NoseXRayScene : public ToolGame<NoseXRaySceneDelegate, &NoseXRaySceneDelegate::NoseXRayComplete> {
public:
    static constexpr const char* kName = "NoseXRayScene";
    static constexpr int kBones = 5;
    static constexpr int kGlueSpots = 5;
    /// Stages.
    static constexpr int kPlaceBones = 0, kGlue = 1;

    ENGINE_CREATE_FUNC(NoseXRayScene)
    static engine::Scene* scene();

    void onFirstEnter() override;
    void toolMatch(int no) override;
    void pickTool(int no) override;
    void toolMove(int no) override;
    void resetTool(int no, float duration) override;
    void showMoveGuide() override;

    /// The tools, once the entry animation has ended.
    void initTools();

    int getStage() const { return _stage; }
    int getBonesLeft() const { return _bonesLeft; }
    int getGlueLeft() const { return _glueLeft; }
    const std::vector<DragToRectTool*>& getBoneTools() const { return _boneTools; }
    DragToRectTool* getGlueTool() const { return _glueTool; }

protected:
    NoseXRayScene() = default;

private:
    void placeBone(int i);
    void glued();

    std::vector<DragToRectTool*> _boneTools;  // in the layout
    std::vector<bool> _placed;
    int _bonesLeft = kBones;
    std::vector<engine::Node*> _glueSpots;    // in the layout
    std::vector<bool> _glued;
    int _glueLeft = kGlueSpots;
    DragToRectTool* _glueTool = nullptr;      // in the layout
    int _stage = kPlaceBones;
};
