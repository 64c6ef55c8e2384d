#pragma once
// What the game's two table readers (the framework's and the arcade's) share about a table's text, as
// spreadsheet programs write it: a UTF-8 byte-order mark before the first cell is not part of it, and a
// cell in double quotes may hold line breaks of its own.
#include <cstddef>
#include <string>

namespace qp::csv {

/// Where a table's cells start: past a UTF-8 byte-order mark, if the text begins with one.
inline size_t textStart(const std::string& text) { return text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0; }

/// The position of the line feed that ends the row starting at `start` (npos when the row runs to the
/// end of the text). A line feed inside a quoted cell (one that starts with a double quote right after
/// a separator or at the row's start; a doubled quote inside stays in it) belongs to the cell. A quote
/// that is never closed holds no line feeds: its row ends at its first line feed, as a row without
/// quotes would.
inline size_t rowEnd(const std::string& text, size_t start, const std::string& separators) {
    bool cellStart = true, quoted = false, crossedLine = false;
    for (size_t i = start; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            if (c == '"') {
                if (i + 1 < text.size() && text[i + 1] == '"') ++i;
                else quoted = false;
            } else if (c == '\n') {
                crossedLine = true;
            }
            continue;
        }
        if (c == '\n') return i;
        if (cellStart && c == '"') quoted = true;
        cellStart = separators.find(c) != std::string::npos;
    }
    return quoted && crossedLine ? text.find('\n', start) : std::string::npos;
}

}  // namespace qp::csv
