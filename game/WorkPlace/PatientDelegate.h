#pragma once
// How a lying patient of the treatment scenes talks to its scene. The seated patients hold one but never
// call it.
class PatientDelegate {
public:
    virtual ~PatientDelegate() = default;
    virtual void cover() {}
    virtual void hideGuide() {}
};
