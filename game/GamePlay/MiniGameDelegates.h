#pragma once
// What a scene that opens the small games needs to know of them: the delegate interface each game reports
// through, and the opener (minigame::openMiniGame, defined with the games' frame in MiniGameProtocol.h,
// which a scene's source includes through the game it opens). Headers of opening scenes include only this
// one, so that they sit beside the arcade's headers anywhere.

// ---- what each game tells the scene that opened it ----

class BowelMazeGameSceneDelegate {
public:
    virtual ~BowelMazeGameSceneDelegate() = default;
    virtual void bowelMazeComplete() = 0;
    virtual void bowelMazeSkip() = 0;
};

class NoseMazeGameSceneDelegate {
public:
    virtual ~NoseMazeGameSceneDelegate() = default;
    virtual void noseMazeComplete() = 0;
    virtual void noseMazeSkip() = 0;
};

class CureThroatSceneDelegate {
public:
    virtual ~CureThroatSceneDelegate() = default;
    virtual void CureThroatComplete() = 0;
};

class EyesFocusSceneDelegate {
public:
    virtual ~EyesFocusSceneDelegate() = default;
    virtual void EyesFocusComplete() = 0;
    virtual void EyesFocusSkip() = 0;
};

class MakeMedicineSceneDelegate {
public:
    virtual ~MakeMedicineSceneDelegate() = default;
    virtual void makeMedicineComplete() = 0;
    virtual void makeMedicineSkip() = 0;
};

class MouthLaserSceneDelegate {
public:
    virtual ~MouthLaserSceneDelegate() = default;
    virtual void MouthLaserComplete() = 0;
};

class NoseLaserSceneDelegate {
public:
    virtual ~NoseLaserSceneDelegate() = default;
    virtual void NoseLaserComplete() = 0;
};

class NoseSuckerSceneDelegate {
public:
    virtual ~NoseSuckerSceneDelegate() = default;
    virtual void noseSuckerComplete() = 0;
    virtual void noseSuckerSkip() {}
};

class NoseXRaySceneDelegate {
public:
    virtual ~NoseXRaySceneDelegate() = default;
    virtual void NoseXRayComplete() = 0;
    virtual void NoseXRaySkip() = 0;
};

class XRaySceneDelegate {
public:
    virtual ~XRaySceneDelegate() = default;
    virtual void XRayComplete() = 0;
    virtual void XRaySkip() = 0;
};

class LinkWireSceneDelegate {
public:
    virtual ~LinkWireSceneDelegate() = default;
    virtual void LinkWireComplete() = 0;
};

class EarPuzzleGameSceneDelegate {
public:
    virtual ~EarPuzzleGameSceneDelegate() = default;
    virtual void earPuzzleGameSceneComplete() = 0;
    virtual void earPuzzleGameSceneSkip() = 0;
};

namespace minigame {
template <class Game, class Delegate>
Game* openMiniGame(Delegate* opener);
}  // namespace minigame
