/*
 * Checks the text table behind the game's translations: which file is read for a device language,
 * how its quoted entries are scanned, and what a lookup gives when nothing fits. Most tests write
 * small tables to a folder of their own, set the device language, reset the shared languages
 * object and then look keys up. The reset has to come after the files and the language are in
 * place, because the object keeps its table between calls. The scanner is also called directly on
 * strings, and the last test reads the real asset tables.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "Framework/LXLanguages.h"
#include "TestSupport.h"
#include "engine/core/Device.h"
#include "engine/core/FileUtils.h"

namespace {

using Files = std::map<std::string, std::string>;

// Puts `files` into a folder of the test's own and makes it the only place files are found.
void useFiles(const std::string& folder, const Files& files) {
    const auto dir = ndtest::testFolder() / folder;
    std::filesystem::create_directories(dir);
    // Binary mode keeps the bytes as given, which the cases with a byte-order mark or UTF-16 text
    // depend on.
    for (const auto& [name, text] : files) std::ofstream(dir / name, std::ios::binary) << text;
    // Replaces the earlier search paths, so a table written by another case cannot be found and
    // hide a missing file.
    engine::FileUtils::getInstance()->setSearchPaths({dir.string() + "/"});
    engine::FileUtils::getInstance()->setDefaultResourceRootPath(dir.string() + "/");
}

// One lookup: the files present, the device's locale, the key and the text it must give. Where no
// translation applies, the expected text is the key itself.
struct Case {
    const char* what;
    const char* locale;
    Files files;
    const char* key;
    const char* expected;
};

// The value differs from the key, so a result read from en.txt can be told apart from a key that
// merely came back.
const std::string kEnglish = "\"OK\" = \"OK (en)\";\n";

}  // namespace

TEST(LXLanguages, ReadsTheTableOfTheDeviceLanguage) {
    // Fallback happens at two levels: a missing, empty or refused table gives way to en.txt, and a
    // key without a usable value gives itself. The UTF-16 table passes its length of 20 bytes
    // because it contains zero bytes, at the first of which a plain literal would end.
    const std::vector<Case> cases = {
        {"an entry translates its key", "fr", {{"en.txt", "\"OK\" = \"Bien\";\n"}}, "OK", "Bien"},
        {"a key the table lacks comes back", "fr", {{"en.txt", "\"OK\" = \"Bien\";\n"}}, "Cancel", "Cancel"},
        {"a Korean device reads en.txt", "ko", {{"en.txt", kEnglish}, {"jp.txt", "\"OK\" = \"jp\";"},
                                                  {"zh.txt", "\"OK\" = \"zh\";"}}, "OK", "OK (en)"},
        {"a Japanese device reads jp.txt", "ja", {{"en.txt", kEnglish}, {"jp.txt", "\"OK\" = \"jp\";"}}, "OK", "jp"},
        {"a Chinese device reads zh.txt", "zh_CN", {{"en.txt", kEnglish}, {"zh.txt", "\"OK\" = \"zh\";"}}, "OK", "zh"},
        {"a Japanese device without jp.txt falls back to en.txt", "ja", {{"en.txt", kEnglish}}, "OK", "OK (en)"},
        {"an empty jp.txt falls back to en.txt", "ja", {{"en.txt", kEnglish}, {"jp.txt", ""}}, "OK", "OK (en)"},
        {"no table at all: keys come back", "ja", {}, "OK", "OK"},
        {"an empty value leaves the key untranslated", "en", {{"en.txt", "\"OK\" = \"\";\n"}}, "OK", "OK"},
        {"the later of two entries wins", "en", {{"en.txt", "\"OK\" = \"one\";\n\"OK\" = \"two\";\n"}}, "OK", "two"},
        {"text between entries is skipped", "en", {{"en.txt", "// texts\n\n  /* menu */ \"OK\"=\"Bien\";  \n"}}, "OK", "Bien"},
        {"any separator without quotes or semicolons", "en", {{"en.txt", "\"OK\" -> \"Bien\";"}}, "OK", "Bien"},
        {"the last entry may lack its semicolon", "en", {{"en.txt", "\"A\" = \"a\";\n\"OK\" = \"Bien\""}}, "OK", "Bien"},
        {"an entry without a separator has no value", "en", {{"en.txt", "\"OK\"\"Bien\";"}}, "OK", "OK"},
        {"a malformed entry does not spoil the next", "en", {{"en.txt", "\"Cancel\";\n\"OK\" = \"Bien\";"}}, "OK", "Bien"},
        {"keys keep their spaces", "en", {{"en.txt", "\"Save and share\" = \"Sauver\";"}}, "Save and share", "Sauver"},
        {"values keep UTF-8 text", "ja", {{"jp.txt", "\"Album\" = \"アルバム\";"}}, "Album", "アルバム"},
        {"a UTF-8 byte-order mark is skipped", "en", {{"en.txt", "\xEF\xBB\xBF\"OK\" = \"Bien\";"}}, "OK", "Bien"},
        {"a UTF-16 table is refused and en.txt stands in", "ja",
         {{"en.txt", kEnglish}, {"jp.txt", std::string("\xFF\xFE\"\0O\0K\0\"\0=\0\"\0x\0\"\0;\0", 20)}}, "OK",
         "OK (en)"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new folder for each case, so that files from the case before do not linger.
        useFiles("case" + std::to_string(n++), c.files);
        engine::Device::setCurrentLanguageCode(c.locale);
        LXLanguages* languages = LXLanguages::curLanguages();
        languages->resetLanguage();
        EXPECT_EQ(languages->valueForString(c.key), c.expected);
    }
}

TEST(LXLanguages, TheLanguageTypeIsTheGamesNumber) {
    useFiles("types", {{"en.txt", "\"OK\" = \"OK\";"}});
    // Korean keeps its own number, 8, although its texts come from en.txt: the type follows the
    // device, not the table that was read.
    const std::vector<std::pair<const char*, int>> types{{"en", 0}, {"zh", 1}, {"ko", 8}, {"ja", 9}};
    for (const auto& [locale, type] : types) {
        SCOPED_TRACE(locale);
        engine::Device::setCurrentLanguageCode(locale);
        LXLanguages::curLanguages()->resetLanguage();
        EXPECT_EQ(LXLanguages::curLanguages()->getLanguageType(), type);
    }
    // The language code is shared by the whole process, so it is set back for the tests that
    // follow.
    engine::Device::setCurrentLanguageCode("en");
}

TEST(LXLanguages, ReadsEntriesOfAnyLength) {
    const std::string longValue(50000, 'x');
    // The short entry after the long one shows that the scan goes on at the right place once 50000
    // characters have been read.
    useFiles("long", {{"en.txt", "\"Long\" = \"" + longValue + "\";\n\"OK\" = \"Bien\";\n"}});
    engine::Device::setCurrentLanguageCode("en");
    LXLanguages::curLanguages()->resetLanguage();
    EXPECT_EQ(LXLanguages::curLanguages()->valueForString("Long"), longValue);
    EXPECT_EQ(LXLanguages::curLanguages()->valueForString("OK"), "Bien");
}

TEST(LXLanguages, LeavesOutMalformedEntriesWithALogLine) {
    std::map<std::string, std::string> table;
    // Has to exist before the scan, so that the lines logged during it are captured.
    ndtest::LogCapture log;
    const int taken =
        LXLanguages::scanTable("\"A\" = \"a\";\n\"B\" = \"\";\n\"C\";\n\"D\" = \"d\";\n", table, "test.txt");
    // Counts the entries taken, not those met: A and D are taken, B has an empty value and C has
    // none. The log numbers entries from 1 and includes the malformed ones, so B is entry 2 and C
    // is entry 3.
    EXPECT_EQ(taken, 2);
    EXPECT_EQ(table, (std::map<std::string, std::string>{{"A", "a"}, {"D", "d"}}));
    EXPECT_TRUE(log.contains("test.txt: entry 2"));
    EXPECT_TRUE(log.contains("test.txt: entry 3"));
    EXPECT_FALSE(log.contains("entry 1"));
}

TEST(LXLanguages, ScansAnyTextWithoutFault) {
    // Stray quotes and semicolons anywhere: the scan ends, taking what forms whole entries.
    const std::vector<std::string> texts = {"\"", "\";", ";;;\"\"\"", "\"a\"b\"", "\"a\"b\"c\"d\"e\";", "\"\"\"\";\"\""};
    for (const std::string& text : texts) {
        std::map<std::string, std::string> table;
        LXLanguages::scanTable(text, table, "odd.txt");
        // None of these texts holds more than one whole entry, so a larger table would mean that
        // stray quotes had been paired up wrongly.
        EXPECT_LE(table.size(), 1u) << text;
    }
    std::map<std::string, std::string> table;
    LXLanguages::scanTable("\"a\"b\"c\"d\"e\";", table, "odd.txt");
    // The key is a, the b between the quotes is the separator and c is the value; what follows, up
    // to the semicolon, is dropped.
    EXPECT_EQ(table["a"], "c");
}

TEST(LXLanguages, AMissingKeyIsRememberedWithoutText) {
    useFiles("remember", {{"en.txt", "\"OK\" = \"Bien\";"}});
    engine::Device::setCurrentLanguageCode("en");
    LXLanguages* languages = LXLanguages::curLanguages();
    languages->resetLanguage();
    EXPECT_EQ(languages->valueForString("Other"), "Other");
    // A lookup that finds nothing still adds its key to the table, so the table's size can grow
    // through reading alone.
    EXPECT_EQ(languages->getTable().count("Other"), 1u);
    EXPECT_EQ(languages->valueForFile("Images/a.png"), std::string("Images/a.png"));
}

TEST(LXLanguages, TheAssetPackHasATableForEachLanguage) {
    // From here on the tables come from the source tree's assets, so this test depends on their
    // wording.
    engine::FileUtils::getInstance()->setSearchPaths({ND_SOURCE_DIR "/assets/"});
    const std::vector<std::pair<const char*, const char*>> expected = {
        {"en", "Save and share"}, {"ko", "Save and share"}, {"ja", "ほぞんとシェア"}, {"zh", "保存和分享"}};
    // Declared outside the loop, so the check at the end covers the loading of all four languages.
    ndtest::LogCapture log;
    for (const auto& [locale, text] : expected) {
        SCOPED_TRACE(locale);
        engine::Device::setCurrentLanguageCode(locale);
        LXLanguages::curLanguages()->resetLanguage();
        EXPECT_EQ(LXLanguages::curLanguages()->valueForString("Save and share"), text);
        // In English and Korean the expected text equals the key and would come back even without
        // a table; the size is what shows that one was loaded.
        EXPECT_GE(LXLanguages::curLanguages()->getTable().size(), 12u);
    }
    EXPECT_FALSE(log.contains("left out"));
}
