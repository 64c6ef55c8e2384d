#pragma once
// The result layers of the rest places' activities: the dress-up room, the makeup room and the photo
// studio each end on one, placed in the activity's layout ("DisplayUILayer", or "PhotoDisplayUILayer" in
// the studio). They show as every result layer does (DisplayUILayer, with "DisplayAct" of their own
// layout, next locked for the first 1.5 s); next writes the activity's progress into the game state and
// leaves, restart opens the activity again. Opened from the collection book, next goes back to the book
// and changes nothing. The share button ("Button_post") is the activity's to wire.
#include <string>

#include "UICommon/DisplayUILayer.h"

namespace engine {
class Scene;
}

class ActivityDisplayUILayer : public DisplayUILayer {
public:
    engine::layout::ClickCallback onLocateClickCallback(const std::string& name) override;

    void nextCallback(engine::Ref* sender);
    void restartCallback(engine::Ref* sender);

protected:
    ActivityDisplayUILayer() = default;
    bool locksRestart() const override { return false; }
    /// The collection book's entry of the activity.
    virtual const char* bookTitle() const = 0;
    virtual engine::Scene* restartScene() const = 0;
    /// The progress of a finished activity and where it leads (not from the book).
    virtual void advance() = 0;
    /// What next does after either way out.
    virtual void afterNext() {}
};

class DressupDisplayUILayer : public ActivityDisplayUILayer {
public:
    static constexpr const char* kLayout = "Ccs/RestPlace/Dressup/DressupDisplayUILayer.csb";
    ENGINE_CREATE_FUNC(DressupDisplayUILayer)

protected:
    DressupDisplayUILayer() = default;
    const char* displayActLayout() const override { return kLayout; }
    const char* bookTitle() const override { return "Dress up"; }
    engine::Scene* restartScene() const override;
    /// The shop's last room is done: its sub-level and the main level rise, back to the town map.
    void advance() override;
};

class MakeupDisplayUILayer : public ActivityDisplayUILayer {
public:
    static constexpr const char* kLayout = "Ccs/RestPlace/Makeup/MakeupDisplayUILayer.csb";
    ENGINE_CREATE_FUNC(MakeupDisplayUILayer)

protected:
    MakeupDisplayUILayer() = default;
    const char* displayActLayout() const override { return kLayout; }
    const char* bookTitle() const override { return "Makeup"; }
    engine::Scene* restartScene() const override;
    /// The shop's first room is done: its sub-level rises with the arcade game announced, back to the
    /// scene the shop registered (the room stays when none is).
    void advance() override;
};

class PhotoDisplayUILayer : public ActivityDisplayUILayer {
public:
    static constexpr const char* kLayout = "Ccs/RestPlace/PhotoStudio/PhotoDisplayUILayer.csb";
    ENGINE_CREATE_FUNC(PhotoDisplayUILayer)

protected:
    PhotoDisplayUILayer() = default;
    const char* displayActLayout() const override { return kLayout; }
    const char* bookTitle() const override { return "Photo Shot"; }
    engine::Scene* restartScene() const override;
    /// The photo studio is done: back to the town map, the main level raised.
    void advance() override;
    /// The mission is reported completed, from the book too.
    void afterNext() override;
};
