/*
 * Writes small tables to the test's folder, reads them with the CSV class and compares rows, cells
 * and maps by column name. Most tests follow the same path: write the text, open it with a set of
 * separators, then ask for counts and cells. Cells outside the table read as empty text, so a
 * missing cell and an empty one look alike; the helpers deal with that in two different ways. The
 * last test covers files that cannot be read.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "Framework/HCSVFile.h"
#include "TestSupport.h"
#include "engine/core/FileUtils.h"

namespace {

using Rows = std::vector<std::vector<std::string>>;

std::string writeTable(const std::string& name, const std::string& text) {
    const std::string path = (ndtest::testFolder() / name).string();
    // Binary mode keeps carriage returns and line feeds as given, which the line-ending cases
    // depend on. The temporary stream closes at the end of the statement, so the file is complete
    // before its path is returned.
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

Rows rowsOf(const qp::HCSVFile& csv) {
    Rows rows;
    for (int r = 0; r < csv.getRowCount(); ++r) {
        std::vector<std::string> fields;
        // Reading stops at the first empty cell, so this helper suits only tables whose fields all
        // hold text.
        for (int c = 0; c < csv.getColumnCount() && *csv.getData(r, c); ++c) fields.push_back(csv.getData(r, c));
        rows.push_back(fields);
    }
    return rows;
}

// Field-exact rows: a row's own field count, read with getData(row, column) until it answers "" past the end.
Rows exactRows(const qp::HCSVFile& csv, const std::vector<size_t>& counts) {
    Rows rows;
    for (int r = 0; r < csv.getRowCount(); ++r) {
        std::vector<std::string> fields;
        // A row with no expected count is read as having no fields; the surplus row itself still
        // shows in the comparison.
        const size_t n = r < static_cast<int>(counts.size()) ? counts[static_cast<size_t>(r)] : 0;
        for (size_t c = 0; c < n; ++c) fields.push_back(csv.getData(r, static_cast<int>(c)));
        rows.push_back(fields);
    }
    return rows;
}

struct SplitCase {
    const char* what;
    std::string text;
    Rows rows;
    int columnCount;
};

}  // namespace

TEST(HCSVFile, SplitsLinesAndFields) {
    // A carriage return is dropped only before a line feed, so one at the very end stays. A quoted
    // field may run over line feeds if its closing quote comes later; without one it ends at its
    // own line, so "abc, a line feed and d,e give two rows. Inside quotes, "x,""y""" reads as
    // x,"y".
    const std::vector<SplitCase> cases = {
        {"bare line feeds", "a,b\n1,2\n", {{"a", "b"}, {"1", "2"}}, 2},
        {"carriage return and line feed read like bare line feeds", "a,b\r\n1,2\r\n", {{"a", "b"}, {"1", "2"}}, 2},
        {"runs of line feeds make no lines", "\n\na,b\n\n\n1,2\n\n", {{"a", "b"}, {"1", "2"}}, 2},
        {"a line holding only a carriage return is a row without fields", "a,b\r\n\r\n1,2", {{"a", "b"}, {}, {"1", "2"}}, 2},
        {"no final line feed", "a\n1", {{"a"}, {"1"}}, 1},
        {"a carriage return at the very end stays", "a\n1\r", {{"a"}, {"1\r"}}, 1},
        {"a separator at the end gives a last empty field", "a,b,", {{"a", "b", ""}}, 3},
        {"empty fields between separators", ",,", {{"", "", ""}}, 3},
        {"spaces belong to the fields", " a , b", {{" a ", " b"}}, 2},
        {"a quoted field keeps its separators", "\"x,y\",z", {{"x,y", "z"}}, 2},
        {"doubled quotes read as one", "\"x,\"\"y\"\"\"", {{"x,\"y\""}}, 1},
        {"text after the closing quote is appended", "\"abc\"def,x", {{"abcdef", "x"}}, 2},
        {"an unterminated quote takes the rest of the line", "\"abc,def\nq", {{"abc,def"}, {"q"}}, 1},
        {"an empty quoted field", "\"\",x", {{"", "x"}}, 2},
        {"a quote inside a plain field is plain", "a\"b,c", {{"a\"b", "c"}}, 2},
        {"an empty file has no rows", "", {}, 0},
        {"the column count is the widest row", "a\n1,2,3\n4,5", {{"a"}, {"1", "2", "3"}, {"4", "5"}}, 3},
        {"a byte-order mark is not part of the first field", "\xEF\xBB\xBFname,no\r\nx,1\r\n",
         {{"name", "no"}, {"x", "1"}}, 2},
        {"a quoted field holds line feeds", "a,b\n\"one\ntwo\",3\n4,5\n", {{"a", "b"}, {"one\ntwo", "3"}, {"4", "5"}}, 2},
        {"a quoted field holds a blank line and doubled quotes", "\"x\n\n\"\"y\"\"\",z\r\nw",
         {{"x\n\n\"y\"", "z"}, {"w"}}, 2},
        {"a quoted last field over two lines without a final line feed", "a,\"b\nc\"", {{"a", "b\nc"}}, 2},
        {"a quote left open over a line feed ends at that line feed", "\"abc\nd,e\n", {{"abc"}, {"d", "e"}}, 2},
    };
    int n = 0;
    for (const SplitCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The running number gives each case a file of its own.
        const std::string path = writeTable("t" + std::to_string(n++) + ".csv", c.text);
        qp::HCSVFile csv(",");
        ASSERT_EQ(csv.openFile(path.c_str()), 1);
        std::vector<size_t> counts;
        for (const auto& row : c.rows) counts.push_back(row.size());
        EXPECT_EQ(csv.getRowCount(), static_cast<int>(c.rows.size()));
        EXPECT_EQ(exactRows(csv, counts), c.rows);
        EXPECT_EQ(csv.getColumnCount(), c.columnCount);
        // No row has more fields than expected.
        for (size_t r = 0; r < c.rows.size(); ++r)
            EXPECT_STREQ(csv.getData(static_cast<int>(r), static_cast<int>(c.rows[r].size())), "");
    }
}

TEST(HCSVFile, EveryCharacterOfTheSeparatorEndsAField) {
    const std::string path = writeTable("sep.csv", "a;b,c\n");
    // The separator text is a set of single characters, not a sequence that must appear whole.
    qp::HCSVFile csv(",;");
    ASSERT_EQ(csv.openFile(path.c_str()), 1);
    EXPECT_EQ(rowsOf(csv), (Rows{{"a", "b", "c"}}));
}

TEST(HCSVFile, CellsOutsideTheTableReadEmpty) {
    const std::string path = writeTable("cells.csv", "a,b,c\n1\n");
    qp::HCSVFile csv(",");
    ASSERT_EQ(csv.openFile(path.c_str()), 1);
    EXPECT_STREQ(csv.getData(0, 2), "c");
    EXPECT_STREQ(csv.getData(1, 0), "1");
    EXPECT_STREQ(csv.getData(-1, 0), "");
    EXPECT_STREQ(csv.getData(0, -1), "");
    EXPECT_STREQ(csv.getData(2, 0), "");
    EXPECT_STREQ(csv.getData(0, 3), "");
    EXPECT_STREQ(csv.getData(1, 1), "");  // past the row's own fields, inside the column count
}

TEST(HCSVFile, RowMapsByColumnName) {
    // header a,b,a: the repeated name keeps the later column; row 2 is short, row 3 long, row 4 has no fields.
    const std::string path = writeTable("maps.csv", "a,b,a\r\n1,2,3\r\nx\r\n4,5,6,7,8\r\n\r\n");
    qp::HCSVFile csv(",");
    ASSERT_EQ(csv.openFile(path.c_str()), 1);
    const std::vector<engine::ValueMap> maps = csv.getData();
    ASSERT_EQ(maps.size(), 4u);

    // A missing key is reported and read as a marker text, so the remaining expectations still run
    // and cannot mistake it for an empty cell.
    auto text = [](const engine::ValueMap& m, const std::string& key) {
        auto it = m.find(key);
        EXPECT_NE(it, m.end()) << key;
        return it == m.end() ? std::string("<absent>") : it->second.asString();
    };
    for (const auto& m : maps) {
        // Digits are not turned into numbers; callers get text and convert it themselves.
        for (const auto& [key, value] : m) EXPECT_EQ(value.getType(), engine::Value::Type::STRING) << key;
    }
    // The longest row has five cells, so each map covers five columns. The header names three, and
    // the other two share the empty name even where the row itself is shorter.
    EXPECT_EQ(maps[0].size(), 3u);  // a, b and the empty name of the columns past the header
    EXPECT_EQ(text(maps[0], "a"), "3");
    EXPECT_EQ(text(maps[0], "b"), "2");
    EXPECT_EQ(text(maps[0], ""), "");
    // The row's x goes in under the first a, and then the missing third cell, also named a,
    // overwrites it with empty text.
    EXPECT_EQ(text(maps[1], "a"), "");
    EXPECT_EQ(text(maps[1], "b"), "");
    // From 4,5,6,7,8 the name a takes 4 and then 6, and the empty name takes 7 and then 8.
    EXPECT_EQ(text(maps[2], "a"), "6");
    EXPECT_EQ(text(maps[2], ""), "8");  // the last cell past the header wins
    EXPECT_EQ(text(maps[3], "a"), "");
    EXPECT_EQ(text(maps[3], "b"), "");
}

TEST(HCSVFile, HeaderOnlyGivesNoMaps) {
    const std::string path = writeTable("header.csv", "a,b\n");
    qp::HCSVFile csv(",");
    ASSERT_EQ(csv.openFile(path.c_str()), 1);
    // The first row supplies the names and yields no map itself.
    EXPECT_TRUE(csv.getData().empty());
}

TEST(HCSVFile, OpeningTwiceStacksTheRows) {
    const std::string first = writeTable("one.csv", "a\n1\n");
    const std::string second = writeTable("two.csv", "b,c\n2,3\n");
    qp::HCSVFile csv(",");
    ASSERT_EQ(csv.openFile(first.c_str()), 1);
    ASSERT_EQ(csv.openFile(second.c_str()), 1);
    // The second file's header is now an ordinary row in the middle: opening adds to what is
    // there, and names for maps would still come from the first file. Use a new object for a
    // separate table.
    EXPECT_EQ(rowsOf(csv), (Rows{{"a"}, {"1"}, {"b", "c"}, {"2", "3"}}));
    EXPECT_EQ(csv.getColumnCount(), 2);
}

TEST(HCSVFile, FindsTablesThroughTheSearchPaths) {
    auto* files = engine::FileUtils::getInstance();
    files->addSearchPath(std::string(ND_SOURCE_DIR) + "/assets");
    qp::HCSVFile csv(",");
    ASSERT_EQ(csv.openFile("GameData/MiniGameInfo.csv"), 1);
    EXPECT_STREQ(csv.getData(0, 0), "gameId");
    // One map for each row below the header, so adding a game to the table changes this number.
    EXPECT_EQ(csv.getData().size(), 12u);
}

TEST(HCSVFile, MissingOrUnreadableTableLeavesTheTableEmpty) {
    ndtest::LogCapture log;
    qp::HCSVFile csv(",");
    EXPECT_EQ(csv.openFile("GameData/NoSuchTable.csv"), 0);
    EXPECT_TRUE(log.contains("NoSuchTable.csv"));
    EXPECT_EQ(csv.getRowCount(), 0);
    EXPECT_TRUE(csv.getData().empty());
    EXPECT_STREQ(csv.getData(0, 0), "");

    log.clear();
    EXPECT_EQ(csv.openFile(nullptr), 0);
    EXPECT_FALSE(log.lines().empty());

    // A file the engine refuses to read (here: larger than its read cap).
    const std::string big = writeTable("big.csv", std::string(64, 'x') + "\n1\n");
    engine::FileUtils::getInstance()->setMaxReadSize(16);
    log.clear();
    EXPECT_EQ(csv.openFile(big.c_str()), 0);
    EXPECT_TRUE(log.contains("big.csv"));
    EXPECT_EQ(csv.getRowCount(), 0);
    // The engine's file object is shared, so a cap of 16 bytes left in place would make later
    // tests fail to read their files.
    engine::FileUtils::getInstance()->setMaxReadSize(256ull << 20);
}
