/*
 * Turns a matrix of lit and dark cells into raw bytes, XBM, PBM or a C header, and reads each of
 * those back. ByteLayout does the arithmetic for the byte orders, and Pack and Unpack walk the
 * cells through it, so a writer and its reader agree because they name the same Layout. The text
 * writers wrap packed bytes in a header; their readers parse it with TextCursor and hand the bytes
 * to Unpack. Readers return nullopt for input that does not fit its stated size. Names are pasted
 * into C text as given, so CheckExportName has to be applied before ToXbm or ToCHeader.
 */
#include "render/export.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>

namespace render {

namespace {

// Where each cell lives in a byte layout: every layout here is a byte index
// and a bit of that byte per cell, so one packer and one unpacker serve all.
enum class Layout { Pages, Ks0108, RowsMsbFirst, RowsLsbFirst };

struct Place {
    std::size_t index;
    std::uint8_t mask;
};

// Division rounded up, for counts of zero or more: 9 rows in units of 8 give (9 + 7) / 8 = 2, and
// 0 gives 0. The 64-bit type keeps the sum from overflowing for sides near INT32_MAX.
std::int64_t WholeUnits(std::int64_t count, std::int64_t unit) { return (count + unit - 1) / unit; }

class ByteLayout {
public:
    ByteLayout(Layout layout, std::int64_t cols, std::int64_t rows)
        : m_layout(layout), m_cols(cols), m_rows(rows),
          m_pages(WholeUnits(rows, kPageRows)), m_rowBytes(WholeUnits(cols, 8)) {}

    std::int64_t Size() const {
        switch (m_layout) {
        case Layout::Pages: return m_pages * m_cols;
        // The last half is padded to its full width, so Size grows in steps of kKs0108Columns,
        // whereas Pages has exactly one byte per column and page.
        case Layout::Ks0108: return WholeUnits(m_cols, kKs0108Columns) * kKs0108Columns * m_pages;
        default: return m_rowBytes * m_rows;
        }
    }

    // Needs x and y inside the matrix; the result is then below Size(). In Pages with 8 rows a
    // page and 128 columns, cell (5, 10) is in page 1, so its index is 1 * 128 + 5 = 133 and its
    // mask 1 << 2 = 4.
    Place Locate(std::int64_t x, std::int64_t y) const {
        const auto pageBit = static_cast<std::uint8_t>(1u << (y % kPageRows));
        switch (m_layout) {
        case Layout::Pages: return {At(y / kPageRows * m_cols + x), pageBit};
        case Layout::Ks0108: {
            // Halves follow one another, each holding all its pages. With two pages, a cell in
            // half 1 and page 1 falls in block 1 * 2 + 1 = 3, which starts at byte 3 *
            // kKs0108Columns.
            const std::int64_t half = x / kKs0108Columns;
            const std::int64_t column = x % kKs0108Columns;
            return {At((half * m_pages + y / kPageRows) * kKs0108Columns + column), pageBit};
        }
        // The two row layouts differ only in the mask: x = 10 is in byte 1 of its row for both,
        // with mask 0x80 >> 2 = 0x20 here and 1 << 2 = 0x04 in the other.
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

// The buffer starts out zeroed and only lit cells are written, so padding bits and padding columns
// come out dark.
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

template <class Bytes>
std::optional<CellMatrix> Unpack(const Bytes& data, std::int32_t cols, std::int32_t rows, Layout layout) {
    // Tested before ByteLayout and CellMatrix see the sides, since a negative side would turn into
    // a huge size_t in the cell count.
    if (cols < 0 || rows < 0) return std::nullopt;
    const ByteLayout bytes(layout, cols, rows);
    // The exact match keeps every index from Locate inside data. It also comes before the matrix
    // is allocated, so a header claiming a vast size with few bytes behind it is refused without
    // reserving memory for it.
    if (static_cast<std::int64_t>(data.size()) != bytes.Size()) return std::nullopt;
    CellMatrix m(cols, rows);
    if (cols == 0) return m;  // and skip a long walk over rows of nothing
    for (std::int32_t y = 0; y < rows; ++y)
        for (std::int32_t x = 0; x < cols; ++x) {
            const Place p = bytes.Locate(x, y);
            // Bytes may hold plain char, which can be signed, hence the cast before masking. Only
            // bits that belong to a cell are looked at, so set padding bits are dropped without
            // complaint.
            m.Set(x, y, (static_cast<std::uint8_t>(data[p.index]) & p.mask) != 0);
        }
    return m;
}

std::string AsString(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

// C has no empty arrays: an empty matrix is written as one dark byte, and
// read back from it.
std::vector<std::uint8_t> ArrayElements(std::vector<std::uint8_t> bytes) {
    if (bytes.empty()) bytes.push_back(0);
    return bytes;
}

// Leaves the last line open, without comma or newline, for the caller to close. With 13 bytes at
// 12 per line, the twelfth is followed by a comma and newline, and the thirteenth gets the indent
// and nothing after it.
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

// A small cursor over text, for the readers of the text formats. Every step
// either consumes what it expects or reports failure, leaving the input
// untouched beyond that point.
class TextCursor {
public:
    // Keeps a view, not a copy, so the text must outlive the cursor and whatever Rest returns.
    explicit TextCursor(std::string_view text) : m_rest(text) {}

    bool AtEnd() const { return m_rest.empty(); }
    void SkipSpace() {
        while (!m_rest.empty() && IsSpace(m_rest.front())) m_rest.remove_prefix(1);
    }
    // Leading whitespace is consumed even when the token is absent, which does no harm because the
    // next Take or Number would skip it too. Whitespace inside a token must match exactly.
    bool Take(std::string_view token) {
        SkipSpace();
        if (!m_rest.starts_with(token)) return false;
        m_rest.remove_prefix(token.size());
        return true;
    }
    // Skips to just past the next `token`.
    bool SkipPast(std::string_view token) {
        // Searches the raw text without regard to structure, so the first occurrence counts,
        // wherever it stands. When there is none the cursor stays put.
        const std::size_t at = m_rest.find(token);
        if (at == std::string_view::npos) return false;
        m_rest.remove_prefix(at + token.size());
        return true;
    }
    // A decimal or (when `hex`) 0x-hexadecimal number of at most `max`.
    std::optional<std::int64_t> Number(std::int64_t max, bool hex = true) {
        SkipSpace();
        int base = 10;
        // std::from_chars does not accept a 0x prefix, so it is removed here. At least one
        // character must follow it; a bare "0x" at the end of the text reads as decimal 0 and
        // leaves the x.
        if (hex && m_rest.size() > 2 && m_rest[0] == '0' && (m_rest[1] == 'x' || m_rest[1] == 'X')) {
            base = 16;
            m_rest.remove_prefix(2);
        }
        std::int64_t value = 0;
        const auto [end, ec] = std::from_chars(m_rest.data(), m_rest.data() + m_rest.size(), value, base);
        // std::from_chars reports overflow through ec instead of wrapping, and it accepts a minus
        // sign, so negative values have to be turned away separately. Parsing stops at the first
        // character that is no digit, which is left for the next step.
        if (ec != std::errc() || value < 0 || value > max) return std::nullopt;
        m_rest.remove_prefix(static_cast<std::size_t>(end - m_rest.data()));
        return value;
    }
    std::string_view Rest() const { return m_rest; }

    static bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

private:
    std::string_view m_rest;
};

// CellMatrix holds its sides as 32-bit integers; with this limit on parsed sides, the narrowing
// casts in UnpackArray and FromPbm lose nothing.
constexpr std::int64_t kMaxSide = INT32_MAX;

// "{ n, n, ... }" with an optional comma before the brace.
std::optional<std::vector<std::uint8_t>> ReadByteList(TextCursor& in) {
    if (!in.Take("{")) return std::nullopt;
    std::vector<std::uint8_t> bytes;
    while (!in.Take("}")) {
        if (!bytes.empty() && !in.Take(",")) return std::nullopt;
        // Looked for again after the comma, so that a trailing comma as in "{ 1, 2, }" is
        // accepted. On text that ends early neither brace nor number is found, and Number ends the
        // loop with a failure.
        if (in.Take("}")) break;
        const auto value = in.Number(0xFF);
        if (!value) return std::nullopt;
        bytes.push_back(static_cast<std::uint8_t>(*value));
    }
    return bytes;
}

// The array of a matrix that may have been padded by ArrayElements.
std::optional<CellMatrix> UnpackArray(std::vector<std::uint8_t> bytes, std::int64_t cols, std::int64_t rows,
                                      Layout layout) {
    // A 0 x 5 matrix needs no bytes but was written as one 0x00, which is dropped here so that
    // Unpack's size check passes. Any other content for an empty matrix stays and fails that
    // check.
    if (ByteLayout(layout, cols, rows).Size() == 0 && bytes == std::vector<std::uint8_t>{0}) bytes.clear();
    return Unpack(bytes, static_cast<std::int32_t>(cols), static_cast<std::int32_t>(rows), layout);
}

// Reads a line such as "#define panel_width 128". Only the ending of the macro name is compared,
// and the name must be followed by a blank or tab.
std::optional<std::int64_t> ReadDefine(TextCursor& in, std::string_view suffix) {
    if (!in.Take("#define")) return std::nullopt;
    in.SkipSpace();
    const std::string_view rest = in.Rest();
    const std::size_t end = rest.find_first_of(" \t");
    if (end == std::string_view::npos || !rest.substr(0, end).ends_with(suffix)) return std::nullopt;
    // The cursor already stands at the name, so the first match is the name itself and nothing
    // else is skipped.
    in.SkipPast(rest.substr(0, end));
    return in.Number(kMaxSide);
}

// Plain ASCII ranges, so the answer does not depend on the locale as that of std::isalpha would.
bool IsIdentifierStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool IsIdentifierChar(char c) { return IsIdentifierStart(c) || (c >= '0' && c <= '9'); }

// The array size must be raised along with the list; if it is too large, the surplus entries are
// empty strings.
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

// Both sides must be zero or more. They are widened before the multiplication, so the product is
// not computed in 32 bits. All cells start dark.
CellMatrix::CellMatrix(std::int32_t c, std::int32_t r)
    : cols(c), rows(r), cells(static_cast<std::size_t>(c) * static_cast<std::size_t>(r), 0) {}

// Takes a snapshot: later changes to the display do not reach the matrix. Only a cell value of
// exactly 1 counts as lit.
CellMatrix CellMatrix::Of(const LcdWnd& lcd) {
    CellMatrix m(lcd.Cols(), lcd.Rows());
    for (std::int32_t y = 0; y < m.rows; ++y)
        for (std::int32_t x = 0; x < m.cols; ++x) m.Set(x, y, lcd.CellAt(x, y) == 1);
    return m;
}

namespace {
struct FormatName {
    ExportFormat format;
    std::string_view name;
};
// Serves both directions of the lookup, and its order is the order in which ExportFormatList shows
// the names.
constexpr std::array<FormatName, 6> kFormatNames = {{
    {ExportFormat::Pages, "pages"},
    {ExportFormat::Ks0108, "ks0108"},
    {ExportFormat::Rows, "rows"},
    {ExportFormat::Xbm, "xbm"},
    {ExportFormat::Pbm, "pbm"},
    {ExportFormat::C, "c"},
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
    std::string list;
    for (const FormatName& f : kFormatNames) list += (list.empty() ? "" : ", ") + std::string(f.name);
    return list;
}

// Returns the complaint, or nullopt for a usable name. The empty test has to come first, because
// front() on an empty view is undefined.
std::optional<std::string> CheckExportName(std::string_view name) {
    const auto quoted = [&] { return "\"" + std::string(name) + "\""; };
    if (name.empty() || !IsIdentifierStart(name.front()) || !std::all_of(name.begin(), name.end(), IsIdentifierChar))
        return "expected a C identifier (letters, digits and _, not starting with a digit) for --name, got " + quoted();
    if (std::find(kCKeywords.begin(), kCKeywords.end(), name) != kCKeywords.end())
        return "expected a --name that is not a C keyword, got " + quoted();
    // "_Foo" and "__x" are refused, while "_foo" and a lone "_" pass. Keywords such as _Bool were
    // caught above and get the more precise message.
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

std::vector<std::vector<std::uint8_t>> ToKs0108Halves(const CellMatrix& m) {
    const std::vector<std::uint8_t> all = Pack(m, Layout::Ks0108);
    const std::size_t halfBytes = static_cast<std::size_t>(WholeUnits(m.rows, kPageRows)) * kKs0108Columns;
    std::vector<std::vector<std::uint8_t>> halves;
    // Pack pads to whole halves, so the size is a multiple of halfBytes and the last slice ends
    // exactly at the end. A matrix without rows has no bytes and yields no halves.
    for (std::size_t at = 0; halfBytes != 0 && at < all.size(); at += halfBytes)
        halves.emplace_back(all.begin() + static_cast<std::ptrdiff_t>(at),
                            all.begin() + static_cast<std::ptrdiff_t>(at + halfBytes));
    return halves;
}

std::vector<std::uint8_t> ToRows(const CellMatrix& m) { return Pack(m, Layout::RowsMsbFirst); }

std::string ToXbm(const CellMatrix& m, std::string_view name) {
    const std::string n(name);
    std::string out = "#define " + n + "_width " + std::to_string(m.cols) + "\n#define " + n + "_height " +
                      std::to_string(m.rows) + "\nstatic unsigned char " + n + "_bits[] = {\n";
    // The width and height above keep the true sides, which lets UnpackArray tell the filler byte
    // of an empty matrix from data.
    AppendHexList(out, ArrayElements(Pack(m, Layout::RowsLsbFirst)), 12, "   ");
    out += " };\n";
    return out;
}

// The raster starts right after the newline that ends the header, and nothing may follow it, since
// FromPbm checks the length exactly. A lit cell is a set bit, which PBM shows as black.
std::string ToPbm(const CellMatrix& m) {
    return "P4\n" + std::to_string(m.cols) + " " + std::to_string(m.rows) + "\n" +
           AsString(Pack(m, Layout::RowsMsbFirst));
}

// The opening C comment is more than decoration: FromCHeader takes the size from its "128 x 64
// cells, layout" wording, so a change of that text needs the same change there.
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

std::string Export(ExportFormat format, const CellMatrix& m, std::string_view name) {
    switch (format) {
    case ExportFormat::Pages: return AsString(ToPages(m));
    // Packs in one go; the bytes equal the parts of ToKs0108Halves put end to end.
    case ExportFormat::Ks0108: return AsString(Pack(m, Layout::Ks0108));
    case ExportFormat::Rows: return AsString(ToRows(m));
    case ExportFormat::Xbm: return ToXbm(m, name);
    case ExportFormat::Pbm: return ToPbm(m);
    case ExportFormat::C: return ToCHeader(m, name);
    }
    return {};
}

// Raw bytes carry no size, so the caller supplies it, as for the next two readers. A wrong size is
// noticed only when it changes the byte count.
std::optional<CellMatrix> FromPages(std::string_view bytes, std::int32_t cols, std::int32_t rows) {
    return Unpack(bytes, cols, rows, Layout::Pages);
}

std::optional<CellMatrix> FromKs0108(std::string_view bytes, std::int32_t cols, std::int32_t rows) {
    return Unpack(bytes, cols, rows, Layout::Ks0108);
}

std::optional<CellMatrix> FromRows(std::string_view bytes, std::int32_t cols, std::int32_t rows) {
    return Unpack(bytes, cols, rows, Layout::RowsMsbFirst);
}

std::optional<CellMatrix> FromXbm(std::string_view text) {
    TextCursor in(text);
    const auto width = ReadDefine(in, "_width");
    const auto height = ReadDefine(in, "_height");
    // Skips the declaration's type and name, whatever they are, but the spacing of "_bits[] ="
    // must be as ToXbm writes it.
    if (!width || !height || !in.SkipPast("_bits[] =")) return std::nullopt;
    const auto bytes = ReadByteList(in);
    if (!bytes || !in.Take(";")) return std::nullopt;
    in.SkipSpace();
    if (!in.AtEnd()) return std::nullopt;
    return UnpackArray(*bytes, *width, *height, Layout::RowsLsbFirst);
}

namespace {
// Whitespace and "#" comments (to the end of a line) between the header
// fields of a PBM; false when there are none.
bool SkipPbmSeparator(std::string_view& rest) {
    const std::size_t before = rest.size();
    while (!rest.empty()) {
        if (TextCursor::IsSpace(rest.front())) {
            rest.remove_prefix(1);
        } else if (rest.front() == '#') {
            const std::size_t eol = rest.find('\n');
            // Stops at the newline instead of after it; the next pass removes it as whitespace.
            rest.remove_prefix(eol == std::string_view::npos ? rest.size() : eol);
        } else {
            break;
        }
    }
    return rest.size() != before;
}

std::optional<std::int64_t> ReadPbmSide(std::string_view& rest) {
    // A separator is required, so "P4128 64" is refused. The digit test also keeps out a minus
    // sign, which Number would hand to std::from_chars.
    if (!SkipPbmSeparator(rest) || rest.empty() || rest.front() < '0' || rest.front() > '9') return std::nullopt;
    TextCursor number(rest);
    const auto value = number.Number(kMaxSide, false);
    rest = number.Rest();
    return value;
}
}  // namespace

std::optional<CellMatrix> FromPbm(std::string_view bytes) {
    if (!bytes.starts_with("P4")) return std::nullopt;
    std::string_view rest = bytes.substr(2);
    const auto width = ReadPbmSide(rest);
    const auto height = width ? ReadPbmSide(rest) : std::nullopt;
    if (!height || rest.empty() || !TextCursor::IsSpace(rest.front())) return std::nullopt;
    // Exactly one byte is removed, because the raster itself may begin with a value that looks
    // like whitespace, such as 0x20.
    rest.remove_prefix(1);  // the one whitespace byte before the raster
    return Unpack(rest, static_cast<std::int32_t>(*width), static_cast<std::int32_t>(*height),
                  Layout::RowsMsbFirst);
}

std::optional<CellMatrix> FromCHeader(std::string_view text) {
    TextCursor in(text);
    // Moves past the array name to the first colon, after which the size stands.
    if (!in.Take("/*") || !in.SkipPast(":")) return std::nullopt;
    const auto cols = in.Number(kMaxSide);
    if (!cols || !in.Take("x")) return std::nullopt;
    const auto rows = in.Number(kMaxSide);
    if (!rows || !in.Take("cells, layout \"pages\"")) return std::nullopt;
    if (!in.SkipPast("static const uint8_t ") || !in.SkipPast("[] =")) return std::nullopt;
    const auto bytes = ReadByteList(in);
    // Text after "#endif" is not looked at, whereas FromXbm insists on reaching the end.
    if (!bytes || !in.Take(";") || !in.Take("#endif")) return std::nullopt;
    return UnpackArray(*bytes, *cols, *rows, Layout::Pages);
}

}  // namespace render
