/*
 * Makes the bytes of each requested output from one panel and passes them to the output set.
 * AddOutputs comes first and records an index for each request; MakeOutputs then pairs those
 * indices with Options::outputs by position, so the list must not change in between. It works in
 * two passes, replaced files and then in-place targets, and uses OutputMaker for whatever cannot
 * be copied from an output already made.
 */
#include "render/make_outputs.h"

#include <utility>

#include "render/explain_sheet.h"
#include "formats/looks.h"
#include "formats/panel_picture.h"
#include "render/term.h"
#include "formats/writers.h"

namespace lcdsim::render {

// The renderer is built on the formats.
using namespace formats;

namespace {

// Look, scale and name need no comparing, since one Options serves all the requests. --pbm and
// --export pbm count as different formats here.
bool SameFormat(const OutputRequest& a, const OutputRequest& b) {
    return a.kind == b.kind && (a.kind != OutputKind::Export || a.format == b.format);
}

// Makes one output's bytes into a sink, painting the panel once for all its
// PNGs and copying its cells once for all its exports.
class OutputMaker {
public:
    OutputMaker(CellModel& lcd, const Options& options, const ScriptExplainer& explainer)
        : m_lcd(lcd), m_options(options), m_explainer(explainer) {}

    std::optional<std::string> Make(const OutputRequest& request, const ByteSink& sink) {
        switch (request.kind) {
        case OutputKind::Cells: WriteCells(m_lcd, sink); return std::nullopt;
        case OutputKind::Pbm: sink(FormatPbm(m_lcd)); return std::nullopt;
        case OutputKind::Export:
            if (auto error = ExportableAs(request.format, Cells()))
                return "--export " + std::string(ExportFormatName(request.format)) + ": " + *error;
            sink(Export(request.format, Cells(), m_options.exportName));
            return std::nullopt;
        case OutputKind::Png: return PanelPng(sink);
        case OutputKind::ExplainSheet: return SheetPng(sink);
        case OutputKind::Term: sink(Term()); return std::nullopt;
        }
        return std::nullopt;
    }

private:
    const CellMatrix& Cells() {
        // The copy is not refreshed, so a maker serves one state of the panel. MakeOutputs builds
        // a new maker on each call for that reason.
        if (!m_cells) m_cells = CellMatrix::Of(m_lcd);
        return *m_cells;
    }

    std::optional<std::string> PanelPng(const ByteSink& sink) {
        // Checked before painting, so a refused scale costs no pixel buffer.
        if (auto error = CheckScale(m_options.scale, PictureWidth(m_lcd), PictureHeight(m_lcd))) return error;
        // The unchecked dereference relies on SetLook, which refuses an unknown name while the
        // options are read.
        const Look look = *FindLook(m_options.look);
        std::optional<std::string> error;
        // The pixels are lent to the callback, so they are encoded inside it and the error comes
        // out through the captured variable.
        PaintLook(m_lcd, look, m_options.scale, [&](const plat::PixelBuffer& pixels) { error = Encode(pixels, sink); });
        return error;
    }

    std::optional<std::string> SheetPng(const ByteSink& sink) {
        const std::vector<CharReport>& reports = m_explainer.SheetReports();
        const plat::Size size = SheetPixelSize(reports);
        if (auto error = CheckScale(m_options.scale, size.cx, size.cy)) return error;
        const Look look = *FindLook(m_options.look);
        return Encode(RenderSheet(reports, look, m_options.scale), sink);
    }

    std::string Term() {
        const int width = m_options.termWidth > 0 ? m_options.termWidth : kDefaultTermWidth;
        const std::optional<Look> colour = m_options.termColour ? FindLook(m_options.look) : std::nullopt;
        return FormatTerm(Cells(), width, colour);
    }

    static std::optional<std::string> Encode(const plat::PixelBuffer& pixels, const ByteSink& sink) {
        std::string error;
        if (!EncodePng(pixels, sink, error)) return error;
        return std::nullopt;
    }

    CellModel& m_lcd;
    const Options& m_options;
    const ScriptExplainer& m_explainer;
    std::optional<CellMatrix> m_cells;
};

}  // namespace

OutputTargets AddOutputs(fileio::OutputSet& files, const Options& options, bool explained) {
    OutputTargets targets;
    if (explained) targets.explanation = files.Add("-");
    for (const OutputRequest& request : options.outputs) targets.requests.push_back(files.Add(request.path));
    return targets;
}

std::optional<std::string> MakeOutputs(CellModel& lcd, const Options& options, const ScriptExplainer& explainer,
                                       const OutputTargets& targets, fileio::OutputSet& files) {
    const std::vector<OutputRequest>& requests = options.outputs;
    const std::vector<std::size_t>& at = targets.requests;
    OutputMaker maker(lcd, options, explainer);
    // The sink drops what Write reports, so the loop below asks files.Error() after each output it
    // makes.
    const auto into = [&files](std::size_t index) {
        return [&files, index](std::string_view bytes) { files.Write(index, bytes); };
    };
    // The first replaced output of each format, once made.
    std::vector<std::optional<std::size_t>> source(requests.size());
    for (std::size_t i = 0; i < requests.size(); ++i) {
        if (files.InPlace(at[i])) continue;
        // With --png a.png --png b.png, a.png is made and source[0] holds its index; for b.png,
        // source[1] takes that same index and the file is copied. A third PNG is also copied from
        // a.png, not from a copy.
        for (std::size_t j = 0; j < i && !source[i]; ++j)
            if (source[j] && SameFormat(requests[j], requests[i])) source[i] = source[j];
        if (source[i]) {
            if (auto error = files.CopyFrom(at[i], *source[i])) return error;
            continue;
        }
        if (auto error = maker.Make(requests[i], into(at[i]))) return requests[i].path + ": " + *error;
        if (auto error = files.Error()) return error;
        source[i] = at[i];
    }
    if (targets.explanation) explainer.Write(into(*targets.explanation));
    std::vector<std::pair<std::size_t, std::string>> madeInMemory;  // request, bytes
    for (std::size_t i = 0; i < requests.size(); ++i) {
        if (!files.InPlace(at[i])) continue;
        std::optional<std::size_t> file;
        // Searches all the requests, not just the earlier ones: a file named after this output was
        // already made in the first pass.
        for (std::size_t j = 0; j < requests.size() && !file; ++j)
            if (source[j] && SameFormat(requests[j], requests[i])) file = source[j];
        if (file) {
            if (auto error = files.CopyFrom(at[i], *file)) return error;
            continue;
        }
        const std::string* bytes = nullptr;
        for (const auto& [request, made] : madeInMemory)
            if (SameFormat(requests[request], requests[i])) bytes = &made;
        if (bytes == nullptr) {
            std::string made;
            if (auto error = maker.Make(requests[i], [&made](std::string_view b) { made.append(b); }))
                return requests[i].path + ": " + *error;
            madeInMemory.emplace_back(i, std::move(made));
            // The pointer is used up within this turn; a later emplace_back may move the strings,
            // so each turn looks its bytes up again.
            bytes = &madeInMemory.back().second;
        }
        if (auto error = files.Write(at[i], *bytes)) return error;
    }
    return files.Error();
}

}  // namespace render
