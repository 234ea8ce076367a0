// The firmware text kit against the panel: for every character it draws,
// in every layout, over random frames and at random positions (inside,
// cut by each edge, off the frame), the frame it leaves is byte for byte
// the frame of the panel after the panel's own drawing of the same text.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "lcd_util/cp949.h"
#include "lcd_util/unicode_hangul.h"
#include "lcdsim_text.h"
#include "tests/fwtext/panel_frames.h"

using namespace lcdsim;

extern "C" int lcdsim_fw_text_utf8_only(unsigned char* frame, int width, int height, int layout, int x, int y,
                                        const char* utf8);

namespace {

using fwtest::Frame;
using fwtest::LayoutName;
using fwtest::Panel;

constexpr int kLayouts[] = {LCDSIM_FW_PAGES, LCDSIM_FW_KS0108, LCDSIM_FW_ROWS};

// Where the walk ends: after the last glyph that starts left of the right
// edge.
int WalkEnd(int x, int width, const std::string& text, bool cp949) {
    std::int64_t at = x;
    for (std::size_t i = 0; i < text.size() && text[i] != '\0' && at < width;) {
        const auto b = static_cast<unsigned char>(text[i]);
        int length = 1;
        if (cp949) {
            if (b >= 0x80 && (i + 1 >= text.size() || text[i + 1] == '\0')) break;
            length = b >= 0x80 ? 2 : 1;
        } else {
            length = DecodeUtf8(std::string_view(text).substr(i)).length;
        }
        at += b < 0x80 ? 8 : 16;
        i += static_cast<std::size_t>(length);
    }
    return static_cast<int>(std::min<std::int64_t>(at, INT_MAX));
}

struct Case {
    int layout, x, y;
    std::string text;
    bool cp949 = false;
};

std::string Describe(const Panel& p, const Case& c) {
    std::string bytes;
    for (char ch : c.text) {
        const auto b = static_cast<unsigned char>(ch);
        static const char* digits = "0123456789ABCDEF";
        bytes += std::string(1, digits[b >> 4]) + digits[b & 15] + " ";
    }
    return std::string(LayoutName(c.layout)) + " frame " + std::to_string(p.Width()) + "x" +
           std::to_string(p.Height()) + " at (" + std::to_string(c.x) + ", " + std::to_string(c.y) + "), " +
           (c.cp949 ? "CP949 " : "UTF-8 ") + bytes;
}

// Draws the case with the kit into the panel's frame and on the panel;
// both frames and the returned column must agree.
::testing::AssertionResult SameAsPanel(Panel& panel, const Case& c) {
    Frame frame = panel.Export(c.layout);
    const int end = c.cp949 ? lcdsim_fw_text_cp949(frame.data(), panel.Width(), panel.Height(), c.layout, c.x, c.y,
                                                   c.text.c_str())
                            : lcdsim_fw_text(frame.data(), panel.Width(), panel.Height(), c.layout, c.x, c.y,
                                             c.text.c_str());
    if (c.cp949) panel.TextCp949(c.x, c.y, c.text);
    else panel.TextUtf8(c.x, c.y, c.text);
    const Frame expected = panel.Export(c.layout);
    if (frame != expected) {
        std::size_t i = 0;
        while (frame[i] == expected[i]) ++i;
        return ::testing::AssertionFailure() << Describe(panel, c) << ": byte " << i << " is "
                                             << int{frame[i]} << ", the panel's " << int{expected[i]};
    }
    const int walkEnd = WalkEnd(c.x, panel.Width(), c.text, c.cp949);
    if (end != walkEnd)
        return ::testing::AssertionFailure() << Describe(panel, c) << ": returned " << end << ", expected " << walkEnd;
    return ::testing::AssertionSuccess();
}

int Uniform(std::mt19937& rng, int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }

// Draws every text of `texts` (each at most 64 columns wide) twice in each
// layout: once wholly inside a random frame at a random place, rows aligned
// to pages or not, and once at a random place that may cut it on any side
// or put it off the frame. Frames are 1-150 columns (so KS0108's halves and
// partial last half, rows' partial last byte) by 1-45 rows.
void CheckTexts(const std::vector<std::string>& texts, bool cp949, unsigned seed) {
    std::mt19937 rng(seed);
    for (int layout : kLayouts) {
        for (const std::string& text : texts) {
            {
                Panel panel(Uniform(rng, 64, 150), Uniform(rng, 16, 45));
                panel.Fill(rng);
                const Case c{layout, Uniform(rng, 0, panel.Width() - 64), Uniform(rng, 0, panel.Height() - 16), text,
                             cp949};
                ASSERT_TRUE(SameAsPanel(panel, c));
            }
            {
                Panel panel(Uniform(rng, 1, 150), Uniform(rng, 1, 45));
                panel.Fill(rng);
                const Case c{layout, Uniform(rng, -70, panel.Width() + 4), Uniform(rng, -18, panel.Height() + 2), text,
                             cp949};
                ASSERT_TRUE(SameAsPanel(panel, c));
            }
        }
    }
}

// The characters in a shuffled order, `perText` to a text.
std::vector<std::string> Texts(std::vector<std::string> chars, std::size_t perText, unsigned seed) {
    std::mt19937 rng(seed);
    std::shuffle(chars.begin(), chars.end(), rng);
    std::vector<std::string> texts;
    for (std::size_t i = 0; i < chars.size(); i += perText) {
        std::string text;
        for (std::size_t j = i; j < std::min(chars.size(), i + perText); ++j) text += chars[j];
        texts.push_back(text);
    }
    return texts;
}

TEST(FirmwareKit, EverySyllableInEveryLayout) {
    std::vector<std::string> chars;
    for (char32_t cp = kFirstModernSyllable; cp <= kLastModernSyllable; ++cp) chars.push_back(EncodeUtf8(cp));
    CheckTexts(Texts(chars, 4, 1), false, 2);
}

TEST(FirmwareKit, EveryCompatibilityJamoInEveryLayout) {
    std::vector<std::string> chars;
    for (char32_t cp = kFirstCompatJamoPoint; cp <= kLastCompatJamoPoint; ++cp) chars.push_back(EncodeUtf8(cp));
    CheckTexts(Texts(chars, 4, 3), false, 4);
    CheckTexts(Texts(chars, 1, 5), false, 6);
}

TEST(FirmwareKit, EveryAsciiGlyphInEveryLayout) {
    std::vector<std::string> chars;
    for (int c = 1; c < 0x80; ++c) chars.emplace_back(1, static_cast<char>(c));
    CheckTexts(Texts(chars, 8, 7), false, 8);
    CheckTexts(Texts(chars, 1, 9), false, 10);
}

// Everything that is neither ASCII nor a modern syllable or compatibility
// jamo is an empty box, the neighbours of those ranges included.
TEST(FirmwareKit, OtherCharactersAreEmptyBoxes) {
    const char32_t others[] = {0x80,   0xE9,   0x7FF,  0x800,  0x1100, 0x11FF, 0x3130, 0x3164, 0x318E,
                               0xABFF, 0xD7A4, 0xD7FF, 0xE000, 0xFFFD, 0xFFFF, 0x10000, 0x1F600, 0x10FFFF};
    std::vector<std::string> texts;
    for (char32_t cp : others) texts.push_back(EncodeUtf8(cp));
    texts.push_back(EncodeUtf8(0x3164) + "A" + EncodeUtf8(0xAC00) + EncodeUtf8(0x1F600));
    CheckTexts(texts, false, 11);
}

// Whole menu lines, wider than their frames, where the walk stops at the
// right edge.
TEST(FirmwareKit, LinesRunOffTheFrame) {
    const std::vector<std::string> lines = {"1.가나다-까마귀둥지위를 날아간새", "설정 메뉴 > 밝기 75%",
                                            "abcdefABCDEF1234567890!@#$%^&*()_+-=", "똠햏 ㄳㅘ ㅏ\t\n"};
    std::mt19937 rng(12);
    for (int layout : kLayouts)
        for (const std::string& line : lines)
            for (int i = 0; i < 20; ++i) {
                Panel panel(Uniform(rng, 1, 200), Uniform(rng, 1, 70));
                panel.Fill(rng);
                ASSERT_TRUE(SameAsPanel(panel, {layout, Uniform(rng, -300, 100), Uniform(rng, -20, 70), line}));
            }
}

TEST(FirmwareKit, Cp949EveryTwoByteCodeInEveryLayout) {
    std::vector<std::string> chars;
    for (int lead = 0x80; lead <= 0xFF; ++lead)
        for (int trail = 0x01; trail <= 0xFF; ++trail)
            chars.push_back({static_cast<char>(lead), static_cast<char>(trail)});
    // Fewer positions than for UTF-8: most of these codes are empty boxes.
    std::vector<std::string> texts = Texts(chars, 4, 13);
    std::mt19937 rng(14);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const int layout = kLayouts[i % 3];
        Panel panel(Uniform(rng, 1, 150), Uniform(rng, 1, 45));
        panel.Fill(rng);
        ASSERT_TRUE(SameAsPanel(
            panel, {layout, Uniform(rng, -70, panel.Width() + 4), Uniform(rng, -18, panel.Height() + 2), texts[i], true}));
    }
}

TEST(FirmwareKit, Cp949SyllablesAndAsciiInEveryLayout) {
    std::vector<std::string> chars;
    for (int lead = 0xB0; lead <= 0xC8; ++lead)
        for (int trail = 0xA1; trail <= 0xFE; ++trail)
            chars.push_back({static_cast<char>(lead), static_cast<char>(trail)});
    for (int trail = 0xA1; trail <= 0xFE; ++trail) chars.push_back({'\xA4', static_cast<char>(trail)});
    for (int c = 1; c < 0x80; ++c) chars.emplace_back(1, static_cast<char>(c));
    CheckTexts(Texts(chars, 4, 15), true, 16);
}

// A lead byte right before the terminator ends the walk and draws nothing;
// a lead byte before an ASCII byte takes it as its trail.
TEST(FirmwareKit, Cp949CutAndOddPairs) {
    std::mt19937 rng(17);
    for (int layout : kLayouts)
        for (const char* text : {"A\xB0", "\xB0", "\xB0\x41Z", "\xA1\xA1!", "\xFF\xFF", "\x80\x01"}) {
            Panel panel(40, 20);
            panel.Fill(rng);
            ASSERT_TRUE(SameAsPanel(panel, {layout, 1, 3, text, true}));
        }
}

Frame RandomBytes(std::mt19937& rng, std::size_t n) {
    Frame f(n);
    for (auto& b : f) b = static_cast<std::uint8_t>(rng());
    return f;
}

// Malformed UTF-8 anywhere in the text, even past what the frame shows,
// draws nothing; the kit agrees with the project's own UTF-8 reading.
TEST(FirmwareKit, MalformedUtf8DrawsNothing) {
    const std::vector<std::string> malformed = {
        "\x80",          "A\xBF",         "\xC0\xAF",     "\xC1\xBF",         "\xC2",          "\xC2\x41",
        "\xE0\x80\xAF",  "\xE0\x9F\xBF",  "\xED\xA0\x80", "\xED\xBF\xBF",     "\xEA\xB0",      "\xF0\x8F\xBF\xBF",
        "\xF4\x90\x80\x80", "\xF5\x80\x80\x80", "\xF8\x88\x80\x80\x80", "\xFE", "\xFF",
        "\xEA\xB0\x80\xEA\xB0",  // 가 and a cut-off one
        "abcdefghijklmnopqrstuvwxyz0123456789\xC3",  // far past the right edge
    };
    std::mt19937 rng(18);
    for (int layout : kLayouts)
        for (const std::string& text : malformed) {
            ASSERT_TRUE(FindMalformedUtf8(text).has_value()) << text;
            Frame frame = RandomBytes(rng, 6 * 40);
            const Frame before = frame;
            EXPECT_EQ(lcdsim_fw_text(frame.data(), 40, 48, layout, 0, 0, text.c_str()), LCDSIM_FW_ERROR) << text;
            EXPECT_EQ(frame, before) << text;
        }
    // Random byte strings: refused exactly when the project's reader finds
    // them malformed, and drawn as the panel draws them otherwise.
    for (int i = 0; i < 3000; ++i) {
        std::string text;
        const int n = Uniform(rng, 1, 6);
        for (int k = 0; k < n; ++k) {
            const int pick = Uniform(rng, 0, 3);
            text += static_cast<char>(pick == 0 ? Uniform(rng, 1, 0x7F) : pick == 1 ? Uniform(rng, 0x80, 0xBF)
                                                                                    : Uniform(rng, 0xC0, 0xFF));
        }
        Panel panel(Uniform(rng, 1, 100), Uniform(rng, 1, 30));
        panel.Fill(rng);
        const int layout = kLayouts[i % 3];
        if (FindMalformedUtf8(text)) {
            Frame frame = panel.Export(layout);
            const Frame before = frame;
            ASSERT_EQ(lcdsim_fw_text(frame.data(), panel.Width(), panel.Height(), layout, 0, 0, text.c_str()),
                      LCDSIM_FW_ERROR);
            ASSERT_EQ(frame, before);
        } else {
            ASSERT_TRUE(SameAsPanel(panel, {layout, Uniform(rng, -20, 40), Uniform(rng, -10, 20), text}));
        }
    }
}

// Bits past the frame's width and height (the last page's rows, KS0108's
// columns past the module, a row's last byte) are the caller's: the kit
// never writes them.
TEST(FirmwareKit, PaddingBitsAreLeftAlone) {
    std::mt19937 rng(19);
    for (int layout : kLayouts)
        for (int i = 0; i < 200; ++i) {
            Panel panel(Uniform(rng, 1, 140), Uniform(rng, 1, 30));
            panel.Fill(rng, true);
            const Frame cells = panel.Export(layout);  // 1 exactly where a cell is
            panel.Fill(rng);
            const Frame content = panel.Export(layout);
            Frame frame(cells.size());
            for (std::size_t k = 0; k < frame.size(); ++k)
                frame[k] = static_cast<std::uint8_t>(content[k] | ~cells[k]);  // padding lit
            const int x = Uniform(rng, -20, panel.Width()), y = Uniform(rng, -20, panel.Height());
            lcdsim_fw_text(frame.data(), panel.Width(), panel.Height(), layout, x, y, "가_Ww똠");
            panel.TextUtf8(x, y, "가_Ww똠");
            const Frame expected = panel.Export(layout);
            for (std::size_t k = 0; k < frame.size(); ++k) {
                ASSERT_EQ(frame[k] & cells[k], expected[k]) << LayoutName(layout) << " byte " << k;
                ASSERT_EQ(frame[k] | cells[k], 0xFF) << LayoutName(layout) << " padding of byte " << k;
            }
        }
}

// Refusals change nothing; a frame without cells needs no buffer.
TEST(FirmwareKit, BadArgumentsAreRefused) {
    unsigned char frame[64];
    std::fill(std::begin(frame), std::end(frame), 0xA5);
    struct Bad {
        unsigned char* frame;
        int width, height, layout;
        const char* text;
    };
    for (const Bad& b : {Bad{frame, 8, 8, 0, nullptr}, Bad{nullptr, 8, 8, 0, "A"}, Bad{frame, -1, 8, 0, "A"},
                         Bad{frame, 8, -1, 0, "A"}, Bad{frame, 8, 8, 3, "A"}, Bad{frame, 8, 8, -1, "A"},
                         Bad{nullptr, INT_MIN, 0, 2, "A"}}) {
        EXPECT_EQ(lcdsim_fw_text(b.frame, b.width, b.height, b.layout, 0, 0, b.text), LCDSIM_FW_ERROR);
        EXPECT_EQ(lcdsim_fw_text_cp949(b.frame, b.width, b.height, b.layout, 0, 0, b.text), LCDSIM_FW_ERROR);
    }
    EXPECT_TRUE(std::all_of(std::begin(frame), std::end(frame), [](unsigned char v) { return v == 0xA5; }));
    EXPECT_EQ(lcdsim_fw_text(nullptr, 0, 64, LCDSIM_FW_PAGES, -8, 0, "AB"), 0);  // walks to the right edge, 0
    EXPECT_EQ(lcdsim_fw_text(nullptr, 128, 0, LCDSIM_FW_ROWS, 0, 0, "가A"), 24);
}

// Positions at the ends of int: nothing outside the frame is touched (the
// sanitizer build checks every access), nothing wraps, and the returned
// column is never mistaken for the refusal.
TEST(FirmwareKit, ExtremePositions) {
    std::mt19937 rng(20);
    for (int layout : kLayouts)
        for (int x : {INT_MIN, INT_MIN + 1, -17, -16, -15, -9, -8, -1, 0, 1, 63, 64, 100, INT_MAX - 16, INT_MAX})
            for (int y : {INT_MIN, -17, -16, -15, -8, -1, 0, 7, 8, 31, 32, INT_MAX - 8, INT_MAX}) {
                Panel panel(100, 32);
                panel.Fill(rng);
                const int end = [&] {
                    Frame frame = panel.Export(layout);
                    return lcdsim_fw_text(frame.data(), 100, 32, layout, x, y, "A가");
                }();
                EXPECT_NE(end, LCDSIM_FW_ERROR);
                if (x != INT_MIN) {
                    ASSERT_TRUE(SameAsPanel(panel, {layout, x, y, "A가"}));
                }
            }
    // A walk that would run past INT_MAX stops there.
    EXPECT_EQ(lcdsim_fw_text(nullptr, INT_MAX, 0, LCDSIM_FW_PAGES, INT_MAX - 20, 0, "가나다"), INT_MAX);
    EXPECT_EQ(lcdsim_fw_text(nullptr, 10, 0, LCDSIM_FW_PAGES, INT_MIN, 0, ""), INT_MIN + 1);
}

// The kit made without --firmware-cp949 draws UTF-8 the same way.
TEST(FirmwareKit, Utf8OnlyKitDrawsTheSame) {
    std::mt19937 rng(21);
    for (int layout : kLayouts)
        for (int i = 0; i < 300; ++i) {
            Frame a = RandomBytes(rng, 3 * 8 * 70);
            Frame b = a;
            const int x = Uniform(rng, -30, 80), y = Uniform(rng, -20, 30);
            const char* text = "설정 ㄳ A똠\xF0\x9F\x98\x80";
            ASSERT_EQ(lcdsim_fw_text(a.data(), 70, 24, layout, x, y, text),
                      lcdsim_fw_text_utf8_only(b.data(), 70, 24, layout, x, y, text));
            ASSERT_EQ(a, b);
        }
}

}  // namespace
