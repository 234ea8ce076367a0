/*
 * Turns each request into finished bytes held in memory, in request order, and writes nothing
 * itself; the first PNG failure ends the run.
 */
#include "make_outputs.h"

#include <memory>

#include "panel_picture.h"
#include "writers.h"

namespace render {

MadeOutputs MakeOutputs(LcdWnd& lcd, const std::vector<OutputRequest>& requests) {
    MadeOutputs made;
    std::unique_ptr<PanelPicture> picture;
    std::string png;
    for (const OutputRequest& request : requests) {
        FinishedOutput output{request.path, {}};
        switch (request.kind) {
        case OutputKind::Cells: output.bytes = FormatCells(lcd); break;
        case OutputKind::Pbm: output.bytes = FormatPbm(lcd); break;
        case OutputKind::Png:
            // Later PNG requests find picture set and reuse the bytes in png, so both painting and
            // encoding happen once.
            if (!picture) {
                picture = std::make_unique<PanelPicture>(lcd);
                std::string error;
                if (!EncodePng(picture->Pixels(), png, error)) {
                    // Outputs made before the failure stay in the result, so check error before
                    // using them.
                    made.error = request.path + ": " + error;
                    return made;
                }
            }
            output.bytes = png;
            break;
        }
        made.outputs.push_back(std::move(output));
    }
    return made;
}

}  // namespace render
