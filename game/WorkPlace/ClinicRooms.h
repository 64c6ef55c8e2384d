#pragma once
// The first scene of each room of the clinic floor, by room number: 0 the dressing room, 1 the woman's
// check-in, 2 the man's, 3 the old woman's, 4 the old man's, 5 the pharmacy. The rooms' classes stand on
// the clinic frame, whose mini-game protocol shares a name with the arcade's tables; code that speaks to
// the arcade too (the clinic floor, the start scene's book registry) opens the rooms through here.
#include "App/SceneFactory.h"

namespace clinicrooms {

constexpr int kRooms = 6;

/// The factory of room `room`'s first scene; empty outside 0..5.
sceneFactory roomFactory(int room);

}  // namespace clinicrooms
