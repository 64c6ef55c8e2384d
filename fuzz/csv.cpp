// Feeds arbitrary bytes to both CSV readers, the game's tables (qp::HCSVFile, with a separator of one
// or two characters taken from the input) and the arcade's (MiniGame::CSV): read from a file as the
// game reads its tables, they must answer every cell asked for and never crash. The first byte picks
// the reader and the separator. Seeds: fuzz/corpus/csv.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "Framework/HCSVFile.h"
#include "MiniGames/MiniGameCSV.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string folder = [] {
        engine::setLogSink([](const std::string&) {});
        char name[] = "/dev/shm/fuzz_csv_XXXXXX";
        const std::string made = mkdtemp(name) ? std::string(name) + "/" : std::string("/tmp/");
        engine::FileUtils::getInstance()->setSearchPaths({made});
        return made;
    }();
    if (size == 0) return 0;
    const uint8_t pick = data[0];
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    {
        std::ofstream out(folder + "table.csv", std::ios::binary | std::ios::trunc);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
    }

    if (pick & 1) {
        MiniGame::CSV csv("table.csv");
        const std::vector<MiniGame::ValueMap> rows = csv.parser();
        if (!rows.empty() && static_cast<int>(rows.size()) != csv.getRowCount() - 1) std::abort();
        for (int row = -1; row <= csv.getRowCount(); ++row)
            for (int column = -1; column <= csv.getColumnCount(); ++column) (void)csv.getData(row, column);
        for (const MiniGame::ValueMap& row : rows)
            for (const auto& [name, cell] : row)
                if (cell.getType() != MiniGame::Value::Type::STRING) std::abort();
    } else {
        static const char* const kSeparators[] = {",", ";", "\t", ",;", "|"};
        qp::HCSVFile csv(kSeparators[(pick >> 1) % 5]);
        if (!csv.openFile("table.csv")) return 0;
        const std::vector<engine::ValueMap> rows = csv.getData();
        if (csv.getRowCount() > 0 && static_cast<int>(rows.size()) != csv.getRowCount() - 1) std::abort();
        for (int row = -1; row <= csv.getRowCount(); ++row)
            for (int column = -1; column <= csv.getColumnCount(); ++column)
                if (!csv.getData(row, column)) std::abort();
    }
    return 0;
}
