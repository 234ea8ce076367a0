#include "render/output_files.h"

#include "file_io/safe_file.h"

namespace render {

std::optional<std::string> WriteOutputs(const std::vector<FinishedOutput>& outputs, const std::string& script) {
    fileio::OutputSet set;
    set.Protect(script, "the script");
    for (const FinishedOutput& o : outputs) set.Add(o.path);
    if (auto error = set.Prepare()) return error;
    // In-place outputs cannot be taken back: they come after every file.
    for (int inPlace = 0; inPlace < 2; ++inPlace)
        for (std::size_t i = 0; i < outputs.size(); ++i)
            if (set.InPlace(i) == (inPlace == 1))
                if (auto error = set.Write(i, outputs[i].bytes)) return error;
    return set.Commit();
}

}  // namespace render
