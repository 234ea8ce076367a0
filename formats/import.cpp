/*
 * Turns the bytes of a frame file into a CellMatrix, and puts such a matrix on the panel.
 * ReadFrameFile reads the file and hands its bytes to DecodeFrame, which sends the raw layouts to
 * DecodeRaw and the rest to a decoder for their format. XBM, raw PBM and C arrays are first taken
 * apart into Parts, whose size must fit the panel's largest matrix before a matrix is allocated;
 * plain PBM is filled digit by digit, and PNG goes to DecodePngFrame. ByteLayout gives both the
 * expected byte count and the place of each cell. A failure travels as text in
 * DecodedFrame::error, with cells left empty.
 */
#include "formats/import.h"

#include <array>
#include <charconv>
#include <vector>

#include "formats/byte_layout.h"
#include "formats/c_arrays.h"
#include "formats/import_png.h"
#include "formats/input_file.h"
#include "formats/name_list.h"
#include "cells/panel_limits.h"

namespace lcdsim::formats {

namespace {

std::string Dimensions(std::int64_t cols, std::int64_t rows) {
    return std::to_string(cols) + " x " + std::to_string(rows);
}

// The exact length match stands in for a bounds check on each data[p.index]. The loop visits cells
// rather than bytes, so padding bits are never looked at and may hold anything. Negative sides are
// refused before ByteLayout sees them.
template <class Bytes>
std::optional<CellMatrix> Unpack(const Bytes& data, std::int32_t cols, std::int32_t rows, Layout layout) {
    if (cols < 0 || rows < 0) return std::nullopt;
    const ByteLayout bytes(layout, cols, rows);
    if (static_cast<std::int64_t>(data.size()) != bytes.Size()) return std::nullopt;
    CellMatrix m(cols, rows);
    if (cols == 0) return m;  // and skip a long walk over rows of nothing
    for (std::int32_t y = 0; y < rows; ++y)
        for (std::int32_t x = 0; x < cols; ++x) {
            const Place p = bytes.Locate(x, y);
            // Bytes is a string_view for file contents and a vector for parsed arrays; the cast
            // gives both the same unsigned value before the mask picks out the cell's bit.
            m.Set(x, y, (static_cast<std::uint8_t>(data[p.index]) & p.mask) != 0);
        }
    return m;
}

// A small cursor over text, for the readers of the text formats. Every step
// either consumes what it expects or reports failure, leaving the input
// untouched beyond that point.
class TextCursor {
public:
    explicit TextCursor(std::string_view text) : m_rest(text) {}

    bool AtEnd() const { return m_rest.empty(); }
    void SkipSpace() {
        while (!m_rest.empty() && IsSpace(m_rest.front())) m_rest.remove_prefix(1);
    }
    bool Take(std::string_view token) {
        SkipSpace();
        if (!m_rest.starts_with(token)) return false;
        m_rest.remove_prefix(token.size());
        return true;
    }
    // Skips to just past the next `token`.
    bool SkipPast(std::string_view token) {
        const std::size_t at = m_rest.find(token);
        if (at == std::string_view::npos) return false;
        m_rest.remove_prefix(at + token.size());
        return true;
    }
    // A decimal or (when `hex`) 0x-hexadecimal number of at most `max`.
    std::optional<std::int64_t> Number(std::int64_t max, bool hex = true) {
        SkipSpace();
        int base = 10;
        if (hex && m_rest.size() > 2 && m_rest[0] == '0' && (m_rest[1] == 'x' || m_rest[1] == 'X')) {
            base = 16;
            m_rest.remove_prefix(2);
        }
        std::int64_t value = 0;
        // from_chars accepts a minus sign, hence the test for negative values below. A number too
        // large for 64 bits comes back as an error code and is refused like text that is no
        // number.
        const auto [end, ec] = std::from_chars(m_rest.data(), m_rest.data() + m_rest.size(), value, base);
        if (ec != std::errc() || value < 0 || value > max) return std::nullopt;
        m_rest.remove_prefix(static_cast<std::size_t>(end - m_rest.data()));
        return value;
    }
    std::string_view Rest() const { return m_rest; }

    static bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

private:
    std::string_view m_rest;
};

constexpr std::int64_t kMaxSide = INT32_MAX;

// A text or binary format taken apart: its size and its bytes, before they
// are checked against each other.
struct Parts {
    // Both sides stay 64 bits wide until they have been compared with the limits, so that a huge
    // value in a header is not narrowed into a plausible one.
    std::int64_t cols = 0;
    std::int64_t rows = 0;
    // A view into the caller's bytes, which must outlive the Parts; the array below owns its bytes
    // instead, since they are parsed from text.
    std::string_view raster;           // pbm
    std::vector<std::uint8_t> array;   // xbm, c
    Layout layout = Layout::Pages;
};

// Whitespace and "#" comments (to the end of a line) between the header
// fields of a PBM; false when there are none.
bool SkipPbmSeparator(std::string_view& rest) {
    const std::size_t before = rest.size();
    while (!rest.empty()) {
        if (TextCursor::IsSpace(rest.front())) {
            rest.remove_prefix(1);
        } else if (rest.front() == '#') {
            // The line end itself stays in place and is taken as whitespace on the next turn. A
            // comment without one runs to the end of the input.
            const std::size_t eol = rest.find_first_of("\r\n");
            rest.remove_prefix(eol == std::string_view::npos ? rest.size() : eol);
        } else {
            break;
        }
    }
    return rest.size() != before;
}

// Reads one header field and moves `rest` just past its digits. A separator is mandatory, so
// "P4128 64" is refused, and the digit test keeps out a sign that Number would otherwise parse.
// For "\n16 2\n" the first call gives 16 and leaves " 2\n", the second gives 2 and leaves "\n".
std::optional<std::int64_t> ReadPbmSide(std::string_view& rest) {
    if (!SkipPbmSeparator(rest) || rest.empty() || rest.front() < '0' || rest.front() > '9') return std::nullopt;
    TextCursor number(rest);
    // Any size that parses, so that one too large is reported as such.
    const auto value = number.Number(INT64_MAX, false);
    rest = number.Rest();
    return value;
}

// A raw PBM (P4) taken apart; the plain one has a reader of its own below.
std::optional<Parts> ParsePbm(std::string_view bytes) {
    if (!bytes.starts_with("P4")) return std::nullopt;
    std::string_view rest = bytes.substr(2);
    const auto width = ReadPbmSide(rest);
    const auto height = width ? ReadPbmSide(rest) : std::nullopt;
    // After the height exactly one whitespace byte is consumed, not a run of them: raster bytes
    // may have the value of a blank or of '#', and skipping those would shift the whole picture.
    if (!height || rest.empty() || !TextCursor::IsSpace(rest.front())) return std::nullopt;
    rest.remove_prefix(1);  // the one whitespace byte before the raster
    Parts parts;
    parts.cols = *width;
    parts.rows = *height;
    parts.raster = rest;
    parts.layout = Layout::RowsMsbFirst;
    return parts;
}

// C has no empty arrays: the writers put one dark byte for an empty matrix.
std::vector<std::uint8_t> WithoutFiller(std::vector<std::uint8_t> bytes, const ByteLayout& layout) {
    // Only a single zero byte is dropped, and only when the layout needs no bytes. Anything else
    // in the array of an empty matrix is kept, so that the length check in Unpack refuses it.
    if (layout.Size() == 0 && bytes == std::vector<std::uint8_t>{0}) bytes.clear();
    return bytes;
}

// The limits are tested before the sides are narrowed to 32 bits. Nullopt then means that the byte
// count does not match the size, which DecodeParts puts into words.
std::optional<CellMatrix> UnpackParts(const Parts& parts, bool isArray) {
    if (parts.cols > kMaxSide || parts.rows > kMaxSide) return std::nullopt;
    const ByteLayout layout(parts.layout, parts.cols, parts.rows);
    const auto cols = static_cast<std::int32_t>(parts.cols);
    const auto rows = static_cast<std::int32_t>(parts.rows);
    if (isArray) return Unpack(WithoutFiller(parts.array, layout), cols, rows, parts.layout);
    return Unpack(parts.raster, cols, rows, parts.layout);
}

struct FormatInfo {
    ImportFormat format;
    std::string_view name;
    std::string_view extension;
    // DecodeParts and DecodePlainPbm put this after "expected". It is empty for the raw layouts,
    // whose errors name a byte count, and for PNG, whose errors come from its own reader.
    std::string_view shape;  // what the bytes should look like, for errors
};

// The one table behind format names, file extensions and the lists shown in messages. A new
// ImportFormat needs a row here, since Info falls back to the first row for a value it does not
// find, and a case in DecodeFrame, whose default is PNG.
constexpr std::array<FormatInfo, 7> kFormats = {{
    {ImportFormat::Pages, "pages", ".pages", ""},
    {ImportFormat::Ks0108, "ks0108", ".ks0108", ""},
    {ImportFormat::Rows, "rows", ".rows", ""},
    {ImportFormat::Xbm, "xbm", ".xbm",
     "an X11 bitmap: #define NAME_width W, #define NAME_height H, then NAME_bits[] = { bytes };"},
    {ImportFormat::Pbm, "pbm", ".pbm",
     "a PBM: P4 or P1, the width and the height, then the raster (P4: after one blank)"},
    {ImportFormat::C, "c", ".h", "a C array of bytes"},
    {ImportFormat::Png, "png", ".png", ""},
}};

const FormatInfo& Info(ImportFormat format) {
    for (const FormatInfo& f : kFormats)
        if (f.format == format) return f;
    return kFormats[0];
}

// Meant for the formats IsRawLayout accepts; everything not named here is read as pages.
Layout RawLayout(ImportFormat format) {
    switch (format) {
    case ImportFormat::Ks0108: return Layout::Ks0108;
    case ImportFormat::Rows: return Layout::RowsMsbFirst;
    default: return Layout::Pages;
    }
}

DecodedFrame Failed(std::string error, bool otherSize = false) {
    DecodedFrame decoded;
    decoded.error = std::move(error);
    decoded.otherSize = otherSize;
    return decoded;
}

// Raw bytes say nothing about their size, so the length is the only thing that can be checked. As
// pages, 128 x 64 cells take 8 pages of 128 bytes, 1024 in all, and any other length is reported
// with otherSize set. Two sizes of equal length cannot be told apart: 64 x 128 cells also take
// 1024 bytes.
DecodedFrame DecodeRaw(ImportFormat format, std::string_view bytes, std::optional<FrameSize> size) {
    const std::string name(Info(format).name);
    if (!size) return Failed("expected --size WxH for the raw layout " + name + ", whose bytes carry no size");
    if (auto error = CheckFrameSize(*size)) return Failed(*error);
    const std::int64_t need = ByteLayout(RawLayout(format), size->cols, size->rows).Size();
    if (static_cast<std::int64_t>(bytes.size()) != need)
        return Failed("expected " + std::to_string(need) + " bytes (" + name + " of " +
                          Dimensions(size->cols, size->rows) + " cells), got " + std::to_string(bytes.size()),
                      true);
    DecodedFrame decoded;
    decoded.cells = Unpack(bytes, size->cols, size->rows, RawLayout(format));
    return decoded;
}

// The size a file's header gives, when the dialog has room for it.
std::optional<std::string> CheckHeaderSize(std::int64_t cols, std::int64_t rows) {
    // The order matters: the casts run only once both sides are known not to exceed 32 bits. A
    // width of 4294967304 would otherwise narrow to 8 and pass. The message prints the 64-bit
    // values, so it shows what the header really said.
    if (cols <= kMaxSide && rows <= kMaxSide &&
        !CheckFrameSize({static_cast<std::int32_t>(cols), static_cast<std::int32_t>(rows)}))
        return std::nullopt;
    return "expected a frame of at most " + Dimensions(kMaxMatrixWidth, kMaxMatrixHeight) + " cells, got " +
           Dimensions(cols, rows);
}

// Takes an empty `parts` as the sign that the text did not have the form at all, and reports the
// format's shape. The size is checked next, before UnpackParts allocates the matrix.
DecodedFrame DecodeParts(ImportFormat format, const std::optional<Parts>& parts) {
    if (!parts) return Failed("expected " + std::string(Info(format).shape));
    if (auto error = CheckHeaderSize(parts->cols, parts->rows)) return Failed(*error);
    const bool isArray = format != ImportFormat::Pbm;
    const ByteLayout layout(parts->layout, parts->cols, parts->rows);
    // Counted after the filler byte is dropped, as UnpackParts does, so the message gives the
    // number that was really compared.
    const std::size_t have = isArray ? WithoutFiller(parts->array, layout).size() : parts->raster.size();
    DecodedFrame decoded;
    decoded.cells = UnpackParts(*parts, isArray);
    if (!decoded.cells) {
        const std::string what = isArray ? "array bytes" : "raster bytes";
        // Too few bytes are called a truncated file, too many are not. A raw PBM of 16 x 2 cells
        // needs 4 raster bytes; with 3 the message ends in "got 3 (the file is truncated)", with 5
        // just in "got 5".
        const bool truncated = static_cast<std::int64_t>(have) < layout.Size();
        return Failed("expected " + std::to_string(layout.Size()) + " " + what + " for " +
                      Dimensions(parts->cols, parts->rows) + " cells, got " + std::to_string(have) +
                      (truncated ? " (the file is truncated)" : ""));
    }
    return decoded;
}

// A byte of a file, for a message: itself when printable, else its value.
std::string Quoted(char c) {
    if (c >= ' ' && c <= '~') return std::string("'") + c + "'";
    static constexpr char kHex[] = "0123456789abcdef";
    // Where char is signed, a byte such as 0xE9 is negative, and shifting it would give a negative
    // index into kHex. As unsigned it splits into 14 and 9 and prints as "byte 0xe9".
    const auto byte = static_cast<unsigned char>(c);
    return std::string("byte 0x") + kHex[byte >> 4] + kHex[byte & 0xF];
}

// A plain PBM (P1): after the header, one '0' (dark) or '1' (lit) a cell,
// row after row. As netpbm reads it, whitespace and "#" comments may stand
// between any two digits, and need not: "0110" is four cells.
DecodedFrame DecodePlainPbm(std::string_view bytes) {
    // Drops the "P1" that DecodeFrame has already matched; this function does not test for it
    // again.
    std::string_view rest = bytes.substr(2);
    const auto width = ReadPbmSide(rest);
    const auto height = width ? ReadPbmSide(rest) : std::nullopt;
    if (!height) return Failed("expected " + std::string(Info(ImportFormat::Pbm).shape));
    if (auto error = CheckHeaderSize(*width, *height)) return Failed(*error);
    CellMatrix m(static_cast<std::int32_t>(*width), static_cast<std::int32_t>(*height));
    const std::string need = std::to_string(m.cells.size()) + " raster digits for " + Dimensions(m.cols, m.rows) +
                             " cells";
    std::size_t have = 0;
    // Separators are skipped before the first digit and after each one, so the body only ever sees
    // a byte that has to be a digit, and trailing blanks or comments end the loop quietly.
    for (SkipPbmSeparator(rest); !rest.empty(); SkipPbmSeparator(rest)) {
        const char c = rest.front();
        // This test comes first so that m.cells[have] stays in range. It also protects the
        // division below: in a matrix without columns `have` equals the cell count at once, so `x`
        // is never zero there.
        if (have == m.cells.size()) {
            if (c == '0' || c == '1') return Failed("expected " + need + ", got more");
            return Failed("expected only whitespace and comments after the " + need + ", got " + Quoted(c));
        }
        if (c != '0' && c != '1') {
            const auto x = static_cast<std::size_t>(m.cols);
            // `have` counts the cells filled so far, row after row. In a matrix 5 cells wide, a
            // bad byte after 13 digits is reported at (3, 2), since 13 is 2 rows of 5 and 3 more.
            return Failed("expected 0 or 1 for the cell at (" + std::to_string(have % x) + ", " +
                          std::to_string(have / x) + ") of a plain PBM, got " + Quoted(c));
        }
        m.cells[have++] = c == '1' ? 1 : 0;
        rest.remove_prefix(1);
    }
    if (have < m.cells.size())
        return Failed("expected " + need + ", got " + std::to_string(have) + " (the file is truncated)");
    DecodedFrame decoded;
    decoded.cells = std::move(m);
    return decoded;
}

DecodedFrame DecodeXbm(std::string_view text) {
    CArrayFrame source = ParseXbmSource(text);
    if (!source.ok) return Failed(source.error);
    Parts parts;
    parts.cols = source.cols;
    parts.rows = source.rows;
    parts.layout = Layout::RowsLsbFirst;
    parts.array = std::move(source.bytes);
    return DecodeParts(ImportFormat::Xbm, parts);
}

// lcdsim-render's own header says the array's size; any other array needs
// it given, as a raw layout does.
DecodedFrame DecodeCArray(std::string_view text, std::optional<FrameSize> size) {
    CArrayFrame source = ParseCArraySource(text);
    if (!source.ok) return Failed(source.error);
    Parts parts;
    // A negative column count means that the source carried no size of its own. A size in the
    // source wins here over the given one; DecodeFrame compares the two afterwards.
    if (source.cols >= 0) {
        parts.cols = source.cols;
        parts.rows = source.rows;
    } else if (size) {
        parts.cols = size->cols;
        parts.rows = size->rows;
        const std::int64_t need = ByteLayout(Layout::Pages, size->cols, size->rows).Size();
        // Checked here rather than left to DecodeParts because the size came from the caller: a
        // wrong length then means another size, which otherSize reports, and not a damaged file.
        if (static_cast<std::int64_t>(source.bytes.size()) != need)
            return Failed("expected " + std::to_string(need) + " array bytes (pages of " +
                              Dimensions(size->cols, size->rows) + " cells), got " +
                              std::to_string(source.bytes.size()),
                          true);
    } else {
        return Failed("expected --size WxH for an array without lcdsim-render's header comment, which gives "
                      "the size; the bytes are read as pages");
    }
    parts.layout = Layout::Pages;
    parts.array = std::move(source.bytes);
    return DecodeParts(ImportFormat::C, parts);
}

}  // namespace

std::optional<ImportFormat> ParseImportFormat(std::string_view name) {
    for (const FormatInfo& f : kFormats)
        if (f.name == name) return f.format;
    return std::nullopt;
}

std::string_view ImportFormatName(ImportFormat format) { return Info(format).name; }

std::string ImportFormatList() {
    return NameList(kFormats, &FormatInfo::name);
}

bool IsRawLayout(ImportFormat format) {
    return format == ImportFormat::Pages || format == ImportFormat::Ks0108 || format == ImportFormat::Rows;
}

// Only the part after the last slash counts, and something must stand before the extension:
// "out/FRAME.PNG" gives Png, while a file called just ".png" gives nullopt.
std::optional<ImportFormat> FormatOfFileName(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    std::string base(slash == std::string_view::npos ? path : path.substr(slash + 1));
    for (char& c : base)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    for (const FormatInfo& f : kFormats)
        if (base.size() > f.extension.size() && base.ends_with(f.extension)) return f.format;
    return std::nullopt;
}

std::string ImportExtensionList() {
    return NameList(kFormats, &FormatInfo::extension);
}

std::optional<std::string> CheckFrameSize(FrameSize size) {
    // Zero is allowed on either side, so an empty frame is a valid one.
    if (size.cols >= 0 && size.cols <= kMaxMatrixWidth && size.rows >= 0 && size.rows <= kMaxMatrixHeight)
        return std::nullopt;
    return "expected a frame of at most " + Dimensions(kMaxMatrixWidth, kMaxMatrixHeight) + " cells, got " +
           Dimensions(size.cols, size.rows);
}

// Splits at the first lower-case 'x', and each half must be digits to its end. "128x64" gives 128
// and 64 when both are within the limits; "128x64x2" fails because "64x2" is not used up, and
// "128X64" because it has no 'x'.
std::optional<FrameSize> ParseFrameSize(std::string_view text) {
    const std::size_t x = text.find('x');
    if (x == std::string_view::npos) return std::nullopt;
    const auto number = [](std::string_view digits, std::int32_t max) -> std::optional<std::int32_t> {
        std::int32_t value = 0;
        // Without the digit test from_chars would accept a leading minus, and the upper bound
        // alone would let a negative side through.
        if (digits.empty() || digits.front() < '0' || digits.front() > '9') return std::nullopt;
        const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
        if (ec != std::errc{} || end != digits.data() + digits.size() || value > max) return std::nullopt;
        return value;
    };
    const auto cols = number(text.substr(0, x), kMaxMatrixWidth);
    const auto rows = number(text.substr(x + 1), kMaxMatrixHeight);
    if (!cols || !rows) return std::nullopt;
    return FrameSize{*cols, *rows};
}

DecodedFrame DecodeFrame(ImportFormat format, std::string_view bytes, std::optional<FrameSize> size) {
    // Raw layouts return early because DecodeRaw has already used the size; the comparison at the
    // end is for formats that bring their own.
    if (IsRawLayout(format)) return DecodeRaw(format, bytes, size);
    DecodedFrame decoded;
    switch (format) {
    case ImportFormat::Xbm: decoded = DecodeXbm(bytes); break;
    case ImportFormat::Pbm:
        decoded = bytes.starts_with("P1") ? DecodePlainPbm(bytes) : DecodeParts(format, ParsePbm(bytes));
        break;
    case ImportFormat::C: decoded = DecodeCArray(bytes, size); break;
    default: decoded = DecodePngFrame(bytes); break;
    }
    // Reached with cells only when decoding succeeded, so otherSize here means a well-formed frame
    // of the wrong size. An error from a decoder passes through unchanged.
    if (decoded.cells && size && (decoded.cells->cols != size->cols || decoded.cells->rows != size->rows)) {
        const std::string got = Dimensions(decoded.cells->cols, decoded.cells->rows);
        return Failed("expected a frame of " + Dimensions(size->cols, size->rows) + " cells, got " + got, true);
    }
    return decoded;
}

FrameFile ReadFrameFile(ImportFormat format, const std::string& path, std::optional<FrameSize> size) {
    FrameFile frame;
    // The bound depends on the format, and a file beyond it is refused by ReadInputFile before
    // decoding begins.
    const InputFile input = ReadInputFile(path, format == ImportFormat::Png ? kMaxPngFileBytes : kMaxFrameFileBytes,
                                          format == ImportFormat::Png ? "a PNG frame file" : "a frame file");
    if (input.error) {
        frame.error = *input.error;
        return frame;
    }
    frame.fileBytes = input.bytes.size();
    DecodedFrame decoded = DecodeFrame(format, input.bytes, size);
    frame.cells = std::move(decoded.cells);
    frame.otherSize = decoded.otherSize;
    // The decoders know nothing of the file, so its name is put in front here; ReadInputFile has
    // already done so for its own errors.
    if (!frame.cells) frame.error = input.name + ": " + decoded.error;
    return frame;
}

// Replaces the panel's matrix whole. SetMatrix takes rows before columns, the reverse of
// CellMatrix, and the pitch is read after FreeMatrix, so it has to survive that call. Only lit
// cells are written, which relies on a new matrix starting dark.
void ApplyFrame(const CellMatrix& frame, CellModel& lcd) {
    lcd.FreeMatrix();
    lcd.SetMatrix(frame.rows, frame.cols, lcd.DotSize());
    for (std::int32_t y = 0; y < frame.rows; ++y)
        for (std::int32_t x = 0; x < frame.cols; ++x)
            if (frame.At(x, y) != 0) lcd.SetDot(x, y);
}

std::optional<CellMatrix> FromPages(std::string_view bytes, std::int32_t cols, std::int32_t rows) {
    return Unpack(bytes, cols, rows, Layout::Pages);
}

std::optional<CellMatrix> FromKs0108(std::string_view bytes, std::int32_t cols, std::int32_t rows) {
    return Unpack(bytes, cols, rows, Layout::Ks0108);
}

std::optional<CellMatrix> FromRows(std::string_view bytes, std::int32_t cols, std::int32_t rows) {
    return Unpack(bytes, cols, rows, Layout::RowsMsbFirst);
}

}  // namespace formats
