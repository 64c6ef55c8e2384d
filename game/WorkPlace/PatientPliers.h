#pragma once
// The two pliers that a patient's face wears (the nose pliers of the front face, the ear pliers of the
// side face), each a plier sprite with its corner piece: "plierOne" / "plierOneCorner" and "plierTwo" /
// "plierTwoCorner" of the face's tree.
#include <string>

namespace engine {
class Node;
class Sprite;
}  // namespace engine

struct PatientPliers {
    engine::Sprite* one = nullptr;
    engine::Sprite* oneCorner = nullptr;
    engine::Sprite* two = nullptr;
    engine::Sprite* twoCorner = nullptr;

    /// Finds the four sprites in `face`'s tree (those missing stay null).
    void find(engine::Node* face);
    /// Plier 1 or 2 shows `plier` and its corner piece `corner`, only when both names are given; any other
    /// plier number changes nothing.
    void setTexture(int which, const std::string& plier, const std::string& corner) const;
};
