/*
 * Turns C source text into the cells of a display frame, taking either an X bitmap or a plain byte
 * array, with just enough C to find the list. ParseXbmSource and ParseCArraySource each run one
 * Lexer over the text: a token starts a declaration, ReadDeclaration gathers it up to its '=', and
 * then ReadList takes the values, or SkipBlock passes over a body. The Lexer is shared state, so
 * each helper must leave it just past what it consumed for the next to start in the right place.
 * Its error is sticky, and the loops over the source test it before they look at a token. Refusals
 * come back as a CArrayFrame whose message gives a line and column.
 */
#include "formats/c_arrays.h"

#include <algorithm>

#include "cells/panel_limits.h"

namespace lcdsim::formats {

namespace {

struct Token {
    enum class Kind { Word, Number, Punct, Directive, End };
    Kind kind = Kind::End;
    // A view into the source, not a copy: the text given to the Lexer must outlive its tokens.
    // Empty for Kind::End.
    std::string_view text;
    int line = 1;
    int column = 1;
};

// C's tokens, as far as array sources need them: comments and whitespace
// skipped, a preprocessor line one token (its comments left in its text).
class Lexer {
public:
    explicit Lexer(std::string_view text) : m_text(text) {}

    // The next token; Kind::End at the end, or with `error` set on an
    // unterminated comment.
    Token Next() {
        // Goes first so that the position recorded below is that of the token's own first
        // character, not of the blanks before it.
        SkipBlanks();
        Token t;
        t.line = m_line;
        t.column = m_column;
        // Once an error is set, every later call ends here too, so the input after an unterminated
        // comment is never read as code.
        if (!error.empty() || m_at >= m_text.size()) return t;
        const std::size_t start = m_at;
        const char c = m_text[m_at];
        // A '#' further along a line is no directive and comes out as ordinary punctuation.
        if (c == '#' && m_lineStart) {
            // To the end of the line, over continuations and comments.
            while (m_at < m_text.size() && m_text[m_at] != '\n') {
                if (m_text.compare(m_at, 2, "/*") == 0) {
                    // The kind is still End here, so an unfinished directive is never handed out
                    // as a complete one.
                    if (!SkipComment()) return t;
                } else if (m_text[m_at] == '\\' && m_at + 1 < m_text.size() && m_text[m_at + 1] == '\n') {
                    // Steps over backslash and newline together; otherwise the loop would stop at
                    // that newline and the rest of the directive would be read as a declaration.
                    Advance(2);
                } else {
                    Advance(1);
                }
            }
            t.kind = Token::Kind::Directive;
        } else if (IsDigit(c)) {
            while (m_at < m_text.size() && (IsWordChar(m_text[m_at]))) Advance(1);
            // Letters are taken along with the digits, so 0x1F and 12u are single tokens. So is
            // 12ab, which NumberOf refuses later. A minus sign is a Punct of its own, which makes
            // ReadList refuse negative values.
            t.kind = Token::Kind::Number;
        } else if (IsWordChar(c)) {
            while (m_at < m_text.size() && IsWordChar(m_text[m_at])) Advance(1);
            t.kind = Token::Kind::Word;
        } else {
            Advance(1);
            t.kind = Token::Kind::Punct;
        }
        // Also undoes the true that Advance sets when a directive runs over a continued line. The
        // newline that ends the directive is not consumed, so the next SkipBlanks sets it again.
        m_lineStart = false;
        t.text = m_text.substr(start, m_at - start);
        return t;
    }

    std::string error;

private:
    static bool IsDigit(char c) { return c >= '0' && c <= '9'; }
    static bool IsWordChar(char c) {
        return IsDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
    }

    // The one place that moves m_at, which keeps line, column and m_lineStart in step with it. It
    // stops at the end of the text even when n asks for more. Columns count bytes, a tab as one.
    void Advance(std::size_t n) {
        for (; n > 0 && m_at < m_text.size(); --n, ++m_at) {
            if (m_text[m_at] == '\n') {
                ++m_line;
                m_column = 1;
                m_lineStart = true;
            } else {
                ++m_column;
            }
        }
    }

    // At "/*": past its "*/", or false with the error set.
    bool SkipComment() {
        const int line = m_line, column = m_column;
        const std::size_t end = m_text.find("*/", m_at + 2);
        if (end == std::string_view::npos) {
            error = "line " + std::to_string(line) + ", column " + std::to_string(column) +
                    ": expected the end of this comment, got the end of the file";
            return false;
        }
        Advance(end + 2 - m_at);
        return true;
    }

    void SkipBlanks() {
        while (m_at < m_text.size()) {
            const char c = m_text[m_at];
            if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f') {
                Advance(1);
            } else if (m_text.compare(m_at, 2, "/*") == 0) {
                const bool lineStart = m_lineStart;
                if (!SkipComment()) return;
                m_lineStart = lineStart && m_lineStart;
            } else if (m_text.compare(m_at, 2, "//") == 0) {
                while (m_at < m_text.size() && m_text[m_at] != '\n') Advance(1);
            } else {
                return;
            }
        }
    }

    std::string_view m_text;
    std::size_t m_at = 0;
    int m_line = 1;
    int m_column = 1;
    bool m_lineStart = true;
};

std::string At(const Token& t) {
    return "line " + std::to_string(t.line) + ", column " + std::to_string(t.column) + ": ";
}

std::string Shown(const Token& t) {
    if (t.kind == Token::Kind::End) return "the end of the file";
    // A directive token can span several lines, so the message quotes at most its first 40 bytes.
    std::string text(t.text.substr(0, 40));
    if (t.text.size() > 40) text += "...";
    return "'" + text + "'";
}

std::string Expected(const Token& t, const std::string& what) { return At(t) + "expected " + what + ", got " + Shown(t); }

// A C integer constant: 0x hexadecimal, a leading 0 octal, else decimal,
// with any u/U/l/L suffix; values past 2^32 are given as 2^32.
std::optional<std::uint64_t> NumberOf(std::string_view text) {
    // Neither u nor l is a hexadecimal digit, so this cannot eat into the value: 0xFFu becomes
    // 0xFF.
    while (!text.empty() && (text.back() == 'u' || text.back() == 'U' || text.back() == 'l' || text.back() == 'L'))
        text.remove_suffix(1);
    unsigned base = 10;
    // A bare "0x" is too short for this branch; it falls to the octal one, where the x is refused.
    // A bare "0" stays decimal and gives 0.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    } else if (text.size() > 1 && text[0] == '0') {
        base = 8;
        text.remove_prefix(1);
    }
    if (text.empty()) return std::nullopt;
    constexpr std::uint64_t kCap = std::uint64_t{1} << 32;
    std::uint64_t value = 0;
    for (char c : text) {
        unsigned digit = 0;
        if (c >= '0' && c <= '9')
            digit = static_cast<unsigned>(c - '0');
        else if (c >= 'a' && c <= 'f')
            digit = static_cast<unsigned>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            digit = static_cast<unsigned>(c - 'A' + 10);
        else
            return std::nullopt;
        // Catches digits outside the base, such as the 8 in 08 or the f in 1f.
        if (digit >= base) return std::nullopt;
        // Clamping at every digit keeps the product far below 64 bits however long the constant
        // is, so a huge number cannot wrap round to a small one that passes a range check.
        value = std::min(value * base + digit, kCap);
    }
    return value;
}

// The largest frame's bytes, in any layout: no list of a frame is longer.
constexpr std::uint64_t kMaxListLength = std::uint64_t{kMaxMatrixWidth + 15} / 8 * 2 * kMaxMatrixHeight;

// "{ n, n, ... }" with an optional comma before the brace, each n at most
// `max`. On success `close` is the closing brace, unless the list has more
// than `limit` elements: then reading stops at the one past it, which
// `over` gets.
std::optional<std::string> ReadList(Lexer& in, std::uint64_t max, std::uint64_t limit,
                                    std::vector<std::uint64_t>& values, Token& close, Token* over = nullptr) {
    const Token open = in.Next();
    if (!in.error.empty()) return in.error;
    if (open.text != "{") return Expected(open, "'{'");
    const std::string what = max == 0xFF ? "a byte (0 to 255)" : "a 16-bit word (0 to 65535)";
    for (;;) {
        Token t = in.Next();
        if (!in.error.empty()) return in.error;
        // Reached for an empty list and after a trailing comma; the same test further down closes
        // a list without one.
        if (t.text == "}") {
            close = t;
            return std::nullopt;
        }
        if (t.kind != Token::Kind::Number) return Expected(t, what);
        const auto value = NumberOf(t.text);
        if (!value) return Expected(t, "a C number (0x hexadecimal, 0 octal or decimal)");
        if (*value > max) return Expected(t, what);
        // The extra element is stored as well, so the caller sees an overlong list as
        // values.size() > limit. `close` is not set on this path, and the rest of the list stays
        // unread.
        if (values.size() == limit) {
            if (over != nullptr) *over = t;
            values.push_back(*value);
            return std::nullopt;
        }
        values.push_back(*value);
        t = in.Next();
        if (!in.error.empty()) return in.error;
        if (t.text == "}") {
            close = t;
            return std::nullopt;
        }
        if (t.text != ",") return Expected(t, "',' or '}'");
    }
}

bool EndsWith(std::string_view text, std::string_view suffix) {
    // The strict comparison demands a name before the suffix: "logo_width" matches, "_width" alone
    // does not.
    return text.size() > suffix.size() && text.ends_with(suffix);
}

// A declaration's tokens up to its '=' (excluded) or ';'/'{' (included).
std::optional<std::string> ReadDeclaration(Lexer& in, const Token& first, std::vector<Token>& out) {
    Token t = first;
    int depth = 0;
    for (;;) {
        if (t.kind == Token::Kind::End) return Expected(t, "'=' and a list in braces");
        if (t.text == "(") ++depth;
        if (t.text == ")") --depth;
        // Together with the push of ';' and '{' below, this makes `out` non-empty on success,
        // which is what lets the callers use back() unchecked.
        if (depth == 0 && out.empty() && (t.text == "=" || t.text == "{"))
            return Expected(t, "a declaration");
        // Only counts outside parentheses, so a '=' or '{' within a parameter list does not end
        // the declaration. The '=' is consumed but not stored: ReadList can start right at the
        // '{', and a last token other than ';' or '{' tells the callers that a list should follow.
        if (depth == 0 && (t.text == "=" || t.text == ";" || t.text == "{")) {
            if (t.text != "=") out.push_back(t);
            return std::nullopt;
        }
        out.push_back(t);
        t = in.Next();
        if (!in.error.empty()) return in.error;
    }
}

// Skips a braced block whose '{' was just read.
std::optional<std::string> SkipBlock(Lexer& in) {
    // The caller has already consumed the opening brace, hence the start at 1. Nested braces are
    // counted so that an inner '}' does not end the block.
    int depth = 1;
    while (depth > 0) {
        const Token t = in.Next();
        if (!in.error.empty()) return in.error;
        if (t.kind == Token::Kind::End) return Expected(t, "'}'");
        if (t.text == "{") ++depth;
        if (t.text == "}") --depth;
    }
    return std::nullopt;
}

CArrayFrame Refused(std::string error) {
    CArrayFrame frame;
    frame.error = std::move(error);
    return frame;
}

}  // namespace

CArrayFrame ParseXbmSource(std::string_view text) {
    Lexer in(text);
    std::optional<std::uint64_t> width, height;
    for (;;) {
        const Token t = in.Next();
        if (!in.error.empty()) return Refused(in.error);
        if (t.kind == Token::Kind::End)
            return Refused(Expected(t, "an X bitmap: #define NAME_width W, #define NAME_height H, then "
                                       "static char NAME_bits[] = { bytes };"));
        if (t.kind == Token::Kind::Directive) {
            Lexer line(t.text.substr(1));
            const Token directive = line.Next();
            if (directive.text != "define") continue;
            const Token name = line.Next();
            const Token value = line.Next();
            const bool isWidth = EndsWith(name.text, "_width");
            if (!isWidth && !EndsWith(name.text, "_height")) continue;  // hotspots and the like
            Token shown = value;
            shown.line += t.line - 1;
            // The piece starts one column after the '#', so on its first line the two columns add
            // up: in "#define a_width 16" at column 1, the 16 is at 16 in the piece and 17 in the
            // file. On later lines, reached when a comment spans lines, the column is already the
            // file's.
            shown.column = value.line == 1 ? t.column + value.column : value.column;
            const auto number = value.kind == Token::Kind::Number ? NumberOf(value.text) : std::nullopt;
            const std::uint64_t most = isWidth ? kMaxMatrixWidth : kMaxMatrixHeight;
            if (!number) return Refused(Expected(shown, isWidth ? "a width" : "a height"));
            // Bounding both sizes here also bounds `need` below: it cannot exceed kMaxListLength.
            if (*number > most)
                return Refused(At(shown) + "expected a " + (isWidth ? "width" : "height") + " of at most " +
                               std::to_string(most) + " cells, got " + std::to_string(*number));
            (isWidth ? width : height) = *number;
            continue;
        }
        std::vector<Token> declaration;
        if (auto error = ReadDeclaration(in, t, declaration)) return Refused(*error);
        const std::string_view last = declaration.back().text;
        // Covers prototypes and externs, and the lone ';' left behind once another array's list
        // has been read.
        if (last == ";") continue;
        // A function body or a struct. Names between a struct's '}' and its ';' are then read as
        // the next declaration and dropped there.
        if (last == "{") {
            if (auto error = SkipBlock(in)) return Refused(*error);
            continue;
        }
        bool isBits = false, isShort = false;
        for (const Token& d : declaration) {
            isBits = isBits || EndsWith(d.text, "_bits");
            isShort = isShort || d.text == "short";
        }
        if (!isBits) {  // another array: X11 passes over it
            std::vector<std::uint64_t> ignored;
            Token close;
            // With this maximum no number is out of range, since NumberOf gives at most 2^32; the
            // values are thrown away.
            if (auto error = ReadList(in, UINT64_MAX, kMaxListLength, ignored, close)) return Refused(*error);
            continue;
        }
        if (!width || !height)
            return Refused(At(t) + "expected #define NAME_width and #define NAME_height before the bits");
        // Rows are padded to whole units: 20 cells take 3 bytes, or 2 words in the short form.
        const std::uint64_t perRow = isShort ? (*width + 15) / 16 : (*width + 7) / 8;
        const std::uint64_t need = perRow * *height;
        std::vector<std::uint64_t> values;
        Token close, over;
        // C has no empty arrays: an empty bitmap's writer puts one zero.
        if (auto error = ReadList(in, isShort ? 0xFFFF : 0xFF, std::max<std::uint64_t>(need, 1), values, close, &over))
            return Refused(*error);
        // With a width or height of zero nothing is needed, but the limit of 1 lets that single
        // zero through; dropping it makes the count agree with `need`.
        if (need == 0 && values == std::vector<std::uint64_t>{0}) values.clear();
        const std::string unit = isShort ? "16-bit words" : "bytes";
        const std::string cells = std::to_string(*width) + " x " + std::to_string(*height) + " cells";
        if (values.size() > need)
            return Refused(At(over) + "expected " + std::to_string(need) + " " + unit + " for " + cells +
                           ", got more");
        if (values.size() < need)
            return Refused(At(close) + "expected " + std::to_string(need) + " " + unit + " for " + cells + ", got " +
                           std::to_string(values.size()));
        CArrayFrame frame;
        frame.cols = static_cast<std::int64_t>(*width);
        frame.rows = static_cast<std::int64_t>(*height);
        if (!isShort) {
            // Narrowing loses nothing, as ReadList refused values above 0xFF.
            frame.bytes.assign(values.begin(), values.end());
        } else {
            // X10: each word 16 cells, its low byte the left 8.
            const std::uint64_t rowBytes = (*width + 7) / 8;
            for (std::uint64_t y = 0; y < *height; ++y)
                for (std::uint64_t b = 0; b < rowBytes; ++b) {
                    // Repacks words into byte rows without their padding. At 20 cells, bytes 0 and
                    // 1 come from word 0 and byte 2 from the low half of word 1, whose high half
                    // is dropped.
                    const std::uint64_t word = values[y * perRow + b / 2];
                    frame.bytes.push_back(static_cast<std::uint8_t>(b % 2 == 0 ? word & 0xFF : word >> 8));
                }
        }
        frame.ok = true;
        return frame;  // the first bitmap, as X11 reads it
    }
}

CArrayFrame ParseCArraySource(std::string_view text) {
    CArrayFrame frame;
    // Stays -1 unless a header comment gives the size; the array itself tells only its byte count.
    frame.cols = frame.rows = -1;
    // lcdsim-render's header comment: "/* NAME: W x H cells, layout "pages" ...".
    if (text.starts_with("/*")) {
        const std::string_view comment = text.substr(0, text.find("*/"));
        const std::size_t tail = comment.find(" cells, layout \"pages\"");
        const std::size_t colon = comment.find(": ");
        if (tail != std::string_view::npos && colon != std::string_view::npos && colon < tail) {
            const std::string_view size = comment.substr(colon + 2, tail - colon - 2);
            const std::size_t x = size.find(" x ");
            const auto cols = x == std::string_view::npos ? std::nullopt : NumberOf(size.substr(0, x));
            const auto rows = x == std::string_view::npos ? std::nullopt : NumberOf(size.substr(x + 3));
            // Both or neither: a size with one unreadable half is ignored, not refused. The
            // numbers are not checked against the panel limits here, but NumberOf's cap makes the
            // casts fit.
            if (cols && rows) {
                frame.cols = static_cast<std::int64_t>(*cols);
                frame.rows = static_cast<std::int64_t>(*rows);
            }
        }
    }
    Lexer in(text);
    for (;;) {
        const Token t = in.Next();
        if (!in.error.empty()) return Refused(in.error);
        if (t.kind == Token::Kind::End) return Refused(Expected(t, "an array of bytes: NAME[] = { bytes };"));
        // Directives are passed over unread, so macros are not expanded and conditionals not
        // evaluated.
        if (t.kind == Token::Kind::Directive) continue;
        std::vector<Token> declaration;
        if (auto error = ReadDeclaration(in, t, declaration)) return Refused(*error);
        const std::string_view last = declaration.back().text;
        if (last == ";") continue;
        if (last == "{") {
            if (auto error = SkipBlock(in)) return Refused(*error);
            continue;
        }
        // Filled only by a literal length such as [1024]. With [] or [SIZE] it stays empty, and
        // the number of values in the list decides.
        std::optional<std::uint64_t> declared;
        bool isArray = false;
        for (std::size_t i = 0; i < declaration.size(); ++i) {
            const Token& d = declaration[i];
            for (std::string_view wide : {"short", "int", "long", "uint16_t", "int16_t", "uint32_t", "int32_t",
                                          "uint64_t", "int64_t", "float", "double"})
                if (d.text == wide)
                    return Refused(At(d) + "expected an array of bytes (uint8_t or unsigned char), got " + Shown(d));
            if (d.text == "[") {
                isArray = true;
                if (i + 2 < declaration.size() && declaration[i + 1].kind == Token::Kind::Number &&
                    declaration[i + 2].text == "]")
                    declared = NumberOf(declaration[i + 1].text);
            }
        }
        // Stricter than the X bitmap reader: the first declaration with a '=' must be the array,
        // so a scalar initialized before it is refused, not skipped.
        if (!isArray) return Refused(At(t) + "expected an array, NAME[] = { bytes };");
        // Checked before the resize below, so a huge declared length cannot cause a huge
        // allocation.
        if (declared && *declared > kMaxListLength)
            return Refused(At(t) + "expected an array of at most " + std::to_string(kMaxListLength) +
                           " bytes (the largest frame), declared with " + std::to_string(*declared));
        const std::uint64_t limit = declared ? *declared : kMaxListLength;
        std::vector<std::uint64_t> values;
        Token close, over;
        if (auto error = ReadList(in, 0xFF, limit, values, close, &over)) return Refused(*error);
        if (values.size() > limit)
            return Refused(At(over) + (declared ? "expected at most the " + std::to_string(limit) +
                                                      " bytes the array is declared with, got more"
                                                : "expected at most " + std::to_string(limit) +
                                                      " bytes (the largest frame), got more"));
        frame.bytes.assign(values.begin(), values.end());
        // An array declared [4] with { 1, 2 } becomes 1, 2, 0, 0. More values than declared were
        // refused above, so this never cuts any off.
        if (declared) frame.bytes.resize(*declared, 0);  // C's zero fill
        frame.ok = true;
        return frame;
    }
}

}  // namespace formats
