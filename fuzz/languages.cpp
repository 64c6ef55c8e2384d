// Feeds arbitrary bytes to the language-table reader: every entry taken has a key and a value without
// quotes or semicolons, the table holds no more entries than were taken, and nothing crashes.
// Seeds: fuzz/corpus/languages.
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>

#include "FuzzSupport.h"
#include "Framework/LXLanguages.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quietLog();
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::map<std::string, std::string> table;
    const int taken = LXLanguages::scanTable(text, table, "fuzz");
    if (taken < 0 || table.size() > static_cast<size_t>(taken)) std::abort();
    for (const auto& [key, value] : table)
        if (key.find_first_of("\";") != std::string::npos || value.find_first_of("\";") != std::string::npos)
            std::abort();
    return 0;
}
