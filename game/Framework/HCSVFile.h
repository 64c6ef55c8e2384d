#pragma once
// Reader of the game's comma-separated tables under "GameData/".
//
// Row 0 is the header (the column names); the other rows are handed out as maps from column name to
// cell text. Typical use:
//
//     qp::HCSVFile csv(",");
//     if (csv.openFile("GameData/SubGameInfo.csv"))
//         for (const engine::ValueMap& row : csv.getData()) use(row.at("title").asString());
//
// Lines: runs of line feeds make no lines, a carriage return just before a line feed is dropped (so a
// line holding only "\r" is an empty line: a row without fields), and a last line without a line feed
// is read as it is. A quoted field may hold line feeds (its row goes on to the line of its closing
// quote), and a UTF-8 byte-order mark at the start of the file is not part of the first field.
// Fields: every character of the separator ends a field; a field that starts with a double quote is
// quoted: a doubled quote inside reads as one quote, the closing quote ends the quoted part and the text
// after it up to the next separator is appended as it is; an unterminated quote takes the rest of the
// line. A separator at the end of a line gives a last empty field; spaces belong to the fields.
#include <string>
#include <vector>

#include "engine/core/Value.h"

namespace qp {

class HCSVFile {
public:
    explicit HCSVFile(std::string separator = ",");
    ~HCSVFile();

    /// Reads the file (found through the engine's search paths) and appends one row per line. Returns 1
    /// when the file was read; 0 with a log line when it is missing or unreadable (the table is unchanged).
    /// Reading a second file stacks its rows, header included, under the first file's.
    int openFile(const char* path);

    /// The text of one cell; "" when the row or column is outside the table (or outside that row's own
    /// fields). The pointer stays valid while the table lives and is not read again.
    const char* getData(int row, int column) const;

    /// One map per row after the header: for every column up to the column count, header name to cell
    /// text (a string Value). A repeated header name keeps the later column's cell; cells past the end
    /// of the header are read under the empty name, the last such cell winning.
    std::vector<engine::ValueMap> getData() const;

    /// Rows read so far, header included.
    int getRowCount() const { return static_cast<int>(_rows.size()); }
    /// The largest number of fields seen in any row (0 when empty).
    int getColumnCount() const { return _columnCount; }

private:
    void StringSplit(const std::string& text, std::vector<std::string>& lines, char lineEnd) const;
    void split(std::vector<std::string>& fields, const std::string& line) const;
    size_t advquoted(const std::string& line, std::string& field, size_t i) const;
    size_t advplain(const std::string& line, std::string& field, size_t i) const;

    std::vector<std::vector<std::string>> _rows;
    std::string _separator;
    int _columnCount = 0;
};

}  // namespace qp
