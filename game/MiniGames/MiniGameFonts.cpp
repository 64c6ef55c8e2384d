/*
 * Maps a font family name to its file by exact, case-sensitive comparison; null counts as unknown.
 */
#include "MiniGames/MiniGameFonts.h"

#include <cstring>

std::string getFont(const char* name) {
    if (!name) return {};
    if (std::strcmp(name, "LHF Bell Boy") == 0) return "LHF_Bell_Boy.ttf";
    if (std::strcmp(name, "Impact") == 0) return "Impact.ttf";
    if (std::strcmp(name, "MicrosoftNewTaiLue-Bold") == 0) return "NTAILUB.TTF";
    return {};
}
