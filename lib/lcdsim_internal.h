// What the library's files share: the panel handle, the error state and
// the picture options.
#pragma once

#include <new>
#include <string>

#include "cells/cell_model.h"
#include "lib/include/lcdsim/lcdsim.h"
#include "formats/looks.h"

struct lcdsim_panel {
    lcdsim::CellModel cells;
};

namespace lcdsim::liblcdsim {

// Records `message` as this thread's last error and returns `code`.
int Fail(int code, std::string message);

// Runs `body`, turning the exceptions that may come out of the C++ below
// into error codes, so that none crosses the C boundary.
template <class Body>
int Guard(const char* function, Body body) noexcept {
    try {
        return body();
    } catch (const std::bad_alloc&) {
        return Fail(LCDSIM_ENOMEM, std::string(function) + ": out of memory");
    } catch (...) {
        return Fail(LCDSIM_EINVAL, std::string(function) + ": unexpected internal failure");
    }
}

// A picture's look and scale and the export name, with their defaults.
struct PictureOptions {
    formats::Look look;
    int scale = 1;
    std::string name;
};

// Reads `opt` (null for the defaults); an error code, with the message
// set, for an unknown look, a bad scale, size or name.
int ReadOptions(const char* function, const lcdsim_save_options* opt, PictureOptions& out);

// The panel as its window paints it, encoded as PNG.
int PanelPng(const char* function, const CellModel& lcd, const PictureOptions& options, std::string& png);

// Writes `bytes` to `path` whole or not at all.
int WriteFile(const char* function, const std::string& path, const std::string& bytes);

}  // namespace liblcdsim
