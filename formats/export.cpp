/*
 * Turns a panel into the bytes or source text of an export format. CellMatrix::Of first takes a
 * snapshot of zeros and ones, and Export hands it to the writer for the chosen format. Apart from
 * PNG, which goes through a pixel buffer, the formats share Pack, where ByteLayout decides which
 * bit of which byte a cell takes. Names and matrices have checks of their own, CheckExportName and
 * ExportableAs, which Export does not call, so they belong before it.
 */
#include "formats/export.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <new>

#include "formats/byte_layout.h"
#include "formats/name_list.h"
#include "formats/writers.h"

namespace lcdsim::formats {

namespace {

// The buffer starts as zeros and only lit cells are written, so dark cells and any padding the
// layout adds stay 0. Bits are ORed in because several cells can share a byte.
std::vector<std::uint8_t> Pack(const CellMatrix& m, Layout layout) {
    const ByteLayout bytes(layout, m.cols, m.rows);
    std::vector<std::uint8_t> out(static_cast<std::size_t>(bytes.Size()), 0);
    if (m.cols == 0) return out;  // and skip a long walk over rows of nothing
    for (std::int32_t y = 0; y < m.rows; ++y)
        for (std::int32_t x = 0; x < m.cols; ++x)
            if (m.At(x, y) != 0) {
                const Place p = bytes.Locate(x, y);
                out[p.index] |= p.mask;
            }
    return out;
}

std::string AsString(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

// C has no empty arrays: an empty matrix is written as one dark byte, and
// read back from it.
std::vector<std::uint8_t> ArrayElements(std::vector<std::uint8_t> bytes) {
    if (bytes.empty()) bytes.push_back(0);
    return bytes;
}

// Writes the indent at the start of a line and no comma or newline after the last byte, leaving
// the closing to the caller. With 13 bytes at 12 a line, the twelfth ends in a comma and a
// newline, and the thirteenth stands indented on its own. `perLine` must be above 0.
void AppendHexList(std::string& out, const std::vector<std::uint8_t>& bytes, int perLine, std::string_view indent) {
    char hex[8];
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i % static_cast<std::size_t>(perLine) == 0) out += indent;
        std::snprintf(hex, sizeof hex, "0x%02x", bytes[i]);
        out += hex;
        const bool last = i + 1 == bytes.size();
        const bool lineEnd = (i + 1) % static_cast<std::size_t>(perLine) == 0;
        out += last ? "" : lineEnd ? ",\n" : ", ";
    }
}

bool IsIdentifierStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool IsIdentifierChar(char c) { return IsIdentifierStart(c) || (c >= '0' && c <= '9'); }

// Searched from end to end, so the order is free, but the count must follow the list: too small
// does not compile, too large leaves empty entries at the end.
constexpr std::array<std::string_view, 55> kCKeywords = {
    "auto", "break", "case", "char", "const", "continue", "default", "do", "double", "else", "enum",
    "extern", "float", "for", "goto", "if", "inline", "int", "long", "register", "restrict", "return",
    "short", "signed", "sizeof", "static", "struct", "switch", "typedef", "union", "unsigned", "void",
    "volatile", "while", "alignas", "alignof", "bool", "constexpr", "false", "nullptr", "static_assert",
    "thread_local", "true", "typeof", "typeof_unqual", "_Alignas", "_Alignof", "_Atomic", "_Bool",
    "_Complex", "_Generic", "_Imaginary", "_Noreturn", "_Static_assert", "_Thread_local",
};

constexpr std::size_t kMaxNameLength = 63;  // what C guarantees to tell apart

}  // namespace

// Both sides are widened before multiplying, so the product is not cut to 32 bits. Neither may be
// negative, as the cast would turn it into a huge size. The cells start dark.
CellMatrix::CellMatrix(std::int32_t c, std::int32_t r)
    : cols(c), rows(r), cells(static_cast<std::size_t>(c) * static_cast<std::size_t>(r), 0) {}

// Without a matrix the result is all dark. A cell counts as lit only when it equals 1; any other
// value becomes 0, so the rest of the code can test for nonzero.
CellMatrix CellMatrix::Of(const CellModel& lcd) {
    CellMatrix m(lcd.Cols(), lcd.Rows());
    if (!lcd.HasMatrix()) return m;
    // Row by row: a whole frame is copied at memory speed.
    const auto cols = static_cast<std::size_t>(m.cols);
    for (std::int32_t y = 0; y < m.rows; ++y) {
        const Cell* row = lcd.Row(y);
        std::transform(row, row + cols, m.cells.begin() + static_cast<std::ptrdiff_t>(cols * static_cast<std::size_t>(y)),
                       [](Cell c) { return static_cast<std::uint8_t>(c == 1 ? 1 : 0); });
    }
    return m;
}

namespace {
struct FormatName {
    ExportFormat format;
    std::string_view name;
};
// Parsing, naming and the list of names all read this table, so they cannot disagree. A format
// left out of it could not be parsed and would be named "?".
constexpr std::array<FormatName, 7> kFormatNames = {{
    {ExportFormat::Pages, "pages"},
    {ExportFormat::Ks0108, "ks0108"},
    {ExportFormat::Rows, "rows"},
    {ExportFormat::Xbm, "xbm"},
    {ExportFormat::Pbm, "pbm"},
    {ExportFormat::C, "c"},
    {ExportFormat::Png, "png"},
}};
}  // namespace

std::optional<ExportFormat> ParseExportFormat(std::string_view name) {
    for (const FormatName& f : kFormatNames)
        if (f.name == name) return f.format;
    return std::nullopt;
}

std::string_view ExportFormatName(ExportFormat format) {
    for (const FormatName& f : kFormatNames)
        if (f.format == format) return f.name;
    return "?";
}

std::string ExportFormatList() {
    return NameList(kFormatNames, &FormatName::name);
}

// Returns what is wrong with the name, or nothing when it will do. The first failing test decides
// the message, so `_Bool` is reported as a keyword rather than as a reserved name.
std::optional<std::string> CheckExportName(std::string_view name) {
    const auto quoted = [&] { return "\"" + std::string(name) + "\""; };
    // The empty test must stay first, since front() on an empty name is undefined.
    if (name.empty() || !IsIdentifierStart(name.front()) || !std::all_of(name.begin(), name.end(), IsIdentifierChar))
        return "expected a C identifier (letters, digits and _, not starting with a digit) for --name, got " + quoted();
    if (std::find(kCKeywords.begin(), kCKeywords.end(), name) != kCKeywords.end())
        return "expected a --name that is not a C keyword, got " + quoted();
    // Refuses `__x` and `_Frame` but lets `_frame` through.
    if (name.size() >= 2 && name[0] == '_' && (name[1] == '_' || (name[1] >= 'A' && name[1] <= 'Z')))
        return "expected a --name not reserved to the C implementation (_ followed by a capital or _), got " + quoted();
    if (name.ends_with("_t"))
        return "expected a --name not ending in _t (reserved for type names), got " + quoted();
    if (name.size() > kMaxNameLength)
        return "expected a --name of at most " + std::to_string(kMaxNameLength) + " characters, got " +
               std::to_string(name.size());
    return std::nullopt;
}

std::vector<std::uint8_t> ToPages(const CellMatrix& m) { return Pack(m, Layout::Pages); }

// Cuts the packed bytes into equal runs, one per half. This relies on the packed size being a
// whole multiple of halfBytes, or the last run would reach past the end.
std::vector<std::vector<std::uint8_t>> ToKs0108Halves(const CellMatrix& m) {
    const std::vector<std::uint8_t> all = Pack(m, Layout::Ks0108);
    const std::size_t halfBytes = static_cast<std::size_t>(WholeUnits(m.rows, kPageRows)) * kKs0108Columns;
    std::vector<std::vector<std::uint8_t>> halves;
    // With no rows halfBytes is 0 and `at` would never advance, hence the test.
    for (std::size_t at = 0; halfBytes != 0 && at < all.size(); at += halfBytes)
        halves.emplace_back(all.begin() + static_cast<std::ptrdiff_t>(at),
                            all.begin() + static_cast<std::ptrdiff_t>(at + halfBytes));
    return halves;
}

std::vector<std::uint8_t> ToRows(const CellMatrix& m) { return Pack(m, Layout::RowsMsbFirst); }

// The bits go in least significant first, as XBM wants the leftmost cell in bit 0. `name` is
// pasted in unchecked, so it must already be a valid identifier.
std::string ToXbm(const CellMatrix& m, std::string_view name) {
    const std::string n(name);
    std::string out = "#define " + n + "_width " + std::to_string(m.cols) + "\n#define " + n + "_height " +
                      std::to_string(m.rows) + "\nstatic unsigned char " + n + "_bits[] = {\n";
    AppendHexList(out, ArrayElements(Pack(m, Layout::RowsLsbFirst)), 12, "   ");
    out += " };\n";
    return out;
}

// In P4 a set bit is black, so lit cells come out black. The packed rows follow the single newline
// after the height directly.
std::string ToPbm(const CellMatrix& m) {
    return "P4\n" + std::to_string(m.cols) + " " + std::to_string(m.rows) + "\n" +
           AsString(Pack(m, Layout::RowsMsbFirst));
}

// ParseCArraySource reads the size back from this comment's first line, so its wording must stay
// in step with that reader. For 128 x 60 it says 8 pages, the last padded, and 1024 bytes. An
// empty matrix is stated as 0 bytes although its array holds one.
std::string ToCHeader(const CellMatrix& m, std::string_view name) {
    const std::string n(name);
    const std::vector<std::uint8_t> pages = ToPages(m);
    std::string out = "/* " + n + ": " + std::to_string(m.cols) + " x " + std::to_string(m.rows) +
                      " cells, layout \"pages\" (SSD1306 / ST7565 / KS0108): " +
                      std::to_string(WholeUnits(m.rows, kPageRows)) + " pages of 8 rows" +
                      (m.rows % kPageRows != 0 ? ", the last padded with dark rows" : "") + ";\n"
                      " * one byte per column from the left, bit 0 the top row of the page; " +
                      std::to_string(pages.size()) + " bytes, a set bit is a lit dot.\n" +
                      " * Written by lcdsim-render. */\n"
                      "#ifndef " + n + "_H_INCLUDED\n#define " + n + "_H_INCLUDED\n\n#include <stdint.h>\n\n" +
                      "static const uint8_t " + n + "[] = {\n";
    AppendHexList(out, ArrayElements(pages), 16, "    ");
    out += "\n};\n\n#endif\n";
    return out;
}

// The strings may hold zero bytes, so callers must go by size() and not treat them as C strings.
// `name` matters for Xbm and C alone.
std::string Export(ExportFormat format, const CellMatrix& m, std::string_view name) {
    switch (format) {
    case ExportFormat::Pages: return AsString(ToPages(m));
    case ExportFormat::Ks0108: return AsString(Pack(m, Layout::Ks0108));
    case ExportFormat::Rows: return AsString(ToRows(m));
    case ExportFormat::Xbm: return ToXbm(m, name);
    case ExportFormat::Pbm: return ToPbm(m);
    case ExportFormat::C: return ToCHeader(m, name);
    case ExportFormat::Png: return ToPng(m);
    }
    return {};
}

// One pixel a cell, lit black on white. A failed encoding is thrown, as the return value has no
// room for an error; ExportableAs rules out the matrix without cells beforehand.
std::string ToPng(const CellMatrix& m) {
    plat::PixelBuffer pixels(m.cols, m.rows);
    for (std::int32_t y = 0; y < m.rows; ++y) {
        plat::Colour* row = pixels.Row(y);
        for (std::int32_t x = 0; x < m.cols; ++x) row[x] = m.At(x, y) != 0 ? plat::Rgb(0, 0, 0) : plat::Rgb(255, 255, 255);
    }
    std::string png, error;
    if (!EncodePng(pixels, png, error)) throw std::bad_alloc();
    return png;
}

std::optional<std::string> ExportableAs(ExportFormat format, const CellMatrix& m) {
    if (format == ExportFormat::Png && (m.cols == 0 || m.rows == 0))
        return "expected a matrix of at least one cell for png, got " + std::to_string(m.cols) + " x " +
               std::to_string(m.rows) + " (a PNG has at least one pixel)";
    return std::nullopt;
}

}  // namespace formats
