// fontgen: turns the text-art font sources into the C++ glyph tables.
//
//   fontgen ascii IN.txt OUT.cpp
//   fontgen jamo INITIAL.txt VOWEL.txt FINAL.txt OUT.cpp
//
// Exit status 0 on success, 1 if a source cannot be read or is malformed (each
// fault reported as FILE:LINE: ...) or the output cannot be written, 2 for a
// wrong command line. OUT.cpp is replaced only by a complete table.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "file_io/safe_file.h"
#include "tools/fontgen/font_source.h"
#include "tools/fontgen/table_writer.h"

using namespace lcdsim;

namespace fs = std::filesystem;
using fontsrc::GlyphArt;
using fontsrc::SourceLayout;

namespace {

struct SourceFile {
    std::string path;
    const SourceLayout& layout;
};

std::optional<std::string> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Relative to the working directory when below it, so the header of the
// generated file does not depend on where the tree is checked out.
std::string DisplayName(const std::string& path) {
    const fs::path given(path);
    if (given.is_relative()) return given.generic_string();
    const fs::path relative = given.lexically_proximate(fs::current_path());
    const bool below = !relative.empty() && *relative.begin() != "..";
    return (below ? relative : given).generic_string();
}

// Reports every file's first fault, not only the first file's.
bool ReadAllGlyphs(const std::vector<SourceFile>& sources, std::vector<GlyphArt>& glyphs) {
    bool ok = true;
    for (const auto& source : sources) {
        const auto text = ReadFile(source.path);
        if (!text) {
            std::cerr << source.path << ": cannot read the file\n";
            ok = false;
            continue;
        }
        auto parsed = fontsrc::ParseFontSource(*text, source.layout);
        if (parsed.error) {
            std::cerr << fontsrc::FormatSourceError(source.path, *parsed.error) << "\n";
            ok = false;
            continue;
        }
        for (auto& glyph : parsed.glyphs) glyphs.push_back(std::move(glyph));
    }
    return ok;
}

bool WriteAtomically(const std::string& path, const std::string& text) {
    if (const auto error = fileio::WriteFile(path, text)) {
        std::cerr << "fontgen: " << *error << "\n";
        return false;
    }
    return true;
}

int Generate(const std::vector<SourceFile>& sources, std::string declarator,
             const std::string& outPath) {
    std::vector<GlyphArt> glyphs;
    if (!ReadAllGlyphs(sources, glyphs)) return 1;
    fontsrc::TableDefinition table{std::move(declarator), {}, sources.front().layout.numbering};
    for (const auto& source : sources) table.sources.push_back(DisplayName(source.path));
    return WriteAtomically(outPath, fontsrc::RenderFontTable(table, glyphs)) ? 0 : 1;
}

int Usage() {
    std::cerr << "usage: fontgen ascii IN.txt OUT.cpp\n"
                 "       fontgen jamo INITIAL.txt VOWEL.txt FINAL.txt OUT.cpp\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 3 && args[0] == "ascii") {
        return Generate({{args[1], fontsrc::AsciiLayout()}},
                        "g_asciiFont[kAsciiGlyphCount * kAsciiGlyphBytes]", args[2]);
    }
    if (args.size() == 5 && args[0] == "jamo") {
        return Generate({{args[1], fontsrc::JamoInitialLayout()},
                         {args[2], fontsrc::JamoVowelLayout()},
                         {args[3], fontsrc::JamoFinalLayout()}},
                        "g_hangulFont[kJamoGlyphCount * kJamoGlyphBytes]", args[4]);
    }
    return Usage();
}
