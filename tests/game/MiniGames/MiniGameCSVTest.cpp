/*
 * Writes small tables to the test folder and reads them back through the CSV parser, since it
 * takes a path and not a text. Parsed rows are flattened into plain string maps and compared
 * whole, so row order counts but column order does not. The remaining tests look at line
 * splitting, single cell access and tables that cannot be opened.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "MiniGames/MiniGameCSV.h"
#include "TestSupport.h"

namespace {

using Table = std::vector<std::map<std::string, std::string>>;

std::string writeTable(const std::string& name, const std::string& text) {
    const std::string path = (ndtest::testFolder() / name).string();
    // Binary mode keeps the line ends exactly as the case spells them, where text mode could
    // rewrite them on some platforms. The temporary stream closes at the end of the statement, so
    // the file is complete before its path is returned.
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

// The parsed rows as plain texts; every value must be a string.
Table texts(const std::vector<MiniGame::ValueMap>& rows) {
    Table out;
    for (const auto& row : rows) {
        std::map<std::string, std::string> m;
        for (const auto& [key, value] : row) {
            // The type is checked apart from the text, so a cell stored as the number 1 cannot
            // pass for "1". EXPECT is needed because ASSERT cannot be used in a function that
            // returns a value.
            EXPECT_EQ(value.getType(), MiniGame::Value::Type::STRING) << key;
            m[key] = value.asString();
        }
        out.push_back(m);
    }
    return out;
}

struct Case {
    const char* what;
    std::string text;
    Table rows;
};

}  // namespace

TEST(MiniGameCSV, ParsesRowsByColumnName) {
    // The byte-order mark is a literal of its own because a hex escape takes in every hex digit
    // that follows, and the "a" of the header would become part of it.
    const std::vector<Case> cases = {
        {"carriage returns, blank lines and no final line end", "a,b\r\n1,2\n\n3,4",
         {{{"a", "1"}, {"b", "2"}}, {{"a", "3"}, {"b", "4"}}}},
        {"a line of only a carriage return is a row of empty cells", "a,b\r\n1,2\r\n\r\n3,4",
         {{{"a", "1"}, {"b", "2"}}, {{"a", ""}, {"b", ""}}, {{"a", "3"}, {"b", "4"}}}},
        {"quoted cells with commas and doubled quotes", "q\n\"x,\"\"y\"\"\"\n", {{{"q", "x,\"y\""}}}},
        {"text after the closing quote is kept", "q,r\n\"abc\"def,x\n", {{{"q", "abcdef"}, {"r", "x"}}}},
        {"an unterminated quote takes the rest of the line", "q,r\n\"abc,def\n", {{{"q", "abc,def"}, {"r", ""}}}},
        {"a trailing comma gives an empty last cell", "a,b\nx,\n", {{{"a", "x"}, {"b", ""}}}},
        {"an empty cell between commas", "a,b,c\n1,,3\n", {{{"a", "1"}, {"b", ""}, {"c", "3"}}}},
        {"a short row reads empty for its missing columns", "a,b,c\n1\n", {{{"a", "1"}, {"b", ""}, {"c", ""}}}},
        {"cells past the header go under the empty name, the last winning", "a\n1,2,3\n",
         {{{"a", "1"}, {"", "3"}}}},
        {"a repeated column name keeps the later column", "a,b,a\n1,2,3\n", {{{"a", "3"}, {"b", "2"}}}},
        {"a header only gives no rows", "a,b\n", {}},
        {"an empty file gives no rows", "", {}},
        {"a byte-order mark is not part of the first column's name", "\xEF\xBB\xBF" "a,b\r\n1,2\r\n",
         {{{"a", "1"}, {"b", "2"}}}},
        {"a quoted cell holds line feeds", "a,b\n\"one\r\ntwo\",3\n", {{{"a", "one\r\ntwo"}, {"b", "3"}}}},
    };
    // Numbered names give each case its own file, so none can read the table of the case before.
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = writeTable("t" + std::to_string(n++) + ".csv", c.text);
        EXPECT_EQ(texts(MiniGame::CSV::parser(path.c_str())), c.rows);
    }
}

TEST(MiniGameCSV, SplitsLinesLikeTheTableFiles) {
    std::vector<std::string> lines;
    // Empty pieces are dropped, yet "\r\n" yields an empty line, because the piece is not empty
    // until its carriage return is removed. The last piece has no line feed after it and keeps its
    // "\r".
    MiniGame::CSV::StringSplit("\n\na\r\nb\n\n\r\nc\r", lines, "\n");
    EXPECT_EQ(lines, (std::vector<std::string>{"a", "b", "", "c\r"}));
}

TEST(MiniGameCSV, CellsOutsideTheTableReadEmpty) {
    const std::string path = writeTable("cells.csv", "a,b\n1\n");
    MiniGame::CSV csv(path.c_str());
    ASSERT_TRUE(csv.openFile(path.c_str()));
    // Row 0 is the header, so data starts at row 1. That row has a single cell, so its column 1
    // reads empty although the column count is 2.
    EXPECT_EQ(csv.getData(0, 1), "b");
    EXPECT_EQ(csv.getData(1, 0), "1");
    EXPECT_EQ(csv.getData(1, 1), "");
    EXPECT_EQ(csv.getData(-1, 0), "");
    EXPECT_EQ(csv.getData(0, -1), "");
    EXPECT_EQ(csv.getData(2, 0), "");
    EXPECT_EQ(csv.getColumnCount(), 2);
}

TEST(MiniGameCSV, AMissingTableGivesNoRowsAndALogLine) {
    ndtest::LogCapture log;
    // An empty result is also what a table with only a header gives; the log line is what tells
    // the two apart.
    EXPECT_TRUE(MiniGame::CSV::parser("GameData/NoSuchTable.csv").empty());
    EXPECT_TRUE(log.contains("NoSuchTable.csv"));
    log.clear();
    // The log was cleared just before, so the line found next must come from the null path.
    EXPECT_TRUE(MiniGame::CSV::parser(nullptr).empty());
    EXPECT_FALSE(log.lines().empty());
}
