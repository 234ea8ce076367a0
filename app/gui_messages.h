// The dialog's own words for what the renderer's parser and file reader
// report in English: the same facts (file, line, column, values), said in
// Korean. The command line keeps the English messages.
#pragma once

#include <string>
#include <string_view>

#include "render/script.h"

// "FILE:LINE: ..." with the message in Korean. A message of a shape this
// does not know is kept in English rather than lost.
namespace lcdsim {

std::string KoreanScriptError(std::string_view scriptName, const render::ScriptError& error);

// A reader's "NAME: cannot open: REASON", "NAME: cannot read: REASON" or
// "NAME: expected ... of at most N bytes", in Korean.
std::string KoreanReadError(const std::string& english);

// The file writer's "PATH: WHAT: REASON" and its other messages, in Korean.
std::string KoreanWriteError(const std::string& english);

}  // namespace lcdsim
