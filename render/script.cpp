/*
 * Turns script text into a list of commands and stops at the first error. ParseScript cuts the
 * text into numbered lines, ParseLine applies the limits and tokenizes, and ParseCommand looks up
 * the first word in a static table that drives the argument count, kinds and ranges. The parsing
 * helpers return an optional message, empty on success, and ParseScript attaches the line number.
 * Tokens are used up on the way, as string bytes are moved out of them into the command.
 */
#include "render/script.h"

#include <charconv>

#include "formats/name_list.h"
#include "render/script_line.h"

namespace lcdsim::render {

// The renderer is built on the formats.
using namespace formats;

namespace {

struct Range {
    std::int32_t min;
    std::int32_t max;
};

// One row of the command table. A parameter's position in params is also its index in ranges and
// in Command::args, so integer parameters must sit within the first four places.
struct CommandSyntax {
    std::string_view name;
    CommandKind kind;
    std::string_view usage;
    std::vector<std::string_view> params;  // "STRING" is the quoted one
    std::vector<Range> ranges;             // empty: any 32-bit value
};

// Built on the first call and kept until the program ends, so the pointers FindSyntax hands out
// stay valid. The lookup and the list of names in error messages both read these rows.
const std::vector<CommandSyntax>& CommandSyntaxes() {
    static const std::vector<CommandSyntax> specs = {
        {"matrix", CommandKind::Matrix, "matrix W H P", {"W", "H", "P"},
         {{0, kMaxMatrixWidth}, {0, kMaxMatrixHeight}, {kMinPitch, kMaxPitch}}},
        {"clear", CommandKind::Clear, "clear", {}, {}},
        {"dot", CommandKind::Dot, "dot X Y", {"X", "Y"}, {}},
        {"undot", CommandKind::Undot, "undot X Y", {"X", "Y"}, {}},
        {"toggle", CommandKind::Toggle, "toggle X Y", {"X", "Y"}, {}},
        {"line", CommandKind::Line, "line X1 Y1 X2 Y2", {"X1", "Y1", "X2", "Y2"}, {}},
        {"circle", CommandKind::Circle, "circle X Y R", {"X", "Y", "R"}, {}},
        {"text", CommandKind::Text, "text X Y \"STRING\"", {"X", "Y", "STRING"}, {}},
        {"explain", CommandKind::Explain, "explain \"STRING\"", {"STRING"}, {}},
        {"demo", CommandKind::Demo, "demo", {}, {}},
        {"frame", CommandKind::Frame, "frame", {}, {}},
    };
    return specs;
}

const CommandSyntax* FindSyntax(std::string_view name) {
    for (const CommandSyntax& syntax : CommandSyntaxes())
        if (syntax.name == name) return &syntax;
    return nullptr;
}

std::string CommandNames() {
    return NameList(CommandSyntaxes(), &CommandSyntax::name);
}

std::string Quote(std::string_view word) { return "\"" + Printable(word) + "\""; }

// An optional sign and decimal digits, nothing else.
bool IsDecimal(std::string_view word) {
    if (!word.empty() && (word.front() == '+' || word.front() == '-')) word.remove_prefix(1);
    // A lone sign is empty by now and is refused like an empty word. Only one sign is stripped, so
    // +-5 fails in the digit loop.
    if (word.empty()) return false;
    for (const char c : word)
        if (c < '0' || c > '9') return false;
    return true;
}

std::optional<std::string> ParseInteger(std::string_view word, std::string_view param,
                                        std::int32_t& value) {
    if (!IsDecimal(word))
        return "expected an integer for " + std::string(param) + ", got " + Quote(word);
    // from_chars takes a leading minus but not a plus, so +12 is handed over as 12. IsDecimal has
    // already ruled out an empty word, which front() relies on.
    const std::string_view digits = word.front() == '+' ? word.substr(1) : word;
    const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // With the digits already checked, the one failure left is a number that does not fit, such as
    // 2147483648; value then keeps what it held.
    if (result.ec != std::errc{})
        return "expected " + std::string(param) +
               " within 32 bits (-2147483648 to 2147483647), got " + Printable(word);
    return std::nullopt;
}

std::optional<std::string> CheckRange(const CommandSyntax& syntax, std::size_t i, std::int32_t value) {
    // A row without ranges accepts whatever ParseInteger could store. Where there is a range, both
    // of its ends are allowed.
    if (i >= syntax.ranges.size()) return std::nullopt;
    const Range r = syntax.ranges[i];
    if (value >= r.min && value <= r.max) return std::nullopt;
    return "expected " + std::string(syntax.params[i]) + " from " + std::to_string(r.min) + " to " +
           std::to_string(r.max) + ", got " + std::to_string(value);
}

std::optional<std::string> ReadArgument(const CommandSyntax& syntax, std::size_t i, Token& token,
                                        Command& command) {
    const std::string_view param = syntax.params[i];
    if (param == "STRING") {
        if (!token.isString)
            return "expected a quoted string for STRING, got " + Quote(token.word);
        command.text = std::move(token.bytes);
        return std::nullopt;
    }
    if (token.isString) return "expected an integer for " + std::string(param) + ", got a string";
    // The number is stored before its range is checked, so a refused one remains in command;
    // ParseLine drops that command on error.
    if (auto error = ParseInteger(token.word, param, command.args[i])) return error;
    return CheckRange(syntax, i, command.args[i]);
}

std::optional<std::string> ParseCommand(std::vector<Token>& tokens, Command& command) {
    // Needs at least one token, because front() on an empty vector is undefined; ParseLine returns
    // early for lines without tokens.
    if (tokens.front().isString) return "expected a command (" + CommandNames() + "), got a string";
    const CommandSyntax* syntax = FindSyntax(tokens.front().word);
    if (syntax == nullptr)
        return "expected a command (" + CommandNames() + "), got " + Quote(tokens.front().word);
    // The count must match before the loop below reads tokens[i + 1]. For "dot 5" it is 1 against
    // 2, giving "expected 2 arguments (dot X Y), got 1".
    const std::size_t given = tokens.size() - 1;
    if (given != syntax->params.size())
        return "expected " + std::to_string(syntax->params.size()) + " argument" +
               (syntax->params.size() == 1 ? "" : "s") + " (" + std::string(syntax->usage) + "), got " +
               std::to_string(given);
    command.kind = syntax->kind;
    for (std::size_t i = 0; i < given; ++i)
        if (auto error = ReadArgument(*syntax, i, tokens[i + 1], command)) return error;
    return std::nullopt;
}

// Parses one line; a blank or comment-only line adds nothing.
std::optional<std::string> ParseLine(std::string_view line, std::size_t number, const ScriptLimits& limits,
                                     TextPath path, std::vector<Command>& commands) {
    if (line.size() > limits.maxLineBytes)
        return "expected a line of at most " + std::to_string(limits.maxLineBytes) + " bytes";
    LineTokens tokens = TokenizeLine(line, path);
    if (tokens.error) return tokens.error;
    if (tokens.tokens.empty()) return std::nullopt;
    // Tested after blank lines have returned, so a script already at the limit may still go on
    // with blank or comment lines.
    if (commands.size() >= limits.maxCommands)
        return "expected at most " + std::to_string(limits.maxCommands) + " commands";
    Command command;
    command.line = number;
    if (auto error = ParseCommand(tokens.tokens, command)) return error;
    commands.push_back(std::move(command));
    return std::nullopt;
}

}  // namespace

ParsedScript ParseScript(std::string_view script, const ScriptLimits& limits, TextPath path) {
    ParsedScript parsed;
    // Editors on some systems start a UTF-8 file with a byte-order mark.
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    // substr clamps to the text's length, so a script shorter than the mark simply compares
    // unequal.
    if (script.substr(0, kByteOrderMark.size()) == kByteOrderMark) script.remove_prefix(kByteOrderMark.size());
    std::size_t number = 0;
    while (!script.empty()) {
        ++number;
        const std::size_t newline = script.find('\n');
        const std::string_view line = script.substr(0, newline);
        // A last line without a newline takes the rest of the text. A final newline leaves nothing
        // behind, so "clear\n" counts as one line. Each pass removes at least one byte, which ends
        // the loop.
        script.remove_prefix(newline == std::string_view::npos ? script.size() : newline + 1);
        if (auto error = ParseLine(line, number, limits, path, parsed.commands)) {
            parsed.error = ScriptError{number, std::move(*error)};
            return parsed;
        }
    }
    return parsed;
}

std::string FormatScriptError(std::string_view scriptName, const ScriptError& error) {
    return std::string(scriptName) + ":" + std::to_string(error.line) + ": " + error.message;
}

}  // namespace render
