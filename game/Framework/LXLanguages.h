#pragma once
// The translated texts of the device's language: one table, read once from "zh.txt" (Chinese),
// "jp.txt" (Japanese) or "en.txt" (every other language), with "en.txt" standing in when the
// language's own file is missing or empty.
//
// A table is text, one entry a line:
//
//     "Save and share" = "Enregistrer et partager";
//
// a double-quoted key, a separator (any text without double quotes or semicolons, an equals sign by
// custom), a double-quoted value and a semicolon. Whatever lies between entries (line breaks, comment
// text without double quotes) is skipped. Keys and values hold neither double quotes nor semicolons.
// An entry without a value (an empty one included) is left out with a log line, so its key shows
// untranslated; a later entry for the same key wins. Entries may be of any length. The text is UTF-8
// (a byte-order mark lies before the first entry and is skipped); a table in UTF-16 is refused with a
// log line and counts as missing.
#include <map>
#include <string>

namespace engine {
enum class Language;
}

class LXLanguages {
public:
    /// The one table; the first call reads it.
    static LXLanguages* curLanguages();

    virtual ~LXLanguages() = default;

    /// The text for `key`, or `key` itself when the table has no (non-empty) text for it.
    std::string valueForString(const char* key);
    /// The device language the table was read for (the engine's language number).
    static constexpr int kEnglish = 0, kChinese = 1, kKorean = 8, kJapanese = 9;

    int getLanguageType() const { return _languageType; }
    /// Empties the table and reads it again for the device's language now.
    void resetLanguage();
    /// File names are not translated: `name` as it is.
    const char* valueForFile(const char* name) const { return name; }
    /// Reads the table of the device's current language (see above).
    void initCurLanguage();

    /// The file a language reads its table from.
    static const char* fileForLanguage(engine::Language language);
    /// The language type the game uses for a device language.
    static int languageTypeFor(engine::Language language);
    /// Puts the entries of a table's text into `table` (later entries win). `source` names the text
    /// in log lines. Answers how many entries were taken.
    static int scanTable(const std::string& text, std::map<std::string, std::string>& table,
                         const std::string& source);

    /// The table as read (for diagnostics and tests).
    const std::map<std::string, std::string>& getTable() const { return _table; }

protected:
    LXLanguages() = default;

private:
    int _languageType = 0;
    std::map<std::string, std::string> _table;
};
