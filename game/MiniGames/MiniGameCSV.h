#pragma once
// The arcade's reader of its comma-separated tables ("GameData/MiniGameInfo.csv" and the level and medal
// tables): the first row names the columns, every further row becomes a MiniGame::ValueMap from column
// name to its cell as a string value.
//
//     std::vector<MiniGame::ValueMap> rows = MiniGame::CSV::parser("GameData/MiniGameInfo.csv");
//
// Lines end at line feeds; runs of them make no lines, a carriage return before a line feed is dropped
// (a line holding only "\r" gives a row without cells, whose map reads empty in every column), and a last
// line without a line end is read whole; a quoted cell may hold line feeds (its row goes on to its
// closing quote), and a UTF-8 byte-order mark at the start is not part of the first cell. Cells end at ","; a cell that starts with a double quote is
// quoted (a doubled quote reads as one, text after the closing quote up to the next "," is kept, an
// unterminated quote takes the rest of the line). A row shorter than the header reads empty texts for
// its missing columns; cells past the header are stored under the empty name; a repeated column name
// keeps the later column.
#include <string>
#include <vector>

#include "MiniGames/MiniGameValue.h"

namespace MiniGame {

class CSV {
public:
    explicit CSV(const char* fileName);

    /// Reads the file (through the engine's search paths) and appends its rows. False, with a log line,
    /// when the file is missing or unreadable; the rows read so far stay as they are.
    bool openFile(const char* fileName);

    /// The cell text; "" for a negative row or column or one beyond the row's cells.
    std::string getData(int row, int column) const;

    /// Reads the file named at construction and returns one map per row after the header, in file order.
    /// Empty when the file cannot be read or holds only a header.
    std::vector<ValueMap> parser();
    static std::vector<ValueMap> parser(const char* fileName);

    int getRowCount() const { return static_cast<int>(_rows.size()); }
    int getColumnCount() const { return _columnCount; }

    /// Lines at `separator`; with "\n", a quoted cell (cells end at `cellSeparator`) may hold line feeds.
    static void StringSplit(const std::string& text, std::vector<std::string>& lines, const std::string& separator,
                            const std::string& cellSeparator = ",");

private:
    void split(std::vector<std::string>& cells, const std::string& line) const;
    size_t advplain(const std::string& line, std::string& cell, size_t i) const;
    size_t advquoted(const std::string& line, std::string& cell, size_t i) const;

    std::string _fileName;
    std::vector<std::vector<std::string>> _rows;
    std::string _fieldSeparator = ",";
    int _columnCount = 0;
};

}  // namespace MiniGame
