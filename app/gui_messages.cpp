/*
 * Rewords the parser's, reader's and writer's English messages in Korean by recognising their
 * shape. Script errors go through a table of patterns in Translate, while read and write errors
 * are split into a name, a failed step and a system reason, which KoreanReason words. File names
 * and numbers are carried over from the English text. A message that fits no known shape comes
 * back unchanged, so a wording changed at its source shows up here in English.
 */
#include "app/gui_messages.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <regex>
#include <utility>

namespace lcdsim {

namespace {

struct Pattern {
    const char* english;  // an ECMAScript expression matching the whole message
    const char* korean;   // with $1, $2, ... for what the groups caught
};

// One entry for each message the parser writes (render/script.cpp and
// render/script_line.cpp), most specific first.
const std::array<Pattern, 14> kScriptPatterns = {{
    {R"(expected a closing quote for the string opened at column (\d+))",
     "$1번째 칸에서 연 문자열을 닫는 따옴표가 없습니다"},
    {R"(expected UTF-8 text in the string, got the malformed byte (.*))",
     "문자열이 UTF-8이 아닙니다 (잘못된 바이트 $1)"},
    {R"(expected two hex digits after \\x at column (\d+))", "$1번째 칸: \\x 뒤에는 16진수 두 자리가 와야 합니다"},
    {R"(expected \\xHH, \\\\ or \\" for the escape at column (\d+))",
     "$1번째 칸: 이스케이프는 \\xHH, \\\\, \\\" 가운데 하나여야 합니다"},
    {R"(expected a blank after the closing quote at column (\d+))", "$1번째 칸: 닫는 따옴표 뒤에 빈칸이 있어야 합니다"},
    {R"(expected a blank before the opening quote at column (\d+))", "$1번째 칸: 여는 따옴표 앞에 빈칸이 있어야 합니다"},
    {R"(expected an integer for (\S+), got a string)", "$1에는 정수가 와야 하는데 문자열이 왔습니다"},
    {R"(expected an integer for (\S+), got (.*))", "$1에는 정수가 와야 하는데 $2이(가) 왔습니다"},
    {R"(expected (\S+) within 32 bits \(-2147483648 to 2147483647\), got (.*))",
     "$1은(는) 32비트 정수(-2147483648부터 2147483647까지)여야 하는데 $2입니다"},
    {R"(expected (\S+) from (-?\d+) to (-?\d+), got (.*))", "$1은(는) $2부터 $3까지여야 하는데 $4입니다"},
    {R"(expected a quoted string for STRING, got (.*))", "STRING에는 따옴표로 묶은 문자열이 와야 하는데 $1이(가) 왔습니다"},
    {R"(expected a command \((.*)\), got (.*))", "명령($1)이 와야 하는데 $2이(가) 왔습니다"},
    {R"(expected (\d+) arguments? \((.*)\), got (\d+))", "인수가 $1개($2) 있어야 하는데 $3개입니다"},
    {R"(expected (a line of at most (\d+) bytes|at most (\d+) commands))", "$2$3"},
}};

// The first pattern that matches the whole message wins, so a narrow entry must stand before a
// wider one: "got a string" would otherwise be caught by the general integer entry's "got (.*)".
std::string Translate(const std::string& english) {
    for (const Pattern& p : kScriptPatterns) {
        std::smatch m;
        if (!std::regex_match(english, m, std::regex(p.english))) continue;
        // The last pattern is an alternation: group 2 holds a byte limit or group 3 a command
        // limit, and the other is empty. "expected at most 500 commands" gives m[3] = "500". Its
        // table text would yield the bare number, so both sentences are built here.
        if (english.starts_with("expected a line of at most"))
            return "한 줄은 " + m[2].str() + "바이트를 넘을 수 없습니다";
        if (english.starts_with("expected at most")) return "명령은 " + m[3].str() + "개를 넘을 수 없습니다";
        return m.format(p.korean);
    }
    return english;
}

// The reasons of strerror that a user meets reading a file.
std::string KoreanReason(const std::string& reason) {
    // The numbers are compared through their strerror text, because the message carries only
    // words. This works while the reason was worded in the same locale; otherwise it stays as it
    // came.
    const std::array<std::pair<int, const char*>, 10> known = {{
        {ENOENT, "파일이 없습니다"},
        {EACCES, "권한이 없습니다"},
        {EPERM, "허용되지 않습니다"},
        {ENOSPC, "디스크에 남은 공간이 없습니다"},
        {EROFS, "읽기 전용 파일 시스템입니다"},
        {EDQUOT, "디스크 할당량을 넘었습니다"},
        {EISDIR, "폴더입니다"},
        {ENOTDIR, "경로의 한 부분이 폴더가 아닙니다"},
        {ELOOP, "심볼릭 링크가 너무 많이 이어집니다"},
        {EIO, "입출력 오류입니다"},
    }};
    for (const auto& [code, korean] : known)
        if (reason == std::strerror(code)) return korean;
    return reason;
}

}  // namespace

std::string KoreanScriptError(std::string_view scriptName, const render::ScriptError& error) {
    return std::string(scriptName) + ":" + std::to_string(error.line) + ": " + Translate(error.message);
}

std::string KoreanReadError(const std::string& english) {
    std::smatch m;
    // The first group is greedy, so a file name that itself contains ": cannot open: " is split at
    // the last occurrence and stays whole.
    if (std::regex_match(english, m, std::regex(R"((.*): cannot open: (.*))")))
        return m[1].str() + ": 열 수 없습니다 (" + KoreanReason(m[2].str()) + ")";
    if (std::regex_match(english, m, std::regex(R"((.*): cannot read: (.*))")))
        return m[1].str() + ": 읽을 수 없습니다 (" + KoreanReason(m[2].str()) + ")";
    if (std::regex_match(english, m, std::regex(R"((.*): expected .* of at most (\d+) bytes)")))
        return m[1].str() + ": 파일이 너무 큽니다 (" + m[2].str() + "바이트까지)";
    return english;
}

std::string KoreanWriteError(const std::string& english) {
    // What the writer could not do, most specific first.
    const std::array<std::pair<const char*, const char*>, 8> doings = {{
        {"cannot create the file in its directory", "그 폴더에 파일을 만들 수 없습니다"},
        {"cannot look at its directory", "폴더를 살펴볼 수 없습니다"},
        {"cannot create a temporary file beside it", "옆에 임시 파일을 만들 수 없습니다"},
        {"cannot set the mode of its temporary file", "임시 파일의 권한을 정할 수 없습니다"},
        {"cannot look at", "살펴볼 수 없습니다"},
        {"cannot follow", "링크를 따라갈 수 없습니다"},
        {"cannot write", "쓸 수 없습니다"},
        {"cannot open", "열 수 없습니다"},
    }};
    for (const auto& [doing, korean] : doings) {
        // The colons on both sides make a phrase match only in full: ": cannot look at: " is not
        // found in "cannot look at its directory: ". For "/a/b.png: cannot write: REASON" the
        // marker is found at 8 and is 16 long, so the reason starts at 24.
        const std::string marker = std::string(": ") + doing + ": ";
        if (const std::size_t at = english.rfind(marker); at != std::string::npos)
            return english.substr(0, at) + ": " + korean + " (" + KoreanReason(english.substr(at + marker.size())) + ")";
    }
    // These shapes carry no system reason, so the marker search above cannot find them.
    std::smatch m;
    if (std::regex_match(english, m, std::regex(R"((.*): expected a file name, got the name of a directory)")))
        return m[1].str() + ": 폴더 이름입니다. 파일 이름을 주십시오";
    if (std::regex_match(english, m, std::regex(R"((.*): expected a file, got a directory)")))
        return m[1].str() + ": 파일이 아니라 폴더입니다";
    if (english == "expected a file name, got an empty one") return "파일 이름이 비어 있습니다";
    return english;
}

}  // namespace lcdsim
