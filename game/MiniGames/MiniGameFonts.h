#pragma once
// The arcade's fonts by family name: "LHF Bell Boy" -> "LHF_Bell_Boy.ttf", "Impact" -> "Impact.ttf",
// "MicrosoftNewTaiLue-Bold" -> "NTAILUB.TTF"; any other name (or none) gives "".
#include <string>

std::string getFont(const char* name);
