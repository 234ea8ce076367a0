#include "render/script_source.h"

#include "formats/input_file.h"

namespace lcdsim::render {

// The renderer is built on the formats.
using namespace formats;

ScriptSource ReadScriptSource(const std::string& path) {
    InputFile input = ReadInputFile(path, kMaxScriptBytes, "a script");
    return ScriptSource{std::move(input.name), std::move(input.bytes), std::move(input.error)};
}

}  // namespace render
