#include "Framework/LXLanguages.h"

#include <vector>

#include "engine/core/Device.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"

LXLanguages* LXLanguages::curLanguages() {
    static LXLanguages* instance = [] {
        auto* languages = new LXLanguages();
        languages->initCurLanguage();
        return languages;
    }();
    return instance;
}

std::string LXLanguages::valueForString(const char* key) {
    if (!key) {
        engine::log("languages: a text was asked for without a key");
        return {};
    }
    // A key the table lacks is remembered with no text, as the lookup of a missing key does.
    const std::string& text = _table[key];
    return text.empty() ? std::string(key) : text;
}

void LXLanguages::resetLanguage() {
    _table.clear();
    initCurLanguage();
}

const char* LXLanguages::fileForLanguage(engine::Language language) {
    switch (language) {
        case engine::Language::Chinese: return "zh.txt";
        case engine::Language::Japanese: return "jp.txt";
        default: return "en.txt";
    }
}

int LXLanguages::languageTypeFor(engine::Language language) {
    // The game's numbers: 0 English, 1 Chinese, 8 Korean, 9 Japanese; the rest as the engine numbers them.
    switch (language) {
        case engine::Language::Japanese: return kJapanese;
        case engine::Language::Korean: return kKorean;
        default: return static_cast<int>(language);
    }
}

void LXLanguages::initCurLanguage() {
    const engine::Language language = engine::Device::getCurrentLanguage();
    _languageType = languageTypeFor(language);

    engine::FileUtils* files = engine::FileUtils::getInstance();
    std::string file = fileForLanguage(language);
    // A table saved as UTF-16 (by some editors' "Unicode" choice) would read as keys full of zero bytes:
    // it is refused by name, as a missing table.
    auto read = [&](const std::string& name) {
        std::string t = files->isFileExist(name) ? files->getStringFromFile(name) : std::string();
        if (t.compare(0, 2, "\xFF\xFE") == 0 || t.compare(0, 2, "\xFE\xFF") == 0) {
            engine::log("languages: %s is UTF-16 text, which is not read (save it as UTF-8)", name.c_str());
            t.clear();
        }
        return t;
    };
    std::string text = read(file);
    if (text.empty() && file != "en.txt") {
        engine::log("languages: no text in %s; reading en.txt", file.c_str());
        file = "en.txt";
        text = read(file);
    }
    if (text.empty()) {
        engine::log("languages: no language table (%s); texts stay untranslated", file.c_str());
        return;
    }
    scanTable(text, _table, file);
}

int LXLanguages::scanTable(const std::string& text, std::map<std::string, std::string>& table,
                           const std::string& source) {
    int taken = 0;
    int entry = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t open = text.find('"', pos);
        if (open == std::string::npos) break;
        size_t end = text.find(';', open + 1);
        if (end == std::string::npos) end = text.size();
        const size_t bodyStart = open + 1;
        pos = end + 1;
        if (end == bodyStart) continue;  // a quote straight before a semicolon holds nothing
        ++entry;

        // The entry's pieces between double quotes, empty ones skipped: key, separator, value.
        std::vector<std::string> pieces;
        size_t at = bodyStart;
        while (at < end && pieces.size() < 3) {
            size_t quote = text.find('"', at);
            if (quote == std::string::npos || quote > end) quote = end;
            if (quote > at) pieces.emplace_back(text, at, quote - at);
            at = quote + 1;
        }
        if (pieces.size() < 3) {
            const std::string start = text.substr(open, std::min<size_t>(end - open, 40));
            engine::log("languages: %s: entry %d (%s%s) has no value; left out", source.c_str(), entry,
                        start.c_str(), end - open > 40 ? "..." : "");
            continue;
        }
        table[pieces[0]] = pieces[2];
        ++taken;
    }
    return taken;
}
