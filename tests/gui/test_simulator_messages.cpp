// The dialog's Korean for what the parser and the file writer report: every
// message the parser can give is said in Korean, with the file, the line and
// the values kept.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "app/gui_messages.h"
#include "render/script.h"

using namespace lcdsim;

namespace {

struct Case {
    const char* script;
    const char* korean;  // what the message must contain
};

// One script for each shape of message the parser writes.
const Case kCases[] = {
    {"text 1 2 \"open", "10번째 칸에서 연 문자열을 닫는 따옴표가 없습니다"},
    {"text 1 2 \"\xff\"", "UTF-8이 아닙니다"},
    {"text 1 2 \"\\xZZ\"", "16진수 두 자리"},
    {"text 1 2 \"\\q\"", "이스케이프는"},
    {"text 1 2 \"a\"b", "닫는 따옴표 뒤에 빈칸"},
    {"text 1 2 a\"b\"", "여는 따옴표 앞에 빈칸"},
    {"dot \"1\" 2", "X에는 정수가 와야 하는데 문자열이 왔습니다"},
    {"dot one 2", "X에는 정수가 와야 하는데 \"one\"이(가) 왔습니다"},
    {"dot 99999999999 2", "X은(는) 32비트 정수"},
    {"matrix 2000 10 2", "W은(는) 0부터 1280까지여야 하는데 2000입니다"},
    {"text 1 2 3", "STRING에는 따옴표로 묶은 문자열이 와야 하는데"},
    {"\"dot\" 1 2", "명령("},
    {"paint 1 2", "이(가) 왔습니다"},
    {"line 1 2 3", "인수가 4개(line X1 Y1 X2 Y2) 있어야 하는데 3개입니다"},
};

TEST(KoreanScriptErrors, EveryParserMessageIsSaidInKoreanWithFileAndLine) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.script);
        const std::string script = std::string("clear\n") + c.script + "\n";
        const render::ParsedScript parsed = render::ParseScript(script);
        ASSERT_TRUE(parsed.error.has_value());
        const std::string korean = KoreanScriptError("/tmp/a.lcd", *parsed.error);
        EXPECT_EQ(korean.rfind("/tmp/a.lcd:2: ", 0), 0u) << korean;
        EXPECT_EQ(korean.find("expected"), std::string::npos) << "left in English: " << korean;
        EXPECT_NE(korean.find(c.korean), std::string::npos) << korean;
    }
    // The limits too.
    render::ScriptLimits small;
    small.maxLineBytes = 8;
    const render::ParsedScript longLine = render::ParseScript("dot 1 1\ncircle 10 10 5\n", small);
    ASSERT_TRUE(longLine.error.has_value());
    EXPECT_EQ(KoreanScriptError("s", *longLine.error), "s:2: 한 줄은 8바이트를 넘을 수 없습니다");
    small = {};
    small.maxCommands = 1;
    const render::ParsedScript many = render::ParseScript("dot 1 1\ndot 2 2\n", small);
    ASSERT_TRUE(many.error.has_value());
    EXPECT_EQ(KoreanScriptError("s", *many.error), "s:2: 명령은 1개를 넘을 수 없습니다");
    // A shape this does not know stays as it was rather than being lost.
    EXPECT_EQ(KoreanScriptError("s", {3, "expected something new"}), "s:3: expected something new");
}

TEST(KoreanFileErrors, ReaderAndWriterMessagesKeepThePathAndSayTheReason) {
    const std::string missing = std::strerror(ENOENT);
    EXPECT_EQ(KoreanReadError("/x/a.lcd: cannot open: " + missing), "/x/a.lcd: 열 수 없습니다 (파일이 없습니다)");
    EXPECT_EQ(KoreanReadError("a.lcd: expected a script of at most 1048576 bytes"),
              "a.lcd: 파일이 너무 큽니다 (1048576바이트까지)");
    EXPECT_EQ(KoreanWriteError("/ro/p.png: cannot create the file in its directory: " + std::string(std::strerror(EACCES))),
              "/ro/p.png: 그 폴더에 파일을 만들 수 없습니다 (권한이 없습니다)");
    EXPECT_EQ(KoreanWriteError("/full/p.png: cannot write: " + std::string(std::strerror(ENOSPC))),
              "/full/p.png: 쓸 수 없습니다 (디스크에 남은 공간이 없습니다)");
    EXPECT_EQ(KoreanWriteError("/tmp: expected a file, got a directory"), "/tmp: 파일이 아니라 폴더입니다");
    // An unknown reason is kept as the system gave it.
    EXPECT_EQ(KoreanWriteError("p: cannot write: Odd failure"), "p: 쓸 수 없습니다 (Odd failure)");
}

}  // namespace
