// The renderer's script: one command a line, `#` to the end of the line is
// a comment. Parsing is pure: text in, commands or the first error out.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cells/panel_limits.h"

namespace lcdsim::render {

enum class CommandKind { Matrix, Clear, Dot, Undot, Toggle, Line, Circle, Text, Explain, Demo, Frame };

// How strings of text and explain reach the panel. Cp949 is the dialog's
// path: UTF-8 converted to CP949 for DrawString, so only KS X 1001 Hangul
// composes. Unicode keeps the UTF-8 for the path that composes every modern
// syllable from its code point.
enum class TextPath { Cp949, Unicode };

struct Command {
    CommandKind kind = CommandKind::Clear;
    // In the order the script gives them: matrix W H P, dot X Y, line X1 Y1
    // X2 Y2, circle X Y R, text X Y.
    std::array<std::int32_t, 4> args{};
    // text, explain: the string ready for the chosen path, CP949 or UTF-8;
    // \xHH escapes are raw bytes of that encoding.
    std::string text;
    std::size_t line = 0;

    bool operator==(const Command&) const = default;
};

// Bounds that keep any input finite in time and memory. The command count
// leaves room to address every cell of the largest matrix one by one.
inline constexpr std::size_t kMaxLineBytes = std::size_t{1} << 20;
inline constexpr std::size_t kMaxCommands = std::size_t{1} << 21;

struct ScriptLimits {
    std::size_t maxLineBytes = kMaxLineBytes;
    std::size_t maxCommands = kMaxCommands;
};

struct ScriptError {
    std::size_t line = 0;  // 1-based
    std::string message;   // starts with "expected"

    bool operator==(const ScriptError&) const = default;
};

struct ParsedScript {
    std::vector<Command> commands;
    std::optional<ScriptError> error;  // set: `commands` is incomplete, use none
};

// Literal text in strings must be well-formed UTF-8 on either path. A
// leading UTF-8 byte-order mark is skipped.
ParsedScript ParseScript(std::string_view script, const ScriptLimits& limits = {},
                         TextPath path = TextPath::Cp949);

// "NAME:LINE: message", the form every script error is reported in.
std::string FormatScriptError(std::string_view scriptName, const ScriptError& error);

}  // namespace render
