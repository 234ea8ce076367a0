#include "render/make_outputs.h"

#include "render/explain_sheet.h"
#include "render/looks.h"
#include "render/panel_picture.h"
#include "render/term.h"
#include "render/writers.h"

namespace render {

namespace {

// Builds each output's bytes, painting and encoding each picture once.
class OutputMaker {
public:
    OutputMaker(LcdWnd& lcd, const Options& options, const ScriptExplanation& explanation)
        : m_lcd(lcd), m_options(options), m_explanation(explanation) {}

    std::optional<std::string> Make(const OutputRequest& request, std::string& bytes) {
        switch (request.kind) {
        case OutputKind::Cells: bytes = FormatCells(m_lcd); return std::nullopt;
        case OutputKind::Pbm: bytes = FormatPbm(m_lcd); return std::nullopt;
        case OutputKind::Export:
            bytes = Export(request.format, CellMatrix::Of(m_lcd), m_options.exportName);
            return std::nullopt;
        case OutputKind::Png: return Cached(m_panelPng, bytes, [this](std::string& png) { return PanelPng(png); });
        case OutputKind::ExplainSheet:
            return Cached(m_sheetPng, bytes, [this](std::string& png) { return SheetPng(png); });
        case OutputKind::Term: bytes = Term(); return std::nullopt;
        }
        return std::nullopt;
    }

private:
    template <class Encode>
    static std::optional<std::string> Cached(std::optional<std::string>& cache, std::string& bytes, Encode encode) {
        if (!cache) {
            std::string png;
            if (auto error = encode(png)) return error;
            cache = std::move(png);
        }
        bytes = *cache;
        return std::nullopt;
    }

    std::optional<std::string> PanelPng(std::string& png) {
        if (auto error = CheckScale(m_options.scale, PictureWidth(m_lcd), PictureHeight(m_lcd))) return error;
        const Look look = *FindLook(m_options.look, m_lcd);
        std::optional<std::string> error;
        PaintLook(m_lcd, look, m_options.scale, [&](const plat::PixelBuffer& pixels) { error = Encode(pixels, png); });
        return error;
    }

    std::optional<std::string> SheetPng(std::string& png) {
        const plat::Size size = SheetPixelSize(m_explanation.reports);
        if (auto error = CheckScale(m_options.scale, size.cx, size.cy)) return error;
        LcdWnd probe;  // the window's own colours, for the "window" look
        const Look look = *FindLook(m_options.look, probe);
        return Encode(RenderSheet(m_explanation.reports, look, m_options.scale), png);
    }

    std::string Term() const {
        const int width = m_options.termWidth > 0 ? m_options.termWidth : kDefaultTermWidth;
        const std::optional<Look> colour = m_options.termColour ? FindLook(m_options.look, m_lcd) : std::nullopt;
        return FormatTerm(CellMatrix::Of(m_lcd), width, colour);
    }

    static std::optional<std::string> Encode(const plat::PixelBuffer& pixels, std::string& png) {
        std::string error;
        if (!EncodePng(pixels, png, error)) return error;
        return std::nullopt;
    }

    LcdWnd& m_lcd;
    const Options& m_options;
    const ScriptExplanation& m_explanation;
    std::optional<std::string> m_panelPng;
    std::optional<std::string> m_sheetPng;
};

}  // namespace

MadeOutputs MakeOutputs(LcdWnd& lcd, const Options& options, const ScriptExplanation& explanation) {
    MadeOutputs made;
    if (explanation.any) made.outputs.push_back({"-", explanation.text});
    OutputMaker maker(lcd, options, explanation);
    for (const OutputRequest& request : options.outputs) {
        FinishedOutput output{request.path, {}};
        if (auto error = maker.Make(request, output.bytes)) {
            made.error = request.path + ": " + *error;
            return made;
        }
        made.outputs.push_back(std::move(output));
    }
    return made;
}

}  // namespace render
