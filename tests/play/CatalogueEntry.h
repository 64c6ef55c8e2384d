#pragma once
// One activity of the game's catalogue played through the driver: from its making to its end, the frames
// it ran and the slowest of them are printed when the entry goes (printed for the reader, never judged:
// the machines are shared).
#include <cstdio>
#include <string>

#include "host/driver/Driver.h"

namespace play {

class CatalogueEntry {
public:
    CatalogueEntry(host::Driver& driver, std::string name)
        : _driver(driver), _name(std::move(name)), _firstFrame(driver.frames()) {
        _driver.resetWorstFrame();
    }
    ~CatalogueEntry() {
        std::printf("[catalogue] %-40s %6llu frames, worst frame %7.2f ms\n", _name.c_str(),
                    static_cast<unsigned long long>(_driver.frames() - _firstFrame), _driver.worstFrameSeconds() * 1000);
        std::fflush(stdout);
    }
    CatalogueEntry(const CatalogueEntry&) = delete;
    CatalogueEntry& operator=(const CatalogueEntry&) = delete;

private:
    host::Driver& _driver;
    std::string _name;
    uint64_t _firstFrame;
};

}  // namespace play
