/*
 * Loads a delimited text table into rows of strings and serves it by cell or as maps keyed by the
 * header row. openFile cuts the text into lines with StringSplit, then each line into fields with
 * split, which hands every field to the quoted or the plain scanner. Both scanners return the
 * index where their field ended, and split continues one past it. Rows and the column count
 * accumulate over calls, so a table has to be opened before its cells are read.
 */
#include "Framework/HCSVFile.h"

#include <cstdint>

#include "Framework/CsvText.h"

#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"

namespace qp {

namespace {
// Lookups outside the table return a pointer to this array, whose static lifetime keeps it valid
// after the call.
const char kEmpty[] = "";
}

HCSVFile::HCSVFile(std::string separator) : _separator(std::move(separator)) {}

HCSVFile::~HCSVFile() = default;

int HCSVFile::openFile(const char* path) {
    if (!path || !*path) {
        engine::log("HCSVFile: no table name given");
        return 0;
    }
    auto* files = engine::FileUtils::getInstance();
    const std::string fullPath = files->fullPathForFilename(path);
    if (fullPath.empty()) {
        engine::log("HCSVFile: table '%s' not found", path);
        return 0;
    }
    std::vector<uint8_t> bytes;
    if (!files->readFile(fullPath, bytes)) {
        engine::log("HCSVFile: table '%s' could not be read", path);
        return 0;
    }
    const std::string text(bytes.begin(), bytes.end());

    std::vector<std::string> lines;
    StringSplit(text, lines, '\n');
    for (const std::string& line : lines) {
        std::vector<std::string> fields;
        split(fields, line);
        // The width is taken before the fields are moved into the table. It only grows, so a
        // narrower row or a second, narrower file leaves it as it is.
        if (static_cast<int>(fields.size()) > _columnCount) _columnCount = static_cast<int>(fields.size());
        _rows.push_back(std::move(fields));
    }
    return 1;
}

const char* HCSVFile::getData(int row, int column) const {
    if (row < 0 || row >= static_cast<int>(_rows.size())) return kEmpty;
    const auto& fields = _rows[static_cast<size_t>(row)];
    if (column < 0 || column >= static_cast<int>(fields.size())) return kEmpty;
    return fields[static_cast<size_t>(column)].c_str();
}

std::vector<engine::ValueMap> HCSVFile::getData() const {
    std::vector<engine::ValueMap> result;
    // A header alone, or no rows at all, gives an empty list.
    if (_rows.size() < 2) return result;
    result.reserve(_rows.size() - 1);
    for (int i = 1; i < static_cast<int>(_rows.size()); ++i) {
        engine::ValueMap map;
        // Looping to the widest row, not to this row's own end, gives short rows every header name
        // too: header "a,b,c" over the row "1" still yields entries for b and c, so at() finds
        // them.
        for (int j = 0; j < _columnCount; ++j) map[getData(0, j)] = engine::Value(std::string(getData(i, j)));
        result.push_back(std::move(map));
    }
    return result;
}

// With "a", "\r", "\n", "\n", "b" as the text and the first row ending at index 2, stop steps back
// to 1 and the line is "a"; the search from index 2 then skips both line feeds and the next line
// starts at 4.
void HCSVFile::StringSplit(const std::string& text, std::vector<std::string>& lines, char lineEnd) const {
    // A row may run over several lines inside a quoted cell; a byte-order mark is not the first cell's.
    auto next = [&](size_t from) {
        return lineEnd == '\n' ? csv::rowEnd(text, from, _separator) : text.find(lineEnd, from);
    };
    size_t start = text.find_first_not_of(lineEnd, csv::textStart(text));
    size_t end = start == std::string::npos ? std::string::npos : next(start);
    while (start != std::string::npos) {
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        size_t stop = end;
        if (stop > start && text[stop - 1] == '\r') --stop;
        lines.push_back(text.substr(start, stop - start));
        start = text.find_first_not_of(lineEnd, end);
        end = start == std::string::npos ? std::string::npos : next(start);
    }
}

void HCSVFile::split(std::vector<std::string>& fields, const std::string& line) const {
    if (line.empty()) return;
    size_t i = 0;
    size_t j = 0;
    // The test comes after the body so that a separator at the very end still makes a field. For
    // "a," the first pass ends at j = 1, the second starts at i = 2, the line's size, and adds an
    // empty field before the loop stops.
    do {
        std::string field;
        if (i < line.size() && line[i] == '"')
            j = advquoted(line, field, i + 1);
        else
            j = advplain(line, field, i);
        fields.push_back(std::move(field));
        i = j + 1;
    } while (j < line.size());
}

// A quoted field from just after its opening quote; returns where it ends (a separator or the line end).
size_t HCSVFile::advquoted(const std::string& line, std::string& field, size_t i) const {
    // For the line "a""b"x,c with its quotes, the scan starts at 1, turns the pair at 2 and 3 into
    // one quote, meets the closing quote at 5, appends x and returns 7, the comma's index. The
    // field is a"bx.
    size_t j = i;
    while (j < line.size()) {
        if (line[j] == '"') {
            if (j + 1 < line.size() && line[j + 1] == '"') {
                field += '"';
                j += 2;
                continue;
            }
            // The closing quote: the rest up to the next separator belongs to the field as it is.
            size_t k = line.find_first_of(_separator, j + 1);
            if (k == std::string::npos) k = line.size();
            field.append(line, j + 1, k - (j + 1));
            return k;
        }
        field += line[j++];
    }
    return line.size();
}

size_t HCSVFile::advplain(const std::string& line, std::string& field, size_t i) const {
    // find_first_of treats the separator as a set of characters, so with ",;" either one ends the
    // field.
    size_t j = line.find_first_of(_separator, i);
    if (j == std::string::npos) j = line.size();
    field = line.substr(i, j - i);
    return j;
}

}  // namespace qp
