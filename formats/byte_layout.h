// Where each cell lives in the byte layouts of the exports and imports:
// every layout here is a byte index and a bit of that byte per cell, so one
// packer and one unpacker serve all of them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "formats/export.h"

namespace lcdsim::formats {

enum class Layout { Pages, Ks0108, RowsMsbFirst, RowsLsbFirst };

struct Place {
    std::size_t index;
    std::uint8_t mask;
};

inline std::int64_t WholeUnits(std::int64_t count, std::int64_t unit) { return (count + unit - 1) / unit; }

class ByteLayout {
public:
    ByteLayout(Layout layout, std::int64_t cols, std::int64_t rows)
        : m_layout(layout), m_cols(cols), m_rows(rows),
          m_pages(WholeUnits(rows, kPageRows)), m_rowBytes(WholeUnits(cols, 8)) {}

    // The bytes a matrix of this size takes.
    std::int64_t Size() const {
        switch (m_layout) {
        case Layout::Pages: return m_pages * m_cols;
        case Layout::Ks0108: return WholeUnits(m_cols, kKs0108Columns) * kKs0108Columns * m_pages;
        default: return m_rowBytes * m_rows;
        }
    }

    Place Locate(std::int64_t x, std::int64_t y) const {
        const auto pageBit = static_cast<std::uint8_t>(1u << (y % kPageRows));
        switch (m_layout) {
        case Layout::Pages: return {At(y / kPageRows * m_cols + x), pageBit};
        case Layout::Ks0108: {
            const std::int64_t half = x / kKs0108Columns;
            const std::int64_t column = x % kKs0108Columns;
            return {At((half * m_pages + y / kPageRows) * kKs0108Columns + column), pageBit};
        }
        case Layout::RowsMsbFirst: return {At(y * m_rowBytes + x / 8), static_cast<std::uint8_t>(0x80u >> (x % 8))};
        case Layout::RowsLsbFirst: return {At(y * m_rowBytes + x / 8), static_cast<std::uint8_t>(1u << (x % 8))};
        }
        return {0, 0};
    }

private:
    static std::size_t At(std::int64_t index) { return static_cast<std::size_t>(index); }

    Layout m_layout;
    std::int64_t m_cols, m_rows, m_pages, m_rowBytes;
};

}  // namespace formats
