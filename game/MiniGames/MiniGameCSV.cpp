/*
 * Reads a comma-separated table into rows of cell texts and turns them into one map per data row.
 * parser calls openFile, which cuts the text into lines with StringSplit and each line into cells
 * with split; split picks advquoted or advplain by a cell's first character. Line and cell
 * splitting must agree on what a quoted cell is, or a row would be cut inside one. The rows and
 * the widest cell count stay in the object, where getData reads them with bounds checks.
 */
#include "MiniGames/MiniGameCSV.h"

#include <cstdint>

#include "Framework/CsvText.h"

#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"

namespace MiniGame {

CSV::CSV(const char* fileName) : _fileName(fileName ? fileName : "") {}

bool CSV::openFile(const char* fileName) {
    if (!fileName || !*fileName) {
        engine::log("MiniGame::CSV: no table name given");
        return false;
    }
    auto* files = engine::FileUtils::getInstance();
    const std::string fullPath = files->fullPathForFilename(fileName);
    std::vector<uint8_t> bytes;
    if (fullPath.empty() || !files->readFile(fullPath, bytes)) {
        engine::log("MiniGame::CSV: cannot read the table '%s'", fileName);
        return false;
    }
    const std::string text(bytes.begin(), bytes.end());
    std::vector<std::string> lines;
    StringSplit(text, lines, "\n", _fieldSeparator);
    for (const std::string& line : lines) {
        std::vector<std::string> cells;
        split(cells, line);
        // Keeps the width of the widest row, header or not, so parser's column loop reaches every
        // cell.
        if (static_cast<int>(cells.size()) > _columnCount) _columnCount = static_cast<int>(cells.size());
        _rows.push_back(std::move(cells));
    }
    return true;
}

std::string CSV::getData(int row, int column) const {
    if (row < 0 || column < 0 || row >= static_cast<int>(_rows.size())) return std::string();
    const auto& cells = _rows[static_cast<size_t>(row)];
    if (column >= static_cast<int>(cells.size())) return std::string();
    return cells[static_cast<size_t>(column)];
}

std::vector<ValueMap> CSV::parser() {
    std::vector<ValueMap> result;
    if (!openFile(_fileName.c_str())) return result;
    for (int row = 1; row < static_cast<int>(_rows.size()); ++row) {
        ValueMap map;
        // getData answers "" outside a row, which fills short rows. If one row is wider than the
        // header, every map gains an entry under the empty name.
        for (int column = 0; column < _columnCount; ++column) map[getData(0, column)] = Value(getData(row, column));
        result.push_back(std::move(map));
    }
    return result;
}

std::vector<ValueMap> CSV::parser(const char* fileName) {
    // openFile appends to the rows already held, so a fresh object keeps earlier reads out of the
    // result.
    CSV csv(fileName);
    return csv.parser();
}

void CSV::StringSplit(const std::string& text, std::vector<std::string>& lines, const std::string& separator,
                      const std::string& cellSeparator) {
    // A row may run over several lines inside a quoted cell; a byte-order mark is not the first cell's.
    auto next = [&](size_t from) {
        return separator == "\n" ? qp::csv::rowEnd(text, from, cellSeparator) : text.find_first_of(separator, from);
    };
    // Skipping all separators here and after each line is what drops blank lines. For "a\n\nb" the
    // first line ends at 1, the next start is 3, and two lines result.
    size_t start = text.find_first_not_of(separator, qp::csv::textStart(text));
    size_t end = start == std::string::npos ? std::string::npos : next(start);
    while (start != std::string::npos) {
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));  // a last line without a line end stays whole
            return;
        }
        size_t stop = end;
        if (stop > start && text[stop - 1] == '\r') --stop;
        lines.push_back(text.substr(start, stop - start));
        start = text.find_first_not_of(separator, end);
        end = start == std::string::npos ? std::string::npos : next(start);
    }
}

void CSV::split(std::vector<std::string>& cells, const std::string& line) const {
    if (line.empty()) return;
    size_t i = 0;
    size_t j = 0;
    // The body runs before the test so that a trailing comma yields its empty last cell: for "a,"
    // the first pass stops at j = 1, and the second starts at i = 2, the line's end, and adds "".
    // As j is below the size when the loop repeats, i never passes the end.
    do {
        std::string cell;
        if (i < line.size() && line[i] == '"')
            j = advquoted(line, cell, i + 1);
        else
            j = advplain(line, cell, i);
        cells.push_back(std::move(cell));
        i = j + 1;
    } while (j < line.size());
}

size_t CSV::advplain(const std::string& line, std::string& cell, size_t i) const {
    size_t j = line.find_first_of(_fieldSeparator, i);
    if (j == std::string::npos) j = line.size();
    cell.assign(line, i, j - i);
    return j;
}

// Starts just after the opening quote and returns the index of the separator that ends the cell,
// or the line's size. For the line "a""b"c,d the cell becomes a"bc and the result is 7, the
// comma's index.
size_t CSV::advquoted(const std::string& line, std::string& cell, size_t i) const {
    cell.clear();
    size_t j = i;
    for (; j < line.size(); ++j) {
        if (line[j] == '"') {
            if (j + 1 < line.size() && line[j + 1] == '"') {
                cell += '"';
                ++j;  // skip the second quote of the pair
                continue;
            }
            size_t k = line.find_first_of(_fieldSeparator, j + 1);
            if (k == std::string::npos) k = line.size();
            cell.append(line, j + 1, k - j - 1);
            return k;
        }
        cell += line[j];
    }
    return line.size();
}

}  // namespace MiniGame
