// A property check for fuzz targets: a failure prints what broke and
// aborts, which libFuzzer reports as a crash and saves the input for.
#pragma once

#include <cstdio>
#include <cstdlib>

#define FUZZ_CHECK(condition)                                                                    \
    do {                                                                                         \
        if (!(condition)) {                                                                      \
            std::fprintf(stderr, "%s:%d: property failed: %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                                        \
        }                                                                                        \
    } while (0)

#include "formats/export.h"
#include "formats/import.h"
#include "tests/support/render_readers.h"

using namespace lcdsim;

// Every export layout of `m` reads back as `m`.
inline void CheckExportsReadBack(const formats::CellMatrix& m) {
    using namespace formats;
    using testsupport::FromCHeader, testsupport::FromPbm, testsupport::FromXbm;
    FUZZ_CHECK(FromPages(Export(ExportFormat::Pages, m), m.cols, m.rows) == m);
    FUZZ_CHECK(FromKs0108(Export(ExportFormat::Ks0108, m), m.cols, m.rows) == m);
    FUZZ_CHECK(FromRows(Export(ExportFormat::Rows, m), m.cols, m.rows) == m);
    FUZZ_CHECK(FromXbm(Export(ExportFormat::Xbm, m, "f")) == m);
    FUZZ_CHECK(FromPbm(Export(ExportFormat::Pbm, m)) == m);
    FUZZ_CHECK(FromCHeader(Export(ExportFormat::C, m, "f")) == m);
}
