// The renderer's script parser: every command, the lexical rules, and every
// error with the line it names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/script.h"

using namespace lcdsim;

namespace {

using render::Command;
using render::CommandKind;
using render::ParseScript;

// Feeds script text to ParseScript and compares the commands, or the single error, with tables of
// expected results. Make and Text build the expected commands; Good rows pair a script with
// commands, Bad rows with a line and a message. Make copies its arguments by index, so a caller
// must not pass more than Command's args can hold, and places not given keep Command's own
// defaults. Columns in messages are byte positions counted from 1 within the line. Later tests
// cover the Unicode path, the size limits and the formatting of an error.
Command Make(CommandKind kind, std::vector<std::int32_t> args, std::size_t line = 1,
             std::string text = "") {
    Command c;
    c.kind = kind;
    for (std::size_t i = 0; i < args.size(); ++i) c.args[i] = args[i];
    c.line = line;
    c.text = std::move(text);
    return c;
}

// Expects the string in its final form, after escapes and any conversion, since it is compared
// with what the parser stored and not with the script's spelling.
Command Text(std::int32_t x, std::int32_t y, std::string bytes, std::size_t line = 1) {
    return Make(CommandKind::Text, {x, y}, line, std::move(bytes));
}

// One script that must parse without an error. The expected commands carry line numbers, 1 unless
// the row gives another.
struct Good {
    const char* name;
    std::string script;
    std::vector<Command> commands;
};

TEST(RenderScript, ParsesEveryCommand) {
    // Coordinates are not checked against a panel: dot 200 100 stands here without a matrix
    // command, and negative cells pass. Only matrix has tighter bounds, and both of their ends are
    // accepted.
    const Good cases[] = {
        {"matrix", "matrix 128 64 4", {Make(CommandKind::Matrix, {128, 64, 4})}},
        {"matrix, smallest", "matrix 0 0 1", {Make(CommandKind::Matrix, {0, 0, 1})}},
        {"matrix, largest", "matrix 1280 1024 10", {Make(CommandKind::Matrix, {1280, 1024, 10})}},
        {"clear", "clear", {Make(CommandKind::Clear, {})}},
        {"dot", "dot 200 100", {Make(CommandKind::Dot, {200, 100})}},
        {"undot", "undot -1 0", {Make(CommandKind::Undot, {-1, 0})}},
        {"toggle", "toggle 3 2", {Make(CommandKind::Toggle, {3, 2})}},
        {"line, 32-bit extremes", "line -2147483648 0 2147483647 5",
         {Make(CommandKind::Line, {INT32_MIN, 0, INT32_MAX, 5})}},
        {"circle", "circle 0 0 2147483647", {Make(CommandKind::Circle, {0, 0, INT32_MAX})}},
        {"text", "text 0 16 \"abc\"", {Text(0, 16, "abc")}},
        {"text at negative cells", "text -8 -2147483648 \"a\"", {Text(-8, INT32_MIN, "a")}},
        {"demo", "demo", {Make(CommandKind::Demo, {})}},
    };
    for (const Good& c : cases) {
        const render::ParsedScript parsed = ParseScript(c.script);
        // The message is read only when the expectation fails, which is exactly when an error is
        // present, so the dereference never touches an empty value.
        EXPECT_FALSE(parsed.error) << c.name << ": " << parsed.error->message;
        EXPECT_EQ(parsed.commands, c.commands) << c.name;
    }
}

TEST(RenderScript, BlanksCommentsAndLineEnds) {
    const Good cases[] = {
        {"empty script", "", {}},
        {"only comments and blanks", "# a comment\n\n   \t\n#\n", {}},
        {"tabs, runs of spaces, CR", " \tdot\t1    2 \r\n", {Make(CommandKind::Dot, {1, 2})}},
        {"trailing comment", "dot 1 2 # light it", {Make(CommandKind::Dot, {1, 2})}},
        {"comment right after a word", "dot 1 2#x", {Make(CommandKind::Dot, {1, 2})}},
        {"signs and leading zeros", "dot +5 -007", {Make(CommandKind::Dot, {5, -7})}},
        {"minus zero", "dot -0 0", {Make(CommandKind::Dot, {0, 0})}},
        {"no final newline", "clear\ndemo", {Make(CommandKind::Clear, {}), Make(CommandKind::Demo, {}, 2)}},
        {"line numbers count every line", "# head\n\nclear\r\n\n  # mid\ndot 3 4\n",
         {Make(CommandKind::Clear, {}, 3), Make(CommandKind::Dot, {3, 4}, 6)}},
    };
    for (const Good& c : cases) {
        const render::ParsedScript parsed = ParseScript(c.script);
        EXPECT_FALSE(parsed.error) << c.name << ": " << parsed.error->message;
        EXPECT_EQ(parsed.commands, c.commands) << c.name;
    }
}

TEST(RenderScript, StringsBecomeCp949WithEscapes) {
    // Literal text is converted from UTF-8 to CP949, while \xHH puts one byte in unchanged, even a
    // lone lead byte that forms no character. A character with no code becomes the two bytes A1
    // A1, so "a" and an emoji give three bytes. Inside quotes a # is ordinary text. The zero byte
    // row passes a length of 3, since the literal alone would stop after the "a".
    const Good cases[] = {
        {"Hangul converted", "text 0 0 \"가힝\"", {Text(0, 0, "\xB0\xA1\xC8\xFE")}},
        {"extension syllable", "text 0 0 \"똠\"", {Text(0, 0, "\x8C\x63")}},
        {"no CP949 code: the blank pair", "text 0 0 \"a😀\"", {Text(0, 0, "a\xA1\xA1")}},
        {"empty", "text 0 0 \"\"", {Text(0, 0, "")}},
        {"blanks and a hash inside", "text 0 0 \" a # b \" # comment", {Text(0, 0, " a # b ")}},
        {"raw bytes, either case", "text 0 0 \"\\x41\\xb0\\xA1\"", {Text(0, 0, "A\xB0\xA1")}},
        {"raw lone lead byte", "text 0 0 \"\\xB0\"", {Text(0, 0, "\xB0")}},
        {"backslash and quote", "text 0 0 \"\\\\ \\\"q\\\"\"", {Text(0, 0, "\\ \"q\"")}},
        {"escape between syllables", "text 0 0 \"가\\x20나\"", {Text(0, 0, "\xB0\xA1 \xB3\xAA")}},
        {"zero byte kept", "text 0 0 \"a\\x00b\"", {Text(0, 0, std::string("a\0b", 3))}},
    };
    for (const Good& c : cases) {
        const render::ParsedScript parsed = ParseScript(c.script);
        EXPECT_FALSE(parsed.error) << c.name << ": " << parsed.error->message;
        EXPECT_EQ(parsed.commands, c.commands) << c.name;
    }
}

TEST(RenderScript, ExplainTakesOneString) {
    // The string goes in the command's text and the numeric arguments stay unset, so the expected
    // value is built without any.
    Command explain = Make(CommandKind::Explain, {}, 1, "\xB0\xA1");
    const Good cases[] = {
        {"explain", "explain \"가\"", {explain}},
        {"beside text", "text 1 2 \"a\"\nexplain \"\"", {Text(1, 2, "a"), Make(CommandKind::Explain, {}, 2)}},
    };
    for (const Good& c : cases) {
        const render::ParsedScript parsed = ParseScript(c.script);
        EXPECT_FALSE(parsed.error) << c.name << ": " << parsed.error->message;
        EXPECT_EQ(parsed.commands, c.commands) << c.name;
    }
    // No string, a word in place of the string, and two strings are all refused; the next check
    // pins the wording for the wrong kind of argument.
    for (const char* bad : {"explain", "explain 1", "explain \"a\" \"b\""}) EXPECT_TRUE(ParseScript(bad).error) << bad;
    EXPECT_EQ(ParseScript("explain x").error->message, "expected a quoted string for STRING, got \"x\"");
}

// The Unicode path keeps the text as UTF-8; escapes stay raw bytes, and
// literal text must still be well-formed.
TEST(RenderScript, UnicodePathKeepsUtf8) {
    // These strings would change on the CP949 path: the emoji would turn into the blank pair. Here
    // they come back byte for byte, and the escaped bytes stay even though B0 A1 C3 is not valid
    // UTF-8.
    const struct {
        const char* name;
        std::string script;
        std::string text;
    } good[] = {
        {"extension syllables", "text 0 0 \"똠햏\"", "똠햏"},
        {"no CP949 code", "text 0 0 \"a😀\"", "a😀"},
        {"raw bytes, even malformed ones", "text 0 0 \"\\xB0\\xA1\\xC3\"", "\xB0\xA1\xC3"},
        {"escapes between characters", "explain \"가\\x20\\\"\"", "가 \""},
    };
    for (const auto& c : good) {
        // The empty braces keep the default limits, which come before the text path in the
        // parameter list.
        const render::ParsedScript parsed = ParseScript(c.script, {}, render::TextPath::Unicode);
        ASSERT_FALSE(parsed.error) << c.name << ": " << parsed.error->message;
        // An assertion rather than an expectation, because the next line indexes the first command
        // and would read past the end of an empty list.
        ASSERT_EQ(parsed.commands.size(), 1u) << c.name;
        EXPECT_EQ(parsed.commands[0].text, c.text) << c.name;
    }
    // Only literal bytes are checked for valid UTF-8. In the second row the quote is at column 9
    // and the four characters of \x41 take 10 to 13, so the bad byte is reported at 14: the column
    // counts the script's own bytes, not the decoded ones. The leading newline does not count
    // towards it.
    const struct {
        std::string script;
        std::string message;
    } bad[] = {
        {"text 0 0 \"a\xC3(\"", "expected UTF-8 text in the string, got the malformed byte 0xC3 at column 12"},
        {"\nexplain \"\\x41\xFF\"", "expected UTF-8 text in the string, got the malformed byte 0xFF at column 14"},
        {"text 0 0 \"\xED\xA0\x80\"", "expected UTF-8 text in the string, got the malformed byte 0xED at column 11"},
    };
    for (const auto& c : bad) {
        const render::ParsedScript parsed = ParseScript(c.script, {}, render::TextPath::Unicode);
        ASSERT_TRUE(parsed.error) << c.script;
        EXPECT_EQ(parsed.error->message, c.message) << c.script;
    }
    EXPECT_EQ(ParseScript("\nexplain \"\\x41\xFF\"", {}, render::TextPath::Unicode).error->line, 2u);
}

// One script that must fail, with the line and the full message expected. The message holds
// neither the script's name nor the line number; FormatScriptError adds those.
struct Bad {
    const char* name;
    std::string script;
    std::size_t line;
    std::string message;
};

// Common start of the unknown-command messages; each row appends what was found. Adding or
// renaming a command changes this text, so it has to be kept in step with the parser's list.
const std::string kCommandList =
    "expected a command (matrix, clear, dot, undot, toggle, line, circle, text, explain, demo, frame), got ";

TEST(RenderScript, ReportsEveryErrorWithItsLine) {
    // The rows also fix which complaint comes first. The number of arguments is checked before
    // their kind, so "clear all" reports a count. The 32-bit range comes before the command's own
    // range, so a width of 4294967296 is out of 32 bits while 1281 is out of 0 to 1280. A number
    // of any length is still a range error, not a malformed integer. For strings, the opening
    // quote of text 0 0 "abc is byte 10, and an escape is located by its backslash.
    const Bad cases[] = {
        {"unknown command", "frobnicate 1", 1, kCommandList + "\"frobnicate\""},
        {"names are lower case", "clear\nDot 1 2", 2, kCommandList + "\"Dot\""},
        {"unknown, non-ASCII", "\xB0\xA1 1", 1, kCommandList + "\"\\xB0\\xA1\""},
        {"a string for a command", "\"dot\" 1 2", 1, kCommandList + "a string"},
        {"too few", "dot 1", 1, "expected 2 arguments (dot X Y), got 1"},
        {"too many", "# c\ncircle 1 2 3 4", 2, "expected 3 arguments (circle X Y R), got 4"},
        {"clear takes none", "clear all", 1, "expected 0 arguments (clear), got 1"},
        {"demo takes none", "demo 1", 1, "expected 0 arguments (demo), got 1"},
        {"line", "line 1 2 3", 1, "expected 4 arguments (line X1 Y1 X2 Y2), got 3"},
        {"matrix", "matrix 1 2", 1, "expected 3 arguments (matrix W H P), got 2"},
        {"text without string", "text 1 2", 1, "expected 3 arguments (text X Y \"STRING\"), got 2"},
        {"text with two strings", "text 1 2 \"a\" \"b\"", 1,
         "expected 3 arguments (text X Y \"STRING\"), got 4"},
        {"decimal point", "dot 1.5 2", 1, "expected an integer for X, got \"1.5\""},
        {"hex", "undot 0x10 0", 1, "expected an integer for X, got \"0x10\""},
        {"exponent", "toggle 1 1e3", 1, "expected an integer for Y, got \"1e3\""},
        {"sign only", "line - 0 0 0", 1, "expected an integer for X1, got \"-\""},
        {"two signs", "line 0 0 +-1 0", 1, "expected an integer for X2, got \"+-1\""},
        {"trailing letters", "circle 5abc 0 1", 1, "expected an integer for X, got \"5abc\""},
        {"string for an integer", "dot \"1\" 2", 1, "expected an integer for X, got a string"},
        {"above 32 bits", "dot 2147483648 0", 1,
         "expected X within 32 bits (-2147483648 to 2147483647), got 2147483648"},
        {"below 32 bits", "circle 0 0 -2147483649", 1,
         "expected R within 32 bits (-2147483648 to 2147483647), got -2147483649"},
        {"far beyond 64 bits", "line 0 0 0 99999999999999999999999", 1,
         "expected Y2 within 32 bits (-2147483648 to 2147483647), got 99999999999999999999999"},
        {"width too large", "matrix 1281 64 4", 1, "expected W from 0 to 1280, got 1281"},
        {"width negative", "matrix -1 64 4", 1, "expected W from 0 to 1280, got -1"},
        {"height too large", "matrix 128 1025 4", 1, "expected H from 0 to 1024, got 1025"},
        {"pitch zero", "matrix 128 64 0", 1, "expected P from 1 to 10, got 0"},
        {"pitch eleven", "matrix 128 64 11", 1, "expected P from 1 to 10, got 11"},
        {"matrix beyond 32 bits", "matrix 4294967296 64 4", 1,
         "expected W within 32 bits (-2147483648 to 2147483647), got 4294967296"},
        {"word for the string", "text 0 0 abc", 1, "expected a quoted string for STRING, got \"abc\""},
        {"unterminated", "text 0 0 \"abc", 1, "expected a closing quote for the string opened at column 10"},
        {"escaped closing quote", "text 0 0 \"abc\\\"", 1,
         "expected a closing quote for the string opened at column 10"},
        {"unknown escape", "\ntext 0 0 \"a\\qb\"", 2, "expected \\xHH, \\\\ or \\\" for the escape at column 12"},
        {"backslash n is not an escape", "text 0 0 \"\\n\"", 1,
         "expected \\xHH, \\\\ or \\\" for the escape at column 11"},
        {"one hex digit", "text 0 0 \"\\x4g\"", 1, "expected two hex digits after \\x at column 11"},
        {"hex digits cut by the quote", "text 0 0 \"\\x4\"", 1, "expected two hex digits after \\x at column 11"},
        {"malformed UTF-8", "text 0 0 \"a\xC3(\"", 1,
         "expected UTF-8 text in the string, got the malformed byte 0xC3 at column 12"},
        {"malformed after an escape", "text 0 0 \"\\x41\xFF\"", 1,
         "expected UTF-8 text in the string, got the malformed byte 0xFF at column 15"},
        {"overlong", "text 0 0 \"\xC0\xAF\"", 1,
         "expected UTF-8 text in the string, got the malformed byte 0xC0 at column 11"},
        {"surrogate", "text 0 0 \"\xED\xA0\x80\"", 1,
         "expected UTF-8 text in the string, got the malformed byte 0xED at column 11"},
        {"text glued after the string", "text 0 0 \"a\"b", 1, "expected a blank after the closing quote at column 12"},
        {"string glued to a word", "text 0 0 x\"a\"", 1, "expected a blank before the opening quote at column 11"},
        {"first error wins", "dot x 1\nfrobnicate", 1, "expected an integer for X, got \"x\""},
        {"after good lines", "clear\n# c\n\ndot 1 x\n", 4, "expected an integer for Y, got \"x\""},
    };
    for (const Bad& c : cases) {
        const render::ParsedScript parsed = ParseScript(c.script);
        // Stops the whole test if a row parses cleanly, since the next two lines dereference the
        // error; rows after it are then not run.
        ASSERT_TRUE(parsed.error) << c.name;
        EXPECT_EQ(parsed.error->line, c.line) << c.name;
        EXPECT_EQ(parsed.error->message, c.message) << c.name;
    }
}

TEST(RenderScript, LongWordsAreCutShortInMessages) {
    // The trailing x makes this a malformed integer instead of a number out of range. Of the 5001
    // characters the message quotes the first 40 and then three dots, so a huge word cannot flood
    // the output.
    const render::ParsedScript parsed = ParseScript("dot " + std::string(5000, '7') + "x 0");
    ASSERT_TRUE(parsed.error);
    EXPECT_EQ(parsed.error->message, "expected an integer for X, got \"" + std::string(40, '7') + "...\"");
}

TEST(RenderScript, BoundsLineLengthAndCommandCount) {
    const render::ScriptLimits small{16, 3};
    EXPECT_FALSE(ParseScript("dot 1 2 # 16 by.\n", small).error);
    const render::ParsedScript tooLong = ParseScript("clear\ndot 1 2 # 17 byte\n", small);
    ASSERT_TRUE(tooLong.error);
    EXPECT_EQ(*tooLong.error, (render::ScriptError{2, "expected a line of at most 16 bytes"}));

    EXPECT_FALSE(ParseScript("clear\n# not counted\nclear\n\nclear\n", small).error);
    const render::ParsedScript tooMany = ParseScript("clear\nclear\n#\nclear\nclear\n", small);
    ASSERT_TRUE(tooMany.error);
    EXPECT_EQ(*tooMany.error, (render::ScriptError{5, "expected at most 3 commands"}));

    // The default line bound, just inside and just beyond.
    const std::string comment = "#" + std::string(render::kMaxLineBytes - 1, 'c');
    // The # and the repeated letter together make exactly kMaxLineBytes, 1048576 according to the
    // message below; one more byte is refused although the line is only a comment.
    EXPECT_FALSE(ParseScript(comment).error);
    const render::ParsedScript beyond = ParseScript(comment + "c");
    ASSERT_TRUE(beyond.error);
    EXPECT_EQ(beyond.error->message, "expected a line of at most 1048576 bytes");
}

TEST(RenderScript, ErrorsAreFormattedWithTheScriptName) {
    // Name, line and message joined by colons, a form that many editors can jump to.
    EXPECT_EQ(render::FormatScriptError("<stdin>", {7, "expected a command"}),
              "<stdin>:7: expected a command");
}

}  // namespace
