// The panel as the firmware text kit's reference: a panel holding a frame's
// cells, drawn on by the panel's own text walks, and its frame read back in
// the kit's layouts.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "lcd_wnd/lcd_wnd.h"
#include "lcdsim_text.h"
#include "formats/export.h"
#include "formats/import.h"
#include "cells/unicode_text.h"

using namespace lcdsim;

namespace fwtest {

using Frame = std::vector<std::uint8_t>;

inline const char* LayoutName(int layout) {
    return layout == LCDSIM_FW_PAGES ? "pages" : layout == LCDSIM_FW_KS0108 ? "ks0108" : "rows";
}

// The panel with the frame's cells; its text walks are lcdsim_text_utf8's
// with LCDSIM_UNICODE and lcdsim_text's.
class Panel {
public:
    Panel(int width, int height) { m_lcd.SetMatrix(height, width, 1); }

    int Width() const { return m_lcd.Cols(); }
    int Height() const { return m_lcd.Rows(); }

    void Set(int x, int y) { m_lcd.SetDot(x, y); }

    void Fill(std::mt19937& rng, bool lit = false) {
        std::bernoulli_distribution coin(0.5);
        for (int y = 0; y < Height(); ++y)
            for (int x = 0; x < Width(); ++x)
                if (lit || coin(rng)) m_lcd.SetDot(x, y);
                else m_lcd.ClearDot(x, y);
    }

    // Sets every cell from a frame in the layout.
    void Import(int layout, const Frame& frame) {
        const std::string_view bytes(reinterpret_cast<const char*>(frame.data()), frame.size());
        const auto m = layout == LCDSIM_FW_PAGES    ? formats::FromPages(bytes, Width(), Height())
                       : layout == LCDSIM_FW_KS0108 ? formats::FromKs0108(bytes, Width(), Height())
                                                    : formats::FromRows(bytes, Width(), Height());
        for (int y = 0; y < Height(); ++y)
            for (int x = 0; x < Width(); ++x)
                if (m && m->At(x, y) != 0) m_lcd.SetDot(x, y);
                else m_lcd.ClearDot(x, y);
    }

    Frame Export(int layout) const {
        const formats::CellMatrix m = formats::CellMatrix::Of(m_lcd);
        if (layout == LCDSIM_FW_PAGES) return formats::ToPages(m);
        if (layout == LCDSIM_FW_ROWS) return formats::ToRows(m);
        Frame all;
        for (const auto& half : formats::ToKs0108Halves(m)) all.insert(all.end(), half.begin(), half.end());
        return all;
    }

    void TextUtf8(int x, int y, const std::string& utf8) { DrawUnicodeString(m_lcd, x, y, utf8); }
    void TextCp949(int x, int y, const std::string& cp949) { m_lcd.DrawString(x, y, cp949.c_str()); }

private:
    LcdWnd m_lcd;
};

}  // namespace fwtest
